/*
 * Checks the text to 32-bit integer conversions, TryStrToInt and StrToInt. Leading blanks, a sign
 * and hex written with $ or 0x are accepted, but trailing blanks are not. Hex that fits 32 bits
 * wraps, so $FFFFFFFF is -1, while decimal 2147483648 is refused. A failed conversion leaves the
 * output as it was, and StrToInt throws EConvertError naming the text.
 */
#include "text/Convert.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    bool ok;
    int32_t value;
};

const Case kCases[] = {
    {"9600", true, 9600},        {"  42", true, 42},         {"\t-7", true, -7},
    {"+15", true, 15},           {"$FF", true, 255},         {"0x10", true, 16},
    {"-$10", true, -16},         {"2147483647", true, 2147483647},
    {"-2147483648", true, INT32_MIN},                        {"$FFFFFFFF", true, -1},
    {"2147483648", false, 0},    {"", false, 0},             {"   ", false, 0},
    {"12 ", false, 0},           {"abc", false, 0},          {"1.5", false, 0},
    {"-", false, 0},             {"0x", false, 0},           {"$1FFFFFFFF", false, 0},
};

TEST(ConvertTest, TableOfTexts) {
    for (const Case& c : kCases) {
        // The value 12345 stands for "not written": every failing case must leave it untouched.
        int32_t v = 12345;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        } else {
            EXPECT_EQ(v, 12345) << c.text;
        }
    }
}

TEST(ConvertTest, MessageNamesTheText) {
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

} // namespace
