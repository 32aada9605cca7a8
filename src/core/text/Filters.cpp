/*
 * Byte-buffer and text helpers that treat std::string as raw bytes: hex conversion, bounded copies
 * between spans and strings, padding, splitting, word handling and blank trimming. The private
 * Find never matches an empty separator, and SplitAt, TextBefore and SkipPast all depend on that.
 * Limited clamps a signed count to a span's size, so a negative count gives an empty result. A
 * blank is any byte of code 0 to 32, compared as unsigned, so the 1251 letters above 127 are never
 * trimmed.
 */
#include "text/Filters.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char kBlankMax = 32;

// Position of the first occurrence of pattern in text; npos when absent or pattern empty.
size_t Find(const std::string& text, const std::string& pattern) {
    if (pattern.empty()) return std::string::npos;
    return text.find(pattern);
}

int DigitValue(char c) {
    // strchr also finds the terminating zero of HexDigits, which is why '\0' is ruled out
    // explicitly; otherwise it would get the value 16.
    const char* p = std::strchr(HexDigits, c);
    return c != '\0' && p != nullptr ? static_cast<int>(p - HexDigits) : -1;
}

size_t Limited(int32_t count, size_t size) {
    // Count 10 over 4 bytes gives 4; count -1 gives 0.
    return count <= 0 ? 0 : std::min(static_cast<size_t>(count), size);
}

} // namespace

std::string ByteToHex(uint8_t value, bool keepLeadingZero) {
    // 0x3A gives "3A"; 0x0A without keepLeadingZero gives "A".
    std::string s{HexDigits[value >> 4], HexDigits[value & 0x0F]};
    if (!keepLeadingZero && s[0] == '0') s.erase(0, 1);
    return s;
}

std::string BytesToHexText(std::span<const uint8_t> data, int32_t count) {
    std::string s;
    const size_t n = Limited(count, data.size());
    // Three bytes per input byte: two digits and the space that follows every byte, the last one
    // included.
    s.reserve(n * 3);
    for (size_t i = 0; i < n; ++i) {
        s += ByteToHex(data[i], true);
        s += ' ';
    }
    return s;
}

uint8_t HexToByte(const std::string& text) {
    const std::string t = TrimLeftBlanks(text);
    const int first = t.size() > 0 ? DigitValue(t[0]) : -1;
    const int second = t.size() > 1 ? DigitValue(t[1]) : -1;
    // "1" alone gives 1 * 16 + -1 = 15; "G1" gives -16 + 1 = -15, which wraps to 241.
    return static_cast<uint8_t>(first * 16 + second);
}

void FillZero(std::span<uint8_t> buffer, int32_t lastIndex) {
    const size_t n =
        lastIndex < 0 ? 0 : std::min(static_cast<size_t>(lastIndex) + 1, buffer.size());
    std::fill_n(buffer.begin(), n, uint8_t{0});
}

void StringToBuffer(const std::string& text, std::span<uint8_t> buffer) {
    std::copy_n(text.begin(), std::min(text.size(), buffer.size()), buffer.begin());
}

std::string BytesToString(std::span<const uint8_t> data) {
    return std::string(data.begin(), data.end());
}

std::string BytesToStringN(std::span<const uint8_t> data, int32_t count) {
    return BytesToString(data.first(Limited(count, data.size())));
}

void SplitAt(const std::string& text, const std::string& separator, std::string& left,
             std::string& right) {
    const size_t p = Find(text, separator);
    if (p == std::string::npos) {
        left.clear();
        right.clear();
        return;
    }
    // The left part goes into a local before right is assigned, so the call still works when left
    // or right is the same string as text.
    std::string l = text.substr(0, p);
    right = text.substr(p + separator.size());
    left = std::move(l);
}

std::string PadRight(const std::string& text, const std::string& pad, int32_t width) {
    std::string s = text;
    if (pad.empty()) return s;
    // The comparison is in int64_t, so a negative width adds nothing. A pad longer than one
    // character can overshoot: "ab", "xyz", 4 gives "abxyz".
    while (static_cast<int64_t>(s.size()) < width)
        s += pad;
    return s;
}

std::string PadLeftInt(int32_t number, const std::string& pad, uint32_t width) {
    std::string s = std::to_string(number);
    if (pad.empty()) return s;
    std::string front;
    // The pad repeats whole, so 7, "ab", 4 grows front to "abab" (1 + 2 < 4, 1 + 4 >= 4) and gives
    // "abab7".
    while (front.size() + s.size() < width)
        front += pad;
    return front + s;
}

int32_t CountOccurrences(const std::string& pattern, const std::string& text) {
    if (pattern.empty()) return 0;
    // Scanning left to right and dropping the pattern as soon as it ends the kept text removes
    // exactly the occurrences that repeated removal of the first one would, in linear passes.
    std::string kept;
    kept.reserve(text.size());
    int32_t count = 0;
    // Pattern "ab" over "aabb": the kept text ends in "ab" at the third byte, which is dropped and
    // leaves "a"; the fourth byte makes "ab" again, so the count is 2.
    for (char c : text) {
        kept += c;
        if (kept.size() >= pattern.size() &&
            kept.compare(kept.size() - pattern.size(), pattern.size(), pattern) == 0) {
            kept.resize(kept.size() - pattern.size());
            ++count;
        }
    }
    return count;
}

std::string TrimLeftBlanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= kBlankMax)
        ++i;
    return text.substr(i);
}

std::string TrimBlanks(const std::string& text) {
    std::string t = TrimLeftBlanks(text);
    size_t n = t.size();
    while (n > 0 && static_cast<unsigned char>(t[n - 1]) <= kBlankMax)
        --n;
    t.resize(n);
    return t;
}

std::string FirstWord(const std::string& text) {
    const std::string t = TrimLeftBlanks(text);
    // Only a space ends the word; a tab inside stays part of it. With no space, npos as the length
    // takes the whole rest.
    return t.substr(0, t.find(' '));
}

bool DropFirstWord(std::string& text) {
    text = TrimLeftBlanks(text);
    const bool hadWord = !text.empty();
    const size_t p = text.find(' ');
    // A text that is one word becomes empty and still returns true.
    text = p == std::string::npos ? std::string() : TrimLeftBlanks(text.substr(p + 1));
    return hadWord;
}

std::string TextBefore(const std::string& text, const std::string& separator) {
    // When the separator is missing, npos as the length keeps the whole text.
    return text.substr(0, Find(text, separator));
}

bool SkipPast(std::string& text, const std::string& separator) {
    const size_t p = Find(text, separator);
    if (p == std::string::npos) {
        text.clear();
        return false;
    }
    // The separator is removed together with everything before it.
    text.erase(0, p + separator.size());
    return true;
}
