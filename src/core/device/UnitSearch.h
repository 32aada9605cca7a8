#pragma once
// A search of the line for units: each number of a range is asked for its serial number
// (SERIALN) once, one request a number, step by step, so that the caller can show the progress
// and stop between two requests. The caller holds the line's lease for the whole search, as
// for any exchange; without it the search ends at its first step.

#include "protocol/OpenProtocolDriver.h"

#include <cstdint>
#include <string>
#include <vector>

// Unit numbers a search may ask, and the range it asks unless told otherwise.
inline constexpr int32_t SearchLowest = 1, SearchHighest = 255;
inline constexpr int32_t SearchDefaultFirst = 1, SearchDefaultLast = 32;

// A unit that answered: its number and its serial number as it answered (code page 1251).
struct TFoundUnit {
    uint8_t Number = 0;
    std::string Serial;
    bool operator==(const TFoundUnit&) const = default;
};

// Whether first..last is a range a search may ask (SearchLowest <= first <= last <=
// SearchHighest).
bool ValidSearchRange(int32_t first, int32_t last);

class TUnitSearch {
public:
    // Asks first..last, which must be a valid range (std::invalid_argument otherwise).
    TUnitSearch(TOpenProtocolDriver& driver, int32_t first, int32_t last);

    // Every number was asked, or the line failed (Fault).
    bool Done() const;
    // The number the next Step asks.
    uint8_t Current() const { return static_cast<uint8_t>(next_); }
    int32_t First() const { return first_; }
    int32_t Last() const { return last_; }
    // Numbers asked so far, and in all.
    int32_t Asked() const { return next_ - first_; }
    int32_t Total() const { return last_ - first_ + 1; }

    // Asks the current number once (a damaged reply is asked again, up to the driver's usual
    // attempts; only a frame from that number counts as its answer) and moves on; true when
    // the number answered. A port that cannot be used, or a line not held, ends the search
    // there (Fault). The driver's progress bar is left alone: the progress is the caller's.
    bool Step();

    // The units that answered, in number order.
    const std::vector<TFoundUnit>& Found() const { return found_; }
    // What ended the search before its last number (PortUnavailable, LineNotLeased); None
    // while it runs and after every number was asked.
    TLinkFault Fault() const { return fault_; }

private:
    TOpenProtocolDriver& driver_;
    int32_t first_, last_, next_;
    std::vector<TFoundUnit> found_;
    TLinkFault fault_ = TLinkFault::None;
};
