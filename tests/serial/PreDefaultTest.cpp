/*
 * Checks the platform record and folders on Linux. The kind must be NT, and the kernel release
 * must begin with major.minor.build. The program folder must match /proc/self/exe and the current
 * folder must match getcwd, each ending in a slash.
 */
#include "platform/PreDefault.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>

namespace {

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
    // Called before the folder functions and PlatformInfo are read.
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
