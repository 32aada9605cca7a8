// Every saver against every kind of target: a regular file, a link to one, what is not a file
// (a named pipe, a device, a folder), a read-only file, a folder where this user may change the
// file but not create files, and a full disk. A save either writes what a save to a plain
// file writes, or fails and leaves the target as it was, with nothing left behind.
#include "ChildRun.h"

#include "access/Passwords.h"
#include "archive/DeviceArchive.h"
#include "archive/DeviceArchiveParamSelector.h"
#include "serial/ComResourceSetup.h"
#include "platform/PreDefault.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

struct TSaver {
    const char* file;
    // Saves into the folder's file of that name; why gets the reason where the saver gives one.
    std::function<bool(const std::string& folder, std::string& why)> save;
};

std::vector<TSaver> Savers() {
    static TPasswords passwords(true);
    passwords.LoadSourcePasswordsText("1-1;2 secret\r\n0-0 \r\n");
    static TOPVarList columns;
    if (columns.Count() == 0) columns.AddVar("DATETIME", "", "01/02/2003 04.05.06");
    static TDeviceArchive archive;
    archive.SetTitleVarList(columns);
    archive.Clear();
    archive.AddRecord(columns);
    return {
        {"commport.cfg",
         [](const std::string& folder, std::string&) {
             SetPreDefault(folder + "/", folder + "/", nullptr);
             setenv("XDG_CONFIG_HOME", (folder + "/no-such-folder").c_str(), 1);
             TComPropertiesDialog settings;
             settings.PortNumber = "/dev/ttyUSB0";
             return settings.SaveSettings("commport.cfg");
         }},
        {"zot.pwd",
         [](const std::string& folder, std::string& why) {
             return passwords.SavePasswordsList(folder + "/zot.pwd", &why);
         }},
        {"plain.txt",
         [](const std::string& folder, std::string&) {
             return passwords.SaveSourcePasswordsList(folder + "/plain.txt");
         }},
        {"choice.ash",
         [](const std::string& folder, std::string&) {
             return TArchiveParamSelector::SaveTemplate(folder + "/choice.ash", &columns, 40, 5, 2);
         }},
        {"a.daf", [](const std::string& folder,
                     std::string& why) { return archive.SaveToFile(folder + "/a.daf", &why); }},
    };
}

enum class TExpect { Saved, Refused };

struct TTarget {
    const char* what;
    // Makes the target named file in folder; false when this system cannot make it.
    std::function<bool(const std::string& folder, const std::string& file)> make;
    TChildLimits limits;
    TExpect expect;
    const char* why;          // the reason, where the saver gives one
    mode_t kind;              // what the target is before and after (S_IFREG, S_IFIFO, ...)
    bool sameFile;            // saved in place: the file keeps its inode
    const char* savedThrough; // where the new bytes land when not in the file itself
};

const std::string Old = "old";

bool MakeOld(const std::string& folder, const std::string& file) {
    WriteBytes(folder + "/" + file, Old);
    return true;
}

// A file nobody may change in a folder only root may create files in.
bool MakeNobodysFile(const std::string& folder, const std::string& file) {
    MakeOld(folder, file);
    return chown((folder + "/" + file).c_str(), 65534, 65534) == 0;
}

const TTarget Targets[] = {
    {"regular file", MakeOld, {}, TExpect::Saved, "", S_IFREG, false, nullptr},
    {"link to a regular file",
     [](const std::string& folder, const std::string& file) {
         fs::create_directory(folder + "/real");
         MakeOld(folder + "/real", file);
         fs::create_symlink("real/" + file, folder + "/" + file);
         return true;
     },
     {},
     TExpect::Saved,
     "",
     S_IFREG,
     false,
     "real/"},
    {"named pipe",
     [](const std::string& folder, const std::string& file) {
         return mkfifo((folder + "/" + file).c_str(), 0666) == 0;
     },
     {},
     TExpect::Refused,
     "not a regular file but a named pipe (FIFO)",
     S_IFIFO,
     false,
     nullptr},
    // The device that /dev/full is (every write fails with a full disk), made here.
    {"character device (a full-disk device)",
     [](const std::string& folder, const std::string& file) {
         return mknod((folder + "/" + file).c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
     },
     {},
     TExpect::Refused,
     "not a regular file but a character device",
     S_IFCHR,
     false,
     nullptr},
    {"folder",
     [](const std::string& folder, const std::string& file) {
         return fs::create_directory(folder + "/" + file);
     },
     {},
     TExpect::Refused,
     "not a regular file but a folder",
     S_IFDIR,
     false,
     nullptr},
    {"read-only file",
     [](const std::string& folder, const std::string& file) {
         MakeOld(folder, file);
         return chmod((folder + "/" + file).c_str(), 0444) == 0;
     },
     {},
     TExpect::Refused,
     "the file is read-only",
     S_IFREG,
     false,
     nullptr},
    {"folder without the right to create files, file writable: written in place",
     MakeNobodysFile,
     {true, RLIM_INFINITY},
     TExpect::Saved,
     "",
     S_IFREG,
     true,
     nullptr},
    {"folder without the right to create files, disk full",
     MakeNobodysFile,
     {true, 2},
     TExpect::Refused,
     "File too large",
     S_IFREG,
     false,
     nullptr},
    {"full disk", MakeOld, {false, 2}, TExpect::Refused, "File too large", S_IFREG, false, nullptr},
};

int EntriesIn(const std::string& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(SaveTargets, EverySaverOnEveryKindOfTarget) {
    if (!CanRunAsNobody())
        GTEST_SKIP() << "needs root and the user nobody: the folder cases need a user whom "
                        "permissions stop, and root writes anywhere";
    TOpenScratchDir dir;
    fs::create_directory(dir / "reference");
    for (const TSaver& saver : Savers()) {
        std::string why;
        ASSERT_TRUE(saver.save(dir / "reference", why)) << saver.file << ": " << why;
    }
    for (const TTarget& target : Targets) {
        for (const TSaver& saver : Savers()) {
            SCOPED_TRACE(testing::Message() << target.what << ", " << saver.file);
            const std::string folder = dir / (std::string("case-") + saver.file);
            fs::remove_all(folder);
            fs::create_directory(folder);
            chmod(folder.c_str(), 0755);
            if (!target.make(folder, saver.file)) {
                ADD_FAILURE() << "this system cannot make the target";
                continue;
            }
            const std::string path = folder + "/" + saver.file;
            const std::string landing =
                target.savedThrough ? folder + "/" + target.savedThrough + saver.file : path;
            struct stat before {};
            lstat(landing.c_str(), &before);
            const int entries = EntriesIn(folder);

            const TChildOutcome outcome = RunInChild(
                [&](std::string& text) { return saver.save(folder, text); }, target.limits);

            if (!outcome.Finished) {
                ADD_FAILURE() << "the save hung or crashed";
                continue;
            }
            struct stat after {};
            ASSERT_EQ(lstat(landing.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & S_IFMT, target.kind);
            EXPECT_EQ(EntriesIn(folder), entries) << "a file was left behind or removed";
            if (target.savedThrough) {
                struct stat link {};
                lstat(path.c_str(), &link);
                EXPECT_TRUE(S_ISLNK(link.st_mode));
            }
            if (target.expect == TExpect::Saved) {
                EXPECT_TRUE(outcome.Ok) << outcome.Text;
                EXPECT_EQ(ReadBytes(landing),
                          ReadBytes(dir / (std::string("reference/") + saver.file)));
                if (target.sameFile) EXPECT_EQ(after.st_ino, before.st_ino);
            } else {
                EXPECT_FALSE(outcome.Ok);
                if (!outcome.Text.empty()) EXPECT_EQ(outcome.Text, target.why);
                if (S_ISREG(target.kind)) EXPECT_EQ(ReadBytes(landing), Old);
            }
        }
    }
}

} // namespace
