// zotctl with files that are not what they should be: outputs that are not regular files,
// inputs that would make a reader wait or take a huge file into memory, a settings file named
// with --config that is not whole, and an archive file cut in its last record.

#include "archive/DeviceArchive.h"
#include "serial/ComResourceSetup.h"
#include "platform/PreDefault.h"

#include "CtlRun.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Runs zotctl, which must end within the time a file command takes (a reader that waits for
// the writer of a named pipe fails here instead of hanging the test).
Outcome RunCtlWithin(const Texts& args) {
    CtlProcess process(args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    siginfo_t info{};
    while (std::chrono::steady_clock::now() < deadline) {
        info.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(process.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) ==
                0 &&
            info.si_pid != 0)
            return process.Finish();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {-2, "", "zotctl: did not end within 20 s\n"}; // the process is killed on return
}

mode_t KindOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Inputs that are no regular file, or too large, are refused at once with what they are.
TEST(ZotctlFiles, InputsThatAreNotFilesOrTooLargeAreRefusedAtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::ofstream(dir / "huge").close();
    fs::resize_file(dir / "huge", (uintmax_t{3} << 29) + 1); // 1.5 GiB, sparse: takes no room
    const std::string pipe = dir / "pipe", huge = dir / "huge", out = dir / "zot.pwd";
    const std::string isPipe = ": not a regular file but a named pipe (FIFO)";
    const std::string isHuge = ": larger than 1 MiB, the largest file read";
    struct Case {
        Texts args;
        std::string says;
    };
    const Case cases[] = {
        {{"passwords", "decode", pipe}, "cannot read " + pipe + isPipe},
        {{"passwords", "encode", pipe, out}, "cannot read " + pipe + isPipe},
        {{"passwords", "decode", huge}, "cannot read " + huge + isHuge},
        {{"passwords", "encode", huge, out}, "cannot read " + huge + isHuge},
        {{"convert", pipe, dir / "a.csv"}, "cannot read the archive file " + pipe + isPipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ExpectOneLineFailure(RunCtlWithin(c.args), 2, c.says);
        EXPECT_FALSE(fs::exists(out));
    }
}

// What is not a regular file is never replaced by an output file: one line says what it is.
TEST(ZotctlFiles, OutputsThatAreNotFilesAreRefused) {
    TempDir dir;
    std::ofstream(dir / "a.daf") << "A  B  \r\n1  2  \r\n";
    std::ofstream(dir / "plain.txt") << "1-1 secret\n";
    struct Target {
        const char* name;
        std::function<bool(const std::string&)> make;
        mode_t kind;
        const char* says;
    };
    const Target targets[] = {
        {"pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0666) == 0; }, S_IFIFO,
         "not a regular file but a named pipe (FIFO)"},
        // What /dev/full is (every write fails with a full disk), made here.
        {"full",
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; },
         S_IFCHR, "not a regular file but a character device"},
        {"folder", [](const std::string& p) { return fs::create_directory(p); }, S_IFDIR,
         "not a regular file but a folder"},
    };
    for (const Target& t : targets) {
        for (const char* command : {"convert", "encode"}) {
            SCOPED_TRACE(testing::Message() << t.name << ", " << command);
            const std::string target =
                dir / (std::string(t.name) + (command == std::string("convert") ? ".csv" : ""));
            fs::remove_all(target);
            if (!t.make(target)) {
                ADD_FAILURE() << "this system cannot make the target";
                continue;
            }
            const Texts args = command == std::string("convert")
                                   ? Texts{"convert", dir / "a.daf", target}
                                   : Texts{"passwords", "encode", dir / "plain.txt", target};
            ExpectOneLineFailure(RunCtlWithin(args), 1, "cannot write " + target + ": " + t.says);
            EXPECT_EQ(KindOf(target), t.kind);
        }
    }
}

TEST(ZotctlFiles, ArchiveOutToAPipeIsRefused) {
    SimProcess sim({"--records", "2", "--delay-ms", "0"});
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "a.daf").c_str(), 0666), 0);
    ExpectOneLineFailure(
        RunCtlWithin(
            {"--port", sim.PortName(), "archive", "--columns", "DATETIME", "--out", dir / "a.daf"}),
        1, "cannot write " + dir / "a.daf" + ": not a regular file but a named pipe (FIFO)");
    EXPECT_EQ(KindOf(dir / "a.daf"), static_cast<mode_t>(S_IFIFO));
}

// A file cut in its last record: the whole records are converted, and the exit status and a
// line on standard error say that the file was not whole.
TEST(ZotctlFiles, ConvertOfACutFileWritesTheWholeRecordsAndFails) {
    TempDir dir;
    std::ofstream(dir / "cut.daf", std::ios::binary)
        << "DATETIME  FLOW  \r\n1         1.5   \r\n2         2.25  \r\n3         3.";
    const Outcome o = RunCtlWithin({"convert", dir / "cut.daf", dir / "cut.csv"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "2 records written to " + dir / "cut.csv" + "\n");
    EXPECT_EQ(o.err, "zotctl: " + dir / "cut.daf" +
                         " ends in a cut record (record 3), which was not converted\n");
    EXPECT_EQ(ReadText(dir / "cut.csv"), "DATETIME,FLOW\r\n1,1.5\r\n2,2.25\r\n");
}

// A settings file named with --config must be whole; lone-CR line ends are read as lines.
TEST(ZotctlFiles, ConfigMustNameAWholeSettingsFile) {
    SimProcess sim({"--set", "SERIALN=4242", "--delay-ms", "0"});
    TempDir dir;
    TComPropertiesDialog settings;
    settings.PortNumber = sim.PortName();
    SetPreDefault(dir / "", CurrentDir(), nullptr);
    ASSERT_TRUE(settings.SaveSettings("whole.cfg"));
    const std::string whole = ReadText(dir / "whole.cfg");
    std::string loneCr = whole;
    for (size_t at; (at = loneCr.find("\r\n")) != std::string::npos;)
        loneCr.erase(at + 1, 1);
    std::ofstream(dir / "lone-cr.cfg", std::ios::binary) << loneCr;
    const Outcome o = RunCtlWithin({"--config", dir / "lone-cr.cfg", "read", "common"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Lines(o.out)[1], "SERIALN=4242");

    struct Case {
        const char* file;
        std::string bytes;
        std::string says;
    };
    const Case cases[] = {
        {"empty.cfg", "", "the file is empty (a settings file has nine lines, one per key)"},
        {"cut.cfg", whole.substr(0, whole.find("DTRControl")),
         "it lacks DTRControl, RTSControl, WriteTimeOutMultiplier, WriteTimeOutConstant (a "
         "settings file has nine lines, one per key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
        ExpectOneLineFailure(RunCtlWithin({"--config", dir / c.file, "read", "common"}), 2,
                             "cannot read the port settings from " + dir / c.file + ": " + c.says);
    }
}

} // namespace
