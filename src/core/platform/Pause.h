#pragma once
// The pause before each exchange on the line, with the platform's own sleep (Sleep on
// Windows). One implementation file per platform; CMake picks it.

#include <chrono>

void Pause(std::chrono::milliseconds duration);
