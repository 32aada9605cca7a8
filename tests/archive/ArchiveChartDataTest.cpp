// The archive as chart data: the unit's dates, numeric values, and gaps.

#include "archive/ArchiveChartData.h"

#include "ArchiveOf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// NaN compared as equal to NaN.
void ExpectSame(const std::vector<double>& got, const std::vector<double>& expected) {
    // The size check is an ASSERT, so a length mismatch ends the comparison before the loop
    // indexes past the shorter vector.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(got[i])) << i;
        else
            EXPECT_DOUBLE_EQ(got[i], expected[i]) << i;
    }
}

// EXPECT_DOUBLE_EQ never holds for NaN, so expected gaps are written with this value and
// ExpectSame checks them with isnan instead.
const double NaN = std::nan("");
const double Jan1st2026 = 1767225600; // 01/01/2026 00.00.00

TEST(ArchiveChartData, DeviceDatesAndBadOnes) {
    struct Case {
        std::string text;
        std::optional<double> seconds;
    };
    // Seconds are counted from 01/01/1970 00.00.00 with no time-zone shift, as the first two cases
    // show. Each bad text gives nullopt, whether a field is out of range or a two-digit field is
    // not where the format puts it.
    const Case cases[] = {
        {"01/01/1970 00.00.00", 0},
        {"01/01/2026 00.00.00", Jan1st2026},
        {"01/01/2026 05.06.07", Jan1st2026 + 5 * 3600 + 6 * 60 + 7},
        {" 29/02/2024 23.59.59 ", 1709251199},
        {"31-12-2025 23:59:59", Jan1st2026 - 1}, // separators are not examined
        {"29/02/2025 00.00.00", std::nullopt},   // not a leap year
        {"31/04/2026 00.00.00", std::nullopt},
        {"00/01/2026 00.00.00", std::nullopt},
        {"01/13/2026 00.00.00", std::nullopt},
        {"01/01/2026 24.00.00", std::nullopt},
        {"01/01/2026 00.60.00", std::nullopt},
        {"01/01/2026 00.00.60", std::nullopt},
        {"1/1/2026 00.00.00", std::nullopt},
        {"01/01/2026", std::nullopt},
        {"", std::nullopt},
        {"@@", std::nullopt},
        {"01/01/2026 0a.00.00", std::nullopt},
        {"0101/2026 00.00.001", std::nullopt}, // digits where a separator goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceDateTimeSeconds(c.text), c.seconds) << '"' << c.text << '"';
}

TEST(ArchiveChartData, NumericColumnsAreThoseWithANumber) {
    const TDeviceArchive archive = ArchiveOf({"STATUS", "DATETIME", "FLOW", "S001_VALUE", "NOTE"},
                                             {{"0", "01/01/2026 00.00.00", "", "@@", "abc"},
                                              {"1", "01/01/2026 01.00.00", "12,5", "", "x1"}});
    // STATUS and FLOW qualify because each holds a value read as a number; FLOW's only one is
    // "12,5", with a comma. S001_VALUE holds just "@@" and an empty cell, and NOTE holds letters.
    EXPECT_EQ(NumericColumns(archive), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(DateTimeColumn(archive), 1);
    // An archive with no columns gives an empty list rather than failing.
    EXPECT_TRUE(NumericColumns(TDeviceArchive()).empty());
}

TEST(ArchiveChartData, ValuesThatAreNotNumbersAndBadDatesAreGaps) {
    const TDeviceArchive archive =
        ArchiveOf({"DATETIME", "FLOW", "RATE"}, {
                                                    {"bad", "1", "1"}, // before any point: left out
                                                    {"01/01/2026 00.00.00", "10.5", "@@"},
                                                    {"01/01/2026 01.00.00", "", "2"},
                                                    {"32/01/2026 02.00.00", "11", "3"},
                                                    {"33/01/2026 02.00.00", "11", "3"},
                                                    {"01/01/2026 03.00.00", "-4", "x"},
                                                });
    // Traced: the "bad" row comes before any good date and gives no point. 00.00 gives 10.5 and a
    // gap for "@@". 01.00 gives a gap for the empty FLOW and 2. The rows dated day 32 and day 33
    // add one point at 01.00, with both values gaps. 03.00 gives -4 and a gap for "x".
    const TArchiveSeries series = ArchiveSeries(archive, {1, 2});
    // Two bad dates in a row break the traces once, at the time of the last good record.
    ExpectSame(series.Times,
               {Jan1st2026, Jan1st2026 + 3600, Jan1st2026 + 3600, Jan1st2026 + 3 * 3600});
    ASSERT_EQ(series.Values.size(), 2u);
    ExpectSame(series.Values[0], {10.5, NaN, NaN, -4});
    ExpectSame(series.Values[1], {NaN, 2, NaN, NaN});
}

TEST(ArchiveChartData, AnArchiveWithoutDatesHasNoPoints) {
    // With no DATETIME column no row has a time, so the times are empty and each chosen column's
    // series is still made, but empty.
    const TDeviceArchive archive = ArchiveOf({"FLOW"}, {{"1"}, {"2"}});
    const TArchiveSeries series = ArchiveSeries(archive, {0});
    EXPECT_TRUE(series.Times.empty());
    ASSERT_EQ(series.Values.size(), 1u);
    EXPECT_TRUE(series.Values[0].empty());
}

} // namespace
