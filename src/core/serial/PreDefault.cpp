/*
 * Holds the program folder, working folder and platform description in one process-wide record
 * that is filled once. The first access through ProgramDir, CurrentDir or PlatformInfo fills it
 * from the running process, unless SetPreDefault filled it before. The platform description is
 * built from the kernel release numbers that uname reports.
 */
#include "serial/PreDefault.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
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

std::string WithSeparator(std::string dir) {
    return dir + "/";
}

// Resolves the running executable's path and keeps everything before its last slash: /usr/bin/tool
// gives /usr/bin, and /tool gives /. readlink does not end the text with a zero byte, so the
// string takes its length from n.
std::string ExecutableDir() {
    char path[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    if (n <= 0) return std::string();
    std::string exe(path, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string WorkingDir() {
    // With a null buffer and size 0, getcwd allocates the text, which is freed here; a failure
    // gives an empty folder.
    char* cwd = getcwd(nullptr, 0);
    std::string dir = cwd ? cwd : "";
    std::free(cwd);
    return dir;
}

const TPreDefault& Ready() {
    if (!Values().Ready) InitPreDefault();
    return Values();
}

// Reads the next decimal number of a release text such as "6.1.0-18-amd64", stopping at the
// first character that is neither a digit nor the dot after a number.
uint32_t NextNumber(const std::string& text, size_t& pos) {
    uint64_t value = 0;
    bool digits = false;
    // For 6.1.0-18-amd64 the three calls give 6, 1 and 0. After the 0 comes '-', not a dot, so pos
    // jumps to the end and any further call gives 0. Values past UINT32_MAX stop there.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[pos++] - '0');
        if (value > UINT32_MAX) value = UINT32_MAX;
        digits = true;
    }
    if (digits && pos < text.size() && text[pos] == '.')
        ++pos;
    else
        pos = text.size();
    return static_cast<uint32_t>(value);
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

TOSVersionInfo ReadOSVersionInfo() {
    TOSVersionInfo v;
    v.PlatformId = kPlatformIdNT;
    utsname name{};
    if (uname(&name) == 0) {
        std::string release = name.release;
        size_t pos = 0;
        v.MajorVersion = NextNumber(release, pos);
        v.MinorVersion = NextNumber(release, pos);
        v.BuildNumber = NextNumber(release, pos);
    }
    return v;
}

TPlatformInfo::TPlatformInfo() : TPlatformInfo(ReadOSVersionInfo()) {}

TPlatformInfo::TPlatformInfo(const TOSVersionInfo& version)
    : VersionInfo(version), MajorVersion(version.MajorVersion), MinorVersion(version.MinorVersion),
      BuildNumber(version.BuildNumber) {
    // PlatformId 0, 1 and 2 become kinds 1, 2 and 3, which pick the prefix in KindPrefix; any
    // larger id gives 0 and the unknown-system prefix.
    PlatformKind = version.PlatformId <= 2 ? static_cast<uint8_t>(version.PlatformId + 1) : 0;
    // The record's CSD text ends at its first zero byte and holds at most 128 characters.
    ServicePack = version.CSDVersion.substr(0, version.CSDVersion.find('\0')).substr(0, 128);
    Description = std::string(KindPrefix(PlatformKind)) + "Version " +
                  std::to_string(MajorVersion) + "." + std::to_string(MinorVersion) + " Build " +
                  std::to_string(BuildNumber);
    if (!ServicePack.empty()) Description += ": " + ServicePack;
}

void InitPreDefault() {
    SetPreDefault(WithSeparator(ExecutableDir()), WithSeparator(WorkingDir()),
                  std::make_unique<TPlatformInfo>());
}

void SetPreDefault(std::string programDir, std::string currentDir,
                   std::unique_ptr<TPlatformInfo> platformInfo) {
    TPreDefault& v = Values();
    v.ProgramDir = std::move(programDir);
    v.CurrentDir = std::move(currentDir);
    // A null platformInfo is replaced by one read from the running kernel.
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
