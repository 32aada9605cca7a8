// zotctl monitor against the simulated unit: its rows, gaps, Ctrl-C and exit statuses.

#include "CtlRun.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::regex IsoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
const std::regex Number(R"(-?\d+(\.\d+)?)");

// Every row: an ISO 8601 time, then either all fields numbers or all empty (a gap).
// Gives the number of gap rows.
int CheckRows(const Texts& rows, size_t columns) {
    int gaps = 0;
    for (const std::string& row : rows) {
        const Texts fields = Fields(row);
        EXPECT_EQ(fields.size(), columns + 1) << row;
        if (fields.empty()) continue;
        EXPECT_TRUE(std::regex_match(fields[0], IsoTime)) << row;
        const bool gap = fields.size() > 1 && fields[1].empty();
        gaps += gap ? 1 : 0;
        for (size_t i = 1; i < fields.size(); ++i) {
            if (gap)
                EXPECT_EQ(fields[i], "") << row;
            else
                EXPECT_TRUE(std::regex_match(fields[i], Number)) << row;
        }
    }
    return gaps;
}

class ZotctlMonitor : public ::testing::Test {
protected:
    void Start(Texts args) {
        args.insert(args.end(), {"--delay-ms", "0"});
        sim = std::make_unique<SimProcess>(args);
    }
    Texts On(Texts args) const {
        args.insert(args.begin(), {"--port", sim->PortName(), "monitor"});
        return args;
    }
    std::unique_ptr<SimProcess> sim;
};

TEST_F(ZotctlMonitor, PrintsAHeaderThenOneRowASampleAndLogsTheSame) {
    Start({"--sensors", "2"});
    TempDir dir;
    const auto begin = std::chrono::steady_clock::now();
    const Outcome o = RunCtl(On({"--period", "1", "--count", "3", "--out", dir / "log.csv", "flow",
                                 "S002_VALUE", "TEMPERATURE"}));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 4u) << o.out;
    EXPECT_EQ(lines[0], "TIME,FLOW,S002_VALUE,TEMPERATURE");
    EXPECT_EQ(CheckRows(Texts(lines.begin() + 1, lines.end()), 3), 0);
    EXPECT_GE(seconds, 2.0); // three samples a second apart
    EXPECT_EQ(ReadText(dir / "log.csv"), o.out);
}

TEST_F(ZotctlMonitor, FailedSamplesAreRowsOfEmptyFieldsAndPollingGoesOn) {
    Start({"--fault", "no-reply", "--count", "3", "--after", "1"});
    const Outcome o = RunCtl(On({"--period", "1", "--count", "3", "FLOW", "RATE"}));
    EXPECT_EQ(o.status, 0) << o.err;
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 4u) << o.out;
    // The first sample's second request got no reply three times: the whole row is a gap,
    // FLOW's answer included; the next samples are whole again.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"([^,]+,,)"))) << lines[1];
    EXPECT_EQ(CheckRows(Texts(lines.begin() + 1, lines.end()), 2), 1);
}

TEST_F(ZotctlMonitor, AnAnswerOfAtAtIsAnEmptyFieldInAWholeSample) {
    Start({"--set", "S001_VALUE=@@"});
    const Outcome o = RunCtl(On({"--period", "1", "--count", "1", "FLOW", "S001_VALUE"}));
    EXPECT_EQ(o.status, 0) << o.err;
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 2u);
    const Texts fields = Fields(lines[1]);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_TRUE(std::regex_match(fields[1], Number)) << lines[1];
    EXPECT_EQ(fields[2], "");
}

TEST_F(ZotctlMonitor, AUnitThatNeverAnswersEndsWithStatusOne) {
    Start({});
    const Outcome o = RunCtl(On({"--unit", "3", "--period", "1", "--count", "2", "FLOW"}));
    EXPECT_EQ(o.status, 1);
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 3u) << o.out;
    EXPECT_EQ(lines[0], "TIME,FLOW");
    EXPECT_EQ(CheckRows(Texts(lines.begin() + 1, lines.end()), 1), 2);
    EXPECT_NE(o.err.find("no valid answer from unit 3"), std::string::npos) << o.err;
}

TEST_F(ZotctlMonitor, CtrlCEndsAfterTheSampleInFlightWithTheFileComplete) {
    Start({"--baud", "9600"});
    TempDir dir;
    CtlProcess ctl(On({"--period", "1", "--out", dir / "log.csv", "FLOW", "RATE", "TEMPERATURE",
                       "HUMIDITY", "STATUS", "RESOURCE"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Lines(ctl.OutSoFar()).size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(950)); // likely inside a sample
    kill(ctl.Pid(), SIGINT);
    const Outcome o = ctl.Finish();
    EXPECT_EQ(o.status, 0) << o.err;
    ASSERT_FALSE(o.out.empty());
    EXPECT_EQ(o.out.back(), '\n');
    const Texts lines = Lines(o.out);
    ASSERT_GE(lines.size(), 3u) << o.out;
    EXPECT_EQ(CheckRows(Texts(lines.begin() + 1, lines.end()), 6), 0);
    EXPECT_EQ(ReadText(dir / "log.csv"), o.out);
}

// An existing log: appended to under its own header only, a cut last row removed and said on
// standard error, a file without write permission refused (root too).
TEST_F(ZotctlMonitor, AnExistingLogIsCheckedBeforeRowsGoIntoIt) {
    Start({});
    const std::string row = "2026-12-13T05:28:05+00:00,119.73\n";
    struct Case {
        const char* what;
        std::string before;
        Texts names;
        mode_t mode;
        int status;
        std::string err;  // a line on standard error, in part
        std::string kept; // the file after the run starts with this
    };
    const Case cases[] = {
        {"another run's header",
         "TIME,FLOW,RATE\n" + row,
         {"RATE", "TEMPERATURE", "STATUS"},
         0644,
         1,
         "zotctl: cannot write @: its columns are TIME,FLOW,RATE, not this run's "
         "TIME,RATE,TEMPERATURE,STATUS",
         "TIME,FLOW,RATE\n" + row},
        {"a row cut by a full disk",
         "TIME,FLOW\n" + row + "2026-12-13T05:29:05+00:00,11",
         {"FLOW"},
         0644,
         0,
         "zotctl: @ ended in a row cut short, removed (28 bytes: 2026-12-13T05:29:05+00:00,11)",
         "TIME,FLOW\n" + row},
        {"no write permission",
         "TIME,FLOW\n" + row,
         {"FLOW"},
         0444,
         1,
         "zotctl: cannot write @: the file is read-only",
         "TIME,FLOW\n" + row},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string log = dir / "G.csv";
        std::ofstream(log, std::ios::binary) << c.before;
        chmod(log.c_str(), c.mode);
        Texts args = {"--period", "1", "--count", "1", "--out", log};
        args.insert(args.end(), c.names.begin(), c.names.end());
        const Outcome o = RunCtl(On(args));
        std::string err = c.err;
        // Another user than root is refused by the open itself, with the system's words.
        if (c.mode == 0444 && geteuid() != 0) err = "zotctl: cannot write @: ";
        err.replace(err.find('@'), 1, log);
        EXPECT_EQ(o.status, c.status) << c.what << o.err;
        ASSERT_EQ(Lines(o.err).size(), 1u) << c.what << o.err;
        EXPECT_EQ(o.err.rfind(err, 0), 0u) << c.what << o.err;
        const std::string after = ReadText(log);
        EXPECT_EQ(after.substr(0, c.kept.size()), c.kept) << c.what;
        // A run that went ahead added its one row, under the header it checked.
        EXPECT_EQ(Lines(after).size(), Lines(c.kept).size() + (c.status == 0 ? 1 : 0))
            << c.what << after;
        if (c.status == 0) {
            EXPECT_EQ(CheckRows({Lines(after).back()}, 1), 0) << after;
        }
    }
}

TEST(ZotctlMonitorUsage, BadArgumentsAreRefusedBeforeAnythingIsSent) {
    struct Case {
        Texts args;
        std::string says;
    };
    const Case cases[] = {
        {{"monitor"}, "name the variables"},
        {{"monitor", "SERIALN"}, "'SERIALN' is not one of"},
        {{"monitor", "S033_VALUE"}, "'S033_VALUE' is not one of"},
        {{"monitor", "--period", "0", "FLOW"}, "--period"},
        {{"monitor", "--period", "3601", "FLOW"}, "--period"},
        {{"monitor", "--count", "-1", "FLOW"}, "--count"},
        {{"monitor", "--encoding", "koi8", "FLOW"}, "--encoding"},
        {{"monitor", "--format", "csv", "FLOW"}, "does not apply"},
        {{"monitor", "--mqtt", "http://broker", "FLOW"}, "--mqtt: 'http://broker' is not mqtt://"},
        {{"monitor", "--mqtt", "mqtt://zot:secret@broker", "FLOW"}, "not in the address"},
        {{"monitor", "--mqtt-prefix", "plant", "FLOW"}, "--mqtt-prefix applies only with --mqtt"},
        {{"monitor", "--mqtt", "mqtt://broker", "--mqtt-prefix", "plant/#", "FLOW"}, "wildcard"},
        {{"monitor", "--mqtt", "mqtt://broker", "--mqtt-password-file", "/nonexistent/pw",
          "FLOW"},
         "--mqtt-password-file: cannot read /nonexistent/pw"},
    };
    for (const Case& c : cases) {
        Texts args = {"--port", "/dev/zot-no-such-port"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExpectOneLineFailure(RunCtl(args), 2, c.says);
    }
}

TEST(ZotctlMonitorUsage, PortAndLogThatCannotBeOpened) {
    ExpectOneLineFailure(RunCtl({"--port", "/dev/zot-no-such-port", "monitor", "FLOW"}), 1,
                         "cannot open the port");
    ExpectOneLineFailure(RunCtl({"--port", "/dev/zot-no-such-port", "monitor", "--out",
                                 "/nonexistent-folder/log.csv", "FLOW"}),
                         1, "cannot write /nonexistent-folder/log.csv");
}

} // namespace
