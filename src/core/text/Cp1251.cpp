/*
 * Converts between single-byte text and UTF-8. Decoding maps each byte to a code point (ASCII as
 * is, 0x80..0xBF through the table, 0xC0..0xFF by offset) and encodes it as UTF-8; encoding
 * validates each UTF-8 sequence and searches the same mapping backwards. Utf8ToCp1251 writes '?'
 * where no byte fits, while Utf8ToCp1251Exact refuses such text.
 */
#include "text/Cp1251.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

constexpr char32_t kCyrillicA = 0x0410;

char32_t CodePoint(unsigned char b) {
    if (b < 0x80) return b;
    if (b < 0xC0) return kUpperHalf[b - 0x80];
    // For example, byte 0xC5 gives 0x0410 + 5 = U+0415.
    return kCyrillicA + (b - 0xC0);
}

// Results of CodePoint fit in 16 bits, so at most three bytes are needed; U+0415 becomes 0xD0 0x95
// (0xC0 | 0x10, 0x80 | 0x15).
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char ByteOf(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp >= kCyrillicA && cp < kCyrillicA + 64)
        return static_cast<char>(0xC0 + (cp - kCyrillicA));
    for (size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == cp) return static_cast<char>(0x80 + i);
    // A code point outside ASCII, the offset range and the table has no byte and becomes '?'.
    return '?';
}

// Decodes one UTF-8 sequence at text[i], advancing i; returns U+FFFD for a malformed one
// (overlong forms, surrogates and truncated sequences included) after skipping one byte.
char32_t NextCodePoint(const std::string& text, size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i++]);
    if (b0 < 0x80) return b0;
    int extra = -1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        extra = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        extra = 2;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        extra = 3;
    // Lead bytes 0x80..0xC1 and 0xF5..0xFF, and sequences cut off by the end of the text, are
    // refused with only the lead byte consumed.
    if (extra < 0 || i + extra > text.size()) return 0xFFFD;
    // 0x3F >> extra keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // E0 80 80 decodes to 0, below 0x800, so it is refused as overlong.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
    // i moves past the continuation bytes only on success, so each byte of a bad sequence is
    // decoded in turn.
    i += extra;
    return cp;
}

} // namespace

std::string Cp1251ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text)
        AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        out += ByteOf(NextCodePoint(text, i));
    return out;
}

bool Utf8ToCp1251Exact(const std::string& text, std::string& out) {
    std::string converted;
    converted.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        const char byte = ByteOf(cp);
        // A malformed sequence fails, and '?' is accepted only when the text held a literal '?'.
        if (cp == 0xFFFD || (byte == '?' && cp != U'?')) return false;
        converted += byte;
    }
    // out is written only when the whole text converts.
    out = std::move(converted);
    return true;
}
