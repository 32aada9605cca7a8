#pragma once
// Integer conversion shared by the settings file, the port set-up and the device model.

#include <cstdint>
#include <stdexcept>
#include <string>

// Raised when a text does not hold a number; the message is meant for the operator.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Signed 32-bit integer from text: leading blanks (codes 1..32), an optional sign, then decimal
// digits, or hexadecimal digits after "$" or "0x"/"0X"; nothing may follow. Throws
// EConvertError("'<text>' is not a valid integer value") on an empty, malformed or
// out-of-range text.
int32_t StrToInt(const std::string& text);

// The same conversion without the exception: false on failure, value untouched.
bool TryStrToInt(const std::string& text, int32_t& value);

// A count as the unit gives it: decimal digits with an optional "-" and nothing else (no
// blanks, no "+", no hexadecimal form); false when the text is not one or leaves 32 bits.
bool TryDecimalToInt(const std::string& text, int32_t& value);
