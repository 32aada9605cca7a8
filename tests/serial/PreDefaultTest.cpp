#include "serial/PreDefault.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>

namespace {

struct DescriptionCase {
    TOSVersionInfo version;
    uint8_t kind;
    const char* description;
};

TEST(PreDefault, PlatformKindAndDescription) {
    const DescriptionCase cases[] = {
        {{5, 1, 2600, 2, "Service Pack 2"},
         3,
         "Microsoft(R) Windows NT  Version 5.1 Build 2600: Service Pack 2"},
        {{4, 10, 2222, 1, ""}, 2, "Microsoft(R) Windows95  Version 4.10 Build 2222"},
        {{3, 11, 0, 0, ""}, 1, "Microsoft(R) Windows  Version 3.11 Build 0"},
        {{6, 0, 1, 3, "x"}, 0, "Unknown system  Version 6.0 Build 1: x"},
        {{1, 2, 3, 2, std::string("SP\0junk", 7)},
         3,
         "Microsoft(R) Windows NT  Version 1.2 Build 3: SP"},
    };
    for (const DescriptionCase& c : cases) {
        TPlatformInfo info(c.version);
        EXPECT_EQ(info.PlatformKind, c.kind) << c.description;
        EXPECT_EQ(info.Description, c.description);
    }
}

TEST(PreDefault, LinuxCountsAsNTWithKernelNumbers) {
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    TPlatformInfo info;
    EXPECT_EQ(info.PlatformKind, kPlatformKindNT);
    std::string expected = std::to_string(info.MajorVersion) + "." +
                           std::to_string(info.MinorVersion) + "." +
                           std::to_string(info.BuildNumber);
    EXPECT_EQ(std::string(name.release).rfind(expected, 0), 0u) << name.release;
    EXPECT_EQ(info.Description.rfind("Microsoft(R) Windows NT  Version ", 0), 0u);
}

TEST(PreDefault, FoldersOfTheRunningProgram) {
    InitPreDefault();
    char exe[PATH_MAX + 1] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, PATH_MAX), 0);
    std::string path = exe;
    EXPECT_EQ(ProgramDir(), path.substr(0, path.rfind('/')) + "/");
    char cwd[PATH_MAX + 1] = {};
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(CurrentDir(), std::string(cwd) + "/");
    EXPECT_EQ(PlatformInfo().PlatformKind, kPlatformKindNT);
}

} // namespace
