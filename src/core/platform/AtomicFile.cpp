#include "platform/AtomicFile.h"

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Data is sent to the disk in steps of this size while the file is written.
constexpr size_t WritebackStep = 4 << 20;
// Links followed before a chain counts as a loop, as the system counts them.
constexpr int MaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path leads to: the path itself, or the end of its chain of symbolic links (a
// relative link counts from its own folder), whether that file exists or not. False, with
// errno set, for a link that cannot be read or a chain that loops.
bool FollowLinks(std::string path, std::string& target) {
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) == link.size() || n == 0) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(link.data(), static_cast<size_t>(n));
        path = next.front() == '/' ? next : FolderOf(path) + next;
    }
    errno = ELOOP;
    return false;
}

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

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) {
    if (!FollowLinks(path, target_)) {
        FailWithErrno();
        return;
    }
    dir_ = FolderOf(target_);
    struct stat st {};
    const bool exists = stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        Fail(NotRegularFileReason(st.st_mode));
        return;
    }
    if (ReadOnly(target_)) {
        Fail("the file is read-only");
        return;
    }
    std::string pattern = dir_ + "." + target_.substr(dir_.size()) + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    fd_ = mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) {
        // A folder closed to new files: the file itself, which this user may write, is
        // written in place.
        if (exists && (errno == EACCES || errno == EPERM)) {
            fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            struct stat opened {};
            if (fd_ >= 0 && fstat(fd_, &opened) == 0 && S_ISREG(opened.st_mode)) {
                ok_ = inPlace_ = true;
                return;
            }
            if (fd_ >= 0) close(fd_);
            fd_ = -1;
            errno = EACCES;
        }
        FailWithErrno();
        return;
    }
    temp_ = temp.data();
    ok_ = true;
    if (fchmod(fd_, NewFileMode(target_)) != 0) FailWithErrno();
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (fd_ >= 0) {
        close(fd_);
        if (!inPlace_) unlink(temp_.c_str());
    }
}

void TAtomicFileWriter::FailWithErrno() {
    Fail(std::strerror(errno));
}

bool TAtomicFileWriter::WriteTemp(std::string_view bytes) {
    size_t done = 0;
    while (ok_ && done < bytes.size()) {
        ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            FailWithErrno();
        else if (n == 0)
            Fail(std::strerror(ENOSPC));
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

bool TAtomicFileWriter::CommitTemp() {
    if (fd_ < 0) return false;
    if (ok_ && fsync(fd_) != 0) FailWithErrno();
    if (close(fd_) != 0) FailWithErrno();
    fd_ = -1;
    if (ok_ && rename(temp_.c_str(), target_.c_str()) != 0) FailWithErrno();
    if (!ok_) {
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

bool TAtomicFileWriter::CommitInPlace() {
    if (fd_ < 0) return false;
    const size_t size = pending_.size();
    // Space first (the file grows to the new length where that is longer), so that a full
    // disk fails before the old content is touched; a file system that cannot reserve space is
    // written all the same.
    if (ok_ && size > 0 && fallocate(fd_, 0, 0, static_cast<off_t>(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        FailWithErrno();
    size_t done = 0;
    while (ok_ && done < size) {
        const ssize_t n =
            pwrite(fd_, pending_.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            Fail(std::string(n < 0 ? std::strerror(errno) : std::strerror(ENOSPC)) +
                 "; the file, written in place, is incomplete");
        else
            done += static_cast<size_t>(n);
    }
    if (ok_ && ftruncate(fd_, static_cast<off_t>(size)) != 0) FailWithErrno();
    if (ok_ && fsync(fd_) != 0) FailWithErrno();
    if (close(fd_) != 0) FailWithErrno();
    fd_ = -1;
    pending_ = std::string();
    return ok_;
}
