#pragma once
// The PC's end of a line to the simulated unit without the driver: whole frames written with
// the shared framing, bytes read back as they come. For tests and benchmarks of the line
// itself.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/OpenProtocolDriver.h"

// What arrived for one request: the bytes, and whether the line was hung up.
struct Received {
    std::vector<uint8_t> bytes;
    bool hungUp = false;
};

class RawLine {
public:
    // Opens the port raw; throws std::runtime_error when it cannot.
    explicit RawLine(const std::string& port);
    explicit RawLine(int fd) : fd_(fd) {} // takes over an open descriptor
    ~RawLine();
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    bool SendBytes(const std::vector<uint8_t>& bytes);
    bool Send(const ProtocolPacket& packet) { return SendBytes(BuildFrame(packet)); }
    // Reads until a whole frame has arrived, the line stays quiet for `quiet`, or it hangs up;
    // the bytes read go after those received before (`sofar`).
    Received Receive(std::chrono::milliseconds quiet, Received sofar = {});

private:
    int fd_ = -1;
};
