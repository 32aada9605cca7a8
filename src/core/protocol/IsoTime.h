#pragma once
// Times as ISO 8601 text, for the monitor's log and the configuration file's head.

#include <chrono>
#include <string>

// The time as ISO 8601 local time with its offset: 2026-03-01T14:05:09+03:00.
std::string IsoLocalTime(std::chrono::system_clock::time_point time);
// The same with milliseconds: 2026-03-01T14:05:09.250+03:00.
std::string IsoLocalTimeMs(std::chrono::system_clock::time_point time);
