// Program folders, version record and the settings file on Windows.
#include "platform/AtomicFile.h"
#include "serial/ComResourceSetup.h"
#include "platform/PreDefault.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// GetModuleFileNameA with a null module gives the running program's full path; n is its length, so
// the string stops there.
std::string ModulePath() {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n);
}

// A fresh folder standing for the program folder (and the working folder) of a test.
class ScratchFolder {
public:
    // The process id and a counter keep each folder's name apart from those of other test runs and
    // of other folders in this run.
    ScratchFolder() {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        Path = std::string(base) + "zot-win-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(counter_++);
        std::filesystem::create_directories(Path);
        SetPreDefault(Path + "\\", Path + "\\", nullptr);
    }
    // Read-only attributes are cleared first so remove_all can delete those files; the error_code
    // keeps a failed removal from throwing in a destructor.
    ~ScratchFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return Path + "\\" + name; }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Counting entries shows whether a save left a temporary file behind.
    long Files() const {
        return std::distance(std::filesystem::directory_iterator(Path),
                             std::filesystem::directory_iterator());
    }
    std::string Path;

private:
    static inline int counter_ = 0;
};

TEST(PreDefaultWin32, FoldersOfTheRunningProgram) {
    ScratchFolder work;
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    // InitPreDefault must run with the scratch folder as working folder; the old one is put back
    // at once so later tests see it.
    ASSERT_TRUE(SetCurrentDirectoryA(work.Path.c_str()));
    InitPreDefault();
    SetCurrentDirectoryA(previous);
    std::string exe = ModulePath();
    // The program folder is the executable's folder with a trailing backslash.
    EXPECT_EQ(ProgramDir(), exe.substr(0, exe.rfind('\\')) + "\\");
    EXPECT_EQ(CurrentDir(), work.Path + "\\");
}

TEST(PreDefaultWin32, VersionRecordOfTheSystem) {
    TPlatformInfo info;
    EXPECT_EQ(info.PlatformKind, kPlatformKindNT);
    EXPECT_GE(info.MajorVersion, 5u);
    // rfind from position 0 returns 0 only when the description starts with the expected text.
    EXPECT_EQ(info.Description.rfind("Microsoft(R) Windows NT  Version " +
                                         std::to_string(info.MajorVersion) + "." +
                                         std::to_string(info.MinorVersion) + " Build ",
                                     0),
              0u)
        << info.Description;
}

const char kFile[] = "commport.cfg";

TEST(SettingsFileWin32, SaveReplacesTheFileAndKeepsItsAttributes) {
    ScratchFolder dir;
    dir.Put(kFile, "old");
    ASSERT_TRUE(SetFileAttributesA(dir.File(kFile).c_str(), FILE_ATTRIBUTE_HIDDEN));
    TComPropertiesDialog saved;
    saved.PortNumber = "COM12";
    ASSERT_TRUE(saved.SaveSettings(kFile));
    // The first 19 bytes cover the first setting, its CR LF and the first letter of the next one,
    // so lines end in CR LF.
    EXPECT_EQ(dir.Get(kFile).substr(0, 19), "PortNumber=COM12\r\nT");
    EXPECT_TRUE(GetFileAttributesA(dir.File(kFile).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // One entry left means the save replaced the file rather than leaving a second copy beside it.
    EXPECT_EQ(dir.Files(), 1);
    TComPropertiesDialog loaded;
    ASSERT_TRUE(loaded.LoadSettings(kFile));
    // Every setting read back must equal what was saved.
    EXPECT_EQ(loaded.GetSnapshot(), saved.GetSnapshot());
}

TEST(SettingsFileWin32, FailedSaveGivesFalseAndKeepsTheOldFile) {
    const std::string old = "PortNumber=COM4\r\n";
    const struct {
        const char* what;
        const char* name;
        DWORD attributes; // of the old file
    } cases[] = {
        {"file read-only", kFile, FILE_ATTRIBUTE_READONLY},
        {"folder does not exist", "missing\\commport.cfg", FILE_ATTRIBUTE_NORMAL},
        {"name is not valid", "bad|name?.cfg", FILE_ATTRIBUTE_NORMAL},
    };
    // Each case gets a fresh folder with the old file, so a failure in one cannot spill into the
    // next.
    for (const auto& c : cases) {
        ScratchFolder dir;
        dir.Put(kFile, old);
        SetFileAttributesA(dir.File(kFile).c_str(), c.attributes);
        TComPropertiesDialog d;
        EXPECT_FALSE(d.SaveSettings(c.name)) << c.what;
        // Whatever name the save aimed at, the old file must be unchanged and alone.
        EXPECT_EQ(dir.Get(kFile), old) << c.what;
        EXPECT_EQ(dir.Files(), 1) << c.what << ": a temporary file was left";
    }
}

// A name that is a folder is not replaced: the save fails and says so.
TEST(SettingsFileWin32, SaveToAFolderIsRefused) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir.File(kFile));
    std::string why;
    EXPECT_FALSE(ReplaceFileAtomically(dir.File(kFile), "PortNumber=COM4\r\n", &why));
    EXPECT_EQ(why, "not a regular file but a folder");
    // The folder must survive the refused replacement untouched.
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(kFile)));
    EXPECT_EQ(dir.Files(), 1);
}

} // namespace
