#include "protocol/OpenProtocolDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The list every case starts from: each variable holds the value "old".
const char* const kNames[][2] = {
    {"FLOW", ""}, {"RATE", ""}, {"TIME", ""}, {"DATETIME", "A007"}, {"DATETIME", ""}};

struct Case {
    const char* what;
    std::string reply;
    bool write;
    const char* values[5]; // FLOW, RATE, TIME, DATETIME:A007, DATETIME afterwards
};

const Case kCases[] = {
    {"plain pair", "FLOW=12.5;", false, {"12.5", "old", "old", "old", "old"}},
    {"two leading zero bytes trimmed",
     std::string("\0\0FLOW=1;", 9),
     false,
     {"1", "old", "old", "old", "old"}},
    {"blanks around every part", "  RATE  =  1.5  ;  ", false, {"old", "1.5", "old", "old", "old"}},
    {"read of @@ empties", "FLOW=@@;", false, {"", "old", "old", "old", "old"}},
    {"write of @@ keeps", "FLOW=@@;", true, {"old", "old", "old", "old", "old"}},
    {"write echo stores", "FLOW=3;", true, {"3", "old", "old", "old", "old"}},
    {"last pair without ;", "FLOW=1;RATE=2", false, {"1", "old", "old", "old", "old"}},
    {"pair without = skipped", "FLOW;RATE=2;", false, {"old", "2", "old", "old", "old"}},
    {"value with : matches nothing", "TIME=12:30;", false, {"old", "old", "old", "old", "old"}},
    {"qualifier", "DATETIME:A007=01.02.03;", false, {"old", "old", "old", "01.02.03", "old"}},
    {"qualifier blanks and case",
     " datetime : a007 = x ;",
     false,
     {"old", "old", "old", "x", "old"}},
    {"colon after = gives empty qualifier",
     "DATETIME=1:2;",
     false,
     {"old", "old", "old", "old", "old"}},
    {"no qualifier picks the plain item",
     "DATETIME=now;",
     false,
     {"old", "old", "old", "old", "now"}},
    {"unknown qualifier ignored", "DATETIME:A008=x;", false, {"old", "old", "old", "old", "old"}},
    {"unknown variable ignored", "HUMIDITY=40;FLOW=2;", false, {"2", "old", "old", "old", "old"}},
    {"name in lower case", "flow=7;", false, {"7", "old", "old", "old", "old"}},
    {"empty value", "RATE=;", false, {"old", "", "old", "old", "old"}},
    {"value keeps its inner =", "FLOW=a=b;", false, {"a=b", "old", "old", "old", "old"}},
    {"several pairs", "FLOW=1;RATE=2;DATETIME=3;", false, {"1", "2", "old", "old", "3"}},
    {"empty text", "", false, {"old", "old", "old", "old", "old"}},
    {"only separators", ";;;", false, {"old", "old", "old", "old", "old"}},
};

TEST(ReplyParseTest, TableOfReplies) {
    for (const Case& c : kCases) {
        TOPVarList list;
        for (const auto& n : kNames)
            list.AddVar(n[0], n[1], "old");
        std::vector<int32_t> asked{0, 1, 2, 3, 4};
        const int32_t answered = StoreReply(c.reply, list, asked, c.write);
        int32_t removed = 0;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(list.Locate(i)->Value, c.values[i]) << c.what << ", item " << i;
            // an answered position leaves asked, whether or not its value changed
            const bool stillAsked = std::find(asked.begin(), asked.end(), i) != asked.end();
            removed += !stillAsked;
        }
        EXPECT_EQ(answered, removed) << c.what;
    }
}

TEST(ReplyParseTest, OnlyThePositionsAskedAreAnswered) {
    struct Case {
        const char* what;
        std::string reply;
        std::vector<int32_t> asked, left;
        const char* flow;
        const char* rate;
    };
    const Case cases[] = {
        {"the item asked", "FLOW=1;", {0}, {}, "1", "old"},
        {"a reply for another item of the list", "RATE=2;", {0}, {0}, "old", "old"},
        {"asked and unasked together", "RATE=2;FLOW=1;", {0}, {}, "1", "old"},
        {"@@ answers the item", "FLOW=@@;", {0}, {}, "", "old"},
        {"some of a packed request", "RATE=2;", {0, 1}, {0}, "old", "2"},
        {"pairs in another order", "RATE=2;FLOW=1;", {0, 1}, {}, "1", "2"},
        {"the same pair twice answers once", "FLOW=1;FLOW=3;", {0, 1}, {1}, "1", "old"},
        {"nothing valid", "garbage", {0, 1}, {0, 1}, "old", "old"},
    };
    for (const Case& c : cases) {
        TOPVarList list;
        list.AddVar("FLOW", "", "old");
        list.AddVar("RATE", "", "old");
        std::vector<int32_t> asked = c.asked;
        EXPECT_EQ(StoreReply(c.reply, list, asked, false),
                  static_cast<int32_t>(c.asked.size() - c.left.size()))
            << c.what;
        EXPECT_EQ(asked, c.left) << c.what;
        EXPECT_EQ(list.Locate(0)->Value, c.flow) << c.what;
        EXPECT_EQ(list.Locate(1)->Value, c.rate) << c.what;
    }
}

TEST(ReplyParseTest, AssignmentsOfARequestText) {
    const auto pairs = ParseAssignments("SERIALN=??;DATETIME:A007=??;X");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].Name, "SERIALN");
    EXPECT_EQ(pairs[0].Qualifier, "");
    EXPECT_EQ(pairs[0].Value, "??");
    EXPECT_EQ(pairs[1].Name, "DATETIME");
    EXPECT_EQ(pairs[1].Qualifier, "A007");
}

TEST(ReplyParseTest, RequestItemTexts) {
    TOPVarList list;
    list.AddVar("SERIALN", "", "123");
    list.AddVar("DATETIME", "A007", "x");
    EXPECT_EQ(RequestItemText(*list.Locate(0), false), "SERIALN=??;");
    EXPECT_EQ(RequestItemText(*list.Locate(0), true), "SERIALN=123;");
    EXPECT_EQ(RequestItemText(*list.Locate(1), false), "DATETIME:A007=??;");
}

} // namespace
