#pragma once
// Byte buffer and text helpers shared by the protocol driver, the device model, the archive,
// the password store and the main window. Texts are byte strings (code page 1251, zero bytes
// allowed); searches are exact and case-sensitive; an empty pattern is never found.

#include <cstdint>
#include <span>
#include <string>

// The hex digits; a digit's value is its offset here. Lower-case letters are not digits.
inline constexpr char HexDigits[] = "0123456789ABCDEF";

// Two upper-case hex digits of value; without keepLeadingZero a leading 0 digit is dropped.
std::string ByteToHex(uint8_t value, bool keepLeadingZero);

// "XX " for each of the first count bytes (at most data.size()); empty for count <= 0.
std::string BytesToHexText(std::span<const uint8_t> data, int32_t count);

// Byte from the first two characters after leading blanks; a character that is not a hex digit,
// or is missing, counts as -1, and the sum first * 16 + second is taken modulo 256.
uint8_t HexToByte(const std::string& text);

// Clears positions 0..lastIndex (no more than the buffer holds); a negative lastIndex clears none.
void FillZero(std::span<uint8_t> buffer, int32_t lastIndex);

// Copies the text's bytes to the start of the buffer (as many as fit), with no terminating zero.
void StringToBuffer(const std::string& text, std::span<uint8_t> buffer);

// One character per byte, zero bytes included.
std::string BytesToString(std::span<const uint8_t> data);

// As BytesToString over the first count bytes (at most data.size()); empty for count <= 0.
std::string BytesToStringN(std::span<const uint8_t> data, int32_t count);

// Text before and after the first separator; both empty when it does not occur.
void SplitAt(const std::string& text, const std::string& separator, std::string& left,
             std::string& right);

// Appends the whole pad while the text is shorter than width; never cuts.
std::string PadRight(const std::string& text, const std::string& pad, int32_t width);

// Decimal number with the whole pad put in front while shorter than width (0-5 for -5, "0", 3).
std::string PadLeftInt(int32_t number, const std::string& pad, uint32_t width);

// Removes the first occurrence of pattern while there is one, counting removals; occurrences
// formed by joining the pieces count too.
int32_t CountOccurrences(const std::string& pattern, const std::string& text);

// The text without its leading characters of codes 0 to 32.
std::string TrimLeftBlanks(const std::string& text);

// The text without its leading and trailing characters of codes 0 to 32.
std::string TrimBlanks(const std::string& text);

// The first space-separated word after leading blanks.
std::string FirstWord(const std::string& text);

// Drops leading blanks, the first word and the blanks after it; true when there was a word.
bool DropFirstWord(std::string& text);

// Text before the first separator; the whole text when it does not occur.
std::string TextBefore(const std::string& text, const std::string& separator);

// Deletes up to and including the first separator and gives true; else empties text, false.
bool SkipPast(std::string& text, const std::string& separator);
