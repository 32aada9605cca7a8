/*
 * Checks the text and byte helpers case by case: hex conversion of single bytes and of buffers,
 * clearing and copying byte buffers, and splitting, padding, counting and word handling of
 * strings. Most tests run a table of inputs and expected outputs and print the failing input with
 * each mismatch. CountOccurrences is also checked against a reference that removes the first match
 * again and again, over 2000 random strings of 'a' and 'b'.
 */
#include "text/Filters.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(FiltersTest, ByteToHex) {
    struct Case {
        uint8_t value;
        bool keep;
        const char* text;
    };
    // A false keep flag drops a leading zero, so 5 gives "5" but 16 still gives "10".
    const Case cases[] = {{165, true, "A5"}, {5, true, "05"},    {5, false, "5"},  {0, true, "00"},
                          {0, false, "0"},   {255, false, "FF"}, {16, false, "10"}};
    for (const Case& c : cases)
        EXPECT_EQ(ByteToHex(c.value, c.keep), c.text) << int(c.value) << " " << c.keep;
}

TEST(FiltersTest, BytesToHexText) {
    // Each byte becomes two hex digits and a space, so 3 bytes give 9 characters. A count of zero
    // or below gives nothing, and a count past the end stops at the buffer's 266 bytes.
    Bytes big(266, 0);
    big[0] = 1;
    big[1] = 160;
    big[2] = 255;
    big[265] = 0x7E;
    EXPECT_EQ(BytesToHexText(big, 3), "01 A0 FF ");
    EXPECT_EQ(BytesToHexText(big, 0), "");
    EXPECT_EQ(BytesToHexText(big, -4), "");
    const std::string all = BytesToHexText(big, 300);
    EXPECT_EQ(all.size(), 266u * 3);
    EXPECT_EQ(all.substr(all.size() - 3), "7E ");
}

TEST(FiltersTest, HexToByte) {
    struct Case {
        std::string text;
        int value;
    };
    // The cases show that leading blanks and NUL are skipped, only the next two characters are
    // read, and only uppercase hex digits count. Any other character, lowercase included, counts
    // as -1, and the result is high * 16 + low kept to a byte. So "0a" is 0 * 16 - 1 = -1, giving
    // 255; "A" alone is 10 * 16 - 1 = 159; and "ff" is -17, giving 239.
    const Case cases[] = {
        {" 1F", 31},
        {"FF", 255},
        {"0a", 255},
        {"a0", 240},
        {"ff", 239},
        {"1F7", 31},
        {"A", 159},
        {"00", 0},
        {"\t\r\n7F", 127},
        {std::string("\0"
                     "12",
                     3),
         0x12},
        // Nothing left after the blanks: both characters missing, -1 each, as for "ff".
        {"", 239},
        {"   ", 239},
        {"G0", 240},
        {"0G", 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexToByte(c.text), c.value) << "'" << c.text << "'";
}

TEST(FiltersTest, FillZero) {
    struct Case {
        int32_t lastIndex;
        size_t cleared;
    };
    // lastIndex is the last index cleared, so 3 clears four bytes and -1 clears none. Anything
    // past 265 stops at the end of the 266-byte buffer.
    const Case cases[] = {{0, 1}, {3, 4}, {-1, 0}, {265, 266}, {1000, 266}, {INT32_MAX, 266}};
    for (const Case& c : cases) {
        Bytes buf(266, 0xAA);
        FillZero(buf, c.lastIndex);
        for (size_t i = 0; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], i < c.cleared ? 0 : 0xAA) << c.lastIndex << " at " << i;
    }
}

TEST(FiltersTest, StringToBufferAndBack) {
    Bytes buf(6, 0xEE);
    // Copies every byte, embedded NUL too, and leaves the buffer's tail untouched. A longer string
    // is cut to the buffer's size.
    StringToBuffer(std::string("a\0b", 3), buf);
    EXPECT_EQ(buf, (Bytes{'a', 0, 'b', 0xEE, 0xEE, 0xEE}));
    Bytes small(2, 0);
    StringToBuffer("xyz", small); // only what fits
    EXPECT_EQ(small, (Bytes{'x', 'y'}));

    EXPECT_EQ(BytesToString(Bytes{'a', 0, 0xC0}), std::string("a\0\xC0", 3));
    EXPECT_EQ(BytesToString(Bytes{}), "");
    // The count is clamped: a count above the size takes all, and zero or below takes none.
    EXPECT_EQ(BytesToStringN(Bytes{'a', 'b', 'c'}, 2), "ab");
    EXPECT_EQ(BytesToStringN(Bytes{'a', 'b', 'c'}, 9), "abc");
    EXPECT_EQ(BytesToStringN(Bytes{'a', 'b', 'c'}, 0), "");
    EXPECT_EQ(BytesToStringN(Bytes{'a', 'b', 'c'}, -1), "");
}

TEST(FiltersTest, SplitAtAndTextBefore) {
    struct Case {
        const char* text;
        const char* sep;
        const char* left;
        const char* right;
        const char* before;
    };
    // The text is split at the first separator only. When no separator is found, or the separator
    // is empty, both parts come back empty while TextBefore returns the whole text.
    const Case cases[] = {
        {"NAME", "=", "", "", "NAME"},
        {"A=B=C", "=", "A", "B=C", "A"},
        {"=x", "=", "", "x", ""},
        {"x=", "=", "x", "", "x"},
        {"key<>val", "<>", "key", "val", "key"},
        {"abc", "", "", "", "abc"},
    };
    for (const Case& c : cases) {
        std::string l = "junk", r = "junk";
        SplitAt(c.text, c.sep, l, r);
        EXPECT_EQ(l, c.left) << c.text;
        EXPECT_EQ(r, c.right) << c.text;
        EXPECT_EQ(TextBefore(c.text, c.sep), c.before) << c.text;
    }
}

TEST(FiltersTest, SplitAtIntoItsOwnArgument) {
    // The left output may be the text itself, and the split still gives "L" and "R".
    std::string t = "L=R";
    std::string r;
    SplitAt(t, "=", t, r);
    EXPECT_EQ(t, "L");
    EXPECT_EQ(r, "R");
}

TEST(FiltersTest, Padding) {
    // Whole copies of the pad are appended while the text is shorter than the width, so "7" with
    // "ab" to 4 grows to "7ab" and then "7abab", one past the width. An empty pad or a negative
    // width leaves the text as it is.
    EXPECT_EQ(PadRight("7", "ab", 4), "7abab");
    EXPECT_EQ(PadRight("7", " ", 4), "7   ");
    EXPECT_EQ(PadRight("12345", " ", 4), "12345");
    EXPECT_EQ(PadRight("7", "", 4), "7");
    EXPECT_EQ(PadRight("7", " ", -3), "7");

    struct Case {
        int32_t number;
        const char* pad;
        uint32_t width;
        const char* text;
    };
    // The same rule applies on the left of the number's text, and the pad goes before any minus
    // sign, so -5 becomes "0-5".
    const Case cases[] = {
        {7, "0", 3, "007"},
        {1234, "0", 3, "1234"},
        {-5, "0", 3, "0-5"},
        {7, "", 3, "7"},
        {0, "0", 0, "0"},
        {7, "ab", 4, "abab7"},
        {INT32_MIN, "0", 3, "-2147483648"},
        {42, " ", 5, "   42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadLeftInt(c.number, c.pad, c.width), c.text) << c.number << " " << c.width;
}

TEST(FiltersTest, CountOccurrences) {
    struct Case {
        const char* pattern;
        const char* text;
        int32_t count;
    };
    // Matches are counted the way the reference below removes them, so a removal can join new
    // matches. "aabb" loses its middle "ab" and leaves "ab", giving 2, and "aaabbb" gives 3. "aa"
    // in "aaa" counts 1, and an empty pattern counts 0.
    const Case cases[] = {{"ab", "aabb", 2},  {"ab", "abab", 2},  {"aa", "aaa", 1},
                          {"", "abc", 0},     {"x", "", 0},       {"abc", "ab", 0},
                          {";", "a;b;c;", 3}, {"ab", "aaabbb", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CountOccurrences(c.pattern, c.text), c.count) << c.pattern << " in " << c.text;
}

// Literal repeated removal of the first occurrence, as the routine is defined.
int32_t CountByRemoval(const std::string& pattern, std::string text) {
    // The reference must never get an empty pattern: find of an empty string succeeds at 0, and
    // erasing nothing would loop for ever.
    int32_t n = 0;
    for (size_t p; (p = text.find(pattern)) != std::string::npos; ++n)
        text.erase(p, pattern.size());
    return n;
}

TEST(FiltersTest, CountOccurrencesAgreesWithRepeatedRemoval) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        auto word = [&](size_t maxLen) {
            // Lengths run from 1 to maxLen and are never 0, so the pattern is never empty.
            std::string s(1 + rng() % maxLen, 'a');
            for (char& ch : s)
                ch = "ab"[rng() % 2];
            return s;
        };
        const std::string pattern = word(3), text = word(14);
        ASSERT_EQ(CountOccurrences(pattern, text), CountByRemoval(pattern, text))
            << pattern << " in " << text;
    }
}

TEST(FiltersTest, Words) {
    struct Case {
        const char* text;
        const char* first;
        const char* afterDrop;
        bool dropped;
    };
    // Only spaces end a word, while any leading blank, tab, CR or LF is skipped, so "a\tb c"
    // starts with "a\tb". DropFirstWord removes the word and the spaces after it. When there is no
    // word it returns false and leaves the text empty.
    const Case cases[] = {
        {"  ab  cd ", "ab", "cd ", true}, {"ab", "ab", "", true},
        {"   ", "", "", false},           {"", "", "", false},
        {"a\tb c", "a\tb", "c", true},    {"\r\n x y", "x", "y", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstWord(c.text), c.first) << "'" << c.text << "'";
        std::string t = c.text;
        EXPECT_EQ(DropFirstWord(t), c.dropped) << "'" << c.text << "'";
        EXPECT_EQ(t, c.afterDrop) << "'" << c.text << "'";
    }
}

TEST(FiltersTest, SkipPast) {
    struct Case {
        const char* text;
        const char* sep;
        const char* rest;
        bool found;
    };
    // Removes everything through the first separator. When none is found, or the separator is
    // empty, the text is cleared and false is returned.
    const Case cases[] = {{"a=b=c", "=", "b=c", true},
                          {"a=b=c", ";", "", false},
                          {"1-2;3", ";", "3", true},
                          {"abc", "", "", false}};
    for (const Case& c : cases) {
        std::string t = c.text;
        EXPECT_EQ(SkipPast(t, c.sep), c.found) << c.text;
        EXPECT_EQ(t, c.rest) << c.text;
    }
}

} // namespace
