/*
 * Checks the conversions between Windows-1251 and UTF-8 in both directions. All 256 byte values
 * round trip, among them 0x98 as U+0098 and NUL. A valid character with no 1251 code becomes one
 * question mark, and malformed UTF-8 gives one question mark for each bad byte, so an overlong
 * slash gives two and a surrogate three.
 */
#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251Test, KnownCharacters) {
    struct Case {
        std::string cp1251;
        std::string utf8;
    };
    const Case cases[] = {
        {"ABC=1;", "ABC=1;"},
        {"\xCE\xE1\xF9\xE5\xE5", "Общее"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\xB9", "№"},
        {"\x88", "€"},
        {"\xB0", "°"},
        {"\xA0", "\u00A0"},
        {"\x98", "\u0098"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
    }
}

// The whole table is converted first, then each byte on its own, so that a failing byte is named
// in the message.
TEST(Cp1251Test, EveryCodeRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << b;
    }
}

TEST(Cp1251Test, UnmappableAndMalformedBecomeQuestionMarks) {
    struct Case {
        std::string utf8;
        const char* cp1251;
    };
    const Case cases[] = {
        {"\u00E9", "?"},     // Latin e with acute: no 1251 code
        {"a\u4E2Db", "a?b"}, // CJK
        {"\U0001F600", "?"}, // outside the basic plane
        {"\xFF", "?"},       // never valid in UTF-8
        {"\xD0", "?"},       // lead byte at the end
        {"\xD0"
         "A",
         "?A"},                  // lead byte without continuation
        {"\xC0\xAF", "??"},      // overlong slash
        {"\xED\xA0\x80", "???"}, // surrogate
        {"\x80x", "?x"},         // stray continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251);
}

} // namespace
