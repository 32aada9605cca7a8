// The parts of the atomic file writer that are the same on every platform.
#include "serial/AtomicFile.h"

void TAtomicFileWriter::Fail(const std::string& why) {
    if (why_.empty()) why_ = why;
    ok_ = false;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, std::string* why) {
    TAtomicFileWriter file(path);
    const bool ok = file.Write(bytes) && file.Commit();
    if (!ok && why) *why = file.Why();
    return ok;
}
