// Cost of the exchange on a pseudo-terminal: a read of 225 variables one by one from the
// simulated unit pacing its line at 9600 baud, beside the floor the protocol itself sets.
#include "ExchangeFloor.h"
#include "SimProcess.h"
#include "protocol/OpenProtocolDriver.h"
#include "serial/RS232Channel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Seven fields per sensor; SensorList joins each to the prefix "S001_" through "S032_", which
// gives names such as S001_ACTIVE.
const char* const kSensorFields[] = {"ACTIVE",   "NETADDRESS",  "CHANNEL", "PARAMETR",
                                     "POSITION", "KOEFFICIENT", "VALUE"};

// 32 sensors x 7 variables and the sensor count: 225 variables.
TOPVarList SensorList() {
    TOPVarList list;
    list.AddVar("NUMOFSENSORS", "", "");
    for (int s = 1; s <= 32; ++s) {
        // "S032_" needs five characters and the terminator; %03d pads every number from 1 to 32 to
        // three digits, so 8 bytes is always enough.
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "S%03d_", s);
        for (const char* field : kSensorFields)
            list.AddVar(prefix + std::string(field), "", "");
    }
    return list;
}

// Figures of one read of the whole list: the wall time, the sum of the per-exchange floors, the
// frame bytes of both directions, and how many variables came back empty.
struct Run {
    double measuredMs = 0, floorMs = 0;
    int32_t lineBytes = 0;
    int unanswered = 0; // variables whose reply went to another request
    // measured / floor of every exchange answered at the first attempt after one that was
    std::vector<double> exchangeRatios;
};

// Each exchange lasts from the reply line of the one before to its own reply line.
void TimeExchanges(const TimedLines& terminal, std::chrono::steady_clock::time_point start,
                   double intervalMs, Run& run) {
    auto previousEnd = start;
    bool previousClean = true;
    // Terminal lines come in pairs, a request and then its reply; the i + 1 bound drops a trailing
    // request that has no reply. The first three characters of each line are dropped before the
    // texts are compared.
    for (size_t i = 0; i + 1 < terminal.Lines.size(); i += 2) {
        const std::string request = terminal.Lines[i].second.substr(3);
        const std::string reply = terminal.Lines[i + 1].second.substr(3);
        // Clean when the reply names the same variable as the request, comparing the text before
        // '='; otherwise the reply belongs to an earlier request.
        const bool clean = reply.substr(0, reply.find('=')) == request.substr(0, request.find('='));
        const auto end = terminal.Lines[i + 1].first;
        // An exchange starts at the previous reply's time, so it is timed only when that reply was
        // also clean; after a mismatch the start point is wrong.
        if (clean && previousClean) {
            const double ms = std::chrono::duration<double, std::milli>(end - previousEnd).count();
            run.exchangeRatios.push_back(ms / ExchangeFloorMs(request, reply, intervalMs));
        }
        // This advances whether or not the exchange was timed, so the next exchange always starts
        // from the latest reply line.
        previousEnd = end;
        previousClean = clean;
    }
}

// One read of the list on a fresh simulator and channel; the floor from the bytes exchanged.
bool ReadOnce(Run& run, double& intervalMs, bool& realTime) {
    // A fresh simulator with 32 sensors, so all 225 names in SensorList exist on the unit.
    SimProcess sim({"--baud", std::to_string(kBaud), "--delay-ms", std::to_string(kDelayMs),
                    "--sensors", "32"});
    TRS232Channel channel;
    if (!OpenPacedLine(sim, channel, realTime)) return false;
    intervalMs = channel.Properties->Timeouts.ReadIntervalTimeout;
    // The lease holds the line for the benchmark until ReadOnce returns.
    const TLineLease lease = channel.Line.Take("bench");
    TOpenProtocolDriver driver(&channel);
    // A one-variable read made before the terminal list is attached and before the clock starts,
    // so it counts in neither the time nor the request/reply pairs.
    TOPVarList warmUp;
    warmUp.AddVar("SERIALN", "", "");
    driver.ReadVars(1, warmUp);

    TimedLines terminal;
    driver.SetTerminalList(&terminal);
    TOPVarList list = SensorList();
    // The same instant starts the total time and the first exchange in TimeExchanges.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = driver.ReadVars(1, list);
    run.measuredMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        // Only the last 2000 characters of the simulator's log are printed.
        const std::string log = sim.Log();
        std::fprintf(stderr, "\nthe read failed; the simulator's log ends:\n%s\n",
                     log.substr(log.size() > 2000 ? log.size() - 2000 : 0).c_str());
        return false;
    }
    // The floor is rebuilt from the list, not from the terminal: each request comes from
    // RequestItemText and each reply from name=value;. An empty value marks a reply that went to
    // another request.
    for (const TOPVarListItem& item : list.Items()) {
        const std::string request = RequestItemText(item, false);
        const std::string reply = item.Name + "=" + item.Value + ";";
        run.lineBytes += ExchangeBytes(request, reply);
        run.floorMs += ExchangeFloorMs(request, reply, intervalMs);
        run.unanswered += item.Value.empty() ? 1 : 0;
    }
    TimeExchanges(terminal, start, intervalMs, run);
    return true;
}

} // namespace

// Usage: bench_exchange [runs]   (default 3 runs, each on a fresh simulator)
int main(int argc, char** argv) {
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
    // A missing argument gives 3 runs; zero, a negative or a non-number becomes 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int n = SensorList().Count();
    std::printf("exchange cost, %d variables one by one, zotsim --baud %d --delay-ms %d\n", n,
                kBaud, kDelayMs);
    std::vector<double> ratios, exchangeRatios;
    for (int r = 1; r <= runs; ++r) {
        Run run;
        double intervalMs = 0;
        bool realTime = false;
        if (!ReadOnce(run, intervalMs, realTime)) return 1;
        if (r == 1) {
            std::printf("  scheduling: %s\n", realTime ? "real-time (SCHED_FIFO) for the client "
                                                         "and the simulator"
                                                       : "ordinary (real-time not allowed)");
            // Shown once, from the first run; the byte average uses integer division by n.
            std::printf("  floor per exchange: %.0f ms pause + %.1f ms line (%d bytes avg) + "
                        "%d ms delay + %.0f ms read interval\n",
                        kPauseMs, LineMs(run.lineBytes) / n, run.lineBytes / n, kDelayMs,
                        intervalMs);
        }
        // Single-exchange ratios are kept from every run, including runs later left out of the
        // median.
        exchangeRatios.insert(exchangeRatios.end(), run.exchangeRatios.begin(),
                              run.exchangeRatios.end());
        const double ratio = run.measuredMs / run.floorMs;
        std::printf("  run %d: measured %.1f ms (%.2f ms/exchange), floor %.1f ms (%.2f "
                    "ms/exchange), measured / floor = %.3f",
                    r, run.measuredMs, run.measuredMs / n, run.floorMs, run.floorMs / n, ratio);
        // A run with any unanswered variable is printed but left out of the median.
        if (run.unanswered > 0) {
            std::printf(" -- %d replies went to the following request (line stalled), "
                        "run not counted\n",
                        run.unanswered);
            continue;
        }
        std::printf("\n");
        ratios.push_back(ratio);
    }
    // After sorting, the median is at size / 2 and the 90th percentile at size * 9 / 10; with 225
    // entries these are indexes 112 and 202.
    std::sort(exchangeRatios.begin(), exchangeRatios.end());
    if (!exchangeRatios.empty())
        std::printf("  single exchanges answered at once: %zu, measured / floor median %.3f, "
                    "90th percentile %.3f\n",
                    exchangeRatios.size(), exchangeRatios[exchangeRatios.size() / 2],
                    exchangeRatios[exchangeRatios.size() * 9 / 10]);
    // Exits with 1 when every run stalled, since no median can be given.
    if (ratios.empty()) {
        std::printf("  no run without a stalled line: the machine is too busy for this figure\n");
        return 1;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("  median measured / floor over %zu clean runs = %.3f (target <= 1.05)\n",
                ratios.size(), ratios[ratios.size() / 2]);
    return 0;
}
