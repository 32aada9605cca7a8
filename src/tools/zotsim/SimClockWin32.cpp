// Stop requests and waits on Windows: Ctrl-C, Ctrl-Break and closing the console stop the
// simulator; waits sleep in steps short enough to see a stop at once.
#include "SimClock.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> stopFlag{false};

BOOL WINAPI OnConsoleEvent(DWORD) {
    stopFlag = true;
    return TRUE;
}

} // namespace

void InstallStopSignals() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RequestStop() {
    stopFlag = true;
}

bool StopRequested() {
    return stopFlag;
}

bool WaitUntil(SimTime deadline) {
    while (!StopRequested()) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Now());
        if (deadline <= Now()) return true;
        // Whole milliseconds by Sleep (at most 20 at a time), the rest by yielding.
        if (left.count() >= 1)
            Sleep(static_cast<DWORD>(std::min<long long>(left.count(), 20)));
        else
            SwitchToThread();
    }
    return false;
}
