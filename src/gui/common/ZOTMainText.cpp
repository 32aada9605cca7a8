/*
 * Turns the unit's raw status word and its DATETIME text into what the pages show, and builds or
 * edits DATETIME text field by field. Fields are read at fixed character positions and checked
 * against the calendar and the clock before they are returned. The Replace routines keep the word
 * they leave alone and rebuild the other word from numbers.
 */
#include "gui/common/ZOTMainText.h"

#include "text/Convert.h"
#include "text/Filters.h"

namespace {

// Indexed by bit number. Bits 3 to 7 have empty names, so a set bit there adds only the two-blank
// separator, yet it still makes the text non-empty and so counts as a fault.
const char* const StatusBitNames[8] = {"Датчики", "Архив", "EEPROM", "", "", "", "", ""};

// Characters first..first+count-1 (counted from 1) as an integer; absent when not one.
std::optional<int> NumberAt(const std::string& text, size_t first, size_t count) {
    // For a start of 1 or more, refusing a start beyond the size keeps first - 1 inside the text,
    // so substr does not throw here. A piece shorter than count, where the text ends early, is
    // still handed to TryStrToInt.
    int32_t value = 0;
    if (first > text.size() || !TryStrToInt(text.substr(first - 1, count), value))
        return std::nullopt;
    return value;
}

// Example: 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsValidDate(const TDeviceDate& d) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years stop at 9999, the four digits DateText pads to. February gets a 29th day only in a
    // leap year, so 29/02/2024 passes and 29/02/2023 fails.
    if (d.Year < 1 || d.Year > 9999 || d.Month < 1 || d.Month > 12 || d.Day < 1) return false;
    return d.Day <= days[d.Month - 1] + (d.Month == 2 && IsLeapYear(d.Year) ? 1 : 0);
}

bool IsValidTime(const TDeviceTime& t) {
    // Seconds stop at 59, so a second of 60 is refused.
    return t.Hour >= 0 && t.Hour < 24 && t.Minute >= 0 && t.Minute < 60 && t.Second >= 0 &&
           t.Second < 60;
}

// Day 5, month 3, year 2024 gives "05/03/2024".
std::string DateText(const TDeviceDate& d) {
    return PadLeftInt(d.Day, "0", 2) + "/" + PadLeftInt(d.Month, "0", 2) + "/" +
           PadLeftInt(d.Year, "0", 4);
}

std::string TimeText(const TDeviceTime& t) {
    return PadLeftInt(t.Hour, "0", 2) + "." + PadLeftInt(t.Minute, "0", 2) + "." +
           PadLeftInt(t.Second, "0", 2);
}

bool HasBlank(const std::string& text) {
    return text.find(' ') != std::string::npos;
}

} // namespace

TStatusWord DecodeStatusWord(const std::string& value) {
    // A blank or empty value gives the default: empty text, Fault false.
    if (TrimBlanks(value).empty()) return {}; // not read: nothing to decode
    int32_t word = 0;
    // Unparsable text falls back to 0 and so reads "OK".
    if (!TryStrToInt(TrimBlanks(value), word)) word = 0;
    std::string text;
    // Each higher bit is put in front of the text so far. Word 5 (bits 0 and 2) gives "EEPROM
    // Датчики  ".
    for (int bit = 0; bit < 8; ++bit)
        if (word & (1 << bit)) text = std::string(StatusBitNames[bit]) + "  " + text;
    if (text.empty()) return {"OK", false};
    return {text, true};
}

TDeviceDateTime SplitDeviceDateTime(const std::string& value) {
    TDeviceDateTime result;
    // Without a blank, both Date and Time stay absent.
    if (!HasBlank(value)) return result;
    const std::string dateWord = FirstWord(value);
    std::string timeText = value;
    DropFirstWord(timeText);
    // Positions 1, 4 and 7 with lengths 2, 2 and 4: "05/03/2024" gives day 5, month 3, year 2024.
    // Characters 3 and 6 are never looked at.
    auto day = NumberAt(dateWord, 1, 2), month = NumberAt(dateWord, 4, 2),
         year = NumberAt(dateWord, 7, 4);
    if (!day || !month || !year) return result;
    TDeviceDate date{*year, *month, *day};
    if (!IsValidDate(date)) return result;
    // The date is kept even when the time part then fails.
    result.Date = date;
    auto hour = NumberAt(timeText, 1, 2), minute = NumberAt(timeText, 4, 2),
         second = NumberAt(timeText, 7, 2);
    // A time is only ever set together with a valid date.
    if (hour && minute && second && IsValidTime({*hour, *minute, *second}))
        result.Time = TDeviceTime{*hour, *minute, *second};
    return result;
}

std::string FormatDeviceDateTime(const TDeviceDate& date, const TDeviceTime& time) {
    return DateText(date) + " " + TimeText(time);
}

std::string ReplaceDatePart(const std::string& text, const TDeviceDate& date) {
    if (!HasBlank(text)) return text;
    std::string rest = text;
    DropFirstWord(rest);
    // The time word is kept exactly as it was, not re-padded.
    return DateText(date) + " " + FirstWord(rest);
}

std::string ReplaceTimePart(const std::string& text, const TDeviceTime& time) {
    if (!HasBlank(text)) return text;
    return FirstWord(text) + " " + TimeText(time);
}
