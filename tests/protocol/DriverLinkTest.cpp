// The driver against the simulated unit on a pseudo-terminal, through the real serial channel.
#include "SimProcess.h"
#include "TestViews.h"
#include "protocol/OpenProtocolDriver.h"
#include "serial/RS232Channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

const char* const kShortWait = "Approximately 0.25 second"; // 266 ms and a little more

class DriverLinkTest : public ::testing::Test {
protected:
    // Starts the unit with these options and opens the channel on its line. Replies are
    // waited for generously, so that a busy machine does not turn a test into a retry; tests
    // that wait for replies that never come take the short wait.
    void Start(const std::vector<std::string>& args,
               const char* latency = "Approximately 0.75 second") {
        sim = std::make_unique<SimProcess>(args);
        channel.Dialog->PortNumber = sim->PortName();
        channel.Dialog->LatencyPeriod = latency;
        ASSERT_TRUE(channel.Open()) << sim->PortName();
        driver.SetChannel(&channel);
        views.Bind(driver);
    }

    TOPVarList List(std::initializer_list<std::pair<const char*, const char*>> items) {
        TOPVarList list;
        for (const auto& [name, value] : items)
            list.AddVar(name, "", value);
        return list;
    }

    std::unique_ptr<SimProcess> sim;
    TRS232Channel channel;
    TLineLease lease = channel.Line.Take("test");
    TOpenProtocolDriver driver{nullptr};
    DriverViews views;
};

// Bytes on the line of a reply frame that carries this text.
int32_t ReplyFrameBytes(const std::string& text) {
    return FrameLength(static_cast<uint8_t>(text.size() + 2));
}

TEST_F(DriverLinkTest, ReadOfAList) {
    Start({"--set", "SERIALN=12345", "--set", "FLOW=1.50"});
    TOPVarList list = List({{"SERIALN", "old"}, {"FLOW", "old"}, {"NOSUCHVAR", "old"}});
    ASSERT_TRUE(driver.ReadVars(1, list)) << sim->Log();
    EXPECT_EQ(list.Locate(0)->Value, "12345");
    EXPECT_EQ(list.Locate(1)->Value, "1.50");
    EXPECT_EQ(list.Locate(2)->Value, ""); // answered "@@"
    EXPECT_EQ(views.Terminal.Lines,
              (Lines{"-> SERIALN=??;", "<- SERIALN=12345;", "-> FLOW=??;", "<- FLOW=1.50;",
                     "-> NOSUCHVAR=??;", "<- NOSUCHVAR=@@;"}));
    EXPECT_EQ(views.Bar.Positions, (std::vector<int32_t>{33, 66, 100, 0}));

    // Each exchange dumps the request (two lines hex, two characters) and the reply alike.
    ProtocolPacket request;
    ASSERT_TRUE(MakeTextPacket(0, 1, "SERIALN=??;", request));
    const std::vector<uint8_t> frame = BuildFrame(request);
    ASSERT_GE(views.Dump.Lines.size(), 8u);
    EXPECT_EQ(views.Dump.Lines[0], HexDumpLines(frame, "-> ")[0]);
    EXPECT_EQ(views.Dump.Lines[2], CharDumpLines(frame, " ~ ")[0]);
    EXPECT_EQ(views.Dump.Lines[4].substr(0, 12), "<- 00 01 10 ");
    EXPECT_EQ(driver.BytesReceived(), ReplyFrameBytes("NOSUCHVAR=@@;"));
}

TEST_F(DriverLinkTest, WriteIsEchoedBack) {
    Start({"--set", "FLOW=2.00"});
    TOPVarList list = List({{"NETADDRESS", "17"}, {"FLOW", "99"}, {"NOSUCHVAR", "5"}});
    ASSERT_TRUE(driver.WriteVars(1, list)) << sim->Log();
    EXPECT_EQ(list.Locate(0)->Value, "17");
    EXPECT_EQ(list.Locate(1)->Value, "2.00"); // read-only: the unit answers its own value
    EXPECT_EQ(list.Locate(2)->Value, "5");    // "@@" keeps what was sent
    EXPECT_EQ(views.Terminal.Lines[0], "-> NETADDRESS=17;");
    EXPECT_EQ(views.Terminal.Lines[1], "<- NETADDRESS=17;");

    TOPVarList back = List({{"NETADDRESS", ""}});
    ASSERT_TRUE(driver.ReadVars(1, back));
    EXPECT_EQ(back.Locate(0)->Value, "17");
}

TEST_F(DriverLinkTest, QualifierRead) {
    Start({"--records", "20"});
    TOPVarList list;
    list.AddVar("DATETIME", "A007", "");
    list.AddVar("DATETIME", "A008", "");
    list.AddVar("DATETIME", "", "");
    ASSERT_TRUE(driver.ReadVars(1, list)) << sim->Log();
    EXPECT_EQ(views.Terminal.Lines[0], "-> DATETIME:A007=??;");
    EXPECT_EQ(views.Terminal.Lines[1].rfind("<- DATETIME:A007=", 0), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(list.Locate(i)->Value, "") << i;
    EXPECT_NE(list.Locate(0)->Value, list.Locate(1)->Value); // one record an hour

    TOPVarList again;
    again.AddVar("datetime", "a007", "");
    ASSERT_TRUE(driver.ReadVars(1, again));
    EXPECT_EQ(again.Locate(0)->Value, list.Locate(0)->Value); // records do not change
}

TEST_F(DriverLinkTest, TwoBadCheckValuesThenGood) {
    Start({"--set", "SERIALN=12345", "--fault", "bad-check", "--count", "2"});
    TOPVarList list = List({{"SERIALN", ""}});
    ASSERT_TRUE(driver.ReadVars(1, list)) << sim->Log();
    EXPECT_EQ(list.Locate(0)->Value, "12345");
    const std::string bad =
        "<- bad CRC [" + std::to_string(ReplyFrameBytes("SERIALN=12345;")) + " bytes total]";
    EXPECT_EQ(views.Terminal.Lines, (Lines{"-> SERIALN=??;", bad, "-> SERIALN=??;", bad,
                                           "-> SERIALN=??;", "<- SERIALN=12345;"}));
    EXPECT_FALSE(driver.BadChecksum());
}

TEST_F(DriverLinkTest, UnitThatNeverAnswers) {
    Start({"--fault", "no-reply"}, kShortWait);
    TOPVarList list = List({{"SERIALN", "kept"}, {"FLOW", "kept too"}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(driver.ReadVars(1, list));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(views.Terminal.Lines,
              (Lines{"-> SERIALN=??;", "<- ", "-> SERIALN=??;", "<- ", "-> SERIALN=??;", "<- "}));
    EXPECT_EQ(list.Locate(0)->Value, "kept");
    EXPECT_EQ(list.Locate(1)->Value, "kept too");
    EXPECT_EQ(driver.BytesReceived(), 0);
    for (const std::string& line : views.Dump.Lines)
        EXPECT_NE(line.rfind("<- ", 0), 0u) << line;
    // Three pauses and three reads that wait out their total time-out (266 x 1 ms + constant).
    EXPECT_GE(elapsed, std::chrono::milliseconds(3 * (10 + 266)));
    EXPECT_EQ(views.Bar.Positions, std::vector<int32_t>{0});
}

// A thread that does not hold the line is refused in the exchange itself: nothing goes out, on
// the first attempt, whether nobody holds the line or another thread does. With the lease
// back, the same list reads.
TEST_F(DriverLinkTest, AnExchangeWithoutTheLeaseSendsNothing) {
    Start({"--set", "SERIALN=12345"});
    for (const bool otherThreadHolds : {false, true}) {
        SCOPED_TRACE(otherThreadHolds ? "held by another thread" : "not held");
        lease.Release();
        TLineLease other;
        if (otherThreadHolds) {
            std::thread([&] { other = channel.Line.Take("monitor"); }).join();
            ASSERT_TRUE(other.Held());
        }
        views.Terminal.Lines.clear();
        views.Dump.Lines.clear();
        TOPVarList list = List({{"SERIALN", "kept"}});
        EXPECT_FALSE(driver.ReadVars(1, list));
        EXPECT_EQ(driver.LastFault(), TLinkFault::LineNotLeased);
        EXPECT_EQ(list.Locate(0)->Value, "kept");
        EXPECT_TRUE(views.Terminal.Lines.empty());
        EXPECT_TRUE(views.Dump.Lines.empty());
        ProtocolPacket reply;
        EXPECT_FALSE(driver.Exchange(ProtocolPacket{}, reply));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(sim->Log().find(" <- "), std::string::npos) << sim->Log();
        other.Release();
        lease = channel.Line.Take("test");
    }
    TOPVarList list = List({{"SERIALN", "old"}});
    ASSERT_TRUE(driver.ReadVars(1, list)) << sim->Log();
    EXPECT_EQ(list.Locate(0)->Value, "12345");
}

TEST_F(DriverLinkTest, ReplyThatPausesMidFrameIsReadWhole) {
    Start({"--set", "SERIALN=12345", "--fault", "split", "--count", "1", "--gap-ms", "150"});
    TOPVarList list = List({{"SERIALN", ""}});
    ASSERT_TRUE(driver.ReadVars(1, list)) << sim->Log();
    EXPECT_EQ(list.Locate(0)->Value, "12345");
    EXPECT_EQ(views.Terminal.Lines, (Lines{"-> SERIALN=??;", "<- SERIALN=12345;"}));
    EXPECT_EQ(driver.BytesReceived(), ReplyFrameBytes("SERIALN=12345;"));
}

TEST_F(DriverLinkTest, LateReplyIsNotTakenForTheNextRequest) {
    Start({"--set", "SERIALN=12345", "--set", "FLOW=1.50", "--fault", "late", "--count", "1",
           "--late-ms", "1200"},
          kShortWait);
    TOPVarList first = List({{"SERIALN", ""}});
    driver.ReadVars(1, first); // the first attempt's reply comes long after its read ended
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));

    // The late reply now waits unread on the line; the next request must get its own answer.
    views.Terminal.Lines.clear();
    TOPVarList next = List({{"FLOW", "old"}});
    ASSERT_TRUE(driver.ReadVars(1, next)) << sim->Log();
    EXPECT_EQ(next.Locate(0)->Value, "1.50");
    EXPECT_EQ(views.Terminal.Lines, (Lines{"-> FLOW=??;", "<- FLOW=1.50;"}));
}

TEST_F(DriverLinkTest, ReplyForAnotherVariableIsNoAnswer) {
    Start({"--set", "RATE=0.75", "--reply-as", "FLOW=RATE"});
    TOPVarList list = List({{"FLOW", "asked"}, {"RATE", "old"}});
    EXPECT_FALSE(driver.ReadVars(1, list)) << sim->Log();
    EXPECT_EQ(views.Terminal.Lines, (Lines{"-> FLOW=??;", "<- RATE=0.75;", "-> FLOW=??;",
                                           "<- RATE=0.75;", "-> FLOW=??;", "<- RATE=0.75;"}));
    EXPECT_EQ(list.Locate(0)->Value, "asked");
    EXPECT_EQ(list.Locate(1)->Value, "old"); // never asked, so not stored
}

TEST_F(DriverLinkTest, LateReplyOnAPacedLineShiftsNoValue) {
    // One reply comes a quarter second late; on a 9600-baud line it used to be read as the
    // answer to the next request, and each later reply as the answer to the one after it.
    Start({"--baud", "9600", "--fault", "late", "--count", "1", "--after", "3", "--late-ms", "250",
           "--sensors", "2"},
          "Approximately 0.25 second");
    TOPVarList list, fresh;
    for (int s = 1; s <= 2; ++s)
        for (const char* name : {"ACTIVE", "NETADDRESS", "CHANNEL", "PARAMETR", "POSITION"}) {
            list.AddVar("S00" + std::to_string(s) + "_" + name, "", "");
            fresh.AddVar("S00" + std::to_string(s) + "_" + name, "", "");
        }
    // A machine busy enough to stall the paced line may make the read fail; it must never
    // succeed with a value missing, nor store a value that belongs to another variable.
    const bool complete = driver.ReadVars(1, list);
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // nothing late is left
    TOpenProtocolDriver again(&channel);
    ASSERT_TRUE(again.ReadVars(1, fresh));
    for (const TOPVarListItem& item : list.Items()) {
        if (complete) EXPECT_NE(item.Value, "") << item.Name;
        if (!item.Value.empty())
            EXPECT_EQ(item.Value, fresh.Locate(item.Index)->Value) << item.Name;
    }
}

// Replies that come 400 ms late on a 9600-baud line, where the read gives up after about a
// quarter second: each late reply is taken by its own request's next attempt, and the reply to
// that attempt, which then comes first for the request after, is dropped there instead of
// costing it an attempt. Before, every later request spent an attempt on the reply before, and
// three late replies close together made a request that was never faulted fail.
TEST_F(DriverLinkTest, LateRepliesCostOneAttemptEach) {
    const struct {
        const char* what;
        std::vector<std::string> faults;
        int late;
    } cases[] = {
        {"one late reply", {"--fault", "late", "--count", "1", "--after", "3"}, 1},
        {"three close together",
         {"--fault", "late", "--count", "1", "--after", "5", "--fault", "late", "--count", "1",
          "--after", "7", "--fault", "late", "--count", "1", "--after", "9"},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--baud", "9600", "--late-ms", "400", "--sensors", "4"};
        args.insert(args.end(), c.faults.begin(), c.faults.end());
        Start(args, kShortWait);
        TOPVarList list, fresh;
        for (int s = 1; s <= 4; ++s)
            for (const char* name : {"CHANNEL", "PARAMETR", "KOEFFICIENT"}) {
                list.AddVar("S00" + std::to_string(s) + "_" + name, "", "");
                fresh.AddVar("S00" + std::to_string(s) + "_" + name, "", "");
            }
        views.Terminal.Lines.clear();
        ASSERT_TRUE(driver.ReadVars(1, list)) << sim->Log();
        const auto exchanges = std::count_if(
            views.Terminal.Lines.begin(), views.Terminal.Lines.end(),
            [](const std::string& line) { return line.rfind("-> ", 0) == 0; });
        // One more attempt a late reply; a busy machine may add one, the fault doubled them.
        EXPECT_GE(exchanges, list.Count() + c.late);
        EXPECT_LE(exchanges, list.Count() + 2 * c.late) << sim->Log();
        EXPECT_EQ(driver.LastFault(), TLinkFault::None);
        EXPECT_EQ(driver.LastAnswered(), list.Count());
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // nothing late is left
        ASSERT_TRUE(driver.ReadVars(1, fresh));
        for (const TOPVarListItem& item : list.Items())
            EXPECT_EQ(item.Value, fresh.Locate(item.Index)->Value) << item.Name;
        channel.Close();
    }
}

// What the driver says of a transaction that ends short: why, and how many items came.
TEST_F(DriverLinkTest, FailedTransactionTellsWhyAndHowMuchCame) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        TLinkFault fault;
        int32_t answered;
    } cases[] = {
        {"complete", {}, TLinkFault::None, 4},
        {"no unit", {"--fault", "no-reply"}, TLinkFault::NoAnswer, 0},
        {"stops after two", {"--fault", "no-reply", "--after", "2"}, TLinkFault::NoAnswer, 2},
        {"garbage", {"--fault", "garbage", "--after", "1"}, TLinkFault::BadAnswer, 1},
        {"bad check values", {"--fault", "bad-check"}, TLinkFault::BadAnswer, 0},
        {"swapped addresses", {"--fault", "swap", "--after", "3"}, TLinkFault::BadAnswer, 3},
        {"another variable", {"--reply-as", "RATE=FLOW"}, TLinkFault::BadAnswer, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.args, kShortWait);
        TOPVarList list = List({{"FLOW", ""}, {"RATE", ""}, {"SERIALN", ""}, {"STATUS", ""}});
        EXPECT_EQ(driver.ReadVars(1, list), c.fault == TLinkFault::None) << sim->Log();
        EXPECT_EQ(driver.LastFault(), c.fault);
        EXPECT_EQ(driver.LastAnswered(), c.answered);
        channel.Close();
    }
}

// The unit's line goes away: the port is unavailable, not a unit that did not answer; and
// the operator's cancel is told as such.
TEST_F(DriverLinkTest, PortGoneAndCancelAreToldApart) {
    Start({});
    TOPVarList list = List({{"FLOW", ""}, {"RATE", ""}});
    sim.reset();
    EXPECT_FALSE(driver.ReadVars(1, list));
    EXPECT_EQ(driver.LastFault(), TLinkFault::PortUnavailable);
    EXPECT_EQ(driver.LastAnswered(), 0);

    TOpenProtocolDriver alone(nullptr);
    EXPECT_FALSE(alone.ReadVars(1, list));
    EXPECT_EQ(alone.LastFault(), TLinkFault::PortUnavailable);

    Start({});
    TestCancel cancel;
    cancel.AnswerTrueAfter = 1;
    driver.SetCancelButton(&cancel);
    EXPECT_FALSE(driver.ReadVars(1, list));
    EXPECT_EQ(driver.LastFault(), TLinkFault::Cancelled);
    EXPECT_EQ(driver.LastAnswered(), 1);
}

TEST_F(DriverLinkTest, SwappedAddressesFailAlthoughCheckValuesAreRight) {
    Start({"--fault", "swap", "--count", "3"});
    TOPVarList list = List({{"SERIALN", "kept"}});
    EXPECT_FALSE(driver.ReadVars(1, list));
    EXPECT_EQ(list.Locate(0)->Value, "kept");
    EXPECT_FALSE(driver.BadChecksum());
    EXPECT_GT(driver.BytesReceived(), 0);
    EXPECT_EQ(views.Terminal.Lines,
              (Lines{"-> SERIALN=??;", "<- ", "-> SERIALN=??;", "<- ", "-> SERIALN=??;", "<- "}));
    ASSERT_TRUE(driver.ReadVars(1, list)) << sim->Log(); // the fault was for three requests
    EXPECT_NE(list.Locate(0)->Value, "kept");
}

TEST_F(DriverLinkTest, RequestForAnotherUnitGoesUnanswered) {
    Start({"--unit", "5"}, kShortWait);
    TOPVarList list = List({{"SERIALN", ""}});
    EXPECT_FALSE(driver.ReadVars(1, list));
    ASSERT_TRUE(driver.ReadVars(5, list)) << sim->Log();
    EXPECT_NE(list.Locate(0)->Value, "");
}

// Units 5 and 9 on one line, and with each request the other unit answers too, first: a read
// addressed to one of them takes only that number's frame, never the other's that came before.
TEST_F(DriverLinkTest, ReadOnASharedLineTakesOnlyTheAskedUnitsFrame) {
    Start({"--units", "5,9", "--fault", "crosstalk"});
    for (const auto& [unit, serial] : {std::pair{5, "100005"}, std::pair{9, "100009"}}) {
        TOPVarList list = List({{"SERIALN", ""}});
        ASSERT_TRUE(driver.ReadVars(static_cast<uint8_t>(unit), list)) << sim->Log();
        EXPECT_EQ(list.Locate(0)->Value, serial) << unit;
        // one attempt: the other unit's frame came and was passed over
        EXPECT_EQ(views.Terminal.Lines.back(), std::string("<- SERIALN=") + serial + ";");
        EXPECT_EQ(std::count(views.Terminal.Lines.begin(), views.Terminal.Lines.end(),
                             "-> SERIALN=??;"),
                  unit == 5 ? 1 : 2);
    }
}

TEST_F(DriverLinkTest, ReplyAfterTheTailOfAnEarlierOneIsTaken) {
    // The first attempt reads half a reply and waits a whole read for the rest in vain; the
    // rest comes while the second attempt waits, right before that attempt's own reply.
    Start({"--set", "SERIALN=12345", "--fault", "split", "--count", "1", "--gap-ms", "1100"});
    TOPVarList list = List({{"SERIALN", ""}});
    ASSERT_TRUE(driver.ReadVars(1, list)) << sim->Log();
    EXPECT_EQ(list.Locate(0)->Value, "12345");
    const int32_t half = ReplyFrameBytes("SERIALN=12345;") / 2;
    EXPECT_EQ(views.Terminal.Lines,
              (Lines{"-> SERIALN=??;", "<- bad CRC [" + std::to_string(half) + " bytes total]",
                     "-> SERIALN=??;", "<- SERIALN=12345;"}));
}

TEST_F(DriverLinkTest, PackedRequests) {
    Start({"--set", "FLOW=1", "--set", "RATE=2"});
    TOpenProtocolDriver packed(&channel, 0);
    TestLines terminal;
    packed.SetTerminalList(&terminal);
    TOPVarList list = List({{"FLOW", ""}, {"RATE", ""}, {"NOSUCHVAR", "x"}});
    ASSERT_TRUE(packed.ReadVars(1, list)) << sim->Log();
    EXPECT_EQ(terminal.Lines,
              (Lines{"-> FLOW=??;RATE=??;NOSUCHVAR=??;", "<- FLOW=1;RATE=2;NOSUCHVAR=@@;"}));
    EXPECT_EQ(list.Locate(2)->Value, "");
}

TEST_F(DriverLinkTest, PackedReplyThatAnswersOnlyWhatFitsItsFrame) {
    Start({"--records", "20"});
    driver.SetPacketMode(0);
    TOPVarList packed, single;
    for (int k = 1; k <= 8; ++k) {
        packed.AddVar("DATETIME", "A00" + std::to_string(k), "old");
        single.AddVar("DATETIME", "A00" + std::to_string(k), "");
    }
    ASSERT_TRUE(driver.ReadVars(1, packed)) << sim->Log();
    // Eight items reach the packing limit; their eight answers would overfill the reply frame,
    // so the unit answers seven and the eighth is asked again on its own.
    ASSERT_EQ(views.Terminal.Lines.size(), 4u);
    EXPECT_EQ(std::count(views.Terminal.Lines[0].begin(), views.Terminal.Lines[0].end(), ';'), 8);
    EXPECT_EQ(std::count(views.Terminal.Lines[1].begin(), views.Terminal.Lines[1].end(), ';'), 7);
    EXPECT_EQ(views.Terminal.Lines[2], "-> DATETIME:A008=??;");
    EXPECT_EQ(views.Bar.Positions, (std::vector<int32_t>{100, 0}));

    driver.SetPacketMode(1);
    ASSERT_TRUE(driver.ReadVars(1, single));
    for (const TOPVarListItem& item : packed.Items()) {
        EXPECT_NE(item.Value, "old") << item.Qualifier;
        EXPECT_EQ(item.Value, single.Locate(item.Index)->Value) << item.Qualifier;
    }
}

TEST_F(DriverLinkTest, PackedItemLeftUnansweredFailsAfterThreeAttempts) {
    Start({"--set", "SERIALN=12345", "--set", "TEMPERATURE=21.5", "--reply-as", "FLOW=RATE"});
    driver.SetPacketMode(0);
    TOPVarList list = List({{"SERIALN", "old"}, {"FLOW", "old"}, {"TEMPERATURE", "old"}});
    EXPECT_FALSE(driver.ReadVars(1, list)) << sim->Log();
    ASSERT_EQ(views.Terminal.Lines.size(), 8u);
    EXPECT_EQ(views.Terminal.Lines[0], "-> SERIALN=??;FLOW=??;TEMPERATURE=??;");
    for (int attempt = 1; attempt <= 3; ++attempt)
        EXPECT_EQ(views.Terminal.Lines[2 * attempt], "-> FLOW=??;");
    EXPECT_EQ(list.Locate(0)->Value, "12345");
    EXPECT_EQ(list.Locate(1)->Value, "old"); // never answered: nothing stored
    EXPECT_EQ(list.Locate(2)->Value, "21.5");
}

TEST_F(DriverLinkTest, WritesGoOneAVariableWhenPacked) {
    Start({});
    driver.SetPacketMode(0);
    TOPVarList list = List({{"NETADDRESS", "9"}, {"DURATIONTIME", "30"}});
    ASSERT_TRUE(driver.WriteVars(1, list)) << sim->Log();
    EXPECT_EQ(views.Terminal.Lines, (Lines{"-> NETADDRESS=9;", "<- NETADDRESS=9;",
                                           "-> DURATIONTIME=30;", "<- DURATIONTIME=30;"}));
}

} // namespace

namespace {

TEST_F(DriverLinkTest, CancelBetweenExchangesKeepsWhatWasRead) {
    Start({"--set", "SERIALN=12345"});
    TestCancel cancel;
    cancel.AnswerTrueAfter = 1; // asked first before the second request
    driver.SetCancelButton(&cancel);
    TOPVarList list = List({{"SERIALN", ""}, {"FLOW", "kept"}, {"RATE", "kept"}});
    EXPECT_FALSE(driver.ReadVars(1, list));
    EXPECT_TRUE(driver.Cancelled());
    EXPECT_EQ(list.Locate(0)->Value, "12345");
    EXPECT_EQ(list.Locate(1)->Value, "kept");
    EXPECT_EQ(list.Locate(2)->Value, "kept");
    EXPECT_EQ(views.Terminal.Lines, (Lines{"-> SERIALN=??;", "<- SERIALN=12345;"}));
    EXPECT_EQ(views.Bar.Positions, (std::vector<int32_t>{33, 0}));
}

} // namespace
