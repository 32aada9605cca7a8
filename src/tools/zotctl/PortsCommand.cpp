// zotctl ports

#include "CtlCommand.h"
#include "CtlOutput.h"

#include "serial/SerialPorts.h"

#include <iostream>

namespace {

int RunPorts(TCtlContext& context, const std::vector<std::string>& words) {
    if (!words.empty()) throw ECtlUsage("ports takes no arguments");
    const std::vector<std::string> ports = ListSerialPorts();
    for (const std::string& port : ports)
        context.Out << port << '\n';
    // A note, not a failure: a machine without serial ports is no error of the command.
    if (ports.empty()) std::cerr << "zotctl: no serial ports found\n";
    return 0;
}

const TCtlCommandRegistration registration({
    .Name = "ports",
    .Usage = "ports",
    .Help = "Lists the serial ports present, one a line, as --port takes them; none found is\n"
            "said on stderr (exit status 0). Needs no unit.",
    .Options = {},
    .NeedsUnit = false,
    .Order = 70,
    .Run = RunPorts,
});

} // namespace
