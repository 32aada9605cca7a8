// The search of the line for units, against zotsim simulating several units on one line.
#include "device/UnitSearch.h"
#include "serial/RS232Channel.h"

#include "ModelOnSim.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Found = std::vector<TFoundUnit>;

// Unit n of a zotsim with the default seed answers SERIALN 100000 + n.
TFoundUnit Unit(int number) {
    return {static_cast<uint8_t>(number), std::to_string(100000 + number)};
}

class UnitSearchTest : public ::testing::Test {
protected:
    // Silent numbers cost one read time-out each: the shortest one there is.
    void Start(std::vector<std::string> args) {
        args.insert(args.end(), {"--delay-ms", "0"});
        sim = std::make_unique<SimProcess>(args);
        channel.Dialog->PortNumber = sim->PortName();
        channel.Dialog->TransferRate = "115200 baud";
        channel.Dialog->LatencyPeriod = "25 millisecond";
        ASSERT_TRUE(channel.Open());
        driver.SetTerminalList(&terminal);
        driver.SetProgressBar(&bar);
    }

    Found SearchAll(TUnitSearch& search) {
        while (!search.Done())
            search.Step();
        return search.Found();
    }

    // How often the line carried a request to this number, by the simulator's log: a request
    // to a simulated unit is tagged with its number, one to any other number is ignored.
    int RequestsTo(int number) const {
        const std::string log = sim->Log();
        const std::regex request("#[0-9]+ unit " + std::to_string(number) + " <- |frame for unit " +
                                 std::to_string(number) + " ignored");
        return static_cast<int>(
            std::distance(std::sregex_iterator(log.begin(), log.end(), request), {}));
    }

    std::unique_ptr<SimProcess> sim;
    TRS232Channel channel;
    TLineLease lease = channel.Line.Take("test");
    TOpenProtocolDriver driver{&channel};
    Lines terminal;
    Bar bar{0, 100};
};

TEST_F(UnitSearchTest, FindsExactlyTheUnitsOnTheLineInNumberOrder) {
    struct Case {
        int first, last;
        Found expected;
    };
    // Units given out of order; ranges that hold all, some, the edges, and none of them.
    const Case cases[] = {
        {1, 10, {Unit(2), Unit(5), Unit(9)}},
        {5, 9, {Unit(5), Unit(9)}},
        {3, 8, {Unit(5)}},
        {6, 8, {}},
    };
    Start({"--units", "9,2,5"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        TUnitSearch search(driver, c.first, c.last);
        EXPECT_EQ(SearchAll(search), c.expected) << sim->Log();
        EXPECT_EQ(search.Asked(), c.last - c.first + 1);
        EXPECT_EQ(search.Fault(), TLinkFault::None);
    }
    EXPECT_TRUE(bar.positions.empty()); // the progress is the caller's
}

// A number nobody has is asked once; a damaged reply is asked again, up to three attempts in
// all. Units 2 and 5: the first replies on the line are unit 2's, the fault hits them.
TEST_F(UnitSearchTest, SilentNumbersAreAskedOnceAndDamagedRepliesAgain) {
    struct Case {
        const char* fault;
        const char* hits;
        Found expected;
        int requestsTo2;
    };
    const Case cases[] = {
        {"bad-check", "2", {Unit(2), Unit(5)}, 3},
        {"garbage", "1", {Unit(2), Unit(5)}, 2},
        {"bad-check", "3", {Unit(5)}, 3}, // three damaged replies: unit 2 is not counted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " x" + c.hits);
        Start({"--units", "2,5", "--fault", c.fault, "--count", c.hits});
        TUnitSearch search(driver, 1, 6);
        EXPECT_EQ(SearchAll(search), c.expected) << sim->Log();
        EXPECT_EQ(RequestsTo(2), c.requestsTo2) << sim->Log();
        for (int silent : {1, 3, 4, 6})
            EXPECT_EQ(RequestsTo(silent), 1) << silent << "\n" << sim->Log();
        EXPECT_EQ(RequestsTo(5), 1);
        channel.Close();
    }
}

// With each request the next unit answers as well, before the one asked: its frame never
// counts as the asked number's answer, so every unit has its own serial number.
TEST_F(UnitSearchTest, AFrameFromAnotherNumberIsNotTheAskedNumbersAnswer) {
    Start({"--units", "5,9", "--fault", "crosstalk"});
    TUnitSearch search(driver, 4, 10);
    EXPECT_EQ(SearchAll(search), (Found{Unit(5), Unit(9)})) << sim->Log();
}

// The caller stops between two steps: nothing more goes out, and what was found is kept.
TEST_F(UnitSearchTest, StopsBetweenRequests) {
    Start({"--units", "2,5"});
    TUnitSearch search(driver, 1, 32);
    for (int step = 1; step <= 3; ++step) {
        EXPECT_EQ(search.Current(), step);
        EXPECT_EQ(search.Step(), step == 2);
        EXPECT_EQ(RequestsTo(step), 1);
    }
    EXPECT_FALSE(search.Done());
    EXPECT_EQ(search.Asked(), 3);
    EXPECT_EQ(search.Found(), Found{Unit(2)});
    EXPECT_EQ(RequestsTo(4), 0);
    EXPECT_EQ(RequestsTo(5), 0);
    EXPECT_EQ(terminal.Requests().size(), 3u);
}

// A line that fails ends the search with the units found before, named as the fault; so does
// a search run without the line's lease, which sends nothing.
TEST_F(UnitSearchTest, ALineThatFailsEndsTheSearchWithWhatItFound) {
    Start({"--units", "1,2"});
    TUnitSearch search(driver, 1, 32);
    EXPECT_TRUE(search.Step());
    EXPECT_TRUE(search.Step());
    sim->Stop();
    EXPECT_FALSE(search.Step());
    EXPECT_TRUE(search.Done());
    EXPECT_EQ(search.Fault(), TLinkFault::PortUnavailable);
    EXPECT_EQ(search.Found(), (Found{Unit(1), Unit(2)}));

    lease.Release();
    TUnitSearch unleased(driver, 1, 32);
    EXPECT_FALSE(unleased.Step());
    EXPECT_TRUE(unleased.Done());
    EXPECT_EQ(unleased.Fault(), TLinkFault::LineNotLeased);
}

TEST(UnitSearchRange, OnlyRangesWithinOneTo255) {
    EXPECT_TRUE(ValidSearchRange(1, 255));
    EXPECT_TRUE(ValidSearchRange(7, 7));
    EXPECT_FALSE(ValidSearchRange(0, 32));
    EXPECT_FALSE(ValidSearchRange(1, 256));
    EXPECT_FALSE(ValidSearchRange(9, 8));
    TOpenProtocolDriver driver(nullptr);
    EXPECT_THROW(TUnitSearch(driver, 0, 3), std::invalid_argument);
}

} // namespace
