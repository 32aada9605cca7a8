#include "serial/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// Data is sent to the disk in steps of this size while the file is written.
constexpr size_t WritebackStep = 4 << 20;

// An existing file that may not be written (no write permission for this user, or none for
// anyone, as a file marked read-only) is not replaced, although the folder would allow it.
bool ReadOnly(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

mode_t NewFileMode(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : path_(path) {
    size_t slash = path.rfind('/');
    dir_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = dir_ + "." + name + ".XXXXXX";
    if (ReadOnly(path)) return;
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    fd_ = mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    temp_ = temp.data();
    ok_ = fchmod(fd_, NewFileMode(path)) == 0;
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (fd_ >= 0) {
        close(fd_);
        unlink(temp_.c_str());
    }
}

bool TAtomicFileWriter::Write(std::string_view bytes) {
    size_t done = 0;
    while (ok_ && done < bytes.size()) {
        ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok_ = false;
        else
            done += static_cast<size_t>(n);
    }
    written_ += done;
    if (ok_ && written_ - scheduled_ >= WritebackStep) {
        sync_file_range(fd_, static_cast<off_t>(scheduled_),
                        static_cast<off_t>(written_ - scheduled_), SYNC_FILE_RANGE_WRITE);
        scheduled_ = written_;
    }
    return ok_;
}

bool TAtomicFileWriter::Commit() {
    if (fd_ < 0) return false;
    bool ok = ok_ && fsync(fd_) == 0;
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && rename(temp_.c_str(), path_.c_str()) == 0;
    if (!ok) {
        unlink(temp_.c_str());
        return false;
    }
    // Make the rename itself durable; the new file is in place either way.
    int dirFd = open(dir_.empty() ? "." : dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    TAtomicFileWriter file(path);
    return file.Write(bytes) && file.Commit();
}
