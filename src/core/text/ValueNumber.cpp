/*
 * Parses a value text as a double: trims bytes up to space from both ends, drops one leading plus,
 * turns every comma into a point, then requires from_chars to take the whole rest and give a
 * finite number.
 */
#include "text/ValueNumber.h"

#include <charconv>
#include <cmath>
#include <string>

std::optional<double> ValueNumber(std::string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    std::string number(text.substr(first, last - first));
    if (number.empty()) return std::nullopt;
    // from_chars takes a minus but not a plus, hence the erase; only one plus goes, so "++1"
    // fails.
    if (number.front() == '+') number.erase(0, 1);
    for (char& c : number)
        if (c == ',') c = '.';
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Trailing text as in "1.5V" fails the end check, and "inf" or an overflowing exponent fails
    // isfinite.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
