#pragma once
// The archive the benchmarks work on: the unit's four columns and three per sensor, records of
// time stamps, status words, flows and per-sensor readings.

#include "archive/DeviceArchive.h"

#include <chrono>

// The size both archive benchmarks measure: 4 columns of the unit + 3 per sensor = 40.
inline constexpr int SampleRecords = 100000;
inline constexpr int SampleSensors = 12;

// Seconds on the monotonic clock.
inline double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Sets the column names (and the same texts as captions) and appends the records.
void FillSampleArchive(TDeviceArchive& archive, int records, int sensors);
