// Integer conversions on arbitrary texts, against reference parses built on the standard
// library: the signed 32-bit conversion (blanks, sign, decimal or "$"/"0x" hexadecimal, nothing
// after; the error text on failure) and the hex byte of the password file (first two characters
// after blanks, a non-digit counting as -1, modulo 256). The input's first four bytes, as a
// number, also go through decimal and hexadecimal texts and back.
#include "FuzzSupport.h"
#include "text/Convert.h"
#include "text/Filters.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

bool AllDigits(std::string_view digits, int base) {
    for (char c : digits) {
        const auto u = static_cast<unsigned char>(c);
        if (base == 16 ? !std::isxdigit(u) : !std::isdigit(u)) return false;
    }
    return !digits.empty();
}

std::optional<int32_t> ReferenceInt(std::string_view text) {
    while (!text.empty() && text.front() != '\0' && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    if (!AllDigits(text, base)) return std::nullopt;
    if (std::from_chars(text.data(), text.data() + text.size(), magnitude, base).ec != std::errc())
        return std::nullopt;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFu) return std::nullopt;
        // All 32 bits are the number's own; a sign in front negates that 32-bit value.
        const auto bits = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
        return static_cast<int32_t>(negative ? -static_cast<int64_t>(bits) : bits);
    }
    if (magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                         : static_cast<int64_t>(magnitude));
}

int HexDigitValue(char c) {
    const char* digit = std::strchr(HexDigits, c);
    return c != '\0' && digit != nullptr ? static_cast<int>(digit - HexDigits) : -1;
}

uint8_t ReferenceHexByte(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    const int first = !text.empty() ? HexDigitValue(text[0]) : -1;
    const int second = text.size() > 1 ? HexDigitValue(text[1]) : -1;
    return static_cast<uint8_t>((first * 16 + second) & 0xFF);
}

void RequireStrToInt(const std::string& text, std::optional<int32_t> expected) {
    int32_t value = 12345;
    const bool converted = TryStrToInt(text, value);
    FUZZ_REQUIRE(converted == expected.has_value());
    FUZZ_REQUIRE(value == expected.value_or(12345));
    try {
        const int32_t number = StrToInt(text);
        FUZZ_REQUIRE(expected && number == *expected);
    } catch (const EConvertError& e) {
        // The message is read as a C string, so it ends at a zero byte of the text.
        const std::string message = "'" + text + "' is not a valid integer value";
        FUZZ_REQUIRE(!expected && e.what() == std::string(message.c_str()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(InputText(data, size));
    RequireStrToInt(text, ReferenceInt(text));
    FUZZ_REQUIRE(HexToByte(text) == ReferenceHexByte(text));

    if (size >= 4) {
        int32_t number = 0;
        std::memcpy(&number, data, sizeof number);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<uint32_t>(number));
        RequireStrToInt(std::to_string(number), number);
        RequireStrToInt(" \t+$" + std::string(hex), number);
        std::snprintf(hex, sizeof hex, "%x", static_cast<uint32_t>(number));
        RequireStrToInt("0x" + std::string(hex), number);
        const auto byte = static_cast<uint8_t>(number);
        FUZZ_REQUIRE(HexToByte(ByteToHex(byte, true)) == byte);
    }
    return 0;
}
