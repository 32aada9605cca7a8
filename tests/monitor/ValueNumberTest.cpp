// The unit's value texts as numbers for the plots.

#include "text/ValueNumber.h"

#include <gtest/gtest.h>

namespace {

// A comma is taken as the decimal point and blanks around the number are trimmed; "@@", inf, nan,
// hex, inner blanks and trailing text give no number.
TEST(ValueNumber, NumbersAndGaps) {
    struct Case {
        std::string text;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"121.37", 121.37},     {"-4.5", -4.5},          {"+7", 7.0},
        {" 13.02\t", 13.02},    {"0,25", 0.25},          {"1e3", 1000.0},
        {"42", 42.0},           {"", std::nullopt},      {"@@", std::nullopt},
        {"  ", std::nullopt},   {"12abc", std::nullopt}, {"1.2.3", std::nullopt},
        {"inf", std::nullopt},  {"nan", std::nullopt},   {"-", std::nullopt},
        {"0x1A", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = ValueNumber(c.text);
        EXPECT_EQ(got.has_value(), c.number.has_value()) << '"' << c.text << '"';
        // The values are compared only when both exist; a mismatch in presence has already failed
        // above.
        if (got && c.number) {
            EXPECT_DOUBLE_EQ(*got, *c.number) << c.text;
        }
    }
}

} // namespace
