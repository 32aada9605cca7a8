#pragma once
// Replacing a file so that it is never seen partly written.

#include <string>
#include <string_view>

// Streams bytes into a temporary file in the folder of path; Commit flushes it to the disk and
// renames it over path (the old file's permissions are kept). Until then, and on any failure,
// path is untouched; the temporary file is removed unless committed. Written blocks are handed
// to the disk while writing goes on, so that the flush at the end is short for large files.
// A read-only file at path is never replaced: writing fails at once.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const std::string& path);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // False once anything failed (the temporary file could not be made, or a write failed).
    bool Write(std::string_view bytes);
    bool Commit();

private:
    std::string path_;
    std::string dir_;
    std::string temp_;
    int fd_ = -1;
    bool ok_ = false;
    size_t written_ = 0;
    size_t scheduled_ = 0;
};

// Writes bytes to a temporary file in the folder of path, flushes it to the disk and renames it
// over path (the old file's permissions are kept). False on any failure; path is then untouched
// and the temporary file removed.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes);
