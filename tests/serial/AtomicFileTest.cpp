// Replacing files atomically, through symbolic links too, and every saver of the program on it.
#include "platform/AtomicFile.h"
#include "SerialTestSupport.h"
#include "access/Passwords.h"
#include "archive/DeviceArchive.h"
#include "archive/DeviceArchiveParamSelector.h"
#include "serial/ComResourceSetup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

int EntriesIn(const fs::path& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
}

bool IsLink(const std::string& path) {
    return fs::is_symlink(fs::symlink_status(path));
}

class AtomicFileTest : public ::testing::Test {
public:
    void SetUp() override {
        for (const char* folder : {"links", "targets"})
            fs::create_directory(dir.File(folder));
    }
    std::string Links(const std::string& name) const { return dir.File("links/" + name); }
    std::string Targets(const std::string& name) const { return dir.File("targets/" + name); }

    ScratchProgramDir dir;
};

TEST_F(AtomicFileTest, LinksAreFollowedToTheFileTheyLeadTo) {
    struct Case {
        const char* what;
        std::function<void(const AtomicFileTest&)> make; // makes links/a leading somewhere
        const char* target;                              // under targets/
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute link",
         [](const AtomicFileTest& t) { fs::create_symlink(t.Targets("a"), t.Links("a")); }, "a",
         true},
        {"relative link into another folder",
         [](const AtomicFileTest& t) { fs::create_symlink("../targets/b", t.Links("a")); }, "b",
         true},
        {"chain of two links",
         [](const AtomicFileTest& t) {
             fs::create_symlink("c", t.Targets("step"));
             fs::create_symlink(t.Targets("step"), t.Links("a"));
         },
         "c", true},
        {"link to a file not yet there",
         [](const AtomicFileTest& t) { fs::create_symlink(t.Targets("new"), t.Links("a")); }, "new",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.make(*this);
        if (c.targetExists) dir.Put(std::string("targets/") + c.target, "old");
        const fs::path linkedTo = fs::read_symlink(Links("a"));

        std::string why = "untouched";
        ASSERT_TRUE(ReplaceFileAtomically(Links("a"), "new content", &why));
        EXPECT_EQ(why, "untouched");
        EXPECT_EQ(dir.Get(std::string("targets/") + c.target), "new content");
        EXPECT_TRUE(IsLink(Links("a")));
        EXPECT_EQ(fs::read_symlink(Links("a")), linkedTo);
        EXPECT_EQ(EntriesIn(dir.File("links")), 1);
        fs::remove_all(dir.File("links"));
        fs::remove_all(dir.File("targets"));
    }
}

TEST_F(AtomicFileTest, ReplacedTargetKeepsItsPermissions) {
    dir.Put("targets/a", "old");
    chmod(Targets("a").c_str(), 0640);
    fs::create_symlink(Targets("a"), Links("a"));
    ASSERT_TRUE(ReplaceFileAtomically(Links("a"), "new"));
    struct stat st {};
    ASSERT_EQ(stat(Targets("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(EntriesIn(dir.File("targets")), 1);
}

// A save that cannot be done says why and leaves everything as it was.
TEST_F(AtomicFileTest, FailuresSayWhyAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<std::string(const AtomicFileTest&)> make; // the path to save to
        const char* why;
    };
    const Case cases[] = {
        {"read-only file behind a link",
         [](const AtomicFileTest& t) {
             t.dir.Put("targets/a", "old");
             chmod(t.Targets("a").c_str(), 0444);
             fs::create_symlink(t.Targets("a"), t.Links("a"));
             return t.Links("a");
         },
         "the file is read-only"},
        {"link into a folder that does not exist",
         [](const AtomicFileTest& t) {
             fs::create_symlink(t.dir.File("missing/a"), t.Links("a"));
             return t.Links("a");
         },
         "No such file or directory"},
        {"links that lead to each other",
         [](const AtomicFileTest& t) {
             fs::create_symlink(t.Links("b"), t.Links("a"));
             fs::create_symlink(t.Links("a"), t.Links("b"));
             return t.Links("a");
         },
         "Too many levels of symbolic links"},
        {"folder does not exist", [](const AtomicFileTest& t) { return t.dir.File("missing/a"); },
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string path = c.make(*this);
        std::string why;
        EXPECT_FALSE(ReplaceFileAtomically(path, "new", &why));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(!fs::exists(dir.File("targets/a")) || dir.Get("targets/a") == "old");
        EXPECT_FALSE(fs::exists(dir.File("missing")));
        EXPECT_LE(EntriesIn(dir.File("targets")), 1);
        fs::remove_all(dir.File("links"));
        fs::remove_all(dir.File("targets"));
    }
}

TEST_F(AtomicFileTest, WriterSaysWhyAWriteFailed) {
    pid_t pid = fork();
    if (pid == 0) {
        // The file size limit stands for a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{10, 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        TAtomicFileWriter file(dir.File("a"));
        const bool failed = !file.Write(std::string(100, 'x')) && !file.Commit();
        _exit(failed && file.Why() == "File too large" ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(dir.File("a")));
}

// Every file the program writes goes through the link to its target, which then holds what a
// save to a plain file holds.
TEST_F(AtomicFileTest, EverySaverWritesThroughALink) {
    struct Saver {
        const char* name;
        std::function<bool(const std::string& folder)> save; // folder under the program folder
    };
    TPasswords passwords(true);
    passwords.LoadSourcePasswordsText("1-1;2 secret\r\n");
    TDeviceArchive archive;
    TOPVarList columns;
    columns.AddVar("DATETIME", "", "01/02/2003 04.05.06");
    archive.SetTitleVarList(columns);
    archive.AddRecord(columns);
    const Saver savers[] = {
        {"commport.cfg",
         [](const std::string& folder) {
             TComPropertiesDialog settings;
             settings.PortNumber = "/dev/ttyUSB0";
             return settings.SaveSettings(folder + "/commport.cfg");
         }},
        {"zot.pwd",
         [&](const std::string& folder) {
             return passwords.SavePasswordsList(dir.File(folder + "/zot.pwd"));
         }},
        {"choice.ash",
         [&](const std::string& folder) {
             return TArchiveParamSelector::SaveTemplate(dir.File(folder + "/choice.ash"), &columns,
                                                        40, 5, 2);
         }},
        {"a.daf",
         [&](const std::string& folder) {
             return archive.SaveToFile(dir.File(folder + "/a.daf"));
         }},
    };
    fs::create_directory(dir.File("plain"));
    for (const Saver& s : savers) {
        SCOPED_TRACE(s.name);
        dir.Put(std::string("targets/") + s.name, "old");
        fs::create_symlink(Targets(s.name), Links(s.name));
        ASSERT_TRUE(s.save("plain"));
        ASSERT_TRUE(s.save("links"));
        EXPECT_TRUE(IsLink(Links(s.name)));
        EXPECT_EQ(dir.Get(std::string("targets/") + s.name),
                  dir.Get(std::string("plain/") + s.name));
        EXPECT_NE(dir.Get(std::string("targets/") + s.name), "old");
    }
    // The password file reads back under the name it was saved under, the link's.
    TPasswords loaded(true);
    ASSERT_TRUE(loaded.LoadPasswordsList(Links("zot.pwd")));
    bool found = false;
    std::string privilege;
    loaded.GetPrivilegeForPassword("secret", found, privilege);
    EXPECT_TRUE(found);
    EXPECT_EQ(privilege, "1-1;2");
    EXPECT_EQ(EntriesIn(dir.File("links")), 4);
    EXPECT_EQ(EntriesIn(dir.File("targets")), 4);
}

} // namespace
