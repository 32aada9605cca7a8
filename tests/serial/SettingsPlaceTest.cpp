// Where the port settings file goes: the program folder when the user may write it, else the
// user's configuration folder (read when it holds a copy, written by every save).
#include "platform/SettingsPlace.h"
#include "SerialTestSupport.h"
#include "serial/ComResourceSetup.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;

const char kFile[] = "commport.cfg";

struct PathCase {
    const char* what;
    bool programWritable;
    bool userCopyExists;
    bool userDirKnown;
    bool loadsUserCopy;
    bool savesUserCopy;
};

TEST(SettingsPlace, LoadAndSavePathsFollowTheProgramFolderWritability) {
    const PathCase cases[] = {
        {"writable program folder, user copy present", true, true, true, false, false},
        {"writable program folder, no user copy", true, false, true, false, false},
        {"read-only program folder, user copy present", false, true, true, true, true},
        {"read-only program folder, no user copy yet", false, false, true, false, true},
        {"read-only program folder, no user folder known", false, false, false, false, false},
    };
    for (const PathCase& c : cases) {
        ScratchProgramDir dir;
        const std::string program = dir.Path + "/bin/";
        const std::string user = dir.Path + "/config/zot1c/";
        fs::create_directories(program);
        if (c.userCopyExists) {
            fs::create_directories(user);
            std::ofstream(user + kFile) << "x";
        }
        const TSettingsFolders folders{program, c.programWritable, c.userDirKnown ? user : ""};
        EXPECT_EQ(SettingsLoadPath(folders, kFile), (c.loadsUserCopy ? user : program) + kFile)
            << c.what;
        EXPECT_EQ(SettingsSavePath(folders, kFile), (c.savesUserCopy ? user : program) + kFile)
            << c.what;
        // The save path's folder exists, ready for the save; a program folder is never made.
        EXPECT_EQ(fs::is_directory(user), c.userCopyExists || c.savesUserCopy) << c.what;
    }
}

struct ConfigDirCase {
    const char* what;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
};

TEST(SettingsPlace, UserConfigDirFromXdgConfigHomeElseHome) {
    const passwd* self = getpwuid(geteuid());
    ASSERT_NE(self, nullptr);
    const ConfigDirCase cases[] = {
        {"XDG_CONFIG_HOME set", "/srv/cfg", "/home/op", "/srv/cfg/zot1c/"},
        {"XDG_CONFIG_HOME unset", std::nullopt, "/home/op", "/home/op/.config/zot1c/"},
        {"XDG_CONFIG_HOME empty", "", "/home/op", "/home/op/.config/zot1c/"},
        {"XDG_CONFIG_HOME relative is ignored", "cfg", "/home/op", "/home/op/.config/zot1c/"},
        {"no HOME: the user's entry", std::nullopt, std::nullopt,
         std::string(self->pw_dir) + "/.config/zot1c/"},
    };
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> xdg0 =
        savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const std::optional<std::string> home0 =
        savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    auto put = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    for (const ConfigDirCase& c : cases) {
        put("XDG_CONFIG_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(UserConfigDir(), c.expected) << c.what;
    }
    put("XDG_CONFIG_HOME", xdg0);
    put("HOME", home0);
}

// Runs f as a user who may not write a folder that root owns (nobody when the test runs as
// root, else the test's own user with the folder made read-only); f's result is the child's.
bool AsUserWithoutWriteRight(const std::string& folder, const std::function<bool()>& f) {
    chmod(folder.c_str(), 0555);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(f() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(folder.c_str(), 0755);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char kSystemFile[] = "PortNumber=/dev/ttyUSB0\r\nTransferRate=19200 baud\r\n";

// An installed program: the program folder's file is the default, the user's copy is saved in
// the configuration folder and read from there on, and the program folder stays as it was.
TEST(SettingsPlace, ProgramFolderWithoutWriteRightKeepsTheUsersCopyInTheConfigFolder) {
    ScratchProgramDir dir;
    const std::string program = dir.Path + "/bin";
    const std::string config = dir.Path + "/config";
    fs::create_directories(program);
    fs::create_directories(config);
    chmod(dir.Path.c_str(), 0755);
    chown(config.c_str(), 65534, 65534); // the configuration folder is the user's own
    dir.Put("bin/commport.cfg", kSystemFile);
    SetPreDefault(program + "/", dir.Path + "/", nullptr);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    const bool ok = AsUserWithoutWriteRight(program, [] {
        TComPropertiesDialog first;
        if (!first.LoadSettings(kFile) || first.PortNumber != "/dev/ttyUSB0" ||
            first.TransferRate != "19200 baud")
            return false; // the system-wide default was not read
        first.PortNumber = "/dev/ttyACM1";
        if (!first.SaveSettings(kFile)) return false;
        TComPropertiesDialog second;
        return second.LoadSettings(kFile) && second.PortNumber == "/dev/ttyACM1" &&
               second.TransferRate == "19200 baud";
    });
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(ok) << "load, save and load again as a user who may not write " << program;
    EXPECT_EQ(dir.Get("bin/commport.cfg"), kSystemFile);
    EXPECT_EQ(ReadFile(config + "/zot1c/commport.cfg"),
              "PortNumber=/dev/ttyACM1\r\nTransferRate=19200 baud\r\nStopBits=1 bit\r\n"
              "Paritet=None\r\nLatencyPeriod=Approximately 0.25 second\r\n"
              "DTRControl=Disable\r\nRTSControl=Disable\r\nWriteTimeOutMultiplier=0\r\n"
              "WriteTimeOutConstant=0\r\n");
}

// A program folder the user may write keeps the file, and a copy in the configuration folder
// is neither read nor written.
TEST(SettingsPlace, WritableProgramFolderBehavesAsBefore) {
    ScratchProgramDir dir;
    const std::string config = dir.Path + "/config";
    fs::create_directories(config + "/zot1c");
    std::ofstream(config + "/zot1c/commport.cfg") << "PortNumber=/dev/user-copy\r\n";
    dir.Put(kFile, kSystemFile);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    TComPropertiesDialog dialog;
    EXPECT_TRUE(dialog.LoadSettings(kFile));
    EXPECT_EQ(dialog.PortNumber, "/dev/ttyUSB0");
    dialog.PortNumber = "COM3";
    EXPECT_TRUE(dialog.SaveSettings(kFile));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(dir.Get(kFile).rfind("PortNumber=COM3\r\n", 0), 0u);
    EXPECT_EQ(ReadFile(config + "/zot1c/commport.cfg"), "PortNumber=/dev/user-copy\r\n");
}

} // namespace
