#pragma once
// The platform's part of the monitor's log file.

#include <string>

// Opens name for appending, created when missing, bytes written as they are and not handed
// to child programs; -1 with errno set when it cannot.
int OpenLogFile(const std::string& name);
// Hands what was written to the disk; false with errno set.
bool FlushLogFile(int fd);
// Cuts the file to its first size bytes; false with errno set.
bool TruncateLogFile(int fd, long long size);
