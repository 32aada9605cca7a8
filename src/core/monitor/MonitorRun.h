#pragma once
// The monitor's schedule: a sample every period until a count is reached or a stop is asked.

#include "monitor/MonitorSampler.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

// A cancel control answering from a flag another thread (or a signal handler) sets.
class TFlagCancel : public ICancelControl {
public:
    explicit TFlagCancel(const std::atomic<bool>& flag) : flag_(flag) {}
    bool CancelRequested() override { return flag_.load(); }

private:
    const std::atomic<bool>& flag_;
};

// Takes a sample at once and then at every period counted from the first (ticks a slow sample
// overran are skipped, never made up), handing each to onSample, until count samples were
// taken (0: no limit) or stop asks to end; stop is asked between samples and every 20 ms of a
// wait. Gives the number of samples taken.
int64_t RunMonitor(TMonitorSampler& sampler, std::chrono::milliseconds period, int64_t count,
                   ICancelControl& stop,
                   const std::function<void(const TMonitorSample&)>& onSample);
