// zotctl's confirmed writes and configuration files end to end, against simulated units.

#include "CtlRun.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

// The write requests (not reads) a simulator received, as it logged them.
Texts WritesIn(const std::string& log) {
    Texts writes;
    const std::regex request(R"(#\d+ <- (.*))");
    for (const std::string& line : Lines(log)) {
        std::smatch m;
        if (std::regex_search(line, m, request) && m[1].str().find("=??;") == std::string::npos)
            writes.push_back(m[1]);
    }
    return writes;
}

// Whether the simulator received any request at all.
bool AnyRequestIn(const std::string& log) {
    return log.find(" <- ") != std::string::npos;
}

Outcome CtlOn(const SimProcess& sim, Texts args) {
    args.insert(args.begin(), {"--port", sim.PortName()});
    return RunCtl(args);
}

// The configuration groups of a saved file: everything after its head.
std::string GroupsOf(const std::string& zcf) {
    const size_t end = zcf.find("\r\n\r\n");
    return end == std::string::npos ? "" : zcf.substr(end);
}

TEST(ZotctlWrite, ExitStatusTellsWhetherTheUnitTookEveryValue) {
    struct Case {
        const char* what;
        Texts sim;
        Texts args;
        int status;
        std::string out;
        std::string err; // the whole of standard error, or a part of its one line for status 1
    };
    const Case cases[] = {
        {"confirmed", {}, {"write", "net", "NETADDRESS=7", "DURATIONTIME=30"}, 0,
         "NETADDRESS=7\nDURATIONTIME=30\n", ""},
        {"numbers in another form", {}, {"write", "coefs", "S002_KOEFFICIENT=2.5"}, 0,
         "S002_KOEFFICIENT=2.500\n", ""},
        {"integer with a leading zero", {}, {"write", "sensors", "S002_CHANNEL=017"}, 0,
         "S002_CHANNEL=17\n", ""},
        {"refused, the unit keeps a value",
         {"--refuse", "DURATIONTIME=60"},
         {"write", "net", "NETADDRESS=7", "DURATIONTIME=30"},
         3,
         "NETADDRESS=7\nDURATIONTIME=60\n",
         "zotctl: DURATIONTIME: sent '30', the unit kept '60'\n"},
        {"refused, the unit keeps its old value",
         {"--refuse", "S001_ACTIVE"},
         {"write", "sensors", "S001_ACTIVE=0", "S001_CHANNEL=5"},
         3,
         "S001_ACTIVE=1\nS001_CHANNEL=5\n",
         "zotctl: S001_ACTIVE: sent '0', the unit kept '1'\n"},
        {"a value the unit does not accept", {}, {"write", "net", "DURATIONTIME=abc"}, 3,
         "DURATIONTIME=60\n", "zotctl: DURATIONTIME: sent 'abc', the unit kept '60'\n"},
        {"answered @@",
         {"--no-value", "ETHERNET"},
         {"write", "net", "ETHERNET=1"},
         3,
         "ETHERNET=\n",
         "zotctl: ETHERNET: sent '1', the unit answered no value (@@)\n"},
        {"no answer part-way",
         {"--fault", "no-reply", "--after", "1"},
         {"write", "net", "NETADDRESS=7", "NETBAUDRATE=19200", "ETHERNET=1"},
         1,
         "",
         "while writing the net group at NETBAUDRATE; 1 reached the unit: NETADDRESS; "
         "not sent: ETHERNET"},
        {"no answer at all", {"--fault", "no-reply"}, {"write", "coefs", "S001_KOEFFICIENT=1"},
         1, "", "at S001_KOEFFICIENT; 0 reached the unit: none; not sent: none"},
        {"clock refused",
         {"--refuse", "DATETIME=01/01/2000 00.00.00"},
         {"sync-clock"},
         3,
         "DATETIME=01/01/2000 00.00.00\n",
         "the unit kept '01/01/2000 00.00.00'\n"},
        {"clock not answered", {"--fault", "no-reply"}, {"sync-clock"}, 1, "",
         "while setting the clock at DATETIME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texts simArgs = c.sim;
        simArgs.insert(simArgs.end(), {"--delay-ms", "0"});
        SimProcess sim(simArgs);
        const Outcome o = CtlOn(sim, c.args);
        if (c.status == 1) {
            ExpectOneLineFailure(o, 1, c.err);
            continue;
        }
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.out, c.out);
        if (c.args[0] == std::string("sync-clock"))
            EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        else
            EXPECT_EQ(o.err, c.err);
    }
}

// Values that cannot be sent are refused before anything goes out.
TEST(ZotctlWrite, RefusedInputSendsNothing) {
    SimProcess sim({"--delay-ms", "0"});
    struct Case {
        Texts args;
        std::string says;
    };
    const Case cases[] = {
        {{"write", "net", "NETADDRESS=7", "DURATIONTIME=Ω"}, "outside code page 1251"},
        {{"write", "net", "NETADDRESS=7", "ETHERNET=??"}, "\"??\" would ask the unit"},
        {{"write", "net", "NETADDRESS=7", "ETHERNET=1;"}, "holds ';' or ':'"},
        {{"write", "sensors", "S001_CHANNEL=1:2"}, "holds ';' or ':'"},
        {{"write", "net", "NETADDRESS=a\tb"}, "control character"},
        {{"write", "net", "NETADDRESS=" + std::string(242, '1')}, "longer than the 253"},
        {{"write", "common", "FLOW=1"}, "has no variable 'FLOW' that can be set"},
        {{"write", "sensors", "S001_VALUE=1"}, "no variable 'S001_VALUE'"},
        {{"write", "sensors", "S033_ACTIVE=1"}, "no variable 'S033_ACTIVE'"},
        {{"write", "coefs", "S001_CHANNEL=1"}, "no variable 'S001_CHANNEL'"},
        {{"write", "net", "NETADDRESS=1", "netaddress=2"}, "NETADDRESS is named twice"},
        {{"write", "clock", "DATETIME=1"}, "unknown group 'clock'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        ExpectOneLineFailure(CtlOn(sim, c.args), 2, c.says);
    }
    EXPECT_FALSE(AnyRequestIn(sim.Log())) << sim.Log();
}

// A configuration saved from one unit and restored onto another with other settings makes
// the second unit's configuration equal, writing only the differences (reads packed).
TEST(ZotctlConfig, SaveAndRestoreOntoAnotherUnit) {
    TempDir dir;
    SimProcess first({"--delay-ms", "0", "--sensors", "4", "--set", "S002_CHANNEL=7"});
    SimProcess second({"--delay-ms", "0", "--sensors", "2", "--seed", "9", "--set",
                       "NETADDRESS=5", "--set", "DURATIONTIME=120"});
    const Outcome saved = CtlOn(first, {"--pack", "config", "save", dir / "first.zcf"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "196 values of unit 1 (serial number 100001) saved to " +
                             dir / "first.zcf" + "\n");
    const std::string file = ReadText(dir / "first.zcf");
    EXPECT_NE(file.find("\r\n[net]\r\nNETADDRESS=1\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nS002_CHANNEL=7\r\n"), std::string::npos);

    const Outcome diff = CtlOn(second, {"--pack", "config", "diff", dir / "first.zcf"});
    EXPECT_EQ(diff.status, 4) << diff.err;
    const Texts differences = Lines(diff.out);
    EXPECT_EQ(differences.front(), "NETADDRESS: unit '5', file '1'");
    EXPECT_NE(diff.err.find("serial number '100001', this unit's is '100009'"), std::string::npos);

    const Outcome dry = CtlOn(second, {"--pack", "config", "restore", dir / "first.zcf", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, diff.out);
    EXPECT_TRUE(WritesIn(second.Log()).empty());

    const Outcome restored = CtlOn(second, {"--pack", "config", "restore", dir / "first.zcf"});
    ASSERT_EQ(restored.status, 0) << restored.err;
    const Texts writes = WritesIn(second.Log());
    ASSERT_EQ(writes.size(), differences.size());
    EXPECT_EQ(writes.front(), "NETADDRESS=1;");
    EXPECT_EQ(Lines(restored.out).size(), differences.size());

    const Outcome after = CtlOn(second, {"--pack", "config", "diff", dir / "first.zcf"});
    EXPECT_EQ(after.status, 0) << after.out;
    EXPECT_EQ(after.out, "");
    const Outcome again = CtlOn(second, {"--pack", "config", "restore", dir / "first.zcf"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "the unit matches " + dir / "first.zcf" + ": nothing was written\n");
    EXPECT_EQ(WritesIn(second.Log()).size(), differences.size());
    ASSERT_EQ(CtlOn(second, {"--pack", "config", "save", dir / "second.zcf"}).status, 0);
    EXPECT_EQ(GroupsOf(ReadText(dir / "second.zcf")), GroupsOf(file));
}

TEST(ZotctlConfig, FailedReadSavesNothing) {
    TempDir dir;
    std::ofstream(dir / "kept.zcf") << "old";
    // SERIALN is request 1, the network settings 2 to 5, the sensors 6 to 165, the coefficients
    // 166 to 197.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "SERIALN"}, {"4", "net"}, {"5", "sensors"}, {"196", "coefs"}};
    for (const auto& [after, group] : cases) {
        SCOPED_TRACE(after);
        SimProcess sim({"--delay-ms", "0", "--fault", "no-reply", "--after", after});
        ExpectOneLineFailure(CtlOn(sim, {"config", "save", dir / "new.zcf"}), 1,
                             "while reading the configuration group " + std::string(group) +
                                 "; nothing was saved");
        EXPECT_FALSE(fs::exists(dir / "new.zcf"));
        ExpectOneLineFailure(CtlOn(sim, {"config", "save", dir / "kept.zcf"}), 1,
                             "nothing was saved");
        EXPECT_EQ(ReadText(dir / "kept.zcf"), "old");
    }
    // A value the unit does not have is no complete read either.
    SimProcess sim({"--delay-ms", "0", "--no-value", "S031_KOEFFICIENT"});
    ExpectOneLineFailure(CtlOn(sim, {"config", "save", dir / "new.zcf"}), 1,
                         "while reading the configuration group coefs; nothing was saved");
    EXPECT_FALSE(fs::exists(dir / "new.zcf"));
}

// The restore reports exactly which items reached the unit before it stopped answering.
TEST(ZotctlConfig, RestoreThatFailsPartWayNamesWhatReachedTheUnit) {
    TempDir dir;
    {
        SimProcess source({"--delay-ms", "0", "--set", "NETADDRESS=3", "--set", "ETHERNET=1",
                           "--set", "S001_CHANNEL=6", "--set", "S001_POSITION=9"});
        ASSERT_EQ(CtlOn(source, {"config", "save", dir / "a.zcf"}).status, 0);
    }
    // 197 reads (SERIALN and 196 values), two writes answered, then three attempts unanswered.
    SimProcess target(
        {"--delay-ms", "0", "--fault", "no-reply", "--after", "199", "--count", "3"});
    ExpectOneLineFailure(CtlOn(target, {"config", "restore", dir / "a.zcf"}), 1,
                         "while restoring the configuration at S001_CHANNEL; 2 reached the "
                         "unit: NETADDRESS, ETHERNET; not sent: S001_POSITION");
    // The unit stopped answering for three requests only: it now differs from the file in
    // S001_POSITION alone (the request without an answer was carried out all the same).
    const Outcome diff = CtlOn(target, {"config", "diff", dir / "a.zcf"});
    EXPECT_EQ(diff.status, 4);
    EXPECT_EQ(diff.out, "S001_POSITION: unit '1', file '9'\n");
}

// A comparison reads SERIALN and the variables the file holds, no more.
TEST(ZotctlConfig, PartialFileReadsOnlyItsVariables) {
    TempDir dir;
    std::ofstream(dir / "part.zcf") << "[ZOT-1C]\r\n[coefs]\r\nS002_KOEFFICIENT=9\r\n";
    SimProcess sim({"--delay-ms", "0"});
    const Outcome o = CtlOn(sim, {"config", "restore", dir / "part.zcf"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "S002_KOEFFICIENT=9.000\n");
    Texts requests;
    for (const std::string& line : Lines(sim.Log()))
        if (const size_t at = line.find(" <- "); at != std::string::npos)
            requests.push_back(line.substr(at + 4));
    EXPECT_EQ(requests, (Texts{"SERIALN=??;", "S002_KOEFFICIENT=??;", "S002_KOEFFICIENT=9;"}));
}

TEST(ZotctlConfig, MalformedFilesWriteNothing) {
    TempDir dir;
    SimProcess sim({"--delay-ms", "0"});
    const std::string head = "[ZOT-1C]\r\nSERIALN=100001\r\n\r\n[net]\r\nNETADDRESS=4\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::string says;
    };
    const Case cases[] = {
        {"archive.zcf", "DATETIME  FLOW\r\n", "line 1: not a ZOT-1C configuration file"},
        {"malformed.zcf", head + "ETHERNET\r\n", "line 6: malformed line"},
        {"unknown.zcf", head + "S001_VALUE=3\r\n", "line 6: unknown variable 'S001_VALUE'"},
        {"separator.zcf", head + "ETHERNET=1;\r\n",
         "line 6: the value of ETHERNET cannot be sent"},
        {"colon.zcf", head + "[sensors]\r\nS001_CHANNEL=1:2\r\n",
         "line 7: the value of S001_CHANNEL cannot be sent"},
        {"duplicate.zcf", head + "NETADDRESS=5\r\n", "line 6: variable 'NETADDRESS' appears"},
        {"section.zcf", head + "[net]\r\n", "line 6: section [net] appears twice"},
        {"missing.zcf", "", "cannot read the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) std::ofstream(dir / c.name) << c.text;
        for (const char* command : {"restore", "diff"})
            ExpectOneLineFailure(CtlOn(sim, {"config", command, dir / c.name}), 2,
                                 dir / c.name + ": " + c.says);
    }
    EXPECT_FALSE(AnyRequestIn(sim.Log())) << sim.Log();
}

} // namespace
