#pragma once
// Text routines of the main window's pages, free of the toolkit so that they are tested alone:
// the status word in words and the unit's DATETIME text ("dd/mm/yyyy hh.mm.ss").

#include <optional>
#include <string>

struct TDeviceDate {
    int Year = 0, Month = 0, Day = 0;
    bool operator==(const TDeviceDate&) const = default;
};

struct TDeviceTime {
    int Hour = 0, Minute = 0, Second = 0;
    bool operator==(const TDeviceTime&) const = default;
};

// The status word as the page shows it (UTF-8): the names of the set bits 0..7, the highest
// first, each followed by two blanks; "OK" with Fault false when no bit is set. A value that is
// not a decimal integer counts as 0; an empty one (not read) gives an empty text.
struct TStatusWord {
    std::string Text;
    bool Fault = false;
};
TStatusWord DecodeStatusWord(const std::string& value);

// The parts of a DATETIME text read by position (separators not examined). The date is
// absent when the text has no blank or the date is not a valid one; the time is absent then
// too, or when the time is not a valid one.
struct TDeviceDateTime {
    std::optional<TDeviceDate> Date;
    std::optional<TDeviceTime> Time;
};
TDeviceDateTime SplitDeviceDateTime(const std::string& value);

// "dd/mm/yyyy hh.mm.ss", every field zero-padded.
std::string FormatDeviceDateTime(const TDeviceDate& date, const TDeviceTime& time);
// A new date in front of the text's time word; a text without a blank stays as it is.
std::string ReplaceDatePart(const std::string& text, const TDeviceDate& date);
// The text's date word with a new time; a text without a blank stays as it is.
std::string ReplaceTimePart(const std::string& text, const TDeviceTime& time);
