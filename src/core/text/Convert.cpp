/*
 * Parses text into signed 32-bit integers: TryStrToInt does the parsing, StrToInt turns its
 * failure into EConvertError, and TryDecimalToInt checks the strict digits-only form before
 * calling it.
 */
#include "text/Convert.h"

#include <cstddef>

namespace {

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

} // namespace

bool TryStrToInt(const std::string& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != '\0') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, as in "-" or "$", is refused.
    if (i >= text.size()) return false;
    // Hexadecimal forms may fill all 32 bits (as $FFFFFFFF gives -1); decimal ones must fit.
    const int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    int64_t acc = 0;
    for (; i < text.size(); ++i) {
        int d = DigitValue(text[i], base);
        if (d < 0) return false;
        acc = acc * base + d;
        // The check runs after each digit, so acc never leaves 64 bits: "2147483648" fails, while
        // "-2147483648" fits the 0x80000000 limit and negates to INT32_MIN.
        if (acc > limit) return false;
    }
    // Hexadecimal values reinterpret their 32 bits as signed, so $80000000 becomes -2147483648; a
    // leading minus then negates that.
    if (base == 16) acc = static_cast<int32_t>(static_cast<uint32_t>(acc));
    value = static_cast<int32_t>(negative ? -acc : acc);
    return true;
}

int32_t StrToInt(const std::string& text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

bool TryDecimalToInt(const std::string& text, int32_t& value) {
    // digits is the index where the digits start, past a leading minus.
    const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits) return false;
    for (size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return TryStrToInt(text, value);
}
