#include "serial/SerialPorts.h"

#include <algorithm>
#include <utility>

namespace {

// The text before the trailing digits, and their value (saturating; -1 when there are none).
std::pair<std::string, long long> Split(const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    long long number = digits == name.size() ? -1 : 0;
    for (size_t i = digits; i < name.size(); ++i)
        number = std::min<long long>(number * 10 + (name[i] - '0'), 1LL << 60);
    return {name.substr(0, digits), number};
}

} // namespace

void SortPortNames(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Split(a) < Split(b);
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
}
