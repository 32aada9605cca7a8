/*
 * Loops over the platform's partial writes and reads so that callers see whole appends and reads.
 */
#include "platform/LogFile.h"

#include <cerrno>

TLogFile::~TLogFile() {
    Close();
}

bool TLogFile::Append(std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const long long n = WriteSome(bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, so a full disk cannot loop forever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool TLogFile::ReadAt(long long offset, size_t count, std::string& bytes) {
    bytes.assign(count, '\0');
    if (!Seek(offset)) return false;
    size_t done = 0;
    while (done < count) {
        const long long n = ReadSome(bytes.data() + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // End of file: the result is cut to what was read, so reading past the end is not an
        // error.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}
