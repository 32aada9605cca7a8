#include "SimFaults.h"

SimFaults::SimFaults(std::vector<FaultRule> faults, uint64_t seed)
    : faults_(std::move(faults)), random_(seed ^ 0x5A0751ULL) {}

std::optional<FaultKind> SimFaults::Pick(long request) {
    for (auto& f : faults_) {
        if (request <= f.after || f.count == 0) continue;
        // The draw is made only for a rate below 1, so that the series of a rate does not
        // depend on the faults that hit every request.
        if (f.rate < 1.0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) >= f.rate)
            continue;
        if (f.count > 0) --f.count;
        return f.kind;
    }
    return std::nullopt;
}

std::vector<uint8_t> SimFaults::Garbage() {
    std::vector<uint8_t> bytes(8 + random_() % 25);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random_());
    return bytes;
}
