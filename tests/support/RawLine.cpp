/*
 * Opens a serial port or pseudo-terminal raw and non-blocking, writes each frame with a single
 * write, and gathers reply bytes with poll until they hold a whole frame, the line stays quiet, or
 * it hangs up.
 */
#include "RawLine.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

RawLine::RawLine(const std::string& port) {
    // O_NONBLOCK makes read return EAGAIN instead of blocking, and Receive relies on poll for its
    // waiting.
    fd_ = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) throw std::runtime_error("cannot open " + port);
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
}

RawLine::~RawLine() {
    close(fd_);
}

bool RawLine::SendBytes(const std::vector<uint8_t>& bytes) {
    return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

Received RawLine::Receive(std::chrono::milliseconds quiet, Received sofar) {
    Received r = std::move(sofar);
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return r;
        uint8_t buf[300];
        const ssize_t n = read(fd_, buf, sizeof buf);
        // A read of 0 bytes or a real error counts as a hang-up; EAGAIN and EINTR just go round to
        // poll again.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            r.hungUp = true;
            return r;
        }
        if (n > 0) r.bytes.insert(r.bytes.end(), buf, buf + n);
        // The length test counts the `sofar` bytes too, and any bytes past the frame that came in
        // the same read are returned with it.
        if (r.bytes.size() >= 7 && r.bytes.size() >= static_cast<size_t>(FrameLength(r.bytes[2])))
            return r;
    }
}
