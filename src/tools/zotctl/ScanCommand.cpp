// zotctl scan [--from A] [--to B]: the units on the line, by number.

#include "CtlOutput.h"

#include "device/UnitSearch.h"

#include <iostream>
#include <unistd.h>

namespace {

// The number being asked and the units found so far, on one line of standard error rewritten
// in place while it is a terminal; cleared when the search ends.
class TScanProgress {
public:
    // Progress is shown only when standard error is a terminal, so redirected stderr gets no
    // control sequences.
    TScanProgress() : shown_(isatty(STDERR_FILENO) != 0) {}
    ~TScanProgress() {
        // "\r" returns to the start of the line and ESC [K erases to its end, which leaves the
        // line empty for the messages that follow.
        if (shown_) std::cerr << "\r\033[K" << std::flush;
    }
    void Show(const TUnitSearch& search) const {
        if (!shown_) return;
        // Asked counts the numbers already done, so +1 names the one in progress: with 3 asked of
        // 32 it shows "4 of 32".
        std::cerr << "\r\033[Kscanning: unit " << int(search.Current()) << " ("
                  << search.Asked() + 1 << " of " << search.Total() << "), "
                  << search.Found().size() << " found" << std::flush;
    }

private:
    bool shown_;
};

int RunScan(TCtlContext& context, const std::vector<std::string>& words) {
    if (!words.empty()) throw ECtlUsage("scan takes no words, only --from and --to");
    // --unit is refused because scan asks every number from --from to --to itself.
    if (context.Args.Has("unit"))
        throw ECtlUsage("option --unit does not apply to scan (it asks --from to --to)");
    const int32_t first = context.Args.GetInt("from", SearchDefaultFirst);
    const int32_t last = context.Args.GetInt("to", SearchDefaultLast);
    if (!ValidSearchRange(first, last))
        throw ECtlUsage("scan: the range --from " + std::to_string(first) + " --to " +
                        std::to_string(last) + " is not within 1 to 255, first to last");
    const TCtlFormat format = context.Format();
    context.Unit(); // opens the port and takes the line
    TUnitSearch search(context.Driver(), first, last);
    {
        // The progress object lives only in this block, so its destructor clears the line before
        // the listing or an error below is written.
        const TScanProgress progress;
        while (!search.Done()) {
            progress.Show(search);
            // In text form each unit is printed as soon as Step reports a find, and endl flushes
            // it. CSV and JSON wait for the whole list.
            if (search.Step() && format == TCtlFormat::Text) {
                const TFoundUnit& unit = search.Found().back();
                context.Out << int(unit.Number) << ' ' << Utf8(unit.Serial) << std::endl;
            }
        }
    }
    // Nothing on standard output when nobody answered, as for any failure.
    if (format != TCtlFormat::Text && !search.Found().empty()) {
        TCtlPairs pairs;
        for (const TFoundUnit& unit : search.Found())
            pairs.emplace_back(std::to_string(unit.Number), Utf8(unit.Serial));
        PrintPairs(context, pairs, {"UNIT", "SERIALN"});
    }
    // Numbers are asked in order from first, so the last asked is first + Asked − 1: from 1 with
    // 10 asked, that is unit 10.
    const int32_t lastAsked = first + search.Asked() - 1;
    // A link fault is reported even when units were found, and any units found are printed above
    // it first.
    if (search.Fault() != TLinkFault::None)
        throw ECtlFailure("the scan stopped at unit " + std::to_string(lastAsked) + ": " +
                          (search.Fault() == TLinkFault::LineNotLeased
                               ? "the line is held by another"
                               : "the port cannot be used") +
                          "; the list is partial (units " + std::to_string(first) + " to " +
                          std::to_string(lastAsked) + " asked)");
    if (search.Found().empty())
        throw ECtlFailure("no unit answered (units " + std::to_string(first) + " to " +
                          std::to_string(last) + " asked)");
    return 0;
}

const TCtlCommandRegistration registration({
    .Name = "scan",
    .Usage = "scan [--from A] [--to B] [--format text|csv|json]",
    .Help = "Asks each unit number from A to B (default 1 to 32, at most 1 to 255) for its\n"
            "serial number, once a number (a damaged answer is asked again), and prints one\n"
            "line \"NUMBER SERIAL\" per unit that answered, in number order (csv: UNIT,SERIALN;\n"
            "json: one object). Exit 0 when a unit answered, 1 when none did.",
    .Options = {"from", "to", "format"},
    .Order = 5,
    .Run = RunScan,
});

} // namespace
