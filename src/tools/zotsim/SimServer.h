#pragma once
// The simulator's loop: reads the line, answers each request addressed to one of its units,
// applies the faults asked for and paces the replies like a line of the given speed.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SimClock.h"
#include "SimFaults.h"
#include "SimFrames.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "SimPort.h"
#include "SimUnit.h"

class SimServer {
public:
    // units: the simulated units on the line, by number.
    SimServer(const SimOptions& options, SimPort& port, std::map<int, SimUnit>& units,
              SimFaults& faults, const SimLog& log);
    // Serves until a stop signal, or the end of standard input when it is watched. The loop is
    // the platform's (SimServerPosix.cpp, SimServerWin32.cpp).
    void Run();

private:
    static constexpr auto kRetryAfterError = milliseconds(100); // after a failed read

    const SimOptions& options_;
    SimPort& port_;
    std::map<int, SimUnit>& units_;
    SimFaults& faults_;
    const SimLog& log_;
    SimFrames frames_;
    long requests_ = 0;
    bool pace_; // replies paced in software: a pseudo-terminal with --baud
    SimTime lastInput_{};

    bool ReadLine();
    bool StdinEnded();
    void LogClientChanges(const SimPort::ClientChanges& changes) const;
    void HandleFrames(SimTime arrived);
    void Handle(const ProtocolPacket& request, SimTime arrived);
    // The reply of unit (its values), sent from number `from`.
    ProtocolPacket Answer(const ProtocolPacket& request, SimUnit& unit, int from);
    // The frame another unit sends with a crosstalk fault: the next unit's answer to request.
    std::vector<uint8_t> CrosstalkFrame(const ProtocolPacket& request, SimUnit& asked);
    std::vector<uint8_t> Frame(const ProtocolPacket& reply, std::optional<FaultKind> fault);
    // Sends the bytes, the last one at start plus their line time when paced.
    bool Send(const std::vector<uint8_t>& bytes, SimTime start);
    long long LineTimeNs(size_t bytes) const; // nanoseconds at --baud; 0 without it
    SimTime PartialDeadline() const;
};
