#include "serial/ComResourceSetup.h"

#include "protocol/Convert.h"
#include "serial/AtomicFile.h"
#include "serial/SettingsPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

constexpr int kLineCount = 9;
// Longest line accepted (a device path fits); a longer one means the file is not a settings file.
constexpr size_t kMaxLineLength = 4096;

const char* const kKeys[kLineCount] = {
    "PortNumber", "TransferRate",           "StopBits",
    "Paritet",    "LatencyPeriod",          "DTRControl",
    "RTSControl", "WriteTimeOutMultiplier", "WriteTimeOutConstant"};

const char* const kFailedLoadDefaults[7] = {
    "COM1", "9600 baud", "1 bit", "None", "Approximately 0.25 second", "HandShake", "HandShake"};

// A control code other than tab, LF and CR marks a binary file.
bool IsBinaryByte(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Reads the first lines of a regular file. A line ends at LF; every CR is dropped; a missing
// line reads as empty. False when the file cannot be read, holds binary bytes or a line longer
// than kMaxLineLength.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    lines.assign(1, std::string());
    char chunk[4096];
    while (ok && static_cast<int>(lines.size()) <= kLineCount) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t i = 0; ok && i < n && static_cast<int>(lines.size()) <= kLineCount; ++i) {
            unsigned char c = static_cast<unsigned char>(chunk[i]);
            if (IsBinaryByte(c))
                ok = false;
            else if (c == '\n')
                lines.emplace_back();
            else if (c != '\r')
                lines.back().push_back(static_cast<char>(c));
            if (lines.back().size() > kMaxLineLength) ok = false;
        }
    }
    close(fd);
    lines.resize(kLineCount);
    return ok;
}

std::string& TextEntry(TComPropertiesDialog& d, int index) {
    std::string* texts[7] = {&d.PortNumber,    &d.TransferRate, &d.StopBits,  &d.Paritet,
                             &d.LatencyPeriod, &d.DTRControl,   &d.RTSControl};
    return *texts[index];
}

int32_t& IntegerEntry(TComPropertiesDialog& d, int index) {
    return index == 7 ? d.WriteTimeOutMultiplier : d.WriteTimeOutConstant;
}

} // namespace

TComPropertiesDialog::TComPropertiesDialog(std::unique_ptr<IComPropertiesView> view)
    : PortNumber(kPortNumberTexts[0]), TransferRate(kTransferRateTexts[11]),
      StopBits(kStopBitsTexts[0]), Paritet(kParitetTexts[0]), LatencyPeriod(kLatencyPeriodTexts[6]),
      DTRControl(kLineControlTexts[0]), RTSControl(kLineControlTexts[0]), FView(std::move(view)) {}

TComPropertiesDialog::~TComPropertiesDialog() = default;

void TComPropertiesDialog::SetFailedLoadDefaults() {
    for (int i = 0; i < 7; ++i)
        TextEntry(*this, i) = kFailedLoadDefaults[i];
    WriteTimeOutMultiplier = 0;
    WriteTimeOutConstant = 0;
}

bool TComPropertiesDialog::LoadSettings(const std::string& fileName) {
    return LoadSettingsFile(SettingsLoadPath(CurrentSettingsFolders(), fileName));
}

bool TComPropertiesDialog::LoadSettingsFile(const std::string& path) {
    std::vector<std::string> lines;
    bool ok = ReadLines(path, lines);
    for (int line = 0; ok && line < kLineCount; ++line) {
        const std::string& text = lines[line];
        size_t eq = text.find('=');
        std::string key = eq == std::string::npos ? std::string() : text.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
        for (int entry = 0; entry < kLineCount; ++entry) {
            if (key != kKeys[entry]) continue;
            if (entry < 7)
                TextEntry(*this, entry) = value;
            else
                ok = TryStrToInt(value, IntegerEntry(*this, entry));
        }
    }
    if (!ok) SetFailedLoadDefaults();
    return ok;
}

bool TComPropertiesDialog::SaveSettings(const std::string& fileName) {
    TComSnapshot values = GetSnapshot();
    std::string bytes;
    for (int i = 0; i < kLineCount; ++i)
        bytes += std::string(kKeys[i]) + "=" + values[i] + "\r\n";
    return ReplaceFileAtomically(SettingsSavePath(CurrentSettingsFolders(), fileName), bytes);
}

TComSnapshot TComPropertiesDialog::GetSnapshot() const {
    return {PortNumber,
            TransferRate,
            StopBits,
            Paritet,
            LatencyPeriod,
            DTRControl,
            RTSControl,
            std::to_string(WriteTimeOutMultiplier),
            std::to_string(WriteTimeOutConstant)};
}

void TComPropertiesDialog::RestoreSnapshot(const TComSnapshot& snapshot) {
    for (int i = 0; i < 7; ++i)
        TextEntry(*this, i) = snapshot[i].empty() ? kFailedLoadDefaults[i] : snapshot[i];
    for (int i = 7; i < kLineCount; ++i)
        IntegerEntry(*this, i) = snapshot[i].empty() ? 0 : StrToInt(snapshot[i]);
}
