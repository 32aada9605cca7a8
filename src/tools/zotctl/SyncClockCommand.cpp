// zotctl sync-clock

#include "CtlOutput.h"
#include "CtlWriteReport.h"
#include "platform/CivilTime.h"

#include <ctime>

namespace {

// The PC clock as the unit's DATETIME text: DD/MM/YYYY hh.mm.ss.
std::string NowAsDateTime() {
    // The PC's local time is formatted as 19 characters plus the terminator, well inside the
    // 32-byte buffer.
    const std::tm local = LocalCivilTime(std::time(nullptr));
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H.%M.%S", &local);
    return text;
}

int RunSyncClock(TCtlContext& context, const std::vector<std::string>& words) {
    if (!words.empty()) throw ECtlUsage("sync-clock takes no arguments");
    // The format is checked before the unit is opened, so a bad --format is refused before the
    // clock is read or sent.
    context.Format();
    std::string dateTime = NowAsDateTime();
    return ReportWrite(context, WriteClockConfirmed(context.Unit(), dateTime),
                       "while setting the clock");
}

const TCtlCommandRegistration registration({
    .Name = "sync-clock",
    .Usage = "sync-clock [--format text|csv|json]",
    .Help = "Sets the unit's clock to the PC clock (DATETIME alone is written) and prints\n"
            "the DATETIME the unit echoed; exit statuses as write.",
    .Options = {"format"},
    .Order = 30,
    .Run = RunSyncClock,
});

} // namespace
