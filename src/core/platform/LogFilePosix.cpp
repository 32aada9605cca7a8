/*
 * POSIX log file calls; the flush uses fdatasync, which writes the data without all metadata.
 */
#include "platform/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

int OpenLogFile(const std::string& name) {
    return ::open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

bool FlushLogFile(int fd) {
    return ::fdatasync(fd) == 0;
}

bool TruncateLogFile(int fd, long long size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}
