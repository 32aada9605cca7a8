// Program folder, working folder and version record on Linux.
#include "platform/PreDefault.h"
#include "platform/PreDefaultPlatform.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

std::string WithSeparator(std::string dir) {
    return dir + "/";
}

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
    char* cwd = getcwd(nullptr, 0);
    std::string dir = cwd ? cwd : "";
    std::free(cwd);
    return dir;
}

// Reads the next decimal number of a release text such as "6.1.0-18-amd64", stopping at the
// first character that is neither a digit nor the dot after a number.
uint32_t NextNumber(const std::string& text, size_t& pos) {
    uint64_t value = 0;
    bool digits = false;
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

} // namespace

std::string ExecutableDirWithSeparator() {
    return WithSeparator(ExecutableDir());
}

std::string WorkingDirWithSeparator() {
    return WithSeparator(WorkingDir());
}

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
