/*
 * Holds start-up values in one static record that is filled on first use: the program and working
 * folders and a description of the system. Each accessor goes through Ready, which runs
 * InitPreDefault unless SetPreDefault already supplied the values. TPlatformInfo turns a version
 * record into a kind, version numbers, a service pack and a one-line description.
 */
#include "platform/PreDefault.h"

#include "platform/PreDefaultPlatform.h"

#include <utility>

namespace {

struct TPreDefault {
    bool Ready = false;
    std::string ProgramDir;
    std::string CurrentDir;
    std::unique_ptr<TPlatformInfo> PlatformInfo;
};

TPreDefault& Values() {
    static TPreDefault values;
    return values;
}

const TPreDefault& Ready() {
    if (!Values().Ready) InitPreDefault();
    return Values();
}

const char* KindPrefix(uint8_t kind) {
    switch (kind) {
    case 1:
        return "Microsoft(R) Windows  ";
    case 2:
        return "Microsoft(R) Windows95  ";
    case 3:
        return "Microsoft(R) Windows NT  ";
    default:
        return "Unknown system  ";
    }
}

} // namespace

TPlatformInfo::TPlatformInfo() : TPlatformInfo(ReadOSVersionInfo()) {}

TPlatformInfo::TPlatformInfo(const TOSVersionInfo& version)
    : VersionInfo(version), MajorVersion(version.MajorVersion), MinorVersion(version.MinorVersion),
      BuildNumber(version.BuildNumber) {
    // PlatformId 0, 1 and 2 map to kinds 1, 2 and 3; any larger id gives 0, the unknown prefix.
    PlatformKind = version.PlatformId <= 2 ? static_cast<uint8_t>(version.PlatformId + 1) : 0;
    // The record's CSD text ends at its first zero byte and holds at most 128 characters.
    ServicePack = version.CSDVersion.substr(0, version.CSDVersion.find('\0')).substr(0, 128);
    // For example, kind 3 with major 5, minor 0 and build 100 gives the kind's prefix then
    // "Version 5.0 Build 100".
    Description = std::string(KindPrefix(PlatformKind)) + "Version " +
                  std::to_string(MajorVersion) + "." + std::to_string(MinorVersion) + " Build " +
                  std::to_string(BuildNumber);
    if (!ServicePack.empty()) Description += ": " + ServicePack;
}

void InitPreDefault() {
    SetPreDefault(ExecutableDirWithSeparator(), WorkingDirWithSeparator(),
                  std::make_unique<TPlatformInfo>());
}

void SetPreDefault(std::string programDir, std::string currentDir,
                   std::unique_ptr<TPlatformInfo> platformInfo) {
    TPreDefault& v = Values();
    v.ProgramDir = std::move(programDir);
    v.CurrentDir = std::move(currentDir);
    // A null platformInfo is replaced by one read from the system, so PlatformInfo() can
    // dereference it.
    v.PlatformInfo = platformInfo ? std::move(platformInfo) : std::make_unique<TPlatformInfo>();
    v.Ready = true;
}

const std::string& ProgramDir() {
    return Ready().ProgramDir;
}
const std::string& CurrentDir() {
    return Ready().CurrentDir;
}
const TPlatformInfo& PlatformInfo() {
    return *Ready().PlatformInfo;
}
