/*
 * Opens the simulator's line at kBaud and computes the least time one exchange can take. LineMs
 * turns bytes into time, ExchangeBytes adds the two frame lengths, and ExchangeFloorMs adds the
 * fixed pause, the unit's delay and the read interval. TallyExchanges walks a terminal list in
 * request/reply pairs and adds up the floors of the answered exchanges.
 */
#include "ExchangeFloor.h"

#include <cstdio>

#include <sched.h>

// Pid 0 is the calling process; the call fails without the privilege, and false is returned.
bool RealTime(pid_t pid) {
    sched_param param{};
    param.sched_priority = 10;
    return sched_setscheduler(pid, SCHED_FIFO, &param) == 0;
}

bool OpenPacedLine(SimProcess& sim, TRS232Channel& channel, bool& realTime) {
    // Both must succeed; && skips the simulator when this process could not be promoted.
    realTime = RealTime(0) && RealTime(sim.Pid());
    channel.Dialog->PortNumber = sim.PortName();
    channel.Dialog->TransferRate = std::to_string(kBaud) + " baud";
    channel.Dialog->LatencyPeriod = "Approximately 0.25 second";
    if (channel.Open()) return true;
    std::fprintf(stderr, "cannot open %s\n", sim.PortName().c_str());
    return false;
}

double LineMs(int32_t bytes) {
    // 10 bits per byte at 9600 baud: 30 bytes take 300 / 9600 s, which is 31.25 ms.
    return bytes * 10.0 * 1000.0 / kBaud;
}

int32_t ExchangeBytes(const std::string& request, const std::string& reply) {
    return FrameLength(static_cast<uint8_t>(request.size() + 2)) +
           FrameLength(static_cast<uint8_t>(reply.size() + 2));
}

double ExchangeFloorMs(const std::string& request, const std::string& reply, double intervalMs) {
    return kPauseMs + LineMs(ExchangeBytes(request, reply)) + kDelayMs + intervalMs;
}

TExchangeTally TallyExchanges(const TimedLines& terminal, double intervalMs) {
    TExchangeTally t;
    for (size_t i = 0; i + 1 < terminal.Lines.size(); i += 2) {
        ++t.exchanges;
        const std::string request = terminal.Lines[i].second.substr(3);
        const std::string reply = terminal.Lines[i + 1].second.substr(3);
        if (request.find("=??;") == std::string::npos) ++t.writes;
        // An empty reply or one starting with "bad CRC" counts as failed and adds nothing to the
        // floor.
        if (reply.empty() || reply.rfind("bad CRC", 0) == 0)
            ++t.failedAttempts;
        else
            t.floorMs += ExchangeFloorMs(request, reply, intervalMs);
    }
    return t;
}
