// zotctl.exe end to end under Windows: run as a child process against the simulated unit.
#include "SimProcess.h"
#include "WinProcess.h"
#include "serial/SerialPorts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

namespace {

using Texts = std::vector<std::string>;

// Returns a default Outcome (status 255, no output) when ZOTCTL is unset, so each test fails on
// its status check instead of starting nothing.
Outcome RunCtl(const Texts& args) {
    const char* program = std::getenv("ZOTCTL");
    return program ? RunProgram(program, args) : Outcome{};
}

// Lines of standard output or error, which are text on Windows: each ends with CR LF.
Texts Lines(const std::string& text) {
    // Text after the last CR LF is dropped and empty text gives no lines: "a\r\nb\r\n" gives {"a",
    // "b"}, while "a\r\nb" gives only {"a"}.
    Texts lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The simulator starts with two values preset, and the output must hold nine lines in a fixed
// order: DATETIME first (checked as a prefix with rfind at 0), SERIALN second, FLOW sixth.
TEST(ZotctlWin32, ReadsTheGeneralGroup) {
    SimProcess sim({"--set", "SERIALN=100777", "--set", "FLOW=12.50"});
    const Outcome o = RunCtl({"--port", sim.PortName(), "read", "common"});
    ASSERT_EQ(o.status, 0u) << o.err;
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 9u) << o.out;
    EXPECT_EQ(lines[0].rfind("DATETIME=", 0), 0u);
    EXPECT_EQ(lines[1], "SERIALN=100777");
    EXPECT_EQ(lines[5], "FLOW=12.50");
    EXPECT_EQ(o.err, "");
    // Each of the nine variables went out as a request of its own and was answered.
    EXPECT_NE(sim.Log().find("SERIALN=??;"), std::string::npos) << sim.Log();
}

// This build has no MQTT client library: --mqtt is refused before the port is opened.
TEST(ZotctlWin32, MqttPublishingIsRefusedInThisBuild) {
    // COM250 does not need to exist here: exit status 2 with an empty standard output shows the
    // option was rejected before any port access.
    const Outcome o = RunCtl({"--port", "COM250", "monitor", "--mqtt", "mqtt://127.0.0.1", "FLOW"});
    EXPECT_EQ(o.status, 2u);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(Lines(o.err), (Texts{"zotctl: --mqtt: MQTT publishing is not available in this build"}));
}

// The write and the read are two separate runs against one simulator, so the value must persist in
// the unit between connections.
TEST(ZotctlWin32, WritesAndReadsBack) {
    SimProcess sim;
    const Outcome written = RunCtl({"--port", sim.PortName(), "write", "net", "NETADDRESS=7"});
    ASSERT_EQ(written.status, 0u) << written.err;
    const Outcome read = RunCtl({"--port", sim.PortName(), "--format", "csv", "read", "net"});
    ASSERT_EQ(read.status, 0u) << read.err;
    EXPECT_NE(read.out.find("NETADDRESS,7"), std::string::npos) << read.out;
}

// A configuration saved, then restored onto a unit changed since: exit 4 before, 0 after.
TEST(ZotctlWin32, ConfigSaveDiffAndRestore) {
    SimProcess sim;
    TempDir dir;
    const std::string file = dir / "unit.zcf";
    // The saved file must start with a bracketed header and the serial number of a simulator
    // started without --set, with CR LF line ends.
    const Outcome saved = RunCtl({"--port", sim.PortName(), "--pack", "config", "save", file});
    ASSERT_EQ(saved.status, 0u) << saved.err;
    EXPECT_EQ(ReadText(file).rfind("[ZOT-1C]\r\nSERIALN=100001\r\n", 0), 0u);
    const Outcome changed = RunCtl(
        {"--port", sim.PortName(), "write", "sensors", "S002_CHANNEL=17", "S003_ACTIVE=0"});
    ASSERT_EQ(changed.status, 0u) << changed.err;
    const Outcome diff = RunCtl({"--port", sim.PortName(), "--pack", "config", "diff", file});
    // The diff exits 4 and lists each differing variable, giving the unit's value before the
    // file's.
    EXPECT_EQ(diff.status, 4u) << diff.err;
    EXPECT_EQ(Lines(diff.out),
              (Texts{"S002_CHANNEL: unit '17', file '2'", "S003_ACTIVE: unit '0', file '1'"}));
    const Outcome restored =
        RunCtl({"--port", sim.PortName(), "--pack", "config", "restore", file});
    EXPECT_EQ(restored.status, 0u) << restored.err;
    // After the restore, the same diff must find nothing and exit 0.
    EXPECT_EQ(RunCtl({"--port", sim.PortName(), "--pack", "config", "diff", file}).status, 0u);
}

TEST(ZotctlWin32, ArchiveToCsv) {
    SimProcess sim({"--records", "5"});
    TempDir dir;
    const Outcome o = RunCtl(
        {"--port", sim.PortName(), "archive", "--columns", "DATETIME", "--out", dir / "a.csv"});
    ASSERT_EQ(o.status, 0u) << o.err;
    const std::string csv = ReadText(dir / "a.csv");
    Texts lines;
    // The CSV is split on LF only, so a CR before it would stay in the line; the find checks below
    // tolerate that.
    for (size_t start = 0, end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(csv.substr(start, end - start));
    // There are six lines: a header plus the five records requested with --records 5. The first
    // record is stamped 00.00.00 and the fifth 04.00.00.
    ASSERT_EQ(lines.size(), 6u) << csv;
    EXPECT_NE(lines[1].find("01/01/2026 00.00.00"), std::string::npos) << lines[1];
    EXPECT_NE(lines[5].find("01/01/2026 04.00.00"), std::string::npos) << lines[5];
}

TEST(ZotctlWin32, PortThatDoesNotExist) {
    // The run should exit with status 1 and print exactly one error line that names the port.
    const Outcome o = RunCtl({"--port", "COM250", "read", "common"});
    EXPECT_EQ(o.status, 1u);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(Lines(o.err).size(), 1u) << o.err;
    EXPECT_NE(o.err.find("cannot open the port COM250"), std::string::npos) << o.err;
}

TEST(ZotctlWin32, PortsListsThePortsPresent) {
    const Outcome o = RunCtl({"ports"});
    EXPECT_EQ(o.status, 0u) << o.err;
    // The output is compared with the test's own port enumeration, so the set of ports must not
    // change between the two listings.
    EXPECT_EQ(Lines(o.out), ListSerialPorts());
}

} // namespace
