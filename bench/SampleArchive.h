#pragma once
// The archive the benchmarks work on: the unit's four columns and three per sensor, records of
// time stamps, status words, flows and per-sensor readings.

#include "archive/DeviceArchive.h"

// Sets the column names (and the same texts as captions) and appends the records.
void FillSampleArchive(TDeviceArchive& archive, int records, int sensors);
