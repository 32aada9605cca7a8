#include "serial/ComResourceSetup.h"

#include "text/Convert.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/SettingsPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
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

// Reads the first lines of a regular file (a named pipe or a device is not waited for). A line
// ends at LF, at CRs and LF (CR LF, or CR CR LF where line ends were converted twice) or at a
// lone CR (a run of CRs long enough to end the nine lines ends them); a missing line reads as
// empty; nothing after the ninth line is read, so what is read is bounded whatever the file's
// size. False, with the reason in why,
// when the file cannot be read, holds binary bytes or a line longer than kMaxLineLength.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& why) {
    lines.assign(1, std::string());
    const int fd = OpenFileToRead(path, std::numeric_limits<int64_t>::max(), why);
    bool ok = fd >= 0;
    size_t crs = 0; // CRs not yet known to be lone line ends or part of one before an LF
    char chunk[4096];
    while (ok && static_cast<int>(lines.size()) <= kLineCount) {
        const auto n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) why = std::strerror(errno);
            ok = n == 0;
            lines.resize(lines.size() + crs);
            break;
        }
        for (int i = 0; ok && i < n && static_cast<int>(lines.size()) <= kLineCount; ++i) {
            const unsigned char c = static_cast<unsigned char>(chunk[i]);
            if (c == '\r') {
                // A run of CRs long enough to end the nine lines ends them, LF or not.
                if (static_cast<int>(lines.size() + ++crs) > kLineCount) {
                    lines.resize(lines.size() + crs);
                    crs = 0;
                }
                continue;
            }
            if (c == '\n') {
                lines.emplace_back();
                crs = 0;
                continue;
            }
            lines.resize(lines.size() + crs); // each lone CR ended a line
            crs = 0;
            if (static_cast<int>(lines.size()) > kLineCount) break;
            if (IsBinaryByte(c)) {
                why = "line " + std::to_string(lines.size()) + " holds control codes (binary data)";
                ok = false;
            }
            lines.back().push_back(static_cast<char>(c));
            if (ok && lines.back().size() > kMaxLineLength) {
                why = "line " + std::to_string(lines.size()) + " is longer than " +
                      std::to_string(kMaxLineLength) + " bytes";
                ok = false;
            }
        }
    }
    if (fd >= 0) close(fd);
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
    std::string why;
    return Load(path, why, false);
}

bool TComPropertiesDialog::LoadCompleteSettingsFile(const std::string& path, std::string& why) {
    return Load(path, why, true);
}

bool TComPropertiesDialog::Load(const std::string& path, std::string& why, bool complete) {
    std::vector<std::string> lines;
    bool ok = ReadLines(path, lines, why);
    bool seen[kLineCount] = {};
    for (int line = 0; ok && line < kLineCount; ++line) {
        const std::string& text = lines[line];
        size_t eq = text.find('=');
        std::string key = eq == std::string::npos ? std::string() : text.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
        for (int entry = 0; entry < kLineCount; ++entry) {
            if (key != kKeys[entry]) continue;
            seen[entry] = true;
            if (entry < 7)
                TextEntry(*this, entry) = value;
            else if (!TryStrToInt(value, IntegerEntry(*this, entry))) {
                why = "line " + std::to_string(line + 1) + ": " + key +
                      " is not a whole number: " + value.substr(0, 40);
                ok = false;
            }
        }
    }
    if (ok && complete) {
        std::string missing;
        for (int entry = 0; entry < kLineCount; ++entry)
            if (!seen[entry]) missing += std::string(missing.empty() ? "" : ", ") + kKeys[entry];
        if (!missing.empty()) {
            const bool empty = std::ranges::all_of(lines, &std::string::empty);
            why = empty ? "the file is empty" : "it lacks " + missing;
            why += " (a settings file has nine lines, one per key)";
            ok = false;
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
