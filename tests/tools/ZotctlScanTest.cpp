// zotctl scan against zotsim simulating several units on one line.

#include "serial/ComResourceSetup.h"
#include "platform/PreDefault.h"

#include "CtlRun.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh simulator of six units and a port settings file in its own temporary
// directory, and Scan puts --config and the scan command in front of the test's own arguments.
class ZotctlScan : public ::testing::Test {
protected:
    // Units 2, 5, 9, 32, 33 and 255 (given out of order); numbers nobody has wait the shortest read
    // time-out there is.
    void SetUp() override {
        // The expected rows show each unit answering SERIALN with 100000 plus its number, so unit
        // 33 gives 100033; the default range of 1 to 32 therefore leaves units 33 and 255 out.
        sim = std::make_unique<SimProcess>(Texts{"--units", "33,9,2,255,32,5", "--delay-ms", "0"});
        TComPropertiesDialog settings;
        settings.PortNumber = sim->PortName();
        settings.TransferRate = "115200 baud";
        settings.LatencyPeriod = "25 millisecond";
        // Pointing the default directory at dir makes the bare name given to SaveSettings land in
        // dir, which is where Scan's --config looks for it.
        SetPreDefault(dir / "", CurrentDir(), nullptr);
        ASSERT_TRUE(settings.SaveSettings("port.cfg"));
    }
    Outcome Scan(Texts args, bool terminal = false) {
        args.insert(args.begin(), {"--config", dir / "port.cfg", "scan"});
        return RunCtl(args, terminal);
    }
    TempDir dir;
    std::unique_ptr<SimProcess> sim;
};

TEST_F(ZotctlScan, RowsAndExitStatuses) {
    struct Case {
        Texts args;
        int status;
        std::string out, err;
    };
    // A range that holds no unit is exit status 1 with nothing on stdout in every format; no CSV
    // header is printed then.
    const Case cases[] = {
        {{}, 0, "2 100002\n5 100005\n9 100009\n32 100032\n", ""}, // 1 to 32
        {{"--from", "5", "--to", "9"}, 0, "5 100005\n9 100009\n", ""},
        {{"--from=30", "--to=40"}, 0, "32 100032\n33 100033\n", ""},
        {{"--from", "253", "--to", "255"}, 0, "255 100255\n", ""},
        {{"--from", "3", "--to", "8", "--format", "csv"}, 0, "UNIT,SERIALN\n5,100005\n", ""},
        {{"--to", "9", "--format", "json"},
         0,
         "{\"2\": \"100002\", \"5\": \"100005\", \"9\": \"100009\"}\n",
         ""},
        {{"--from", "6", "--to", "8"}, 1, "", "zotctl: no unit answered (units 6 to 8 asked)\n"},
        {{"--from", "6", "--to", "8", "--format", "csv"},
         1,
         "",
         "zotctl: no unit answered (units 6 to 8 asked)\n"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        const Outcome o = Scan(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

TEST_F(ZotctlScan, BadRangesAndOptionsAreRefusedBeforeAnythingIsSent) {
    const Texts cases[] = {
        {"--from", "0"}, {"--to", "256"},           {"--from", "9", "--to", "3"},
        {"--from", "x"}, {"--unit", "5"},           {"--format", "xml"},
        {"extra"},       {"--columns", "DATETIME"},
    };
    for (const Texts& args : cases) {
        SCOPED_TRACE(args[0]);
        ExpectOneLineFailure(Scan(args), 2, "");
    }
    // Every case must fail as a usage error with status 2, and afterwards the simulator's log must
    // hold no "<-", which this test takes to mean nothing went over the line.
    EXPECT_EQ(sim->Log().find("<-"), std::string::npos) << sim->Log();
}

// On a terminal the number asked and the count found so far are shown, then cleared.
TEST_F(ZotctlScan, ProgressOnATerminal) {
    const Outcome o = Scan({"--from", "4", "--to", "6"}, true);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "5 100005\n");
    // Units 4 to 6 are asked in order, so unit 4 is step 1 of 3 with none found yet, and unit 6 is
    // step 3, after unit 5 has been counted.
    for (const char* step : {"\r\033[Kscanning: unit 4 (1 of 3), 0 found",
                             "\r\033[Kscanning: unit 6 (3 of 3), 1 found"})
        EXPECT_NE(o.err.find(step), std::string::npos) << step;
    // The output ends with a carriage return and erase-line, so the progress line leaves nothing
    // on the terminal.
    EXPECT_EQ(o.err.substr(o.err.size() - 4), "\r\033[K");
}

} // namespace
