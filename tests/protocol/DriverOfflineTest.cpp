// The driver's own behaviour where no unit is needed: lists, progress, refusals, no channel.
#include "TestViews.h"
#include "protocol/OpenProtocolDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(DriverOfflineTest, ListKeepsAtMostOneLineBeyondTheLimit) {
    TestLines lines;
    TOpenProtocolDriver driver(nullptr);
    driver.SetTerminalList(&lines);
    for (int i = 0; i <= MaxListLines; ++i)
        driver.AddTerminalLine(std::to_string(i));
    ASSERT_EQ(lines.LineCount(), MaxListLines + 1);
    EXPECT_EQ(lines.Lines.front(), "0");
    driver.AddTerminalLine("next");
    driver.AddTerminalLine("last");
    EXPECT_EQ(lines.LineCount(), MaxListLines + 1);
    EXPECT_EQ(lines.Lines.front(), "2");
    EXPECT_EQ(lines.Lines.back(), "last");
    driver.AddDumpLine("dropped"); // no dump list bound
    EXPECT_EQ(lines.Lines.back(), "last");
}

TEST(DriverOfflineTest, Progress) {
    struct Case {
        int32_t min, max, percent, position;
    };
    // Each case traces position = min + (max - min) * percent / 100, cut down to a whole number:
    // 0..7 at 50 gives 3.5, so 3; 10..20 at 50 gives 15; the empty range 5..5 stays at 5.
    const Case cases[] = {{0, 100, 33, 33},
                          {10, 20, 50, 15},
                          {0, 7, 50, 3},
                          {5, 5, 100, 5},
                          {0, 1000000, 100, 1000000}};
    for (const Case& c : cases) {
        TestBar bar(c.min, c.max);
        TOpenProtocolDriver driver(nullptr);
        driver.SetProgressBar(&bar);
        driver.SetProgress(c.percent);
        // SetProgress must move the bar exactly once and repaint it once.
        EXPECT_EQ(bar.Positions, std::vector<int32_t>{c.position}) << c.min << ".." << c.max;
        EXPECT_EQ(bar.Repaints, 1);
        driver.ResetProgress();
        // ResetProgress puts the bar back at its minimum.
        EXPECT_EQ(bar.Positions.back(), c.min);
    }
}

// A driver without a channel, its lines and progress bound to plain objects.
class UnboundDriverTest : public ::testing::Test {
protected:
    // Binding in SetUp attaches the views' terminal, dump and bar objects before each test body
    // runs, so every test starts with empty views.
    void SetUp() override { views.Bind(driver); }
    // Constructed without a channel, so every exchange the driver tries gets an empty reply.
    TOpenProtocolDriver driver{nullptr};
    DriverViews views;
};

TEST_F(UnboundDriverTest, EmptyListSucceedsAtOnce) {
    TOPVarList empty;
    EXPECT_TRUE(driver.ReadVars(1, empty));
    EXPECT_TRUE(driver.WriteVars(1, empty));
    EXPECT_TRUE(views.Terminal.Lines.empty());
    EXPECT_TRUE(views.Dump.Lines.empty());
    // Neither call sends anything, and each leaves one bar position of 0.
    EXPECT_EQ(views.Bar.Positions, (std::vector<int32_t>{0, 0}));
}

TEST_F(UnboundDriverTest, NoChannelFailsThreeTimesAndKeepsItems) {
    TOPVarList list;
    list.AddVar("SERIALN", "", "kept");
    list.AddVar("FLOW", "", "also kept");
    // With no channel, each of three attempts logs its request and an empty reply, and only then
    // does the call fail.
    EXPECT_FALSE(driver.ReadVars(1, list));
    EXPECT_EQ(views.Terminal.Lines,
              (std::vector<std::string>{"-> SERIALN=??;", "<- ", "-> SERIALN=??;", "<- ",
                                        "-> SERIALN=??;", "<- "}));
    EXPECT_TRUE(views.Dump.Lines.empty());
    EXPECT_FALSE(driver.BadChecksum());
    EXPECT_EQ(driver.BytesReceived(), 0);
    // A failed read leaves the values the items already held.
    EXPECT_EQ(list.Locate(0)->Value, "kept");
    EXPECT_EQ(list.Locate(1)->Value, "also kept");
    EXPECT_EQ(views.Bar.Positions, std::vector<int32_t>{0});
}

TEST(DriverOfflineTest, TooLongRequestIsRefusedBeforeSending) {
    TestLines terminal;
    // Binds only the terminal list and writes indices 0 through MaxListLines, which is exactly
    // MaxListLines + 1 lines, the most the list keeps. Each further line drops the oldest, so
    // after "next" and "last" the lines "0" and "1" are gone and "2" is in front.
    TOpenProtocolDriver driver(nullptr);
    driver.SetTerminalList(&terminal);
    TOPVarList list;
    // Refused because 262 characters exceed the 253 a single text packet takes (see FramingTest):
    // nothing reaches the terminal and the item keeps its value.
    list.AddVar(std::string(240, 'N'), "", std::string(20, 'v')); // 262 characters written
    list.AddVar("AFTER", "", "");
    EXPECT_FALSE(driver.WriteVars(1, list));
    EXPECT_TRUE(terminal.Lines.empty());
    EXPECT_EQ(list.Locate(0)->Value, std::string(20, 'v'));
}

TEST(DriverOfflineTest, CancelStopsBeforeTheNextExchange) {
    TestLines terminal;
    TestCancel cancel;
    cancel.AnswerTrueAfter = 1; // first poll comes before the second exchange
    TOpenProtocolDriver driver(nullptr);
    driver.SetTerminalList(&terminal);
    driver.SetCancelButton(&cancel);
    TOPVarList list;
    list.AddVar("A", "", "");
    EXPECT_FALSE(driver.ReadVars(1, list));
    EXPECT_TRUE(driver.Cancelled());
    // The first exchange logs its request and reply, two lines. The poll before the second
    // exchange answers true, so the read stops there and reports the cancel.
    EXPECT_EQ(terminal.Lines.size(), 2u);
    EXPECT_EQ(cancel.Polls, 1);
    cancel.AnswerTrueAfter = 100;
    terminal.Lines.clear();
    // A new call clears the cancel flag. With no cancel in reach all three attempts run, giving
    // six lines.
    EXPECT_FALSE(driver.ReadVars(1, list));
    EXPECT_FALSE(driver.Cancelled());
    EXPECT_EQ(terminal.Lines.size(), 6u);
}

} // namespace

namespace {

TEST(DriverOfflineTest, PackingStopsAtTheLimitAndNeverOverfillsAFrame) {
    struct Case {
        const char* what;
        std::vector<size_t> nameLengths; // each item's text is its name + "=??;"
        size_t itemsInFirstRequest;
    };
    // Each item's text is its name length plus 4. With six items of 34, three give 102 and the
    // fourth reaches 136, passing 127, so it is taken and packing stops at four. With items of
    // 104, the second reaches 208, passes 127 and ends the request below 253. Items of 124 and 144
    // would total 268, over 253, so the second waits. A lone 204-character item is sent alone.
    const Case cases[] = {
        {"short items fill up to 127 characters", {30, 30, 30, 30, 30, 30}, 4},
        {"the item that passes 127 is the last", {100, 100, 100}, 2},
        {"an item that would pass 253 waits", {120, 140}, 1},
        {"a single item is always taken", {200}, 1},
    };
    for (const Case& c : cases) {
        TestLines terminal;
        TOpenProtocolDriver driver(nullptr, 0);
        driver.SetTerminalList(&terminal);
        TOPVarList list;
        std::string expected;
        for (size_t i = 0; i < c.nameLengths.size(); ++i) {
            // Names differ by their leading letter, and the closing "X" keeps each name at its
            // listed length.
            const std::string name(c.nameLengths[i] - 1, static_cast<char>('A' + i));
            list.AddVar(name + "X", "", "");
            if (i < c.itemsInFirstRequest) expected += name + "X=??;";
        }
        // Without a channel the read fails, but the first request line still shows how the items
        // were packed.
        EXPECT_FALSE(driver.ReadVars(1, list)) << c.what;
        ASSERT_FALSE(terminal.Lines.empty()) << c.what;
        EXPECT_EQ(terminal.Lines[0], "-> " + expected) << c.what;
    }
}

} // namespace
