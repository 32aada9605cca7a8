// The simulated unit's line pacing: raw exchanges on its pseudo-terminal timed against the
// floor that the line speed and the processing delay set, and its own cost without pacing.
// Run: build/bench/bench_zotsim

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RawLine.h"
#include "SimProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDelayMs = 5;

// The 225 per-sensor setting names, read one by one as the sensor page does (and a few more).
std::vector<std::string> Names() {
    const char* columns[] = {"ACTIVE",   "NETADDRESS", "CHANNEL", "PARAMETR",
                             "POSITION", "VALUE",      "STATUS"};
    std::vector<std::string> names;
    for (int s = 1; names.size() < 225; ++s)
        for (const char* c : columns) {
            char name[32];
            std::snprintf(name, sizeof name, "S%03d_%s", (s - 1) % 32 + 1, c);
            names.push_back(name);
        }
    names.resize(225);
    return names;
}

struct Figures {
    double measured = 0;        // seconds, write of the request to the last byte of the reply
    double floor = 0;           // seconds the line and the processing delay take at the least
    std::vector<double> excess; // of each exchange over its floor, sorted
    double Median() const { return excess[excess.size() / 2]; }
    double Worst() const { return excess.back(); }
};

Figures Run(int baud) {
    std::vector<std::string> args{"--quiet", "--delay-ms", std::to_string(baud ? kDelayMs : 0)};
    if (baud > 0) {
        args.push_back("--baud");
        args.push_back(std::to_string(baud));
    }
    SimProcess sim(args);
    RawLine line(sim.PortName());
    Figures f;
    for (const std::string& name : Names()) {
        ProtocolPacket request;
        MakeTextPacket(PCAddress, DefaultUnitAddress, name + "=??;", request);
        const std::vector<uint8_t> frame = BuildFrame(request);
        const auto start = Clock::now();
        line.SendBytes(frame);
        const Received reply = line.Receive(std::chrono::milliseconds(2000));
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        const double floor =
            baud ? (frame.size() + reply.bytes.size()) * 10.0 / baud + kDelayMs / 1000.0 : 0;
        f.measured += took;
        f.floor += floor;
        f.excess.push_back(took - floor);
    }
    std::sort(f.excess.begin(), f.excess.end());
    return f;
}

} // namespace

int main() {
#ifdef ZOTSIM_PATH
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
#endif
    const Figures raw = Run(0);
    std::printf("zotsim without pacing: %.3f ms per exchange, median %.3f ms (225 exchanges, "
                "no delay)\n",
                raw.measured / 225 * 1000, raw.Median() * 1000);
    for (const int baud : {9600, 115200}) {
        const Figures f = Run(baud);
        std::printf("zotsim --baud %d --delay-ms %d: 225 exchanges %.3f s, floor %.3f s, "
                    "measured / floor %.4f; over the floor: median %.3f ms, worst %.2f ms\n",
                    baud, kDelayMs, f.measured, f.floor, f.measured / f.floor, f.Median() * 1000,
                    f.Worst() * 1000);
    }
}
