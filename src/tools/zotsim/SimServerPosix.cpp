// The serving loop on Linux: poll on the line, the watch of its clients and standard input.
#include "SimServer.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

void SimServer::Run() {
    while (!StopRequested()) {
        // A watch descriptor of -1 (a serial port) is skipped by poll.
        pollfd fds[3] = {
            {port_.Fd(), POLLIN, 0}, {port_.ClientWatchFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const SimTime deadline = PartialDeadline();
        const int n =
            WaitPoll(fds, options_.watchStdin ? 3 : 2, frames_.Pending() ? &deadline : nullptr);
        if (n < 0 || StopRequested()) break;
        if (options_.watchStdin && fds[2].revents != 0 && StdinEnded()) break;
        if (fds[1].revents != 0) LogClientChanges(port_.TakeClientChanges());
        if (fds[0].revents != 0 && !ReadLine()) WaitUntil(Now() + kRetryAfterError);
        if (frames_.Pending() && Now() >= PartialDeadline())
            log_.Line("incomplete frame dropped (" + std::to_string(frames_.Drop()) + " bytes)");
    }
}

bool SimServer::StdinEnded() {
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    return n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
}

bool SimServer::ReadLine() {
    uint8_t buf[1024];
    const ssize_t n = read(port_.Fd(), buf, sizeof buf);
    if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
    lastInput_ = Now();
    frames_.Add(buf, static_cast<size_t>(n));
    HandleFrames(lastInput_);
    return true;
}
