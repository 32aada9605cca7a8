#pragma once
// Replacing a file so that it is never seen partly written.

#include <string>
#include <string_view>

// Streams bytes into a temporary file beside the file to replace; Commit flushes it to the
// disk and renames it over that file (the old file's permissions are kept). Until then, and on
// any failure, the file is untouched; the temporary file is removed unless committed. Written
// blocks are handed to the disk while writing goes on, so that the flush at the end is short
// for large files.
//
// A path that is a symbolic link (or a chain of them) is followed: the file the link leads to
// is replaced, beside it, and the link stays. A link to a file that does not exist creates
// that file. A read-only file is never replaced, nor is what is not a regular file (a folder,
// a named pipe, a device): writing fails at once and says what it is.
//
// Where the temporary file cannot be made because the folder does not let this user create
// files, but the file exists and this user may change it, the file is written in place
// instead: the bytes are kept in memory until Commit, which reserves the space they need
// (where the file system can), then overwrites the file, cuts it to its new length and flushes
// it. That save is not atomic: a system stopping while it overwrites leaves the file damaged.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const std::string& path);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // False once anything failed (the temporary file could not be made, or a write failed).
    bool Write(std::string_view bytes);
    bool Commit();
    // Why the file could not be written (the system's reason), once Write or Commit failed.
    const std::string& Why() const { return why_; }
    // Whether the file is written in place (see above) rather than replaced.
    bool InPlace() const { return inPlace_; }

private:
    void Fail(const std::string& why);
    void FailWithErrno();
    // The platform's parts: streaming into the temporary file and renaming it over the target,
    // or writing the kept bytes over the target itself.
    bool WriteTemp(std::string_view bytes);
    bool CommitTemp();
    bool CommitInPlace();

    std::string target_; // the file replaced: path, or where its links lead
    std::string dir_;
    std::string temp_;
    std::string why_;
    int fd_ = -1;
    bool ok_ = false;
    bool inPlace_ = false;
    std::string pending_; // written in place: the bytes, until Commit
    size_t written_ = 0;
    size_t scheduled_ = 0;
};

// Writes bytes to a temporary file beside path (or the file its links lead to), flushes it to
// the disk and renames it over that file (or writes it in place, as above). False on any
// failure, with the reason in why when given; the file is then untouched and the temporary
// file removed.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes,
                           std::string* why = nullptr);
