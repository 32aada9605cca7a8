#pragma once
// What the benchmarks of the exchange share: the paced line of the simulated unit, the floor
// the protocol sets for one exchange, and a terminal list that notes when each line came.

#include "SimProcess.h"
#include "protocol/OpenProtocolDriver.h"
#include "serial/RS232Channel.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

inline constexpr int kBaud = 9600;
inline constexpr int kDelayMs = 5; // the simulator's processing time per request
inline constexpr double kPauseMs = 10;

// Real-time scheduling for this process or the simulator, so that builds running beside the
// benchmark do not stall the paced line; false where the system does not allow it.
bool RealTime(pid_t pid);

// Opens channel on the simulator's line at kBaud, replies waited for 0.25 s, both processes
// scheduled in real time where allowed (realTime tells); false (with a message) when the port
// cannot be opened.
bool OpenPacedLine(SimProcess& sim, TRS232Channel& channel, bool& realTime);

// Time on the line of this many bytes at kBaud, 10 bits a byte.
double LineMs(int32_t bytes);

// Bytes on the line of one exchange: the request frame and the reply frame of these texts.
int32_t ExchangeBytes(const std::string& request, const std::string& reply);

// Floor of one exchange: pause, both frames on the line, the unit's delay, the read interval
// that ends the read.
double ExchangeFloorMs(const std::string& request, const std::string& reply, double intervalMs);

// The terminal list with the time each line came.
struct TimedLines : ILineList {
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> Lines;
    int32_t LineCount() const override { return static_cast<int32_t>(Lines.size()); }
    void DeleteFirstLine() override { Lines.erase(Lines.begin()); }
    void AppendLine(const std::string& line) override {
        Lines.emplace_back(std::chrono::steady_clock::now(), line);
    }
};

// The exchanges a terminal list shows (a request line, then its reply line): how many, how
// many writes, how many got no valid reply, and the floor of those that did.
struct TExchangeTally {
    int exchanges = 0, writes = 0, failedAttempts = 0;
    double floorMs = 0;
};
TExchangeTally TallyExchanges(const TimedLines& terminal, double intervalMs);
