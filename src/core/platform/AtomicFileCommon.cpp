// The parts of the atomic file writer that are the same on every platform.
#include "platform/AtomicFile.h"

#include <new>

bool TAtomicFileWriter::Write(std::string_view bytes) {
    if (!ok_) return false;
    // Streamed bytes go straight to the temporary file; written in place, they wait in pending_
    // for Commit.
    if (!inPlace_) return WriteTemp(bytes);
    try {
        pending_.append(bytes);
    } catch (const std::bad_alloc&) {
        Fail("not enough memory to hold the file");
    }
    return ok_;
}

bool TAtomicFileWriter::Commit() {
    return inPlace_ ? CommitInPlace() : CommitTemp();
}

void TAtomicFileWriter::Fail(const std::string& why) {
    // Only the first reason is kept, so a later close or unlink failure does not hide the cause.
    if (why_.empty()) why_ = why;
    ok_ = false;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, std::string* why) {
    TAtomicFileWriter file(path);
    // Commit is skipped when Write failed; the destructor then removes the temporary file.
    const bool ok = file.Write(bytes) && file.Commit();
    if (!ok && why) *why = file.Why();
    return ok;
}
