/*
 * Sleeps with Sleep; negative durations become zero because DWORD is unsigned.
 */
#include "platform/Pause.h"

#include <windows.h>

void Pause(std::chrono::milliseconds duration) {
    Sleep(duration.count() > 0 ? static_cast<DWORD>(duration.count()) : 0);
}
