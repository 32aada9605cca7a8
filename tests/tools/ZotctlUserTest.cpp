// zotctl run as an ordinary user: a port without the right to it names the group to join; a
// pseudo-terminal left in exclusive use by a killed program says so; an installed copy (a
// folder the user may not write) takes the user's own port settings file.

#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Who runs the program: root as the test does, or nobody with the groups given.
struct TRunAs {
    bool nobody = false;
    std::vector<gid_t> groups;
};

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const TRunAs& as,
                   const std::optional<std::string>& xdgConfigHome = std::nullopt) {
    TempDir dir(0755);
    const std::string out = dir / "out", err = dir / "err";
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        if (xdgConfigHome)
            setenv("XDG_CONFIG_HOME", xdgConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (as.nobody) {
            const passwd* user = getpwnam("nobody");
            if (!user || setgroups(as.groups.size(), as.groups.data()) != 0 ||
                setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)
                _exit(126);
            setenv("HOME", user->pw_dir, 1);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

// Whether every user may pass through each folder on the way to path.
bool EveryoneMayEnter(const fs::path& path) {
    for (fs::path p = path; p != p.parent_path(); p = p.parent_path()) {
        struct stat st {};
        if (stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
    }
    return true;
}

// The build's zotctl copied into a scratch folder every user may enter: the clone may lie
// under a folder only its owner may enter (a home folder, mktemp -d), where nobody could not
// run it. zotctl links the project's code statically, so the copy runs on its own.
const std::string& Zotctl() {
    static const TempDir dir(0755);
    static const std::string copy = [] {
        fs::copy_file(std::getenv("ZOTCTL"), dir / "zotctl");
        return dir / "zotctl";
    }();
    return copy;
}

// The checks need another user than root: root opens any file whatever its mode.
#define REQUIRE_ROOT_AND_NOBODY()                                                                  \
    if (geteuid() != 0 || !getpwnam("nobody"))                                                     \
        GTEST_SKIP() << "needs to run as root on a system with the user nobody, to run zotctl "    \
                        "as an ordinary user";                                                     \
    if (!EveryoneMayEnter(Zotctl()))                                                               \
    GTEST_SKIP() << "the scratch folder of " << Zotctl()                                           \
                 << " lies under a folder that other users may not enter; set TMPDIR to one "      \
                    "they may"

struct PermissionCase {
    const char* what;
    mode_t mode;
    bool dialoutGroup;   // the port file belongs to the group dialout (else root)
    bool userInDialout;  // nobody runs with dialout among its groups
    std::string message; // after "zotctl: cannot open the port PORT"; @ stands for PORT
};

TEST(ZotctlAsUser, PortWithoutPermissionNamesTheGroupToJoin) {
    REQUIRE_ROOT_AND_NOBODY();
    const group* dialout = getgrnam("dialout");
    if (!dialout) GTEST_SKIP() << "no group dialout on this system";
    const PermissionCase cases[] = {
        {"device of the group dialout, user not in it", 0660, true, false,
         ": permission denied: user nobody may not read and write @; the user must be in the "
         "group 'dialout' that owns the device: sudo usermod -aG dialout nobody, then log out "
         "and in again\n"},
        {"device closed to its group too", 0600, false, false,
         ": permission denied: user nobody may not read and write @; its group 'root' may not "
         "either; serial ports belong to a group that may (on Debian 'dialout'): the "
         "administrator gives the device to that group and adds the user: sudo usermod -aG "
         "dialout nobody, then log out and in again\n"},
        // The right is there: the open fails for another reason (a file is no terminal).
        {"user in the group dialout", 0660, true, true, "\n"},
        {"device its group may only read", 0640, true, true,
         ": permission denied: user nobody may not read and write @; its group 'dialout' may "
         "not either; serial ports belong to a group that may (on Debian 'dialout'): the "
         "administrator gives the device to that group and adds the user: sudo usermod -aG "
         "dialout nobody, then log out and in again\n"},
    };
    for (const PermissionCase& c : cases) {
        TempDir dir(0755);
        const std::string port = dir / "port";
        std::ofstream(port) << "";
        ASSERT_EQ(chown(port.c_str(), 0, c.dialoutGroup ? dialout->gr_gid : 0), 0);
        ASSERT_EQ(chmod(port.c_str(), c.mode), 0);
        TRunAs as{true, {}};
        if (c.userInDialout) as.groups = {dialout->gr_gid};
        const Outcome o = RunProgram(Zotctl(), {"--port", port, "read", "common"}, as);
        std::string message = c.message;
        if (size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, port);
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_EQ(o.err, "zotctl: cannot open the port " + port + message) << c.what;
    }
}

TEST(ZotctlAsUser, MissingPortIsNoPermissionProblem) {
    REQUIRE_ROOT_AND_NOBODY();
    TempDir dir(0755);
    const Outcome o = RunProgram(Zotctl(), {"--port", dir / "none", "read", "common"}, {true, {}});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "zotctl: cannot open the port " + (dir / "none") + "\n");
}

struct SettingsCase {
    const char* what;
    bool nobody;
    bool userCopy;
    const char* portUsed;
};

// A copy of zotctl in a folder root owns stands for an installed one; the port each run tries
// shows which settings file it read.
TEST(ZotctlAsUser, InstalledCopyReadsTheUsersSettingsFileWhenThereIsOne) {
    REQUIRE_ROOT_AND_NOBODY();
    const SettingsCase cases[] = {
        {"user who may not write the folder, with a copy of their own", true, true, "user-port"},
        {"user who may not write the folder, no copy yet", true, false, "system-port"},
        {"user who may write the folder", false, true, "system-port"},
    };
    for (const SettingsCase& c : cases) {
        TempDir dir(0755);
        fs::create_directories(dir / "bin");
        fs::copy_file(Zotctl(), dir / "bin/zotctl");
        std::ofstream(dir / "bin/commport.cfg") << "PortNumber=" << (dir / "system-port") << "\r\n";
        if (c.userCopy) {
            fs::create_directories(dir / "config/zot1c");
            std::ofstream(dir / "config/zot1c/commport.cfg")
                << "PortNumber=" << (dir / "user-port") << "\r\n";
        }
        const Outcome o =
            RunProgram(dir / "bin/zotctl", {"read", "common"}, {c.nobody, {}}, dir / "config");
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_EQ(o.err, "zotctl: cannot open the port " + (dir / c.portUsed) + "\n") << c.what;
    }
}

// A program that opens the device for exclusive use, as the serial port does, and is killed
// (kill -9) while it holds it.
void HoldExclusiveAndDie(const std::string& device) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || ioctl(fd, TIOCEXCL) != 0) _exit(1);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the holder did not open " << device;
    close(ready[0]);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

const std::string kLeftExclusive =
    " is in exclusive use, but no program holding it was found; a pseudo-terminal stays so "
    "after a program holding it was killed, until the program that made it closes it: restart "
    "that program, or open the port once as root (sudo zotctl --port @ read common), which "
    "ends the exclusive use as it closes the port\n";

// The kernel keeps a pseudo-terminal in exclusive use after its holder was killed: an ordinary
// user is refused with the reason and the way out, and the way out works.
TEST(ZotctlAsUser, PseudoTerminalLeftInExclusiveUseIsExplained) {
    REQUIRE_ROOT_AND_NOBODY();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);
    ASSERT_EQ(chmod(device.c_str(), 0666), 0);
    HoldExclusiveAndDie(device);

    const Outcome refused = RunProgram(Zotctl(), {"--port", device, "read", "net"}, {true, {}});
    std::string reason = kLeftExclusive;
    reason.replace(reason.find('@'), 1, device);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "zotctl: cannot open the port " + device + ": port busy: " + device + reason);
    // Root gets in, and closing the port ends the exclusive use; no unit answers here.
    const Outcome root = RunProgram(Zotctl(), {"--port", device, "read", "net"}, {});
    EXPECT_NE(root.err.find("no valid answer"), std::string::npos) << root.err;
    const Outcome after = RunProgram(Zotctl(), {"--port", device, "read", "net"}, {true, {}});
    EXPECT_NE(after.err.find("no valid answer"), std::string::npos) << after.err;
    close(master);
}

// zotsim ends the exclusive use its killed client left, as a real port's ends at its last
// close: the next client of any user gets in.
TEST(ZotctlAsUser, SimulatorLetsTheNextUserInAfterItsClientWasKilled) {
    REQUIRE_ROOT_AND_NOBODY();
    SimProcess sim({"--delay-ms", "0"});
    const std::string device = fs::canonical(sim.PortName()).string();
    ASSERT_EQ(chmod(device.c_str(), 0666), 0);
    HoldExclusiveAndDie(device);
    // The simulator learns of the close a moment later.
    Outcome o;
    for (int attempt = 0; attempt < 50; ++attempt) {
        o = RunProgram(Zotctl(), {"--port", device, "read", "net"}, {true, {}});
        if (o.err.find("port busy") == std::string::npos) break;
        usleep(100000);
    }
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("NETADDRESS="), std::string::npos) << o.out;
}

TEST(ToolVersions, ZotctlAndZotsimPrintTheProjectVersion) {
    const std::pair<std::string, std::string> tools[] = {{"zotctl", Zotctl()},
                                                         {"zotsim", std::getenv("ZOTSIM")}};
    for (const auto& [name, program] : tools) {
        const Outcome o = RunProgram(program, {"--version"}, {});
        EXPECT_EQ(o.status, 0) << name;
        EXPECT_EQ(o.out, name + " " + ZOT_VERSION + "\n");
        EXPECT_EQ(o.err, "") << name;
    }
}

} // namespace
