#pragma once
// Calendar dates and times from and to the seconds of the system clock: the C library's
// thread-safe calls, which each platform names its own way.

#include <ctime>

// The civil time of t on the computer's clock (its time zone and daylight saving).
std::tm LocalCivilTime(std::time_t t);
// The civil time of t in UTC.
std::tm UtcCivilTime(std::time_t t);
// The seconds of a civil time taken as UTC, the inverse of UtcCivilTime; fields out of their
// range carry into the next (the 32nd of January is the 1st of February).
std::time_t UtcSeconds(std::tm civil);
