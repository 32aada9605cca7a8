/*
 * Turns a time into local ISO 8601 text. The offset is found by reading the local calendar fields
 * back as if they were UTC seconds, using a day count, and then subtracting the real seconds since
 * the epoch.
 */
#include "protocol/IsoTime.h"

#include <cstdio>
#include <ctime>

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is made to start in March so that a leap day falls at its end, and era counts
    // 400-year cycles, rounded down for negative years. For 1970-01-01 this gives y 1969, era 4,
    // yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

} // namespace

std::string IsoLocalTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // The offset from the local clock itself: strftime's %z is a zone name on some platforms.
    const long long localSeconds =
        DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday)) *
            86400 +
        local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    // Local 14:05:09 at 11:05:09 UTC differs by 10800 s, which is 180 minutes and is written as
    // "+03:00".
    const long long offset = (localSeconds - static_cast<long long>(seconds)) / 60;
    const long long minutes = offset < 0 ? -offset : offset;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02lld:%02lld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text) + zone;
}

std::string IsoLocalTimeMs(std::chrono::system_clock::time_point time) {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    // The milliseconds are always 0 to 999, because the whole second is rounded down (toward the
    // past), also before the epoch.
    const auto whole = std::chrono::floor<std::chrono::seconds>(since);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>((since - whole).count()));
    std::string text = IsoLocalTime(std::chrono::system_clock::time_point(whole));
    return text.insert(text.size() - 6, fraction); // before the offset "+hh:mm"
}
