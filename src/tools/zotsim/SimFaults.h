#pragma once
// Which fault, if any, hits a request: the faults of the command line in their order, each
// with its rate, its count of hits left and the number of requests it lets pass first.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "SimOptions.h"

class SimFaults {
public:
    SimFaults(std::vector<FaultRule> faults, uint64_t seed);

    // The fault for the request with this number (counted from 1), or none.
    std::optional<FaultKind> Pick(long request);

    // Random bytes that stand in for a reply.
    std::vector<uint8_t> Garbage();

private:
    std::vector<FaultRule> faults_;
    std::mt19937_64 random_;
};
