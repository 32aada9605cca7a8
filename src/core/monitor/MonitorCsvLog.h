#pragma once
// The monitor's log: one CSV line a sample, appended to a file and flushed to the disk at once,
// so that a crash or a power cut loses at most the sample being written.

#include "monitor/MonitorSampler.h"
#include "platform/LogFile.h"
#include "protocol/IsoTime.h"

#include <string>
#include <vector>

enum class TLogCodePage { Utf8, Cp1251 };

// The header line: TIME, then the variable names (no line end).
std::string MonitorCsvHeader(const std::vector<std::string>& names);
// A sample's line: its time, then each value (the unit's code page 1251 text in the code page
// given), a gap as an empty field (no line end).
std::string MonitorCsvRow(const TMonitorSample& sample, TLogCodePage codePage);

// Why a log could not be opened, for a message in the operator's language.
enum class TLogRefusal {
    None,
    System,       // the platform's error, in Why()
    NotAFile,     // the name is a folder, a device or a pipe
    ReadOnly,     // no write permission (root is refused too)
    OtherColumns, // the file's header names other columns than this run's (FoundHeader())
};

class TMonitorCsvLog {
public:
    TMonitorCsvLog() = default;
    ~TMonitorCsvLog();
    TMonitorCsvLog(const TMonitorCsvLog&) = delete;
    TMonitorCsvLog& operator=(const TMonitorCsvLog&) = delete;

    // Opens the file for appending (created when missing); an empty file gets the header
    // first. A file whose header is not this run's is refused, left as it was: its rows would
    // land under the wrong columns. A last line without its line end is a row cut by a crash
    // or a full disk: it is removed (TornRow() says what it held) so that no cut value is
    // kept. False with the reason in Why() and Refusal().
    bool Open(const std::string& fileName, const std::vector<std::string>& names,
              TLogCodePage codePage);
    // Appends the sample's line and flushes it to the disk; false with the reason in Why().
    bool Append(const TMonitorSample& sample);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    const std::string& Why() const { return why_; }
    TLogRefusal Refusal() const { return refusal_; }
    // The first line of a file refused for its columns (at most its first 200 bytes).
    const std::string& FoundHeader() const { return foundHeader_; }
    // After Open: the cut last line it removed (at most its first 200 bytes), and its length;
    // empty and 0 when the file ended in a whole line.
    const std::string& TornRow() const { return tornRow_; }
    long long TornBytes() const { return tornBytes_; }

private:
    bool WriteAll(const std::string& bytes);
    bool Fail();
    bool Refuse(TLogRefusal refusal, const std::string& why);
    // Moves end (the file's size) back to just after the last line end at or after floor
    // (floor itself when there is none); false on a read error.
    bool WholeLinesEnd(long long floor, long long& end);
    // Cuts the file of size bytes to keep, remembering what went.
    bool CutTornRow(long long size, long long keep);

    TLogFile file_;
    TLogCodePage codePage_ = TLogCodePage::Utf8;
    std::string why_;
    TLogRefusal refusal_ = TLogRefusal::None;
    std::string foundHeader_;
    std::string tornRow_;
    long long tornBytes_ = 0;
};
