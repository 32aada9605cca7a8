#pragma once
// Monotonic time, interruptible waits and the stop request of SIGINT, SIGTERM and SIGHUP.

#include <chrono>

using SimTime = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

inline SimTime Now() {
    return std::chrono::steady_clock::now();
}

// Blocks the stop signals and installs their handler; waits below unblock them. On Windows the
// console's Ctrl-C, Ctrl-Break and close events stop instead. (SimClockPosix.cpp,
// SimClockWin32.cpp)
void InstallStopSignals();
bool StopRequested();
// Asks the loop to stop, as a stop signal does.
void RequestStop();

// Sleeps until the deadline; returns false at once when a stop is requested.
bool WaitUntil(SimTime deadline);

// Waits for the events of the descriptors (as poll does) until the deadline, or without limit when
// the deadline is absent; returns poll's result, 0 on time-out or stop. Linux only.
struct pollfd;
int WaitPoll(pollfd* fds, unsigned count, const SimTime* deadline);
