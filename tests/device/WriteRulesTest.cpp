// What may be written, when an answer confirms a write, and which variables make up a
// configuration.

#include "device/Configuration.h"
#include "device/WriteRules.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(WriteRules, ValuesThatCannotBeSentAreRefused) {
    struct Case {
        std::string utf8;
        TUnsendable why;
    };
    const Case cases[] = {
        {"17", TUnsendable::None},
        {"", TUnsendable::None},
        {"Датчик №5", TUnsendable::None}, // Cyrillic and the numero sign have 1251 codes
        {" 2.5 ", TUnsendable::None},
        {"?", TUnsendable::None},
        {"Ω", TUnsendable::NotInCodePage},
        {"5€", TUnsendable::None}, // the euro sign is 0x88
        {"日本", TUnsendable::NotInCodePage},
        {"\xC2\x98", TUnsendable::NotInCodePage}, // U+0098: the code 1251 leaves unassigned
        {"\xFF", TUnsendable::NotInCodePage},     // not UTF-8
        {"??", TUnsendable::ReadMarker},
        {" ?? ", TUnsendable::ReadMarker},
        {"???", TUnsendable::None},
        {"1;2", TUnsendable::Separator},
        {"1:2", TUnsendable::Separator},
        {"1\t2", TUnsendable::ControlCharacter},
        {"1\r\n", TUnsendable::ControlCharacter},
        {std::string(241, '1'), TUnsendable::None}, // NETADDRESS=...; is 253 characters
        {std::string(242, '1'), TUnsendable::TooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // The sentinel text shows whether CheckOperatorValue wrote its out parameter at all.
        std::string cp1251 = "untouched";
        EXPECT_EQ(CheckOperatorValue("NETADDRESS", c.utf8, cp1251), c.why);
        EXPECT_EQ(cp1251, c.why == TUnsendable::None ? Utf8ToCp1251(c.utf8) : "untouched");
        // Every refusal reason must have a message for the operator, and None must have an empty
        // one.
        EXPECT_EQ(UnsendableText(c.why).empty(), c.why == TUnsendable::None);
    }
}

// SameWrittenValue judges whether the unit's answer confirms what was sent. Spaces around either
// side are ignored. A comma and a point decimal match. Numbers compare by value, so "2.5" matches
// "2.500" and "017" matches "17". Other text must match exactly, so "abc" and "ABC" differ. An
// empty answer confirms only an empty value. For the clock, an answer two seconds later still
// confirms, but six seconds later, one second earlier or another date does not.
TEST(WriteRules, AnswerConfirmsTheSameTextOrNumber) {
    struct Case {
        const char* name;
        const char* sent;
        const char* answered;
        bool same;
    };
    const Case cases[] = {
        {"NETADDRESS", "7", "7", true},
        {"NETADDRESS", " 7", "7 ", true},
        {"NETADDRESS", "7", "8", false},
        {"S001_KOEFFICIENT", "2.5", "2.500", true},
        {"S001_KOEFFICIENT", "2,5", "2.5", true},
        {"S001_KOEFFICIENT", "2.5", "2.51", false},
        {"S001_CHANNEL", "017", "17", true},
        {"DURATIONTIME", "abc", "60", false},
        {"DURATIONTIME", "abc", "ABC", false},
        {"DURATIONTIME", "30", "", false},
        {"DURATIONTIME", "", "", true},
        {"ETHERNET", "1", "@@", false},
        {"DATETIME", "05/11/2001 13.07.09", "05/11/2001 13.07.09", true},
        {"DATETIME", "05/11/2001 13.07.09", "05/11/2001 13.07.11", true}, // the clock ran on
        {"DATETIME", "05/11/2001 13.07.09", "05/11/2001 13.07.15", false},
        {"DATETIME", "05/11/2001 13.07.09", "05/11/2001 13.07.08", false},
        {"DATETIME", "05/11/2001 13.07.09", "13/12/2026 06.00.00", false},
    };
    // The message carries the name and both texts, so a failing case can be told apart from the
    // others.
    for (const Case& c : cases)
        EXPECT_EQ(SameWrittenValue(c.name, c.sent, c.answered), c.same)
            << c.name << " '" << c.sent << "' '" << c.answered << "'";
}

// The operator's variables are accepted, both in the general group and with any sensor prefix from
// S001 to S032. Measured, status and identity variables are refused, including a lower-case sensor
// value name.
TEST(WriteRules, SettableVariablesAreTheOperatorsOnes) {
    for (const char* name : {"DATETIME", "DURATIONTIME", "NETADDRESS", "NETBAUDRATE", "ETHERNET",
                             "S001_ACTIVE", "S032_NETADDRESS", "S002_CHANNEL", "S010_PARAMETR",
                             "S003_POSITION", "S004_KOEFFICIENT"})
        EXPECT_TRUE(IsSettableVar(name)) << name;
    for (const char* name : {"SERIALN", "STATUS", "RESOURCE", "FLOW", "RATE", "TEMPERATURE",
                             "HUMIDITY", "S001_VALUE", "S012_STATUS", "s001_value"})
        EXPECT_FALSE(IsSettableVar(name)) << name;
}

// ConfigGroups gives three groups in the order net, sensors, coefs. The sensors group holds five
// settings for each of 32 sensors, 160 names, in sensor order and without VALUE or STATUS.
// ConfigGroupOf returns a pointer into that same vector and finds the group for a lower-case name.
// It returns nullptr for a measured value or for the clock, which belong to no group.
TEST(Configuration, GroupsComeFromTheModel) {
    const std::vector<TConfigGroup>& groups = ConfigGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Key, "net");
    EXPECT_EQ(groups[0].Names,
              (std::vector<std::string>{"NETADDRESS", "NETBAUDRATE", "ETHERNET", "DURATIONTIME"}));
    EXPECT_EQ(groups[1].Key, "sensors");
    ASSERT_EQ(groups[1].Names.size(), 32u * 5);
    EXPECT_EQ(std::vector<std::string>(groups[1].Names.begin(), groups[1].Names.begin() + 6),
              (std::vector<std::string>{"S001_ACTIVE", "S001_NETADDRESS", "S001_CHANNEL",
                                        "S001_PARAMETR", "S001_POSITION", "S002_ACTIVE"}));
    EXPECT_EQ(groups[1].Names.back(), "S032_POSITION");
    EXPECT_EQ(groups[2].Key, "coefs");
    ASSERT_EQ(groups[2].Names.size(), 32u);
    EXPECT_EQ(groups[2].Names.front(), "S001_KOEFFICIENT");
    EXPECT_EQ(groups[2].Names.back(), "S032_KOEFFICIENT");
    EXPECT_EQ(ConfigGroupOf("s002_channel"), &groups[1]);
    EXPECT_EQ(ConfigGroupOf("S002_VALUE"), nullptr);
    EXPECT_EQ(ConfigGroupOf("DATETIME"), nullptr);
}

// CompareConfigurations gives one row per file value, in file order, taking the unit's value by
// name. Values compare as written values, so "2.5" in the file equals "2.500" from the unit. A
// name the unit's configuration lacks gives an empty InUnit and counts as a difference. A row is
// marked for writing exactly when it differs, and CountDifferences counts those rows: 2 here.
TEST(Configuration, ComparisonMarksTheDifferences) {
    TConfiguration unit, file;
    unit.Values = {{"net", "NETADDRESS", "1"},
                   {"net", "DURATIONTIME", "60"},
                   {"coefs", "S001_KOEFFICIENT", "2.500"}};
    file.Values = {{"net", "NETADDRESS", "7"},
                   {"net", "DURATIONTIME", "60"},
                   {"coefs", "S001_KOEFFICIENT", "2.5"},
                   {"coefs", "S002_KOEFFICIENT", "1"}};
    const std::vector<TConfigDifference> rows = CompareConfigurations(unit, file);
    ASSERT_EQ(rows.size(), 4u);
    const bool differs[] = {true, false, false, true};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Name, file.Values[i].Name);
        EXPECT_EQ(rows[i].InFile, file.Values[i].Value);
        EXPECT_EQ(rows[i].Differs, differs[i]) << rows[i].Name;
        EXPECT_EQ(rows[i].Write, differs[i]) << rows[i].Name;
    }
    EXPECT_EQ(rows[0].InUnit, "1");
    EXPECT_EQ(rows[3].InUnit, ""); // the unit's configuration lacks it
    EXPECT_EQ(CountDifferences(rows), 2);
}

} // namespace
