#include "platform/RegularFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

// The C runtime tells folders, devices (NUL, COM1, a console) and pipes apart.
std::string NotRegularFileReason(unsigned mode) {
    const char* kind = S_ISREG(mode)    ? nullptr
                       : S_ISDIR(mode)  ? "a folder"
                       : S_ISFIFO(mode) ? "a pipe"
                       : S_ISCHR(mode)  ? "a device"
                                        : "something else";
    return kind ? std::string("not a regular file but ") + kind : std::string();
}

// Bytes as they are, and not handed to child programs. The C runtime opens no folder: what a
// name it cannot open is then comes from the name, so that a folder is refused as one.
bool TRegularFileReader::OpenAndStat(const std::string& path, unsigned& mode, std::string& why) {
    fd_ = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    const int openError = errno;
    struct _stat64 info {};
    const bool known = fd_ >= 0 ? ::_fstat64(fd_, &info) == 0
                                : ::_stat64(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    if (!known) {
        why = std::strerror(fd_ >= 0 ? errno : openError);
        return false;
    }
    mode = static_cast<unsigned>(info.st_mode);
    size_ = info.st_size;
    return true;
}

int64_t TRegularFileReader::Read(char* buffer, size_t count, std::string& why) {
    const int n = ::_read(fd_, buffer, static_cast<unsigned>(std::min<size_t>(count, INT_MAX)));
    if (n < 0) why = std::strerror(errno);
    return n;
}

bool TRegularFileReader::Rewind(std::string& why) {
    if (::_lseeki64(fd_, 0, SEEK_SET) == 0) return true;
    why = std::strerror(errno);
    return false;
}

void TRegularFileReader::Close() {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = -1;
}
