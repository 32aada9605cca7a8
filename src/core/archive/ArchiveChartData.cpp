/*
 * Converts a device archive into chart series. It parses each record's DATETIME text to seconds,
 * finds the columns holding numeric values, and builds one time vector plus one value vector per
 * chosen column. ArchiveSeries relies on DateTimeColumn to find the time axis and on
 * DeviceDateTimeSeconds to decide which records give points; NumericColumns can supply its column
 * list.
 */
#include "archive/ArchiveChartData.h"

#include "text/ValueNumber.h"
#include "protocol/OpenProtocolVarList.h"

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March so the leap day falls at a year's end. For 1970-01-01, y
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives
    // 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

std::optional<double> DeviceDateTimeSeconds(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    // dd/mm/yyyy hh.mm.ss
    static constexpr int Digits[][2] = {{0, 2}, {3, 2}, {6, 4}, {11, 2}, {14, 2}, {17, 2}};
    // The length must be exactly 19 after trimming, so every digit position below exists; a
    // one-digit day such as "1/02/2024 10.00.00" is refused.
    if (text.size() != 19) return std::nullopt;
    int parts[6];
    for (int p = 0; p < 6; ++p) {
        int value = 0;
        for (int k = 0; k < Digits[p][1]; ++k) {
            const char c = text[Digits[p][0] + k];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        parts[p] = value;
    }
    // A separator may be any non-digit byte, so "05-03-2024 14:30:00" is accepted as well.
    for (int separator : {2, 5, 10, 13, 16})
        if (text[separator] >= '0' && text[separator] <= '9') return std::nullopt;
    const auto [day, month, year, hour, minute, second] =
        std::tuple(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    // Digits cannot give negative values, so only upper bounds and a zero day or month need
    // checks; DaysInMonth refuses 29/02 outside leap years.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    return static_cast<double>(DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
                               second);
}

int32_t DateTimeColumn(const TDeviceArchive& archive) {
    return archive.TitleVarList() ? archive.TitleVarList()->IndexOfName("DATETIME") : -1;
}

std::vector<int32_t> NumericColumns(const TDeviceArchive& archive) {
    std::vector<int32_t> columns;
    if (!archive.TitleVarList()) return columns;
    const int32_t dateTime = DateTimeColumn(archive);
    for (int32_t c = 0; c < archive.TitleVarList()->Count(); ++c) {
        if (c == dateTime) continue;
        for (int32_t r = 0; r < archive.Count(); ++r)
            if (ValueNumber(archive.Value(r, c))) {
                columns.push_back(c);
                break;
            }
    }
    return columns;
}

TArchiveSeries ArchiveSeries(const TDeviceArchive& archive, const std::vector<int32_t>& columns) {
    TArchiveSeries series;
    series.Values.resize(columns.size());
    const int32_t dateTime = DateTimeColumn(archive);
    // Without a DATETIME column, Times is empty and Values holds one empty vector per asked
    // column.
    if (dateTime < 0) return series;
    series.Times.reserve(archive.Count());
    for (auto& values : series.Values)
        values.reserve(archive.Count());
    bool broken = true; // nothing drawn yet: no line to break
    for (int32_t r = 0; r < archive.Count(); ++r) {
        const std::optional<double> time = DeviceDateTimeSeconds(archive.Value(r, dateTime));
        // A bad date right after a good one repeats the previous time with all NaN values, which
        // breaks each trace there. Further bad dates, and any before the first good one, are
        // dropped because broken stays true. So Times.back() is only read after a point has been
        // pushed.
        if (!time && broken) continue;
        series.Times.push_back(time ? *time : series.Times.back());
        for (size_t i = 0; i < columns.size(); ++i)
            series.Values[i].push_back(
                time ? ValueNumber(archive.Value(r, columns[i])).value_or(NaN) : NaN);
        broken = !time;
    }
    return series;
}
