#include "ExchangeFloor.h"

#include <sched.h>

bool RealTime(pid_t pid) {
    sched_param param{};
    param.sched_priority = 10;
    return sched_setscheduler(pid, SCHED_FIFO, &param) == 0;
}

double LineMs(int32_t bytes) {
    return bytes * 10.0 * 1000.0 / kBaud;
}

int32_t ExchangeBytes(const std::string& request, const std::string& reply) {
    return FrameLength(static_cast<uint8_t>(request.size() + 2)) +
           FrameLength(static_cast<uint8_t>(reply.size() + 2));
}

double ExchangeFloorMs(const std::string& request, const std::string& reply, double intervalMs) {
    return kPauseMs + LineMs(ExchangeBytes(request, reply)) + kDelayMs + intervalMs;
}
