/*
 * Pins down how TComPropertiesDialog loads, saves and snapshots its nine port settings, kept in a
 * text file of Key=Value lines. Each test runs inside a ScratchProgramDir, so bare file names
 * resolve into that folder. Put writes raw bytes, LoadSettings parses them, and GetSnapshot gives
 * the nine values as text for comparison. A new object starts with DTR and RTS control set to
 * "Disable", while every failed load sets all nine values to defaults that use "HandShake"
 * instead. A save must write the exact nine-line form and leave the old file untouched when it
 * fails.
 */
#include "SerialTestSupport.h"
#include "serial/ComResourceSetup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <functional>

namespace {

const char kFile[] = "commport.cfg";

// Values a newly built dialog holds. A load of an empty file succeeds and leaves them unchanged.
const TComSnapshot kCreationValues = {
    "COM1",    "9600 baud", "1 bit", "None", "Approximately 0.25 second",
    "Disable", "Disable",   "0",     "0"};
// Values every failed load sets, whatever the object held before. They differ from kCreationValues
// only in the two control fields.
const TComSnapshot kFailedLoadValues = {
    "COM1",      "9600 baud", "1 bit", "None", "Approximately 0.25 second",
    "HandShake", "HandShake", "0",     "0"};

// Exact bytes SaveSettings writes after a failed load: nine keys in fixed order, each line ending
// in CR LF.
const char kDefaultsFile[] = "PortNumber=COM1\r\n"
                             "TransferRate=9600 baud\r\n"
                             "StopBits=1 bit\r\n"
                             "Paritet=None\r\n"
                             "LatencyPeriod=Approximately 0.25 second\r\n"
                             "DTRControl=HandShake\r\n"
                             "RTSControl=HandShake\r\n"
                             "WriteTimeOutMultiplier=0\r\n"
                             "WriteTimeOutConstant=0\r\n";

// A settings file of nine good lines, each key with the value given.
std::string NineLines(const TComSnapshot& v, const char* end = "\r\n") {
    // This key order is both the order a save writes and the order of the snapshot's nine entries.
    const char* keys[] = {"PortNumber", "TransferRate",           "StopBits",
                          "Paritet",    "LatencyPeriod",          "DTRControl",
                          "RTSControl", "WriteTimeOutMultiplier", "WriteTimeOutConstant"};
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += std::string(keys[i]) + "=" + v[i] + end;
    return text;
}

const TComSnapshot kEdited = {"/dev/ttyUSB0", "19200 baud", "2 bit", "Even", "50 millisecond",
                              "Enable",       "Disable",    "-7",    "250"};

TEST(SettingsFile, CreationValues) {
    TComPropertiesDialog dialog;
    EXPECT_EQ(dialog.GetSnapshot(), kCreationValues);
}

// A missing file fails the load and resets the values to kFailedLoadValues. Saving those values
// must reproduce kDefaultsFile byte for byte.
TEST(SettingsFile, FailedLoadDefaultsAreWrittenByteExact) {
    ScratchProgramDir dir;
    TComPropertiesDialog dialog;
    EXPECT_FALSE(dialog.LoadSettings("no-such-file.cfg"));
    EXPECT_EQ(dialog.GetSnapshot(), kFailedLoadValues);
    ASSERT_TRUE(dialog.SaveSettings(kFile));
    EXPECT_EQ(dir.Get(kFile), kDefaultsFile);
}

struct LoadCase {
    const char* what;
    std::string bytes;
    bool ok;
    TComSnapshot expected;
};

std::string Huge() {
    // One 10 MiB line, which the load is expected to refuse.
    return "PortNumber=" + std::string(10 * 1024 * 1024, 'x') + "\r\n";
}

std::vector<LoadCase> LoadCases() {
    const std::string cp1251Name = "\xCA\xEE\xEC\xEF\xEE\xF0\xF2"; // "Компорт" in cp1251
    // Value rules: keys match exactly and case-sensitively, so "PortNumber " and "portnumber" are
    // skipped, like lines without = or with an empty key. Text values keep their blanks and bytes,
    // and a final line without a line end still counts. Integer fields accept leading blanks and
    // the $ hex form ($10 gives 16). They fail on empty text, letters or 2147483648, one past the
    // largest 32-bit int.
    return {
        {"nine lines", NineLines(kEdited), true, kEdited},
        {"LF line ends", NineLines(kEdited, "\n"), true, kEdited},
        {"three lines on a fresh object",
         "PortNumber=COM3\r\nTransferRate=1200 baud\r\nStopBits=2 bit\r\n",
         true,
         {"COM3", "1200 baud", "2 bit", "None", "Approximately 0.25 second", "Disable", "Disable",
          "0", "0"}},
        {"blanks around =",
         "PortNumber = COM2\r\nParitet=Odd\r\n",
         true,
         {"COM1", "9600 baud", "1 bit", "Odd", "Approximately 0.25 second", "Disable", "Disable",
          "0", "0"}},
        {"bad integer on line nine",
         NineLines({"COM2", "1200 baud", "2 bit", "Odd", "50 millisecond", "Enable", "Enable", "3",
                    "abc"}),
         false, kFailedLoadValues},
        {"integer out of range", "WriteTimeOutMultiplier=2147483648\r\n", false, kFailedLoadValues},
        {"empty integer", "WriteTimeOutConstant=\r\n", false, kFailedLoadValues},
        {"integer forms",
         "WriteTimeOutMultiplier= -5\r\nWriteTimeOutConstant=$10\r\n",
         true,
         {"COM1", "9600 baud", "1 bit", "None", "Approximately 0.25 second", "Disable", "Disable",
          "-5", "16"}},
        {"tenth line not read", NineLines(kEdited) + "PortNumber=COM9\r\n", true, kEdited},
        {"tenth line not checked", NineLines(kEdited) + std::string("\0\1\2", 3), true, kEdited},
        {"key on lines 2 and 9 takes line 9",
         "PortNumber=COM2\r\nTransferRate=1200 baud\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
         "TransferRate=4800 baud\r\n",
         true,
         {"COM2", "4800 baud", "1 bit", "None", "Approximately 0.25 second", "Disable", "Disable",
          "0", "0"}},
        {"lone CR ends a line, = inside a value, no = at all, unknown and lower-case keys",
         "PortNumber=CO\rM3=x\r\nno equals sign\r\n=COM7\r\nportnumber=COM8\r\nStopBits=1,5 bit",
         true,
         {"CO", "9600 baud", "1,5 bit", "None", "Approximately 0.25 second", "Disable", "Disable",
          "0", "0"}},
        {"line ends converted twice (CR CR LF)",
         "PortNumber=COM2\r\r\nTransferRate=4800 baud\r\r\nStopBits=2 bit\r\r\n",
         true,
         {"COM2", "4800 baud", "2 bit", "None", "Approximately 0.25 second", "Disable", "Disable",
          "0", "0"}},
        {"lone CR line ends throughout, the tenth line not read",
         "PortNumber=COM2\rTransferRate=4800 baud\r\r\r\r\r\r\r\rPortNumber=COM4\r",
         true,
         {"COM2", "4800 baud", "1 bit", "None", "Approximately 0.25 second", "Disable", "Disable",
          "0", "0"}},
        {"texts kept verbatim, also not offered and cp1251",
         "PortNumber=" + cp1251Name + "\r\nTransferRate=4800\r\nLatencyPeriod= 7 s \r\n",
         true,
         {cp1251Name, "4800", "1 bit", "None", " 7 s ", "Disable", "Disable", "0", "0"}},
        {"empty file", "", true, kCreationValues},
        {"binary file", std::string("PortNumber=COM2\r\n\0\x01\xFE\xFF", 21), false,
         kFailedLoadValues},
        {"huge line", Huge(), false, kFailedLoadValues},
    };
}

// A fresh dialog for each case, so each expectation starts from the creation values. The same file
// is rewritten every round.
TEST(SettingsFile, LoadCases) {
    ScratchProgramDir dir;
    for (const LoadCase& c : LoadCases()) {
        dir.Put(kFile, c.bytes);
        TComPropertiesDialog dialog;
        EXPECT_EQ(dialog.LoadSettings(kFile), c.ok) << c.what;
        EXPECT_EQ(dialog.GetSnapshot(), c.expected) << c.what;
    }
}

TEST(SettingsFile, FailedLoadOverwritesEarlierValues) {
    ScratchProgramDir dir;
    TComPropertiesDialog dialog;
    dialog.RestoreSnapshot(kEdited);
    // A folder with a settings file's name must fail to load just as a missing file does.
    std::filesystem::create_directory(dir.File("folder.cfg"));
    for (const char* name : {"missing.cfg", "folder.cfg"}) {
        // The edited values are restored each round, so the check shows the failed load overwrote
        // them.
        dialog.RestoreSnapshot(kEdited);
        EXPECT_FALSE(dialog.LoadSettings(name)) << name;
        EXPECT_EQ(dialog.GetSnapshot(), kFailedLoadValues) << name;
    }
}

TEST(SettingsFile, SaveThenLoadRoundTrip) {
    ScratchProgramDir dir;
    TComPropertiesDialog saved;
    // Both 32-bit limits and non-ASCII bytes in the port name, to show that save then load loses
    // nothing.
    saved.RestoreSnapshot({"\xCF\xEE\xF0\xF2 1", "250000 baud", "1.5 bit", "Space",
                           "Approximately 20 seconds", "HandShake", "Enable", "-2147483648",
                           "2147483647"});
    ASSERT_TRUE(saved.SaveSettings(kFile));
    // The file must equal NineLines of the snapshot: every value written verbatim, in key order,
    // with CR LF.
    EXPECT_EQ(dir.Get(kFile), NineLines(saved.GetSnapshot()));
    TComPropertiesDialog loaded;
    EXPECT_TRUE(loaded.LoadSettings(kFile));
    EXPECT_EQ(loaded.GetSnapshot(), saved.GetSnapshot());
}

long FilesIn(const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator());
}

// The save must replace the contents yet keep the file's 0640 mode. A count of one entry shows no
// temporary file stays beside it.
TEST(SettingsFile, SaveKeepsPermissionsAndLeavesNoTemporaryFile) {
    ScratchProgramDir dir;
    dir.Put(kFile, "old");
    chmod(dir.File(kFile).c_str(), 0640);
    TComPropertiesDialog dialog;
    ASSERT_TRUE(dialog.SaveSettings(kFile));
    struct stat st {};
    ASSERT_EQ(stat(dir.File(kFile).c_str(), &st), 0);
    // Masking with 07777 keeps the permission and special bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(dir.Path), 1);
}

// Runs f in a child process and gives its boolean result; the child may change its limits or
// identity without touching the test process.
bool InChild(const std::function<bool()>& f) {
    pid_t pid = fork();
    // _exit ends the child without running exit handlers or flushing stdio buffers inherited from
    // the test process.
    if (pid == 0) _exit(f() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal counts as a failed save and is reported separately.
    if (!WIFEXITED(status)) ADD_FAILURE() << "child did not exit normally";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct SaveFailure {
    const char* what;
    std::function<bool(ScratchProgramDir&)> save; // sets up and saves; the save's result
};

TEST(SettingsFile, FailedSaveGivesFalseAndKeepsTheOldFile) {
    const std::string old = "PortNumber=COM4\r\n";
    const SaveFailure cases[] = {
        {"folder does not exist",
         [](ScratchProgramDir&) {
             TComPropertiesDialog d;
             return d.SaveSettings("missing/" + std::string(kFile));
         }},
        {"folder is a file",
         [](ScratchProgramDir& dir) {
             dir.Put("plain", "x");
             TComPropertiesDialog d;
             return d.SaveSettings("plain/" + std::string(kFile));
         }},
        {"neither the program folder nor the user's configuration folder writable",
         [](ScratchProgramDir& dir) {
             // The folder is made read-only and XDG_CONFIG_HOME points inside it, so neither the
             // program folder nor the user's configuration folder can take the file.
             chmod(dir.Path.c_str(), 0555);
             return InChild([&dir] {
                 // Root writes anywhere; an ordinary user is refused.
                 if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return true;
                 setenv("XDG_CONFIG_HOME", (dir.Path + "/config").c_str(), 1);
                 TComPropertiesDialog d;
                 return d.SaveSettings(kFile);
             });
         }},
        {"file read-only",
         [](ScratchProgramDir& dir) {
             // The folder stays writable and only the file itself is read-only. The save must
             // still fail and leave the file as it was.
             chmod(dir.File(kFile).c_str(), 0444);
             TComPropertiesDialog d;
             return d.SaveSettings(kFile);
         }},
        {"disk full (file size limit)",
         [](ScratchProgramDir&) {
             return InChild([] {
                 // Without ignoring SIGXFSZ, passing the size limit would kill the child instead
                 // of making the write fail. The 40-byte limit is smaller than any nine-line file.
                 signal(SIGXFSZ, SIG_IGN);
                 rlimit limit{40, 40};
                 if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return true;
                 TComPropertiesDialog d;
                 return d.SaveSettings(kFile);
             });
         }},
    };
    for (const SaveFailure& c : cases) {
        ScratchProgramDir dir;
        // mkdtemp creates the folder with mode 0700. Widening it to 0755 lets a child running
        // under another user id enter it.
        chmod(dir.Path.c_str(), 0755);
        dir.Put(kFile, old);
        EXPECT_FALSE(c.save(dir)) << c.what;
        EXPECT_EQ(dir.Get(kFile), old) << c.what;
        // Removes the second case's "plain" file, so the count below covers only the settings file
        // and any leftover.
        std::filesystem::remove(dir.File("plain"));
        EXPECT_EQ(FilesIn(dir.Path), 1) << c.what << ": a temporary file was left";
    }
}

TEST(SettingsFile, SnapshotAndRestore) {
    TComPropertiesDialog dialog;
    dialog.RestoreSnapshot(kEdited);
    EXPECT_EQ(dialog.GetSnapshot(), kEdited);
    // RestoreSnapshot also sets the integer fields, which are checked here as numbers.
    EXPECT_EQ(dialog.WriteTimeOutMultiplier, -7);
    EXPECT_EQ(dialog.WriteTimeOutConstant, 250);
    // All-empty texts give kFailedLoadValues, so each empty entry falls back to that default, and
    // empty integer text becomes 0.
    dialog.RestoreSnapshot({"", "", "", "", "", "", "", "", ""});
    EXPECT_EQ(dialog.GetSnapshot(), kFailedLoadValues);
}

} // namespace
