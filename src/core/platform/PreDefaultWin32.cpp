// Program folder, working folder and version record on Windows.
#include "platform/PreDefault.h"
#include "platform/PreDefaultPlatform.h"

#include <windows.h>

#include <vector>

namespace {

// The folder part of a full path; a drive's root keeps its separator ("C:\").
std::string FolderOf(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos) return std::string();
    std::string dir = path.substr(0, sep);
    if (dir.empty() || dir.back() == ':') dir += '\\';
    return dir;
}

std::string WithSeparator(std::string dir) {
    return dir + "\\";
}

std::string FullPath(const std::string& path) {
    DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::vector<char> full(size);
    DWORD n = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
    return n > 0 && n < size ? std::string(full.data(), n) : path;
}

std::string ModulePath() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::string();
        if (n < path.size()) return std::string(path.data(), n);
        path.resize(path.size() * 2);
    }
}

// The version numbers as the system really has them: GetVersionExA reports an older version
// to programs that do not declare the newer ones.
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);

void TrueVersionNumbers(TOSVersionInfo& v) {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll) return;
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion"));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!rtlGetVersion || rtlGetVersion(&info) != 0) return;
    v.MajorVersion = info.dwMajorVersion;
    v.MinorVersion = info.dwMinorVersion;
    v.BuildNumber = info.dwBuildNumber;
}

} // namespace

std::string ExecutableDirWithSeparator() {
    return WithSeparator(FolderOf(FullPath(ModulePath())));
}

std::string WorkingDirWithSeparator() {
    return WithSeparator(FullPath("."));
}

TOSVersionInfo ReadOSVersionInfo() {
    OSVERSIONINFOA record{};
    record.dwOSVersionInfoSize = 148;
    GetVersionExA(&record);
    TOSVersionInfo v;
    v.MajorVersion = record.dwMajorVersion;
    v.MinorVersion = record.dwMinorVersion;
    v.BuildNumber = record.dwBuildNumber;
    v.PlatformId = record.dwPlatformId;
    v.CSDVersion = std::string(record.szCSDVersion, sizeof record.szCSDVersion);
    if (v.PlatformId == kPlatformIdNT) TrueVersionNumbers(v);
    return v;
}
