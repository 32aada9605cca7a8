/*
 * The stop request and the waits on POSIX systems. The stop signals only set a flag, and they stay
 * blocked except inside ppoll, which installs a mask that lets them through, so a signal that
 * arrives outside a wait stays pending until the next ppoll interrupts with EINTR. The loops then
 * recheck the flag. InstallStopSignals must run first so that waitMask holds that mask.
 */
#include "SimClock.h"

#include <cerrno>
#include <csignal>

#include <poll.h>

namespace {

// Written by the signal handler and by RequestStop; volatile sig_atomic_t is the type a handler
// may write.
volatile std::sig_atomic_t stopFlag = 0;
sigset_t waitMask; // the mask while waiting: the stop signals let through

void OnStopSignal(int) {
    stopFlag = 1;
}

// The time left as a timespec, clamped to zero once the deadline has passed; e.g. 1.5 s left gives
// {1, 500000000}.
timespec Left(SimTime deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Now());
    const long long ns = left.count() > 0 ? left.count() : 0;
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

} // namespace

void InstallStopSignals() {
    sigset_t stopSet;
    sigemptyset(&stopSet);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&stopSet, sig);
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Blocks the three stop signals and saves the previous mask in waitMask; deleting the three
    // from it gives the previous mask with the stop signals open.
    sigprocmask(SIG_BLOCK, &stopSet, &waitMask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigdelset(&waitMask, sig);
}

void RequestStop() {
    stopFlag = 1;
}

bool StopRequested() {
    return stopFlag != 0;
}

// ppoll may return early when a signal interrupts it, so the loop recomputes the time left; true
// only when it reaches zero with no stop requested.
bool WaitUntil(SimTime deadline) {
    while (!StopRequested()) {
        const timespec ts = Left(deadline);
        if (ts.tv_sec == 0 && ts.tv_nsec == 0) return true;
        ppoll(nullptr, 0, &ts, &waitMask);
    }
    return false;
}

int WaitPoll(pollfd* fds, unsigned count, const SimTime* deadline) {
    while (!StopRequested()) {
        timespec ts{};
        if (deadline != nullptr) ts = Left(*deadline);
        // A null timeout makes ppoll wait without limit. An interruption gives EINTR and the loop
        // rechecks the flag, so a stop ends the wait with 0.
        const int n = ppoll(fds, count, deadline != nullptr ? &ts : nullptr, &waitMask);
        if (n >= 0) return n;
        if (errno != EINTR) return -1;
    }
    return 0;
}
