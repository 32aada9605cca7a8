/*
 * Hands out lines from a buffer that Fill tops up from the file. Fill moves the unread tail to the
 * front, and doubles the buffer when one line fills it whole. Next returns views into buffer_, so
 * a later Next, which may refill, move or reallocate the buffer, invalidates the previous line.
 * Rewind resets positions and counters so reading starts over.
 */
#include "archive/DafLineReader.h"

#include "archive/DeviceArchive.h"

#include <cstring>
#include <string>

bool TDafLineReader::Next(std::string_view& line) {
    for (;;) {
        const char* begin = buffer_.data() + start_;
        const size_t available = end_ - start_;
        const void* lf = std::memchr(begin, '\n', available);
        const size_t untilLf = lf ? static_cast<const char*>(lf) - begin : available;
        // The CR search stops at the first LF, so a CR beyond it is left for a later line.
        const void* cr = std::memchr(begin, '\r', untilLf);
        if (cr != nullptr || lf != nullptr) {
            const size_t length = cr ? static_cast<const char*>(cr) - begin : untilLf;
            // CRs before an LF belong to it (CR LF, or CR CR LF where line ends were
            // converted twice); CRs that end what was read may have theirs in the next block.
            size_t afterCrs = length;
            while (cr && afterCrs < available && begin[afterCrs] == '\r')
                ++afterCrs;
            // For "abc\r" ending the buffer, the LF may come in the next block. Refilling first
            // keeps "\r\n" one line end rather than a CR ending one line followed by an empty
            // line.
            if (cr && afterCrs == available && !eof_) {
                Fill();
                continue;
            }
            const bool crLf = cr && afterCrs < available && begin[afterCrs] == '\n';
            // A lone CR or LF consumes one byte; CR CR LF consumes all three.
            start_ += crLf ? afterCrs + 1 : length + 1;
            line = std::string_view(begin, length);
            ended_ = true;
            return true;
        }
        if (eof_) {
            if (start_ == end_) return false;
            line = std::string_view(begin, available);
            start_ = end_;
            ended_ = false;
            return true;
        }
        Fill();
    }
}

void TDafLineReader::Rewind() {
    std::string why;
    if (!file_.Rewind(why)) throw EFileFormatError(why);
    start_ = end_ = 0;
    total_ = 0;
    eof_ = false;
}

void TDafLineReader::Fill() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    // The buffer doubles only when nothing could be moved out, which lets a line longer than the
    // buffer grow it.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    std::string why;
    const int64_t n = file_.Read(buffer_.data() + end_, buffer_.size() - end_, why);
    if (n < 0) throw EFileFormatError(why);
    if (n == 0) eof_ = true;
    const char* fresh = buffer_.data() + end_;
    end_ += static_cast<size_t>(n);
    total_ += n;
    // total_ counts bytes read since the last Rewind.
    if (total_ > MaxArchiveFileSize) // a file that grew while being read
        throw EFileFormatError(TooLargeReason(MaxArchiveFileSize, "archive file"));
    if (std::memchr(fresh, '\0', static_cast<size_t>(n)) != nullptr)
        throw EFileFormatError("not an archive file: it holds NUL bytes (binary data)");
}
