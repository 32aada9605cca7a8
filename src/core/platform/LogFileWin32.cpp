#include "platform/LogFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

bool TLogFile::Open(const std::string& name) {
    Close();
    fd_ = ::_open(name.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
    return fd_ >= 0;
}

bool TLogFile::State(TState& state) {
    struct _stat64 info {};
    if (::_fstat64(fd_, &info) != 0) return false;
    state.Regular = S_ISREG(info.st_mode);
    state.Writable = (info.st_mode & _S_IWRITE) != 0;
    state.Size = info.st_size;
    return true;
}

long long TLogFile::WriteSome(const char* bytes, size_t count) {
    return ::_write(fd_, bytes, static_cast<unsigned>(std::min<size_t>(count, INT_MAX)));
}

long long TLogFile::ReadSome(char* bytes, size_t count) {
    return ::_read(fd_, bytes, static_cast<unsigned>(std::min<size_t>(count, INT_MAX)));
}

bool TLogFile::Seek(long long offset) {
    return ::_lseeki64(fd_, offset, SEEK_SET) >= 0;
}

bool TLogFile::Flush() {
    return ::_commit(fd_) == 0;
}

bool TLogFile::Truncate(long long size) {
    const errno_t error = ::_chsize_s(fd_, size);
    if (error != 0) errno = error;
    return error == 0;
}

void TLogFile::Close() {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = -1;
}
