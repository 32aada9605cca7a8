// Confirmed writes of the model's groups against the simulated unit: what is sent, how each
// answer is judged, and what the lists hold afterwards.

#include "device/ConfirmedWrite.h"

#include "ModelOnSim.h"

#include <gtest/gtest.h>

namespace {

// Each outcome of a judged item, and the list holding the unit's answer (or nothing).
TEST_F(ZOTOnSim, EachItemIsJudgedByTheUnitsAnswer) {
    Start({"--refuse", "NETBAUDRATE=4800", "--no-value", "ETHERNET"});
    ASSERT_TRUE(zot.ReadNetSettings());
    terminal.lines.clear();
    TOPVarList& net = *zot.NetSettingsVarList;
    ValueOf(net, "NETADDRESS") = "007";
    ValueOf(net, "NETBAUDRATE") = "19200";
    ValueOf(net, "ETHERNET") = "1";
    ValueOf(net, "DURATIONTIME") = "30";
    Bar bar(0, 100);
    driver.SetProgressBar(&bar);
    const TWriteOutcome outcome = WriteNetConfirmed(zot);
    EXPECT_EQ(bar.positions, (std::vector<int32_t>{25, 50, 75, 100, 0})); // once over the write
    EXPECT_EQ(terminal.Requests(), (Texts{"NETADDRESS=007;", "NETBAUDRATE=19200;", "ETHERNET=1;",
                                    "DURATIONTIME=30;"}));
    ASSERT_EQ(outcome.Items.size(), 4u);
    struct Expect {
        const char* name;
        const char* sent;
        const char* answered;
        TWriteResult result;
    };
    const Expect expected[] = {
        {"NETADDRESS", "007", "7", TWriteResult::Confirmed},
        {"NETBAUDRATE", "19200", "4800", TWriteResult::NotTaken},
        {"ETHERNET", "1", "", TWriteResult::NotAnswered},
        {"DURATIONTIME", "30", "30", TWriteResult::Confirmed},
    };
    for (size_t i = 0; i < 4; ++i) {
        const TWrittenItem& item = outcome.Items[i];
        EXPECT_EQ(item.Name, expected[i].name);
        EXPECT_EQ(item.Sent, expected[i].sent);
        EXPECT_EQ(item.Answered, expected[i].answered);
        EXPECT_EQ(item.Result, expected[i].result) << item.Name;
        EXPECT_EQ(net.Locate(static_cast<int32_t>(i))->Value, expected[i].answered);
    }
    EXPECT_TRUE(outcome.Complete);
    EXPECT_FALSE(outcome.AllConfirmed());
    EXPECT_EQ(outcome.Problems().size(), 2u);
    EXPECT_EQ(outcome.Reached.size(), 4u);
}

// "Общее" sends the clock only when the operator changed it; its read-only items go back
// unjudged, whatever live value the unit answers them with.
TEST_F(ZOTOnSim, GeneralGroupSendsTheClockOnlyWhenChanged) {
    Start({});
    ASSERT_TRUE(zot.ReadCommonParams());
    ValueOf(*zot.CommonVarList, "DURATIONTIME") = "45";
    terminal.lines.clear();
    TWriteOutcome outcome = WriteCommonConfirmed(zot, false);
    ASSERT_EQ(terminal.Requests().size(), 8u);
    EXPECT_EQ(terminal.Requests()[0].rfind("SERIALN=", 0), 0u);
    ASSERT_EQ(outcome.Items.size(), 1u);
    EXPECT_EQ(outcome.Items[0].Name, "DURATIONTIME");
    EXPECT_TRUE(outcome.AllConfirmed());

    ValueOf(*zot.CommonVarList, "DATETIME") = "05/11/2001 13.07.09";
    terminal.lines.clear();
    outcome = WriteCommonConfirmed(zot, true);
    ASSERT_EQ(terminal.Requests().size(), 9u);
    EXPECT_EQ(terminal.Requests()[0], "DATETIME=05/11/2001 13.07.09;");
    ASSERT_EQ(outcome.Items.size(), 2u);
    EXPECT_TRUE(outcome.AllConfirmed());
}

// A value that cannot be sent stops the write before anything goes out.
TEST_F(ZOTOnSim, UnsendableValueSendsNothing) {
    Start({});
    TOPVarList& net = *zot.NetSettingsVarList;
    for (const char* bad : {"1;2", "??", "a:b"}) {
        for (TOPVarListItem& item : net.Items())
            item.Value = "1";
        ValueOf(net, "ETHERNET") = bad;
        const TWriteOutcome outcome = WriteNetConfirmed(zot);
        EXPECT_NE(outcome.Refused, TUnsendable::None) << bad;
        EXPECT_EQ(outcome.RefusedName, "ETHERNET");
        EXPECT_FALSE(outcome.Complete);
        EXPECT_TRUE(outcome.Items.empty());
    }
    EXPECT_TRUE(terminal.Requests().empty());
}

// A unit that stops answering part-way: the items before reached it, the one at the failure
// got no answer, the rest were not sent; none of them keeps the value only sent.
TEST_F(ZOTOnSim, UnitThatStopsAnsweringPartWay) {
    Start({"--fault", "no-reply", "--after", "2"});
    TOPVarList& coefs = *zot.SensorCoefVarList;
    for (int s = 1; s <= 5; ++s)
        coefs.AddVar(SensorVarName(s, "KOEFFICIENT"), "", "1.5");
    const TWriteOutcome outcome = WriteSensorCoefsConfirmed(zot);
    EXPECT_FALSE(outcome.Complete);
    EXPECT_EQ(outcome.Reached, (Texts{"S001_KOEFFICIENT", "S002_KOEFFICIENT"}));
    EXPECT_EQ(outcome.StoppedAt, "S003_KOEFFICIENT");
    const TWriteResult results[] = {TWriteResult::Confirmed, TWriteResult::Confirmed,
                                    TWriteResult::NotAnswered, TWriteResult::NotSent,
                                    TWriteResult::NotSent};
    ASSERT_EQ(outcome.Items.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(outcome.Items[i].Result, results[i]) << i;
        EXPECT_EQ(coefs.Locate(static_cast<int32_t>(i))->Value, i < 2 ? "1.500" : "") << i;
    }
    EXPECT_EQ(terminal.Requests().size(), 2u + 3u); // the third item tried three times
}

// The operator's cancel stops the write between two items; what was sent stays reported.
TEST_F(ZOTOnSim, CancelStopsTheWriteBetweenItems) {
    Start({});
    CancelAt cancel(2);
    driver.SetCancelButton(&cancel);
    const TWriteOutcome outcome = WriteValuesConfirmed(
        zot, {{"NETADDRESS", "7"}, {"NETBAUDRATE", "19200"}, {"ETHERNET", "1"}});
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_FALSE(outcome.Complete);
    EXPECT_EQ(outcome.Reached, (Texts{"NETADDRESS", "NETBAUDRATE"}));
    ASSERT_EQ(outcome.Items.size(), 3u);
    EXPECT_EQ(outcome.Items[2].Result, TWriteResult::NotSent);
    EXPECT_EQ(terminal.Requests(), (Texts{"NETADDRESS=7;", "NETBAUDRATE=19200;"}));
}

TEST_F(ZOTOnSim, ClockTakesTheUnitsAnswerOrStaysAsItWas) {
    Start({"--refuse", "DATETIME=01/01/2000 00.00.00"});
    std::string clock = "05/11/2001 13.07.09";
    TWriteOutcome outcome = WriteClockConfirmed(zot, clock);
    ASSERT_EQ(outcome.Items.size(), 1u);
    EXPECT_EQ(outcome.Items[0].Result, TWriteResult::NotTaken);
    EXPECT_EQ(clock, "01/01/2000 00.00.00");
    EXPECT_EQ(ValueOf(*zot.CommonVarList, "DATETIME"), "01/01/2000 00.00.00");

    sim->Stop();
    clock = "06/11/2001 00.00.00";
    outcome = WriteClockConfirmed(zot, clock);
    EXPECT_FALSE(outcome.Complete);
    EXPECT_EQ(clock, "06/11/2001 00.00.00");
    EXPECT_EQ(ValueOf(*zot.CommonVarList, "DATETIME"), "01/01/2000 00.00.00");
}

} // namespace
