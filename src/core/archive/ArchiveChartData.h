#pragma once
// The archive as chart data: the records' DATETIME as the time axis and numeric columns as
// traces. Empty and non-numeric values, and records whose date is not a valid one, are gaps.

#include "archive/DeviceArchive.h"

#include <optional>
#include <string_view>
#include <vector>

// The unit's "dd/mm/yyyy hh.mm.ss" (digits at those positions, blanks around allowed, any
// separator) as seconds since 1970-01-01 00:00:00 of the unit's own clock, no time zone
// applied; nullopt when it is not a valid date and time.
std::optional<double> DeviceDateTimeSeconds(std::string_view text);

// Position of the column named DATETIME; -1 when there is none.
int32_t DateTimeColumn(const TDeviceArchive& archive);

// The columns other than DATETIME holding at least one numeric value.
std::vector<int32_t> NumericColumns(const TDeviceArchive& archive);

struct TArchiveSeries {
    std::vector<double> Times;               // seconds, as DeviceDateTimeSeconds
    std::vector<std::vector<double>> Values; // one vector a column asked, NaN for a gap
};

// One point a record with a valid date; a record without one breaks every trace there (a
// point of NaN values at the time before it), so that no line is drawn across it.
TArchiveSeries ArchiveSeries(const TDeviceArchive& archive, const std::vector<int32_t>& columns);
