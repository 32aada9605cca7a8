#pragma once
// The monitor's log: one CSV line a sample, appended to a file and flushed to the disk at once,
// so that a crash or a power cut loses at most the sample being written.

#include "monitor/MonitorSampler.h"

#include <string>
#include <vector>

enum class TLogCodePage { Utf8, Cp1251 };

// The sample's time as ISO 8601 local time with its offset: 2026-03-01T14:05:09+03:00.
std::string IsoLocalTime(std::chrono::system_clock::time_point time);

// The header line: TIME, then the variable names (no line end).
std::string MonitorCsvHeader(const std::vector<std::string>& names);
// A sample's line: its time, then each value (the unit's code page 1251 text in the code page
// given), a gap as an empty field (no line end).
std::string MonitorCsvRow(const TMonitorSample& sample, TLogCodePage codePage);

class TMonitorCsvLog {
public:
    TMonitorCsvLog() = default;
    ~TMonitorCsvLog();
    TMonitorCsvLog(const TMonitorCsvLog&) = delete;
    TMonitorCsvLog& operator=(const TMonitorCsvLog&) = delete;

    // Opens the file for appending (created when missing); an empty file gets the header
    // first. A file whose last line was cut short (a crash while writing) gets its line end, so
    // that the next sample starts a line of its own. False with the reason in Why().
    bool Open(const std::string& fileName, const std::vector<std::string>& names,
              TLogCodePage codePage);
    // Appends the sample's line and flushes it to the disk; false with the reason in Why().
    bool Append(const TMonitorSample& sample);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Why() const { return why_; }

private:
    bool WriteAll(const std::string& bytes);
    bool Fail();

    int fd_ = -1;
    TLogCodePage codePage_ = TLogCodePage::Utf8;
    std::string why_;
};
