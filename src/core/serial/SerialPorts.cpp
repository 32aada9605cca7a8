/*
 * Orders port names naturally by comparing each as a pair of leading text and trailing number, and
 * recognizes COMn names.
 */
#include "serial/SerialPorts.h"

#include <algorithm>
#include <utility>

namespace {

// The text before the trailing digits, and their value (saturating; -1 when there are none).
std::pair<std::string, long long> Split(const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // Numbers are capped at 2^60, so very long digit runs compare equal and keep their input order
    // under the stable sort.
    constexpr long long kMost = 1LL << 60;
    // A name without trailing digits gets -1, so "ttyS" sorts before "ttyS0".
    long long number = digits == name.size() ? -1 : 0;
    for (size_t i = digits; i < name.size(); ++i) // saturated before the product could overflow
        number = number > (kMost - 9) / 10 ? kMost : std::min(number * 10 + (name[i] - '0'), kMost);
    return {name.substr(0, digits), number};
}

} // namespace

void SortPortNames(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Split(a) < Split(b);
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

unsigned ComNumber(const std::string& name) {
    if (name.size() < 4 || name.size() > 7) return 0;
    for (int i = 0; i < 3; ++i)
        if ((name[i] & ~0x20) != "COM"[i]) return 0;
    // A first digit of 1..9 rejects COM0 and leading zeros; with at most seven characters n stays
    // below 10000, so it cannot overflow.
    if (name[3] < '1' || name[3] > '9') return 0;
    unsigned n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return n;
}
