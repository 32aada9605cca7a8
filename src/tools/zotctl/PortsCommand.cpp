// zotctl ports

#include "CtlCommand.h"
#include "CtlOutput.h"

#include "serial/SerialPorts.h"

namespace {

int RunPorts(TCtlContext& context, const std::vector<std::string>& words) {
    if (!words.empty()) throw ECtlUsage("ports takes no arguments");
    for (const std::string& port : ListSerialPorts())
        context.Out << port << '\n';
    return 0;
}

const TCtlCommandRegistration registration({
    .Name = "ports",
    .Usage = "ports",
    .Help = "Lists the serial ports present, one a line, as --port takes them. Needs no unit.",
    .Options = {},
    .NeedsUnit = false,
    .Order = 70,
    .Run = RunPorts,
});

} // namespace
