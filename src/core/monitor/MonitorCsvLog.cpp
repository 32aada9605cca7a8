/*
 * Writes the monitor's samples as CSV lines through a file descriptor. Open checks an existing
 * file's first line against this run's header, removes a last line left without its end, and
 * writes the header into an empty file. After that, each Append writes one row through WriteAll,
 * which flushes it before returning. Fail and Refuse record the reason; Refuse also closes the
 * file.
 */
#include "monitor/MonitorCsvLog.h"

#include "text/CsvText.h"
#include "platform/LogFile.h"
#include "protocol/IsoTime.h"
#include "text/Cp1251.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// A first line longer than this is no header of this program's (32 sensors give about 400
// bytes).
constexpr size_t kHeaderLimit = 64 * 1024;
// Bytes of a refused header or a removed row kept to be shown.
constexpr size_t kShownBytes = 200;
// The end of the file is searched backwards for its last line end in pieces of this size.
constexpr long long kChunk = 4096;

} // namespace

std::string MonitorCsvHeader(const std::vector<std::string>& names) {
    std::string line = "TIME";
    for (const std::string& name : names)
        line += "," + CsvField(name);
    return line;
}

std::string MonitorCsvRow(const TMonitorSample& sample, TLogCodePage codePage) {
    std::string line = IsoLocalTime(sample.Time);
    for (const auto& value : sample.Values) {
        line += ",";
        // An absent value leaves its field empty, so a gap shows as two commas in a row; text is
        // converted only for a UTF-8 log.
        if (value) line += CsvField(codePage == TLogCodePage::Utf8 ? Cp1251ToUtf8(*value) : *value);
    }
    return line;
}

TMonitorCsvLog::~TMonitorCsvLog() {
    Close();
}

bool TMonitorCsvLog::Fail() {
    refusal_ = TLogRefusal::System;
    // errno is read here, so Fail must come right after the call that failed.
    why_ = std::strerror(errno);
    return false;
}

bool TMonitorCsvLog::Refuse(TLogRefusal refusal, const std::string& why) {
    refusal_ = refusal;
    why_ = why;
    Close();
    return false;
}

bool TMonitorCsvLog::WriteAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried and a short one goes on from where it stopped; a write
        // of 0 bytes counts as a failure, so the loop cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail();
        done += static_cast<size_t>(n);
    }
    if (!FlushLogFile(fd_)) return Fail();
    return true;
}

bool TMonitorCsvLog::ReadAt(long long offset, size_t count, std::string& bytes) {
    bytes.assign(count, '\0');
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, bytes.data() + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // End of file ends the read early: bytes keeps only what was there, and the result is
        // still true.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}

bool TMonitorCsvLog::WholeLinesEnd(long long floor, long long& end) {
    std::string chunk;
    while (end > floor) {
        // Pieces are searched back to front: from an end of 10000 with floor 30, first
        // 5904..10000, then 1808..5904, then 30..1808.
        const long long from = std::max(end - kChunk, floor);
        if (!ReadAt(from, static_cast<size_t>(end - from), chunk)) return false;
        const size_t at = chunk.rfind('\n');
        if (at != std::string::npos) {
            end = from + static_cast<long long>(at) + 1;
            return true;
        }
        // With no line end after floor, end ends at floor, and everything after it is cut.
        end = from;
    }
    return true;
}

bool TMonitorCsvLog::CutTornRow(long long size, long long keep) {
    std::string torn;
    // Only the first 200 bytes of what goes are kept, but tornBytes_ counts all of it; the flush
    // makes the cut last.
    if (!ReadAt(keep, static_cast<size_t>(std::min<long long>(size - keep, kShownBytes)), torn) ||
        !TruncateLogFile(fd_, keep) || !FlushLogFile(fd_))
        return false;
    tornRow_ = torn;
    tornBytes_ = size - keep;
    return true;
}

bool TMonitorCsvLog::Open(const std::string& fileName, const std::vector<std::string>& names,
                          TLogCodePage codePage) {
    Close();
    codePage_ = codePage;
    why_.clear();
    refusal_ = TLogRefusal::None;
    foundHeader_.clear();
    tornRow_.clear();
    tornBytes_ = 0;
    fd_ = OpenLogFile(fileName);
    if (fd_ < 0) return Fail();
    // Fail leaves the descriptor open, so failures after the open close it here.
    const auto failed = [this] {
        Fail();
        Close();
        return false;
    };
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return failed();
    if (!S_ISREG(info.st_mode)) return Refuse(TLogRefusal::NotAFile, "not a regular file");
    // Root opens any file: the mode bits say whether this one is meant to be written.
    if ((info.st_mode & 0222) == 0)
        return Refuse(TLogRefusal::ReadOnly, "the file is read-only (no write permission)");

    const std::string header = MonitorCsvHeader(names) + "\n";
    const long long size = info.st_size;
    std::string head;
    // At most 64 KiB is read, so a longer first line has no line end in head and goes down the
    // branch for a line without its end.
    if (!ReadAt(0, static_cast<size_t>(std::min<long long>(size, kHeaderLimit)), head))
        return failed();
    const size_t headerEnd = head.find('\n');
    bool writeHeader = size == 0;
    // With the header TIME,A,B, a file holding only TIME,A (6 bytes, shorter than the 9-byte
    // header line and a prefix of it) is emptied and the header is written again; TIME,C is
    // refused.
    if (size > 0 && headerEnd == std::string::npos) {
        // One line without its end: this run's header cut short is written again; anything
        // else is not this run's log.
        if (size >= static_cast<long long>(header.size()) || !header.starts_with(head)) {
            foundHeader_ = head.substr(0, kShownBytes);
            return Refuse(TLogRefusal::OtherColumns, "it does not begin with this run's header " +
                                                         header.substr(0, header.size() - 1));
        }
        if (!CutTornRow(size, 0)) return failed();
        writeHeader = true;
    } else if (size > 0) {
        std::string first = head.substr(0, headerEnd);
        // A header ended by CR LF is accepted as well.
        if (first.ends_with('\r')) first.pop_back();
        if (first + "\n" != header) {
            foundHeader_ = first.substr(0, kShownBytes);
            return Refuse(TLogRefusal::OtherColumns,
                          "its columns are " + foundHeader_ + ", not this run's " +
                              header.substr(0, header.size() - 1) +
                              " (the rows would go under the wrong columns); name another file");
        }
        // A last line without its end is a row cut short: everything after the last line end
        // goes.
        long long keep = size;
        // The search stops just after the header's line end, so the header itself is never cut.
        if (!WholeLinesEnd(static_cast<long long>(headerEnd) + 1, keep)) return failed();
        if (keep < size && !CutTornRow(size, keep)) return failed();
    }
    if (writeHeader && !WriteAll(header)) {
        Close();
        return false;
    }
    return true;
}

bool TMonitorCsvLog::Append(const TMonitorSample& sample) {
    if (fd_ < 0) {
        why_ = "the log is not open";
        return false;
    }
    return WriteAll(MonitorCsvRow(sample, codePage_) + "\n");
}

void TMonitorCsvLog::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
