#pragma once
// A simulator with a raw line to it, and the helpers the tests use on its frames.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RawLine.h"
#include "SimProcess.h"
#include "protocol/OpenProtocolDriver.h"

using std::chrono::milliseconds;

constexpr milliseconds kAnswerWait{3000}; // generous: replies normally take a few ms
constexpr milliseconds kSilence{400};     // how long "no reply" is watched

// A request packet from the PC with the text.
ProtocolPacket Request(const std::string& text, uint8_t unit = DefaultUnitAddress);
std::optional<ProtocolPacket> Parsed(const Received& r);
// The pairs of a reply text by name, with ":" and the qualifier when there is one.
std::map<std::string, std::string> Pairs(const ProtocolPacket& reply);

// A simulator started with the arguments and a line opened to it.
class SimLine {
public:
    explicit SimLine(const std::vector<std::string>& args = {});

    Received Exchange(const std::string& text, uint8_t unit = DefaultUnitAddress,
                      milliseconds wait = kAnswerWait);
    // The reply's pairs; fails the test when no valid reply from unit 1 to the PC came.
    std::map<std::string, std::string> Ask(const std::string& text);

    SimProcess& Sim() { return sim_; }
    RawLine& Line() { return *line_; }
    // Closes the line, and opens it again (after a hang-up, for instance).
    void Close() { line_.reset(); }
    void Reopen();

private:
    SimProcess sim_;
    std::optional<RawLine> line_;
};
