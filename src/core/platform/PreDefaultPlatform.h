#pragma once
// The platform's part of the program-wide values; one implementation file per platform.

#include <string>

// Folder of the running executable, followed by the platform's path separator.
std::string ExecutableDirWithSeparator();
// Working folder, followed by the platform's path separator.
std::string WorkingDirWithSeparator();
