/*
 * Windows log file calls through the C runtime; binary mode writes bytes unchanged.
 */
#include "platform/LogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

int OpenLogFile(const std::string& name) {
    return ::_open(name.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
}

bool FlushLogFile(int fd) {
    return ::_commit(fd) == 0;
}

bool TruncateLogFile(int fd, long long size) {
    const errno_t error = ::_chsize_s(fd, size);
    // _chsize_s returns its error instead of setting errno, so it is copied there.
    if (error != 0) errno = error;
    return error == 0;
}
