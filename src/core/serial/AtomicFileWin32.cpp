// Replacing a file on Windows: a new file beside the target, flushed, then moved over it in
// one step with MoveFileEx.
#include "serial/AtomicFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>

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

} // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : path_(path) {
    size_t sep = path.find_last_of("\\/");
    dir_ = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (ReadOnly(path)) return;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temp_ = TempName(dir_, name, attempt);
        handle = CreateFileA(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return;
    }
    if (handle == INVALID_HANDLE_VALUE) return;
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd_ < 0) {
        CloseHandle(handle);
        DeleteFileA(temp_.c_str());
        return;
    }
    ok_ = true;
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (fd_ >= 0) {
        _close(fd_);
        DeleteFileA(temp_.c_str());
    }
}

bool TAtomicFileWriter::Write(std::string_view bytes) {
    size_t done = 0;
    while (ok_ && done < bytes.size()) {
        unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes.size() - done, 1u << 30));
        int n = _write(fd_, bytes.data() + done, chunk);
        if (n <= 0)
            ok_ = false;
        else
            done += static_cast<size_t>(n);
    }
    written_ += done;
    return ok_;
}

bool TAtomicFileWriter::Commit() {
    if (fd_ < 0) return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    bool ok = ok_ && FlushFileBuffers(handle);
    ok = _close(fd_) == 0 && ok;
    fd_ = -1;
    // The new file takes over the attributes of the one it replaces (hidden, archive, ...).
    DWORD attributes = GetFileAttributesA(path_.c_str());
    if (ok && attributes != kNoFile) SetFileAttributesA(temp_.c_str(), attributes);
    ok = ok && MoveFileExA(temp_.c_str(), path_.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(temp_.c_str());
    return ok;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    TAtomicFileWriter file(path);
    return file.Write(bytes) && file.Commit();
}
