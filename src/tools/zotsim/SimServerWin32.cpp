// The serving loop on Windows: reads of the serial port that return at once with what has
// arrived (or after 50 ms with nothing), so that stop requests and incomplete frames are seen.
#include "SimServer.h"

#include <cstdio>
#include <thread>

void SimServer::Run() {
    if (options_.watchStdin)
        std::thread([] {
            char buf[256];
            while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
            }
            RequestStop();
        }).detach();
    while (!StopRequested()) {
        if (!ReadLine()) WaitUntil(Now() + kRetryAfterError);
        if (frames_.Pending() && Now() >= PartialDeadline())
            log_.Line("incomplete frame dropped (" + std::to_string(frames_.Drop()) + " bytes)");
    }
}

bool SimServer::ReadLine() {
    uint8_t buf[1024];
    uint32_t n = 0;
    if (!port_.Serial()->Read(buf, sizeof buf, n)) return false;
    if (n == 0) return true;
    lastInput_ = Now();
    frames_.Add(buf, n);
    HandleFrames(lastInput_);
    return true;
}
