#include "platform/CivilTime.h"

// The C runtime's thread-safe calls take their arguments the other way round.
std::tm LocalCivilTime(std::time_t t) {
    std::tm civil{};
    localtime_s(&civil, &t);
    return civil;
}

std::tm UtcCivilTime(std::time_t t) {
    std::tm civil{};
    gmtime_s(&civil, &t);
    return civil;
}

std::time_t UtcSeconds(std::tm civil) {
    return _mkgmtime(&civil);
}
