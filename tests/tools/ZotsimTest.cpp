// The simulated unit driven through raw frames on its pseudo-terminal.

#include <gtest/gtest.h>

#include <cctype>
#include <thread>

#include "SimLine.h"

namespace {

// "dd/mm/yyyy hh.mm.ss", the unit's way of writing its clock.
bool UnitDateTime(const std::string& text) {
    // A '0' in shape stands for any digit, and every other character must match exactly; for
    // example, "05/11/2001 13.07.09" passes.
    const std::string shape = "00/00/0000 00.00.00";
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(text[i]))
                            : text[i] != shape[i])
            return false;
    return true;
}

TEST(Zotsim, ReadOfPackedVariablesIsAnsweredFromUnitToPc) {
    SimLine unit;
    // The expected values below are the defaults of four sensors and 100 records.
    const auto pairs = unit.Ask("DATETIME=??;SERIALN=??;NUMOFSENSORS=??;NUMOFRECORDS=??;");
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_TRUE(UnitDateTime(pairs.at("DATETIME"))) << pairs.at("DATETIME");
    EXPECT_FALSE(pairs.at("SERIALN").empty());
    EXPECT_EQ(pairs.at("NUMOFSENSORS"), "4");
    EXPECT_EQ(pairs.at("NUMOFRECORDS"), "100");
}

TEST(Zotsim, NamesAreEchoedAsSentAndMatchedWithoutCase) {
    SimLine unit({"--set", "SERIALN=A-17"});
    // The request spells the name in mixed case; the unit still finds SERIALN, and it answers with
    // the spelling it was sent.
    const auto reply = Parsed(unit.Exchange("serialN=??;"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(PacketText(*reply), "serialN=A-17;");
}

TEST(Zotsim, ReplyForAnotherVariableOnDemand) {
    SimLine unit({"--reply-as", "FLOW=RATE"});
    // The lowercase flow still matches the FLOW rule, and its answer comes back under RATE, while
    // HUMIDITY is unaffected.
    const auto pairs = unit.Ask("flow=??;HUMIDITY=??;");
    EXPECT_EQ(pairs.count("FLOW") + pairs.count("flow"), 0u);
    EXPECT_EQ(pairs.count("RATE"), 1u);
    EXPECT_EQ(pairs.count("HUMIDITY"), 1u);
}

TEST(Zotsim, EmptyFrameIsAnsweredWithEmptyFrame) {
    SimLine unit;
    ProtocolPacket empty;
    // The packet has no text; only its destination is set, to unit 1.
    empty.Destination = 1;
    ASSERT_TRUE(unit.Line().Send(empty));
    const Received r = unit.Line().Receive(kAnswerWait);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00}));
}

struct WriteCase {
    const char* name;
    const char* written;
    const char* echoed; // also what a read gives afterwards
};

// Settings take valid values; read-only variables and invalid values keep the current value.
const WriteCase kWriteCases[] = {
    {"NETADDRESS", "7", "7"},
    {"NETBAUDRATE", "19200", "19200"},
    {"ETHERNET", "1", "1"},
    {"DURATIONTIME", "30", "30"},
    {"S005_CHANNEL", "3", "3"},
    {"S032_ACTIVE", "1", "1"},
    {"S001_KOEFFICIENT", "1.25", "1.250"}, // numbers in the unit's own form
    {"S005_CHANNEL", "03", "3"},
    {"DURATIONTIME", "-0", "0"},
    {"ETHERNET", "2", "0"},
    {"NETADDRESS", "abc", "1"},
    {"NETADDRESS", "", "1"},
    {"SERIALN", "999", "100001"},
    {"NUMOFSENSORS", "9", "4"},
    {"FLOW", "3", "12.50"},
    {"S001_VALUE", "3", "8.00"},
};

TEST(Zotsim, WriteIsEchoedAndReadBack) {
    // FLOW and S001_VALUE get fixed values, so the read-only cases know what they should echo.
    SimLine unit({"--set", "FLOW=12.50", "--set", "S001_VALUE=8.00"});
    for (const auto& c : kWriteCases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.written);
        const auto fresh = unit.Ask(std::string(c.name) + "=??;");
        // Each case reads the value first, so it can be put back afterwards, since the table
        // writes NETADDRESS, ETHERNET and others more than once and the invalid cases expect the
        // starting value.
        const auto echo = unit.Ask(std::string(c.name) + "=" + c.written + ";");
        EXPECT_EQ(echo.at(c.name), c.echoed);
        EXPECT_EQ(unit.Ask(std::string(c.name) + "=??;").at(c.name), c.echoed);
        // put the starting value back for the next case
        unit.Ask(std::string(c.name) + "=" + fresh.at(c.name) + ";");
    }
}

// --refuse: the unit keeps the value given, or its own; --no-value: "@@" to reads and writes.
TEST(Zotsim, RefusedWritesAndVariablesWithoutAValue) {
    // The refuse name is given in lowercase and without =KEPT, so the write keeps the sensor's own
    // channel, 1.
    SimLine unit({"--refuse", "NETADDRESS=9", "--refuse", "s001_channel", "--no-value",
                  "ETHERNET"});
    const WriteCase cases[] = {
        {"NETADDRESS", "7", "9"},
        {"S001_CHANNEL", "5", "1"},
        {"ETHERNET", "1", "@@"},
        {"NETBAUDRATE", "19200", "19200"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unit.Ask(std::string(c.name) + "=" + c.written + ";").at(c.name), c.echoed);
        EXPECT_EQ(unit.Ask(std::string(c.name) + "=??;").at(c.name), c.echoed);
    }
}

TEST(Zotsim, WriteOfDateTimeSetsTheClock) {
    SimLine unit;
    EXPECT_EQ(unit.Ask("DATETIME=05/11/2001 13.07.09;").at("DATETIME"), "05/11/2001 13.07.09");
    const std::string now = unit.Ask("DATETIME=??;").at("DATETIME");
    // Only the date and minutes are compared, because the seconds keep running between the write
    // and the read.
    EXPECT_EQ(now.substr(0, 16), "05/11/2001 13.07") << now;
    // Separators are not examined; an impossible date leaves the clock alone.
    EXPECT_EQ(unit.Ask("DATETIME=24-12-2002 08-05-00;").at("DATETIME"), "24/12/2002 08.05.00");
    // 31 February does not exist, so the date stays as set before.
    EXPECT_EQ(unit.Ask("DATETIME=31/02/2003 00.00.00;").at("DATETIME").substr(0, 10), "24/12/2002");
}

TEST(Zotsim, UnknownVariablesAndRecordsAnswerNoValue) {
    SimLine unit({"--sensors", "4", "--records", "100"});
    // Among the eleven are record numbers 000 and 101 when there are 100 records, sensor 33,
    // sensor 5 when there are four sensors, a record on SERIALN, and names with the wrong number
    // of digits.
    const auto pairs = unit.Ask("FOO=??;S033_VALUE=??;S1_VALUE=??;FLOW:A000=??;FLOW:A101=??;"
                                "FLOW:A7=??;S005_VALUE:A001=??;SERIALN:A001=??;FLOW:B001=??;"
                                "FLOW:A=??;S0001_VALUE:A001=??;");
    ASSERT_EQ(pairs.size(), 11u);
    for (const auto& [name, value] : pairs)
        EXPECT_EQ(value, "@@") << name;
}

TEST(Zotsim, EverySensorSlotHasItsVariables) {
    SimLine unit({"--sensors", "2"});
    // Slot 32 answers even though only two sensors are set, and slot 3 reports itself inactive.
    const auto pairs =
        unit.Ask("S001_ACTIVE=??;S002_ACTIVE=??;S003_ACTIVE=??;S032_NETADDRESS=??;"
                 "S032_PARAMETR=??;S032_POSITION=??;S032_KOEFFICIENT=??;S032_STATUS=??;");
    EXPECT_EQ(pairs.at("S001_ACTIVE"), "1");
    EXPECT_EQ(pairs.at("S002_ACTIVE"), "1");
    EXPECT_EQ(pairs.at("S003_ACTIVE"), "0");
    for (const auto& [name, value] : pairs)
        EXPECT_NE(value, "@@") << name;
}

TEST(Zotsim, RequestForAnotherUnitIsIgnored) {
    SimLine unit({"--unit", "5"});
    // A request to unit 1 goes unanswered when the only unit is 5.
    EXPECT_TRUE(unit.Exchange("SERIALN=??;", 1, kSilence).bytes.empty());
    const auto reply = Parsed(unit.Exchange("SERIALN=??;", 5));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Source, 5);
    EXPECT_EQ(reply->Destination, PCAddress);
}

// Several units on one line: each answers only its own number, from that number, with values
// of its own; a number nobody has gets no answer.
TEST(Zotsim, SeveralUnitsOnOneLineEachAnswerTheirOwnNumber) {
    // The units are given out of order; each still answers only its own number.
    SimLine line({"--units", "9,1,5", "--set", "NUMOFSENSORS=7"});
    std::map<std::string, std::string> flows;
    for (const uint8_t unit : {1, 5, 9}) {
        SCOPED_TRACE(int(unit));
        const auto reply = Parsed(line.Exchange("SERIALN=??;FLOW=??;NUMOFSENSORS=??;", unit));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Source, unit);
        EXPECT_EQ(reply->Destination, PCAddress);
        const auto pairs = Pairs(*reply);
        EXPECT_EQ(pairs.at("SERIALN"), std::to_string(100000 + unit));
        EXPECT_EQ(pairs.at("NUMOFSENSORS"), "7"); // the other options apply to every unit
        // The FLOW values are keyed by value, so three map entries mean three different readings.
        flows[pairs.at("FLOW")] = pairs.at("SERIALN");
    }
    EXPECT_EQ(flows.size(), 3u); // the measurements differ from unit to unit
    // Numbers that none of the units has, on either side of the given ones, get silence.
    for (const uint8_t silent : {0, 2, 4, 10})
        EXPECT_TRUE(line.Exchange("SERIALN=??;", silent, kSilence).bytes.empty()) << int(silent);
}

TEST(Zotsim, DamagedFramesAreIgnoredAndStrayBytesSkipped) {
    SimLine unit;
    std::vector<uint8_t> bad = BuildFrame(Request("SERIALN=??;"));
    bad.back() ^= 0x40; // the payload check value
    ASSERT_TRUE(unit.Line().SendBytes(bad));
    EXPECT_TRUE(unit.Line().Receive(kSilence).bytes.empty());

    std::vector<uint8_t> stray{0xFF, 0x01, 0x00, 0x13, 0x3B};
    const std::vector<uint8_t> good = BuildFrame(Request("NUMOFSENSORS=??;"));
    stray.insert(stray.end(), good.begin(), good.end());
    // The stray bytes come before a good frame; the unit skips them and still answers the frame.
    ASSERT_TRUE(unit.Line().SendBytes(stray));
    const auto reply = Parsed(unit.Line().Receive(kAnswerWait));
    ASSERT_TRUE(reply);
    EXPECT_EQ(PacketText(*reply), "NUMOFSENSORS=4;");
}

TEST(Zotsim, ReplyNobodyReadIsLostWhenTheLineIsOpenedAgain) {
    SimLine unit;
    ASSERT_TRUE(unit.Line().Send(Request("SERIALN=??;")));
    // Closing the line while the reply is pending leaves that reply unread.
    unit.Close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // the reply went out before the close was noticed and was dropped then, or after it
    auto settled = [&unit] {
        const std::string log = unit.Sim().Log();
        return log.find("#1 -- reply lost") != std::string::npos ||
               log.find("unread bytes dropped") != std::string::npos;
    };
    // The simulator's log is polled for up to ten seconds until it reports the reply lost or
    // dropped.
    while (!settled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    ASSERT_TRUE(settled()) << unit.Sim().Log();
    unit.Reopen();
    // The reopened line must not carry the old reply, or the next answer would be taken for it.
    EXPECT_TRUE(unit.Line().Receive(kSilence).bytes.empty());
    EXPECT_EQ(unit.Ask("NUMOFSENSORS=??;").at("NUMOFSENSORS"), "4");
}

std::map<std::string, std::string> ArchiveSample(const std::string& seed) {
    SimLine unit({"--seed", seed, "--sensors", "2", "--records", "50"});
    std::map<std::string, std::string> all;
    for (const char* record : {"A001", "A002", "A050"}) {
        // Seven variables for each of three records make 21 pairs.
        const std::string q = std::string(":") + record + "=??;";
        const auto pairs = unit.Ask("DATETIME" + q + "STATUS" + q + "FLOW" + q + "RATE" + q +
                                    "S001_VALUE" + q + "S002_STATUS" + q + "S002_KOEFFICIENT" + q);
        all.insert(pairs.begin(), pairs.end());
    }
    return all;
}

TEST(Zotsim, ArchiveRecordsAreStableForTheSeed) {
    const auto first = ArchiveSample("7");
    ASSERT_EQ(first.size(), 21u);
    for (const auto& [name, value] : first)
        EXPECT_NE(value, "@@") << name;
    EXPECT_EQ(ArchiveSample("7"), first);
    EXPECT_NE(ArchiveSample("8"), first);
    // one record an hour
    EXPECT_EQ(first.at("DATETIME:A001"), "01/01/2026 00.00.00");
    EXPECT_EQ(first.at("DATETIME:A002"), "01/01/2026 01.00.00");
    // Record A050 is 49 hours after A001, so it falls two days and one hour later.
    EXPECT_EQ(first.at("DATETIME:A050"), "03/01/2026 01.00.00");
}

} // namespace
