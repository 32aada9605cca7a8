/*
 * Sleeps the calling thread with the standard library.
 */
#include "platform/Pause.h"

#include <thread>

void Pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}
