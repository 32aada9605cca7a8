#pragma once
// The other end of the line for the read time-out benchmark: a burst of bytes waits unread on
// the port, ready for the next read.

#include "serial/RS232Channel.h"

#include <memory>
#include <string>

class TTimeoutLine {
public:
    static std::unique_ptr<TTimeoutLine> Make(); // nullptr with a message when it cannot
    virtual ~TTimeoutLine() = default;
    // The port to open.
    virtual std::string PortName() const = 0;
    // Puts a burst on the line, through channel where the other end answers requests; the
    // bytes of the burst, or -1 on failure.
    virtual int Burst(TRS232Channel& channel) = 0;
};
