/*
 * Runs a sampler on a schedule fixed from one start time. Each pass waits for its tick's deadline
 * while polling the cancel control, takes a sample and hands it on. It then picks the next tick
 * after the time already spent.
 */
#include "monitor/MonitorRun.h"

#include <algorithm>
#include <thread>

namespace {

constexpr std::chrono::milliseconds StopPoll{20};

// Waits until the deadline; false when stop asked to end first.
bool WaitUntil(std::chrono::steady_clock::time_point deadline, ICancelControl& stop) {
    for (;;) {
        if (stop.CancelRequested()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return true;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, StopPoll));
    }
}

} // namespace

int64_t RunMonitor(TMonitorSampler& sampler, std::chrono::milliseconds period, int64_t count,
                   ICancelControl& stop,
                   const std::function<void(const TMonitorSample&)>& onSample) {
    const auto start = std::chrono::steady_clock::now();
    int64_t taken = 0;
    int64_t tick = 0;
    while (count == 0 || taken < count) {
        if (!WaitUntil(start + tick * period, stop)) break;
        const std::optional<TMonitorSample> sample = sampler.Sample();
        if (!sample) break; // stopped in the middle of the read
        onSample(*sample);
        ++taken;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The next tick is the later of tick+1 and the first tick not yet due: with a 100 ms
        // period, a sample ending at 350 ms gives max(1, 4) = 4.
        tick = std::max(tick + 1, static_cast<int64_t>(elapsed / period) + 1);
    }
    return taken;
}
