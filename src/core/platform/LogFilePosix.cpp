#include "platform/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TLogFile::Open(const std::string& name) {
    Close();
    fd_ = ::open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

bool TLogFile::State(TState& state) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return false;
    state.Regular = S_ISREG(info.st_mode);
    state.Writable = (info.st_mode & 0222) != 0;
    state.Size = info.st_size;
    return true;
}

long long TLogFile::WriteSome(const char* bytes, size_t count) {
    return ::write(fd_, bytes, count);
}

long long TLogFile::ReadSome(char* bytes, size_t count) {
    return ::read(fd_, bytes, count);
}

bool TLogFile::Seek(long long offset) {
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool TLogFile::Flush() {
    return ::fdatasync(fd_) == 0;
}

bool TLogFile::Truncate(long long size) {
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

void TLogFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
