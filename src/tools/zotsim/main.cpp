// zotsim: a simulated ZOT-1C unit on a pseudo-terminal or a serial port (see --help).

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "SimClock.h"
#include "SimFaults.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "SimPort.h"
#include "SimServer.h"
#include "SimUnit.h"

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(SimHelpText().c_str(), stdout);
        return 0;
    }
    // --version prints only when parsing found no error; with a bad option the run falls through
    // to the error exit with status 2.
    if (parsed.version && parsed.error.empty()) {
        std::printf("zotsim %s\n", ZOT_VERSION);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zotsim: %s\n", parsed.error.c_str());
        return 2;
    }
    SimOptions options = parsed.options;
    // A serial device with no baud rate given runs at 9600; a pseudo-terminal keeps baud 0.
    if (!options.device.empty() && options.baud == 0) options.baud = 9600;
    const SimLog log(options.quiet);
    InstallStopSignals();

    SimPort port;
    std::string error;
    const bool opened = options.device.empty()
                            ? port.OpenPty(options.link, error)
                            : port.OpenDevice(options.device, options.baud, error);
    if (!opened) {
        std::fprintf(stderr, "zotsim: %s\n", error.c_str());
        return 1;
    }
    std::map<int, SimUnit> units;
    std::string numbers;
    for (const int number : options.units) {
        // try_emplace builds each SimUnit in place; a number listed twice keeps its first unit.
        units.try_emplace(number, options, number);
        numbers += (numbers.empty() ? "" : ",") + std::to_string(number);
    }
    SimFaults faults(options.faults, options.seed);
    SimServer server(options, port, units, faults, log);

    // The port name goes to stdout on a line of its own and is flushed, so a program reading
    // stdout has it before Run starts serving.
    std::printf("%s\n", port.Name().c_str());
    std::fflush(stdout);
    log.Line((units.size() > 1 ? "units " : "unit ") + numbers + " on " + port.LineName() + " (" +
             port.Name() + "), " + std::to_string(options.sensors) + " sensors, " +
             std::to_string(options.records) + " records");
    // Run blocks while the server works; the port is closed only after it returns.
    server.Run();
    port.Close();
    log.Line("stopped");
    return 0;
}
