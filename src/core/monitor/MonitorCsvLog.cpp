#include "monitor/MonitorCsvLog.h"

#include "monitor/CsvText.h"
#include "monitor/LogFile.h"
#include "protocol/Cp1251.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

} // namespace

std::string IsoLocalTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // The offset from the local clock itself: strftime's %z is a zone name on some platforms.
    const long long localSeconds =
        DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday)) *
            86400 +
        local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    const long long offset = (localSeconds - static_cast<long long>(seconds)) / 60;
    const long long minutes = offset < 0 ? -offset : offset;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02lld:%02lld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text) + zone;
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
    if (!FlushLogFile(fd_)) return Fail();
    return true;
}

bool TMonitorCsvLog::Open(const std::string& fileName, const std::vector<std::string>& names,
                          TLogCodePage codePage) {
    Close();
    codePage_ = codePage;
    fd_ = OpenLogFile(fileName);
    if (fd_ < 0) return Fail();
    struct stat info {};
    const bool known = ::fstat(fd_, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        if (known)
            why_ = "not a regular file";
        else
            Fail();
        Close();
        return false;
    }
    std::string lead;
    if (info.st_size == 0) {
        lead = MonitorCsvHeader(names) + "\n";
    } else {
        char last = '\n';
        if (::lseek(fd_, info.st_size - 1, SEEK_SET) >= 0 && ::read(fd_, &last, 1) == 1 &&
            last != '\n')
            lead = "\n";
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
