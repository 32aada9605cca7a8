#include "monitor/MonitorCsvLog.h"

#include "monitor/CsvText.h"
#include "protocol/Cp1251.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

std::string IsoLocalTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string iso = text; // ...+0300: the offset's colon is ISO 8601's extended form
    iso.insert(iso.size() - 2, ":");
    return iso;
}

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
        if (value) line += CsvField(codePage == TLogCodePage::Utf8 ? Cp1251ToUtf8(*value) : *value);
    }
    return line;
}

TMonitorCsvLog::~TMonitorCsvLog() {
    Close();
}

bool TMonitorCsvLog::Fail() {
    why_ = std::strerror(errno);
    return false;
}

bool TMonitorCsvLog::WriteAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail();
        done += static_cast<size_t>(n);
    }
    if (::fdatasync(fd_) != 0) return Fail();
    return true;
}

bool TMonitorCsvLog::Open(const std::string& fileName, const std::vector<std::string>& names,
                          TLogCodePage codePage) {
    Close();
    codePage_ = codePage;
    fd_ = ::open(fileName.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return Fail();
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (!Fail() && S_ISREG(info.st_mode) == false) why_ = "not a regular file";
        Close();
        return false;
    }
    std::string lead;
    if (info.st_size == 0) {
        lead = MonitorCsvHeader(names) + "\n";
    } else {
        char last = '\n';
        if (::pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n') lead = "\n";
    }
    if (!lead.empty() && !WriteAll(lead)) {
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
