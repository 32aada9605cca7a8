#pragma once
// Program-wide values set up once at start, before any window: the program's folder, the
// working folder and the platform kind that the serial read interval depends on.

#include <cstdint>
#include <memory>
#include <string>

// What the running system reports about itself. On Windows it is GetVersionExA's record; on
// Linux it is filled from uname(): the system counts as the NT family and the kernel release
// gives major, minor and build numbers.
struct TOSVersionInfo {
    uint32_t MajorVersion = 0;
    uint32_t MinorVersion = 0;
    uint32_t BuildNumber = 0;
    uint32_t PlatformId = 0; // 0 Win32s, 1 Windows 95 family, 2 NT family
    std::string CSDVersion;
};

inline constexpr uint32_t kPlatformIdNT = 2;
inline constexpr uint8_t kPlatformKindNT = 3;

class TPlatformInfo {
public:
    TPlatformInfo(); // from the running system
    explicit TPlatformInfo(const TOSVersionInfo& version);
    virtual ~TPlatformInfo() = default;

    TOSVersionInfo VersionInfo;
    uint8_t PlatformKind = 0; // 1 Win32s, 2 Windows 95 family, 3 NT family, 0 unknown
    uint32_t MajorVersion = 0;
    uint32_t MinorVersion = 0;
    uint32_t BuildNumber = 0;
    std::string ServicePack;
    std::string Description;
};

// The version record of the running system (GetVersionExA on Windows, uname on Linux).
TOSVersionInfo ReadOSVersionInfo();

// Sets the three values from the running program; main calls it before creating any window.
void InitPreDefault();

// Sets the three values explicitly (tests, tools that keep their settings elsewhere).
void SetPreDefault(std::string programDir, std::string currentDir,
                   std::unique_ptr<TPlatformInfo> platformInfo);

// Folder of the executable with the path separator appended ("\" on Windows, "/" on Linux).
// Set up on first use if InitPreDefault was not called.
const std::string& ProgramDir();
// Working folder at start-up with the path separator appended.
const std::string& CurrentDir();
const TPlatformInfo& PlatformInfo();
