#include "access/Privilege.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tab visibility written as "P:1100 S:11010": main pages, then sub-pages of the first page.
std::string Shown(const TPrivilegeTabs& tabs) {
    std::string text = "P:";
    for (bool b : tabs.Pages)
        text += b ? '1' : '0';
    text += " S:";
    for (bool b : tabs.SubPages)
        text += b ? '1' : '0';
    return text;
}

struct Case {
    const char* privilege;
    const char* shown;
};

const Case kCases[] = {
    {"0-0;5-4;2-8;8", "P:1100 S:11010"}, // the default level
    {"2;3;4", "P:0111 S:00000"},
    {"1-5", "P:1000 S:00001"},
    {"x-2", "P:1000 S:01000"},
    {"1", "P:0000 S:00000"},
    {"", "P:0000 S:00000"},
    {"5;9-1;1-6;1-99", "P:0000 S:00000"},  // beyond the pages
    {"0;0-1;-1-2;-3;2", "P:0100 S:00000"}, // page 0 is skipped; "-" cannot start a number
    {"1-0;1--2;4", "P:0001 S:00000"},      // sub-page numbers below 1 too
    {"1-1;;-2;;1-3", "P:1000 S:10100"},    // empty entries and an empty main part
    {"1-y;2-", "P:1100 S:10000"},          // a sub part that is not a number counts as 1
    {"1-2-3;3", "P:1010 S:10000"},         // the sub part "2-3" is not a number
    {"4;3;4;1-1;1-1", "P:1011 S:10000"},   // repeats change nothing
    {"0-0;5-4;2-8;8;3", "P:0110 S:00000"}, // only the default string itself stands for it
};

TEST(PrivilegeTest, TableOfStrings) {
    for (const Case& c : kCases)
        EXPECT_EQ(Shown(ParsePrivilege(c.privilege, 4, 5)), c.shown) << '"' << c.privilege << '"';
}

TEST(PrivilegeTest, PageCountsBoundTheResult) {
    EXPECT_EQ(Shown(ParsePrivilege("1-2;1-3;2;3", 2, 2)), "P:11 S:01");
    EXPECT_EQ(Shown(ParsePrivilege("1-1", 0, 0)), "P: S:");
}

TEST(PrivilegeTest, StartingLevel) {
    TPasswords store(true);
    EXPECT_EQ(StartingPrivilege(store, false), kDefaultPrivilege);
    EXPECT_EQ(StartingPrivilege(store, true), kDefaultPrivilege); // no empty password
    store.Password->AddString("");
    store.Privilege->AddString("");
    EXPECT_EQ(StartingPrivilege(store, true), kDefaultPrivilege); // empty level
    TPasswords withLevel(true);
    withLevel.Password->AddString("");
    withLevel.Privilege->AddString("2;3;4");
    EXPECT_EQ(StartingPrivilege(withLevel, true), "2;3;4");
    EXPECT_EQ(StartingPrivilege(withLevel, false), kDefaultPrivilege);
    EXPECT_EQ(PrivilegeOrDefault(""), kDefaultPrivilege);
    EXPECT_EQ(PrivilegeOrDefault("3"), "3");
}

} // namespace
