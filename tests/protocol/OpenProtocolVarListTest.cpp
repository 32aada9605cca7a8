#include "protocol/OpenProtocolVarList.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

class VarListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.AddVar("DATETIME", "", "");
        list.AddVar("FLOW", "A001", "1.5");
        list.AddVar("FLOW", "", "2.5");
        list.AddVar(Utf8ToCp1251("Поток"), "", "");
        list.AddVar("flow", "a002", "x");
    }
    TOPVarList list;
};

TEST_F(VarListTest, IndexOfNameFoldsLatinLettersOnly) {
    struct Case {
        std::string name;
        int32_t index;
    };
    const Case cases[] = {
        {"DATETIME", 0},
        {"datetime", 0},
        {"DateTime", 0},
        {"FLOW", 1},
        {"flow", 1},
        {"DATETIM", -1},
        {"", -1},
        {Utf8ToCp1251("Поток"), 3},
        {Utf8ToCp1251("ПОТОК"), -1},
        {Utf8ToCp1251("поток"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.IndexOfName(c.name), c.index) << c.name;
}

TEST_F(VarListTest, IndexOfNameQualifier) {
    struct Case {
        const char* name;
        const char* qualifier;
        int32_t index;
    };
    const Case cases[] = {
        {"FLOW", "", 2},      {"flow", "A001", 1}, {"FLOW", "a001", 1},      {"FLOW", "A002", 4},
        {"FLOW", "A003", -1}, {"DATETIME", "", 0}, {"DATETIME", "A001", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.IndexOfNameQualifier(c.name, c.qualifier), c.index)
            << c.name << ":" << c.qualifier;
}

TEST_F(VarListTest, EmptyQualifierMatchesOnlyEmpty) {
    TOPVarList only;
    only.AddVar("FLOW", "A001", "");
    EXPECT_EQ(only.IndexOfNameQualifier("FLOW", ""), -1);
    EXPECT_EQ(only.IndexOfName("FLOW"), 0);
}

TEST_F(VarListTest, LocateAndCurrent) {
    EXPECT_EQ(list.Current(), list.First());
    TOPVarListItem* item = list.Locate(2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Value, "2.5");
    item->Value = "3.0";
    list.AddVar("NEW", "", "");
    EXPECT_EQ(list.Current(), item);
    EXPECT_EQ(list.Locate(2)->Value, "3.0");
    EXPECT_EQ(&list.Items()[2], item);
    EXPECT_EQ(list.Items().size(), 6u);
    EXPECT_EQ(list.Locate(5)->Name, "NEW");
    EXPECT_EQ(list.Locate(6), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.Locate(-1), nullptr);
}

TEST_F(VarListTest, CopyToReplacesDestination) {
    auto dest = std::make_unique<TOPVarList>();
    dest->AddVar("OLD", "", "old");
    ASSERT_TRUE(list.CopyTo(dest));
    ASSERT_EQ(dest->Count(), list.Count());
    int32_t i = 0;
    for (const TOPVarListItem& item : dest->Items()) {
        const TOPVarListItem* src = list.Locate(i);
        EXPECT_EQ(item.Index, i++);
        EXPECT_EQ(item.Name, src->Name);
        EXPECT_EQ(item.Qualifier, src->Qualifier);
        EXPECT_EQ(item.Value, src->Value);
    }
    EXPECT_EQ(dest->IndexOfName("OLD"), -1);
    dest->Locate(0)->Value = "changed"; // a copy, not shared
    EXPECT_EQ(list.Locate(0)->Value, "");
}

TEST_F(VarListTest, CopyToFromEmptyAndIntoAbsent) {
    TOPVarList empty;
    std::unique_ptr<TOPVarList> dest;
    ASSERT_TRUE(empty.CopyTo(dest));
    ASSERT_NE(dest, nullptr);
    EXPECT_EQ(dest->Count(), 0);
    EXPECT_EQ(dest->First(), nullptr);
}

TEST_F(VarListTest, CopyToFromAbsentSourceThrowsAndLeavesDest) {
    auto dest = std::make_unique<TOPVarList>();
    dest->AddVar("KEEP", "", "1");
    TOPVarList* before = dest.get();
    EXPECT_THROW(TOPVarList::CopyTo(nullptr, dest), EOPVarListError);
    EXPECT_EQ(dest.get(), before);
    EXPECT_EQ(dest->Locate(0)->Name, "KEEP");
    EXPECT_STREQ(EOPVarListError().what(), "");
    EXPECT_TRUE(TOPVarList::CopyTo(&list, dest));
    EXPECT_EQ(dest->Count(), 5);
}

TEST_F(VarListTest, CopyToOntoItself) {
    auto self = std::make_unique<TOPVarList>();
    self->AddVar("A", "Q", "V");
    TOPVarList* raw = self.get();
    ASSERT_TRUE(raw->CopyTo(self));
    ASSERT_EQ(self->Count(), 1);
    EXPECT_EQ(self->Locate(0)->Qualifier, "Q");
}

} // namespace

namespace {

TEST(VarListMoveTest, MovedListKeepsItemsAndCurrent) {
    TOPVarList source;
    source.AddVar("A", "", "1");
    source.AddVar("B", "", "2");
    TOPVarListItem* b = source.Locate(1);
    TOPVarList moved = std::move(source);
    EXPECT_EQ(moved.Count(), 2);
    EXPECT_EQ(moved.Current(), b);
    EXPECT_EQ(moved.Locate(1)->Value, "2");
    TOPVarList assigned;
    assigned.AddVar("OLD", "", "");
    assigned = std::move(moved);
    EXPECT_EQ(assigned.IndexOfName("OLD"), -1);
    EXPECT_EQ(assigned.Locate(0)->Name, "A");
}

} // namespace
