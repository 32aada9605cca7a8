#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string NotRegularFileReason(unsigned mode) {
    const char* kind = S_ISREG(mode)    ? nullptr
                       : S_ISDIR(mode)  ? "a folder"
                       : S_ISFIFO(mode) ? "a named pipe (FIFO)"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something else";
    return kind ? std::string("not a regular file but ") + kind : std::string();
}

// O_NONBLOCK: a named pipe is opened without waiting for a writer, then refused.
bool TRegularFileReader::OpenAndStat(const std::string& path, unsigned& mode, std::string& why) {
    do
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd_ < 0 && errno == EINTR);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    mode = static_cast<unsigned>(info.st_mode);
    size_ = info.st_size;
    return true;
}

int64_t TRegularFileReader::Read(char* buffer, size_t count, std::string& why) {
    ssize_t n;
    do
        n = ::read(fd_, buffer, count);
    while (n < 0 && errno == EINTR);
    if (n < 0) why = std::strerror(errno);
    return n;
}

bool TRegularFileReader::Rewind(std::string& why) {
    if (::lseek(fd_, 0, SEEK_SET) == 0) return true;
    why = std::strerror(errno);
    return false;
}

void TRegularFileReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
