// Replacing a file on Windows: a new file beside the target, flushed, then moved over it in
// one step with MoveFileEx; or, in a folder closed to new files, the file written in place.
#include "platform/AtomicFile.h"

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr DWORD kNoFile = INVALID_FILE_ATTRIBUTES;

// A file marked read-only is not replaced, although the folder would allow it.
bool ReadOnly(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != kNoFile && (attributes & FILE_ATTRIBUTE_READONLY);
}

// A name for the new file that no other writer, in this process or another, picks.
std::string TempName(const std::string& dir, const std::string& name, int attempt) {
    static std::atomic<unsigned> counter{0};
    return dir + "." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(attempt);
}

// The system's text for an error code, without its line break.
std::string ErrorText(DWORD error) {
    char text[256] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.'))
        --n;
    return n > 0 ? std::string(text, n) : "system error " + std::to_string(error);
}

} // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : target_(path) {
    size_t sep = path.find_last_of("\\/");
    dir_ = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    ok_ = true;
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        Fail(NotRegularFileReason(st.st_mode));
        return;
    }
    if (ReadOnly(path)) {
        Fail("the file is read-only");
        return;
    }
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temp_ = TempName(dir_, name, attempt);
        handle = CreateFileA(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            // A folder closed to new files: the file itself, which this user may write, is
            // written in place.
            if (exists && GetLastError() == ERROR_ACCESS_DENIED) {
                fd_ = _open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
                if (fd_ >= 0) {
                    inPlace_ = true;
                    return;
                }
                SetLastError(ERROR_ACCESS_DENIED);
            }
            FailWithErrno();
            return;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        Fail("no free name for a temporary file");
        return;
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd_ < 0) {
        Fail("the temporary file could not be opened");
        CloseHandle(handle);
        DeleteFileA(temp_.c_str());
    }
}

// On Windows the reason is the system's last error.
void TAtomicFileWriter::FailWithErrno() {
    Fail(ErrorText(GetLastError()));
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (fd_ >= 0) {
        _close(fd_);
        if (!inPlace_) DeleteFileA(temp_.c_str());
    }
}

bool TAtomicFileWriter::WriteTemp(std::string_view bytes) {
    size_t done = 0;
    while (ok_ && done < bytes.size()) {
        unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes.size() - done, 1u << 30));
        int n = _write(fd_, bytes.data() + done, chunk);
        if (n <= 0)
            Fail(n == 0 ? "the disk is full" : std::strerror(errno));
        else
            done += static_cast<size_t>(n);
    }
    written_ += done;
    return ok_;
}

bool TAtomicFileWriter::CommitTemp() {
    if (fd_ < 0) return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (ok_ && !FlushFileBuffers(handle)) FailWithErrno();
    if (_close(fd_) != 0) Fail(std::strerror(errno));
    fd_ = -1;
    // The new file takes over the attributes of the one it replaces (hidden, archive, ...).
    DWORD attributes = GetFileAttributesA(target_.c_str());
    if (ok_ && attributes != kNoFile) SetFileAttributesA(temp_.c_str(), attributes);
    if (ok_ && !MoveFileExA(temp_.c_str(), target_.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        FailWithErrno();
    if (!ok_) DeleteFileA(temp_.c_str());
    return ok_;
}

bool TAtomicFileWriter::CommitInPlace() {
    if (fd_ < 0) return false;
    const size_t size = pending_.size();
    size_t done = 0;
    if (ok_ && _lseeki64(fd_, 0, SEEK_SET) != 0) Fail(std::strerror(errno));
    while (ok_ && done < size) {
        unsigned chunk = static_cast<unsigned>(std::min<size_t>(size - done, 1u << 30));
        int n = _write(fd_, pending_.data() + done, chunk);
        if (n <= 0)
            Fail(std::string(n == 0 ? "the disk is full" : std::strerror(errno)) +
                 "; the file, written in place, is incomplete");
        else
            done += static_cast<size_t>(n);
    }
    if (ok_ && _chsize_s(fd_, static_cast<long long>(size)) != 0) Fail(std::strerror(errno));
    if (ok_ && _commit(fd_) != 0) Fail(std::strerror(errno));
    if (_close(fd_) != 0) Fail(std::strerror(errno));
    fd_ = -1;
    pending_ = std::string();
    return ok_;
}
