/*
 * POSIX versions of the civil-time calls, using localtime_r, gmtime_r and timegm.
 */
#include "platform/CivilTime.h"

std::tm LocalCivilTime(std::time_t t) {
    std::tm civil{};
    localtime_r(&t, &civil);
    return civil;
}

std::tm UtcCivilTime(std::time_t t) {
    std::tm civil{};
    gmtime_r(&t, &civil);
    return civil;
}

std::time_t UtcSeconds(std::tm civil) {
    return timegm(&civil);
}
