// A search of the line for units at 9600 baud, three units simulated on it: the time of the
// search beside its floor. Per number the floor is the pause before the exchange, the request
// on the line, and then either the reply on the line with the unit's delay and the read
// interval that ends the read, or, for a number nobody has, the read's total time-out.
#include "ExchangeFloor.h"
#include "SimProcess.h"
#include "device/UnitSearch.h"
#include "serial/RS232Channel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::string kRequest = "SERIALN=??;";
const char* const kUnits = "3,17,29";

struct Figures {
    double measuredMs = 0, floorMs = 0, answeredFloorMs = 0, silentFloorMs = 0, requestMs = 0;
    int found = 0, silent = 0;
};

bool SearchOnce(int first, int last, Figures& f, bool& realTime, double& totalTimeoutMs) {
    SimProcess sim({"--units", kUnits, "--baud", std::to_string(kBaud), "--delay-ms",
                    std::to_string(kDelayMs), "--quiet"});
    TRS232Channel channel;
    if (!OpenPacedLine(sim, channel, realTime)) return false;
    const TCommTimeouts& t = channel.Properties->Timeouts;
    const double intervalMs = t.ReadIntervalTimeout;
    totalTimeoutMs =
        double(t.ReadTotalTimeoutMultiplier) * FrameBufferSize + t.ReadTotalTimeoutConstant;
    const TLineLease lease = channel.Line.Take("bench");
    TOpenProtocolDriver driver(&channel);
    TUnitSearch search(driver, first, last);
    const auto start = std::chrono::steady_clock::now();
    while (!search.Done())
        search.Step();
    f.measuredMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (search.Fault() != TLinkFault::None) {
        std::fprintf(stderr, "the search stopped: the line failed\n");
        return false;
    }
    f.found = static_cast<int>(search.Found().size());
    f.silent = search.Total() - f.found;
    for (const TFoundUnit& unit : search.Found())
        f.answeredFloorMs += ExchangeFloorMs(kRequest, "SERIALN=" + unit.Serial + ";", intervalMs);
    f.requestMs = LineMs(FrameLength(static_cast<uint8_t>(kRequest.size() + 2)));
    f.silentFloorMs = f.silent * (kPauseMs + f.requestMs + totalTimeoutMs);
    f.floorMs = f.answeredFloorMs + f.silentFloorMs;
    return true;
}

bool Report(int first, int last) {
    Figures f;
    bool realTime = false;
    double totalTimeoutMs = 0;
    if (!SearchOnce(first, last, f, realTime, totalTimeoutMs)) return false;
    std::printf("search of %d..%d, units %s at %d baud (%s scheduling), read time-out %.0f ms\n",
                first, last, kUnits, kBaud, realTime ? "real-time" : "ordinary", totalTimeoutMs);
    std::printf("  found %d, silent %d\n", f.found, f.silent);
    std::printf("  floor %.1f ms (answered %.1f ms, silent %.1f ms: %.1f ms a number)\n", f.floorMs,
                f.answeredFloorMs, f.silentFloorMs, f.silent ? f.silentFloorMs / f.silent : 0.0);
    std::printf("  measured %.1f ms, measured / floor = %.3f (target <= 1.05)\n", f.measuredMs,
                f.measuredMs / f.floorMs);
    // The simulator paces its replies, but a write to a pseudo-terminal takes no line time: a
    // silent number costs the pause and the time-out alone there.
    const double ptyFloorMs = f.floorMs - f.silent * f.requestMs;
    std::printf("  floor without the silent requests' line time (a pseudo-terminal sends at once) "
                "%.1f ms, measured / that = %.3f\n",
                ptyFloorMs, f.measuredMs / ptyFloorMs);
    return true;
}

} // namespace

// Usage: bench_unit_search [--all]   (1..32; with --all also 1..255, about 80 s more)
int main(int argc, char** argv) {
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
    const bool all = argc > 1 && std::strcmp(argv[1], "--all") == 0;
    if (!Report(SearchDefaultFirst, SearchDefaultLast)) return 1;
    if (all && !Report(SearchLowest, SearchHighest)) return 1;
    if (!all) std::printf("(1..255 takes about 80 s more: bench_unit_search --all)\n");
    return 0;
}
