// zotctl end to end: the program run as a child process against the simulated unit.

#include "archive/DeviceArchive.h"
#include "text/Cp1251.h"
#include "serial/ComResourceSetup.h"
#include "platform/PreDefault.h"
#include "serial/SerialPort.h"
#include "serial/SerialPorts.h"

#include "CtlRun.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <regex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only a lowercase ".csv" counts here; the tests use it to choose between checking CSV text and
// loading the file as an archive.
bool IsCsv(const std::string& name) {
    return name.ends_with(".csv");
}

// Start must run before Ctl, because Ctl dereferences sim. Calling Start again replaces the
// earlier simulator, and every simulator is told to reply with no delay.
class ZotctlOnSim : public ::testing::Test {
protected:
    void Start(Texts args) {
        args.insert(args.end(), {"--delay-ms", "0"});
        sim = std::make_unique<SimProcess>(args);
    }
    // The port option goes in front, so it comes before the command and the command's own
    // arguments.
    Outcome Ctl(Texts args) {
        args.insert(args.begin(), {"--port", sim->PortName()});
        return RunCtl(args);
    }
    std::unique_ptr<SimProcess> sim;
};

TEST_F(ZotctlOnSim, ReadsTheGeneralGroup) {
    Start({"--set", "SERIALN=100777", "--set", "FLOW=12.50"});
    const Outcome o = Ctl({"read", "common"});
    ASSERT_EQ(o.status, 0) << o.err;
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 9u) << o.out;
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"(DATETIME=\d\d/\d\d/\d{4} \d\d\.\d\d\.\d\d)")))
        << lines[0];
    EXPECT_EQ(lines[1], "SERIALN=100777");
    EXPECT_EQ(lines[5], "FLOW=12.50");
    EXPECT_EQ(o.err, "");
}

TEST_F(ZotctlOnSim, PrintsTheFormatsAsked) {
    Start({"--set", "NETADDRESS=3", "--set", "NETBAUDRATE=19200", "--set", "ETHERNET=1", "--set",
           "DURATIONTIME=60", "--sensors", "2", "--set", "S001_VALUE=1.5", "--set", "S001_STATUS=0",
           "--set", "S002_VALUE=2,5", "--set", "S002_STATUS=4"});
    struct Case {
        Texts args;
        std::string out;
    };
    // S002_VALUE is "2,5": the CSV form quotes it because of its comma, and the NAME=VALUE form
    // prints it as it is.
    const Case cases[] = {
        {{"read", "net"}, "NETADDRESS=3\nNETBAUDRATE=19200\nETHERNET=1\nDURATIONTIME=60\n"},
        {{"read", "net", "--format", "csv"},
         "NAME,VALUE\nNETADDRESS,3\nNETBAUDRATE,19200\nETHERNET,1\nDURATIONTIME,60\n"},
        {{"read", "net", "--format=json"},
         "{\"NETADDRESS\": \"3\", \"NETBAUDRATE\": \"19200\", \"ETHERNET\": \"1\", "
         "\"DURATIONTIME\": \"60\"}\n"},
        {{"read", "data", "--format", "csv"}, "SENSOR,VALUE,STATUS\n1,1.5,0\n2,\"2,5\",4\n"},
        {{"read", "data"}, "S001_VALUE=1.5\nS001_STATUS=0\nS002_VALUE=2,5\nS002_STATUS=4\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = Ctl(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.out);
    }
}

TEST_F(ZotctlOnSim, ArchiveInfoGivesColumnsWithCaptions) {
    Start({"--sensors", "1", "--records", "7"});
    const Outcome o = Ctl({"read", "archive-info"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "NUMOFRECORDS=7\nNUMOFSENSORS=1\n"
                     "DATETIME=Дата и время измерения\nSTATUS=Статус ЗОТ\nFLOW=Поток\n"
                     "RATE=Скорость потока\nS001_VALUE=Датчик N 001 - Значение\n"
                     "S001_STATUS=Датчик N 001 - Статус\n"
                     "S001_KOEFFICIENT=Датчик N 001 - Коэффициент\n");
}

// Only the named variables are sent; the others keep the unit's values.
TEST_F(ZotctlOnSim, WriteSendsOnlyTheNamedVariables) {
    Start({"--set", "NETBAUDRATE=19200"});
    const Outcome before = Ctl({"read", "net"});
    ASSERT_EQ(before.status, 0) << before.err;
    // The name given in lowercase is sent and printed in uppercase. The verbose trace holds just
    // two request and reply pairs, so NETBAUDRATE and ETHERNET were never sent.
    const Outcome write = Ctl({"--verbose", "write", "net", "NETADDRESS=7", "durationtime=30"});
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.out, "NETADDRESS=7\nDURATIONTIME=30\n");
    EXPECT_EQ(Lines(write.err), (Texts{"-> NETADDRESS=7;", "<- NETADDRESS=7;",
                                       "-> DURATIONTIME=30;", "<- DURATIONTIME=30;"}));
    Texts expected = Lines(before.out);
    expected[0] = "NETADDRESS=7";
    expected[3] = "DURATIONTIME=30";
    EXPECT_EQ(Lines(Ctl({"read", "net"}).out), expected);
}

TEST_F(ZotctlOnSim, SyncClockSetsTheUnitsClock) {
    Start({});
    // The clock is first set to a year far in the past, so a reading without "2001" shows that
    // sync-clock wrote a new time.
    ASSERT_EQ(Ctl({"write", "common", "DATETIME=05/11/2001 13.07.09"}).status, 0);
    const Outcome o = Ctl({"--verbose", "sync-clock"});
    ASSERT_EQ(o.status, 0) << o.err;
    const Texts sent = Lines(o.err);
    ASSERT_EQ(sent.size(), 2u) << o.err; // the clock alone: one request, one reply
    EXPECT_EQ(sent[0].rfind("-> DATETIME=", 0), 0u) << sent[0];
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"(DATETIME=\d\d/\d\d/\d{4} \d\d\.\d\d\.\d\d)")));
    EXPECT_EQ(lines[0].find("2001"), std::string::npos) << lines[0];
}

TEST_F(ZotctlOnSim, ArchiveToDafAndToCsv) {
    Start({"--sensors", "1", "--records", "10"});
    TempDir dir;
    const Texts range = {
        "archive", "--step", "3", "--from", "2", "--to", "8", "--columns", "DATETIME,s001_value"};
    Texts toDaf = range, toCsv = range;
    toDaf.insert(toDaf.end(), {"--out", dir / "a.daf"});
    // The uppercase ".CSV" suffix still selects CSV output, as the rows read back from this file
    // show.
    toCsv.insert(toCsv.end(), {"--out", dir / "a.CSV"});

    const Outcome daf = Ctl(toDaf);
    ASSERT_EQ(daf.status, 0) << daf.err;
    EXPECT_EQ(daf.out, "3 records of 2 columns written to " + dir / "a.daf" + "\n");
    TDeviceArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(dir / "a.daf"));
    ASSERT_EQ(archive.Count(), 3);
    Texts captions;
    // ReferenceVarList holds the column captions in CP1251, which are converted to UTF-8 for the
    // comparison; TitleVarList holds the variable names.
    for (const TOPVarListItem& item : archive.ReferenceVarList()->Items())
        captions.push_back(Cp1251ToUtf8(item.Name));
    EXPECT_EQ(captions, (Texts{"Дата и время измерения", "Датчик N 001 - Значение"}));
    EXPECT_EQ(archive.Name(0, 1), "S001_VALUE");
    for (int32_t r = 0; r < 3; ++r)
        EXPECT_TRUE(std::regex_match(std::string(archive.Value(r, 0)),
                                     std::regex(R"(\d\d/\d\d/\d{4} \d\d\.\d\d\.\d\d)")));

    const Outcome csv = Ctl(toCsv);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const Texts rows = Lines(ReadText(dir / "a.CSV"));
    ASSERT_EQ(rows.size(), 4u);
    // Each row keeps a trailing "\r" because the file's lines end in CR LF and Lines splits only
    // at "\n".
    EXPECT_EQ(rows[0], "DATETIME,S001_VALUE\r");
    for (int32_t r = 0; r < 3; ++r)
        EXPECT_EQ(rows[r + 1],
                  std::string(archive.Value(r, 0)) + "," + std::string(archive.Value(r, 1)) + "\r");

    // The converted file is the same CSV.
    const Outcome converted = RunCtl({"convert", dir / "a.daf", dir / "b.csv"});
    // convert has to reproduce, byte for byte, the CSV that archive wrote directly.
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(ReadText(dir / "b.csv"), ReadText(dir / "a.CSV"));
}

// A unit with no records: no record is asked for, and the file holds the columns alone.
TEST_F(ZotctlOnSim, EmptyArchiveGivesAFileOfTheColumnsAlone) {
    Start({"--sensors", "1", "--records", "0"});
    TempDir dir;
    struct Case {
        Texts range;
        std::string file;
    };
    // The cases cover the whole archive, an explicit range past the zero records, and CSV output;
    // each must report 0 records and write no error.
    const Case cases[] = {
        {{}, "e.daf"},
        {{"--from", "3", "--to", "7"}, "r.daf"},
        {{}, "e.csv"},
    };
    for (const Case& c : cases) {
        Texts args = {"archive", "--columns", "DATETIME,FLOW", "--out", dir / c.file};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const Outcome o = Ctl(args);
        ASSERT_EQ(o.status, 0) << c.file << o.err;
        EXPECT_EQ(o.out, "0 records of 2 columns written to " + dir / c.file + "\n");
        EXPECT_EQ(o.err, "");
        if (IsCsv(c.file)) {
            EXPECT_EQ(ReadText(dir / c.file), "DATETIME,FLOW\r\n");
            continue;
        }
        TDeviceArchive archive;
        ASSERT_TRUE(archive.LoadFromFile(dir / c.file)) << c.file;
        EXPECT_EQ(archive.Count(), 0) << c.file;
        Texts columns;
        for (const TOPVarListItem& item : archive.TitleVarList()->Items())
            columns.push_back(item.Name);
        EXPECT_EQ(columns, (Texts{"DATETIME", "FLOW"})) << c.file;
        EXPECT_EQ(archive.ReferenceVarList()->Count(), 2) << c.file;
    }
    // The simulator's log must hold no "A0", which this test takes as the sign that no record
    // request was made.
    EXPECT_EQ(sim->Log().find("A0"), std::string::npos) << sim->Log();
}

// A port another program holds is refused with its holder named; once let go it opens.
TEST_F(ZotctlOnSim, BusyPortNamesTheProgramHoldingIt) {
    Start({});
    std::string self;
    // /proc/self/comm gives this test process's own name, which zotctl must report as the holder,
    // together with getpid().
    std::getline(std::ifstream("/proc/self/comm"), self);
    // The test opens the port itself, so zotctl finds it held by this process; the reset below
    // closes it again.
    auto held = TSerialPort::Open(sim->PortName());
    ASSERT_NE(held, nullptr);
    ExpectOneLineFailure(Ctl({"read", "net"}), 1,
                         "cannot open the port " + sim->PortName() +
                             ": port busy: " + sim->PortName() + " is held by " + self + " (pid " +
                             std::to_string(getpid()) + ")\n");
    held.reset();
    const Outcome o = Ctl({"read", "net"});
    EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(ZotctlOnSim, ArchiveWithoutColumnsReadsEveryColumn) {
    Start({"--sensors", "2", "--records", "3"});
    TempDir dir;
    const Outcome o = Ctl({"archive", "--out", dir / "all.daf"});
    ASSERT_EQ(o.status, 0) << o.err;
    TDeviceArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(dir / "all.daf"));
    EXPECT_EQ(archive.Count(), 3);
    EXPECT_EQ(archive.TitleVarList()->Count(), 10);
    EXPECT_EQ(archive.ReferenceVarList()->Count(), 10);
}

TEST_F(ZotctlOnSim, UnitThatDoesNotAnswer) {
    Start({"--fault", "no-reply"});
    // Only the start of the message is matched, because the port name follows "on ".
    ExpectOneLineFailure(Ctl({"read", "common"}), 1, "no valid answer from unit 1 on ");
    TempDir dir;
    ExpectOneLineFailure(Ctl({"archive", "--out", dir / "a.daf"}), 1, "no valid answer");
    // When no record was read, no output file is left behind, unlike the partial case further
    // down.
    EXPECT_FALSE(fs::exists(dir / "a.daf"));
}

// A count answer that is not a decimal count is named with the text the unit sent.
TEST_F(ZotctlOnSim, CountThatIsNotADecimalCountIsNamed) {
    // Each bad count starts a fresh simulator, where both counts are given the same text.
    for (const char* count : {"0x3", "abc"}) {
        SCOPED_TRACE(count);
        Start({"--set", std::string("NUMOFSENSORS=") + count, "--set",
               std::string("NUMOFRECORDS=") + count});
        const std::string says = std::string(" is not a decimal count: '") + count + "'";
        // Each of these groups needs NUMOFSENSORS first, and archive-info needs NUMOFRECORDS, so
        // each read fails on the count with the unit's text quoted.
        for (const char* group : {"sensors", "coefs", "data"})
            ExpectOneLineFailure(Ctl({"read", group}), 1, "NUMOFSENSORS from unit 1 on " +
                                                              sim->PortName() + says);
        ExpectOneLineFailure(Ctl({"read", "archive-info"}), 1, "NUMOFRECORDS from unit 1 on " +
                                                                   sim->PortName() + says);
    }
}

TEST_F(ZotctlOnSim, OtherUnitNumberGetsNoAnswer) {
    Start({});
    ExpectOneLineFailure(Ctl({"--unit", "5", "read", "net"}), 1, "unit 5 on ");
}

// The records read before the unit stopped answering go to --out, named as partial.
TEST_F(ZotctlOnSim, ArchiveThatStopsPartWayWritesTheRecordsReadSoFar) {
    for (const char* name : {"a.daf", "a.csv"}) {
        SCOPED_TRACE(name);
        // NUMOFRECORDS, NUMOFSENSORS and two records of one column are answered.
        Start({"--records", "10", "--fault", "no-reply", "--after", "4"});
        TempDir dir;
        const Outcome o = Ctl({"archive", "--columns", "DATETIME", "--out", dir / name});
        ExpectOneLineFailure(o, 1,
                             " after 2 of 10 archive records; the partial archive of 2 records "
                             "was written to " +
                                 dir / name);
        const Texts lines = Lines(ReadText(dir / name));
        // The partial CSV has its header and the two records that were read, one hour apart; the
        // DAF form holds the same two records.
        if (IsCsv(name)) {
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[0], "DATETIME\r");
            EXPECT_EQ(lines[1], "01/01/2026 00.00.00\r");
            EXPECT_EQ(lines[2], "01/01/2026 01.00.00\r");
        } else {
            TDeviceArchive archive;
            ASSERT_TRUE(archive.LoadFromFile(dir / name));
            ASSERT_EQ(archive.Count(), 2);
            EXPECT_EQ(archive.Value(1, 0), "01/01/2026 01.00.00");
        }
    }
}

// The "missing" directory never exists, so opening the output fails with the system's text. In the
// second case the report of the partial read comes before the write error.
TEST_F(ZotctlOnSim, ArchiveFileThatCannotBeWrittenSaysWhy) {
    struct Case {
        Texts sim;
        std::string says;
    };
    const Case cases[] = {
        {{"--records", "3"}, "cannot write "},
        {{"--records", "10", "--fault", "no-reply", "--after", "4"},
         "after 2 of 10 archive records; cannot write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Start(c.sim);
        TempDir dir;
        const std::string out = dir / "missing/a.daf";
        ExpectOneLineFailure(Ctl({"archive", "--columns", "DATETIME", "--out", out}), 1,
                             c.says + out + ": No such file or directory");
    }
}

// Writing through a symbolic link keeps the link in place and replaces the contents of the file it
// points to, which then loads as a three-record archive.
TEST_F(ZotctlOnSim, ArchiveOutThroughALinkReplacesWhatItLeadsTo) {
    Start({"--records", "3"});
    TempDir dir;
    std::ofstream(dir / "kept.daf") << "old";
    fs::create_symlink(dir / "kept.daf", dir / "link.daf");
    const Outcome o = Ctl({"archive", "--columns", "DATETIME", "--out", dir / "link.daf"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.daf"));
    TDeviceArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(dir / "kept.daf"));
    EXPECT_EQ(archive.Count(), 3);
}

TEST_F(ZotctlOnSim, VerbosePrintsTheTerminalLines) {
    Start({"--set", "ETHERNET=1"});
    const Outcome o = Ctl({"--verbose", "read", "net"});
    ASSERT_EQ(o.status, 0);
    const Texts lines = Lines(o.err);
    ASSERT_EQ(lines.size(), 8u) << o.err;
    EXPECT_EQ(lines[4], "-> ETHERNET=??;");
    EXPECT_EQ(lines[5], "<- ETHERNET=1;");
}

TEST_F(ZotctlOnSim, ProgressOnATerminal) {
    Start({"--records", "4"});
    TempDir dir;
    // The second argument runs zotctl on a terminal, which turns the progress line on.
    const Outcome o = RunCtl(
        {"--port", sim->PortName(), "archive", "--columns", "DATETIME", "--out", dir / "a.daf"},
        true);
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* step : {"\rreading: 33%", "\rreading: 66%", "\rreading: 100%"})
        EXPECT_NE(o.err.find(step), std::string::npos) << step;
    EXPECT_EQ(o.err.substr(o.err.size() - 4), "\r\033[K"); // the line is cleared at the end
    EXPECT_EQ(RunCtl({"--port", sim->PortName(), "archive", "--columns", "DATETIME", "--out",
                      dir / "b.daf"})
                  .err,
              ""); // not a terminal: no progress
}

TEST_F(ZotctlOnSim, SettingsFromAConfigFile) {
    Start({"--set", "SERIALN=4242"});
    TempDir dir;
    TComPropertiesDialog settings;
    settings.PortNumber = sim->PortName();
    settings.LatencyPeriod = "100 millisecond";
    SetPreDefault(dir / "", CurrentDir(), nullptr);
    ASSERT_TRUE(settings.SaveSettings("port.cfg"));
    // Here the port and its latency come from the settings file, not from --port.
    const Outcome o = RunCtl({"--config", dir / "port.cfg", "read", "common"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Lines(o.out)[1], "SERIALN=4242");
    // A settings file that does not exist is a usage error with status 2, and the message names
    // the file.
    ExpectOneLineFailure(RunCtl({"--config", dir / "missing.cfg", "read", "common"}), 2,
                         "missing.cfg");
}

TEST(Zotctl, PortThatDoesNotExist) {
    // A port that cannot be opened is status 1, a run-time failure, not a usage error.
    ExpectOneLineFailure(RunCtl({"--port", "/dev/zot-no-such-port", "read", "common"}), 1,
                         "cannot open the port /dev/zot-no-such-port");
}

TEST(Zotctl, PortsListsThePortsPresent) {
    const Outcome o = RunCtl({"ports"});
    // The expected list comes from the same library call, made in the test process.
    const Texts ports = ListSerialPorts();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Lines(o.out), ports);
    // With no ports found, stdout stays empty and the message goes to stderr, and the status is
    // still 0.
    EXPECT_EQ(o.err, ports.empty() ? "zotctl: no serial ports found\n" : "");
}

// zotctl ports in a mount namespace of its own whose /dev holds only the entries given
// (character devices, or regular files when the name ends in ".file").
Outcome PortsWithDevices(const Texts& entries) {
    // The output files live in a temporary directory that the child writes into before exec;
    // ZOTCTL names the program to run.
    TempDir dir;
    const std::string out = dir / "out", err = dir / "err";
    const char* program = std::getenv("ZOTCTL");
    const pid_t pid = fork();
    // The child gets a mount namespace of its own and marks all mounts private, so the tmpfs laid
    // over /dev is never seen outside it. Status 126 marks any setup failure.
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/dev", "tmpfs", 0, "mode=755") != 0)
            _exit(126);
        for (const std::string& entry : entries) {
            const std::string path = "/dev/" + entry;
            const bool file = entry.ends_with(".file");
            // An entry ending in ".file" loses those five characters, so "ttyS0.file" makes a
            // regular file named /dev/ttyS0; any other entry becomes a character device.
            if (file ? creat(path.substr(0, path.size() - 5).c_str(), 0644) < 0
                     : mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                _exit(126);
        }
        // stdout and stderr are sent to the two files, so the parent can read them after waitpid.
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        execl(program, program, "ports", nullptr);
        // 127 is reached only if execl fails.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives status -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

TEST(Zotctl, PortsWithNoneFoundSaysSoOnStandardError) {
    struct Case {
        const char* what;
        Texts entries;
        std::string out, err;
    };
    const Case cases[] = {
        {"no devices", {}, "", "zotctl: no serial ports found\n"},
        {"no serial devices", {"null", "tty0"}, "", "zotctl: no serial ports found\n"},
        {"a file named as a port", {"ttyS0.file"}, "", "zotctl: no serial ports found\n"},
        {"two ports", {"ttyUSB0", "ttyS1", "null"}, "/dev/ttyS1\n/dev/ttyUSB0\n", ""},
    };
    for (const Case& c : cases) {
        const Outcome o = PortsWithDevices(c.entries);
        // Only the setup steps exit with 126, so that status is taken to mean there are no
        // privileges for the namespace, and the test is skipped.
        if (o.status == 126)
            GTEST_SKIP()
                << "needs a mount namespace of its own (root) to give zotctl an empty /dev";
        EXPECT_EQ(o.status, 0) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
    }
}

TEST(Zotctl, BadArguments) {
    TempDir dir;
    // The header has two fields and the record has three, which the converter rejects with the
    // record's number.
    std::ofstream(dir / "bad.daf") << "A  B  \r\n1  2  3\r\n";
    fs::create_directory(dir / "folder.daf");
    std::ofstream(dir / "huge.daf").close();
    // One byte over 1 GiB, just past the 1024 MiB limit named in the expected message.
    fs::resize_file(dir / "huge.daf", (uintmax_t{1} << 30) + 1); // sparse: takes no room
    const std::string fixture = std::string(std::getenv("ZOT_FIXTURES")) + "/archive/";
    // A request NETADDRESS=...; of 254 characters does not fit a frame.
    const std::string tooLong = "NETADDRESS=" + std::string(242, '1');
    struct Case {
        Texts args;
        std::string says;
    };
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"--frobnicate", "read", "common"}, "unknown option --frobnicate"},
        {{"read"}, "read takes one of"},
        {{"read", "everything"}, "unknown group 'everything'"},
        {{"read", "net", "--format", "xml"}, "'xml' is not one of text, csv, json"},
        {{"read", "net", "--unit", "300"}, "0 to 255"},
        {{"read", "net", "--port"}, "--port needs a value"},
        {{"read", "net", "--out", "x.daf"}, "--out does not apply to read"},
        {{"write", "net"}, "at least one NAME=VALUE"},
        {{"write", "net", "SERIALN=5"}, "no variable 'SERIALN'"},
        {{"write", "common", "FLOW"}, "'FLOW' is not NAME=VALUE"},
        {{"write", "net", "NETADDRESS=1;ETHERNET=1"}, "cannot be sent: it holds ';'"},
        {{"write", "net", tooLong},
         "the value of NETADDRESS cannot be sent: its request is longer than the 253 "
         "characters a frame carries"},
        {{"sync-clock", "now"}, "no arguments"},
        {{"archive", "--from", "1"}, "needs --out"},
        {{"archive", "--step", "two", "--out", "a.daf"}, "'two' is not a whole number"},
        {{"archive", "--step", "0", "--out", "a.daf"}, "--step: the step is a whole number from 1"},
        {{"archive", "--step=-2", "--out", "a.daf"}, "--step: the step is a whole number from 1"},
        {{"archive", "--from", "10", "--to", "5", "--out", "a.daf"},
         "--from 10 --to 5: the range ends before it starts"},
        {{"archive", "--to", "0", "--out", "a.daf"},
         "--from 1 --to 0: the range ends before it starts"},
        {{"convert", "a.daf"}, "IN.daf OUT.csv"},
        {{"convert", "a.daf", "b.txt"}, "IN.daf OUT.csv"},
        {{"convert", dir / "missing.daf", "b.csv"}, "cannot read the archive file"},
        {{"convert", dir / "bad.daf", "b.csv"},
         "cannot read the archive file " + dir / "bad.daf" +
             ": not an archive file: record 1 has more than 2 fields"},
        {{"convert", fixture + "not-an-archive.daf", "b.csv"},
         "not an archive file: it holds NUL bytes (binary data)"},
        {{"convert", dir / "folder.daf", "b.csv"}, "folder.daf: not a regular file"},
        {{"convert", "/dev/zero", "b.csv"}, "/dev/zero: not a regular file"},
        {{"convert", dir / "huge.daf", "b.csv"},
         "huge.daf: larger than 1024 MiB, the largest archive file read"},
        {{"convert", "--port", "x", "a.daf", "b.csv"}, "--port does not apply to convert"},
        {{"ports", "COM1"}, "ports takes no arguments"},
    };
    // Every case is a usage error: status 2 and one line that contains the text given.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ExpectOneLineFailure(RunCtl(c.args), 2, c.says);
    }
}

// A value that fits a frame is not refused: the write goes on to the port.
TEST(Zotctl, LongestWriteValueIsNotRefused) {
    // 241 digits give a 252-character value, and with the ";" that makes 253, which fits. Status 1
    // from the missing port shows that the length check let it through.
    ExpectOneLineFailure(RunCtl({"--port", "/dev/zot-no-such-port", "write", "net",
                                 "NETADDRESS=" + std::string(241, '1')}),
                         1, "cannot open the port");
}

TEST(Zotctl, FileThatCannotBeWrittenSaysWhy) {
    TempDir dir;
    std::ofstream(dir / "plain.txt") << " secret\n";
    std::ofstream(dir / "a.daf") << "A  B  \r\n1  2  \r\n";
    std::ofstream(dir / "zot.pwd") << "old";
    // Making the output read-only means encode must refuse it, and the check after the loop shows
    // that the file still holds "old".
    fs::permissions(dir / "zot.pwd", fs::perms::owner_read);
    struct Case {
        Texts args;
        std::string says;
    };
    const Case cases[] = {
        {{"convert", dir / "a.daf", dir / "missing/b.csv"},
         "cannot write " + dir / "missing/b.csv" + ": No such file or directory"},
        {{"passwords", "encode", dir / "plain.txt", dir / "zot.pwd"},
         "cannot write " + dir / "zot.pwd" + ": the file is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        ExpectOneLineFailure(RunCtl(c.args), 1, c.says);
    }
    EXPECT_EQ(ReadText(dir / "zot.pwd"), "old");
}

TEST(Zotctl, HelpDocumentsEveryCommand) {
    const Outcome o = RunCtl({"--help"});
    EXPECT_EQ(o.status, 0);
    // Each command's usage line and the section on exit status must appear in the help text.
    for (const char* usage : {"zotctl read common|net|sensors|coefs|data|archive-info",
                              "zotctl write common|net", "zotctl sync-clock", "zotctl archive",
                              "zotctl convert IN.daf OUT.csv", "zotctl ports", "zotctl config save",
                              "Exit status"})
        EXPECT_NE(o.out.find(usage), std::string::npos) << usage;
}

} // namespace

namespace {

TEST_F(ZotctlOnSim, PackedAndSingleReadsGiveTheSameArchiveFile) {
    Start({"--sensors", "3", "--records", "12"});
    TempDir dir;
    // Step 2 over records 1 to 12 reads six records of every column from three sensors, once
    // packed and once one by one.
    const Texts range = {"archive", "--step", "2", "--from", "1", "--to", "12"};
    Texts packed = range, single = range;
    packed.insert(packed.end(), {"--pack", "--verbose", "--out", dir / "packed.daf"});
    single.insert(single.end(), {"--verbose", "--out", dir / "single.daf"});
    const Outcome p = Ctl(packed);
    ASSERT_EQ(p.status, 0) << p.err;
    const Outcome s = Ctl(single);
    ASSERT_EQ(s.status, 0) << s.err;
    // Both ways of reading must give byte-identical archive files.
    EXPECT_EQ(ReadText(dir / "packed.daf"), ReadText(dir / "single.daf"));
    // The packed read needed far fewer requests for the same records.
    const auto requests = [](const std::string& err) {
        size_t n = 0;
        // Each "-> " in the verbose stderr marks one request sent, so this counts the requests.
        for (size_t at = 0; (at = err.find("-> ", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    // The packed read has to use fewer than a third as many requests as the single reads.
    EXPECT_LT(requests(p.err) * 3, requests(s.err)) << p.err;
}

} // namespace
