// Settings file reader on arbitrary files: a load that fails leaves the failed-load values; one
// that succeeds gives what a plain reading of the nine lines gives, and saving those settings
// and loading them again gives them back.
#include "FuzzSupport.h"
#include "text/Convert.h"
#include "serial/ComResourceSetup.h"
#include "platform/PreDefault.h"

#include <algorithm>
#include <array>

namespace {

const std::array<std::string, 9> kKeys = {
    "PortNumber", "TransferRate",           "StopBits",
    "Paritet",    "LatencyPeriod",          "DTRControl",
    "RTSControl", "WriteTimeOutMultiplier", "WriteTimeOutConstant"};

// The first nine lines of the text: a line ends at LF, at CRs and LF, or at a lone CR; a run of
// CRs long enough to end the nine lines ends them, LF or not.
std::vector<std::string> NineLines(std::string_view text) {
    std::vector<std::string> lines;
    while (lines.size() < 9 && !text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const size_t afterCrs = std::min(text.find_first_not_of('\r', end), text.size());
        const size_t crs = afterCrs - end;
        if (text[end] == '\r' &&
            (afterCrs == text.size() || text[afterCrs] != '\n' || lines.size() + crs > 9)) {
            lines.resize(std::min<size_t>(lines.size() + crs - 1, 9)); // lone CRs
            text.remove_prefix(afterCrs);
        } else {
            text.remove_prefix(afterCrs + (afterCrs < text.size() ? 1 : 0));
        }
    }
    lines.resize(9);
    return lines;
}

// The settings a fresh dialog object holds after reading the text, or none when the reading
// must fail: a control byte or a line over 4096 bytes within the nine lines, or an integer that
// does not convert.
bool ExpectedSettings(std::string_view text, TComSnapshot& settings) {
    for (const std::string& current : NineLines(text)) {
        if (current.size() > 4096) return false;
        for (char c : current)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
        const size_t eq = current.find('=');
        if (eq == std::string::npos) continue;
        const auto key = std::find(kKeys.begin(), kKeys.end(), current.substr(0, eq));
        if (key == kKeys.end()) continue;
        const size_t entry = static_cast<size_t>(key - kKeys.begin());
        std::string value = current.substr(eq + 1);
        if (entry >= 7) {
            int32_t number = 0;
            if (!TryStrToInt(value, number)) return false;
            value = std::to_string(number);
        }
        settings[entry] = value;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool programDirSet = [] {
        SetPreDefault(ScratchDir(), ScratchDir(),
                      std::make_unique<TPlatformInfo>(TOSVersionInfo{}));
        return true;
    }();
    (void)programDirSet;
    const std::string_view text = InputText(data, size);
    WriteScratchFile("commport.cfg", text);

    TComPropertiesDialog dialog;
    TComSnapshot expected = dialog.GetSnapshot();
    const bool readable = ExpectedSettings(text, expected);
    const bool loaded = dialog.LoadSettings("commport.cfg");
    FUZZ_REQUIRE(loaded == readable);
    if (!loaded) {
        TComPropertiesDialog failed;
        failed.SetFailedLoadDefaults();
        FUZZ_REQUIRE(dialog.GetSnapshot() == failed.GetSnapshot());
        return 0;
    }
    FUZZ_REQUIRE(dialog.GetSnapshot() == expected);

    FUZZ_REQUIRE(dialog.SaveSettings("saved.cfg"));
    TComPropertiesDialog reloaded;
    FUZZ_REQUIRE(reloaded.LoadSettings("saved.cfg"));
    FUZZ_REQUIRE(reloaded.GetSnapshot() == expected);
    return 0;
}
