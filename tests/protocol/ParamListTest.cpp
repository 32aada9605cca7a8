#include "protocol/ParamList.h"

#include <gtest/gtest.h>

namespace {

TEST(ParamListTest, EmptyList) {
    TParamList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.Locate(0), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.IndexOf(""), -1);
}

TEST(ParamListTest, AddKeepsFieldsIndexesAndCurrent) {
    TParamList list;
    int a = 1, b = 2;
    list.Add(&a, "first", 7, -3, 99);
    list.AddPointer(&b);
    list.AddString("third");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Current(), list.First());

    const TParamListItem* i0 = list.Locate(0);
    ASSERT_NE(i0, nullptr);
    EXPECT_EQ(i0->Data, &a);
    EXPECT_EQ(i0->Name, "first");
    EXPECT_EQ(i0->Code, 7);
    EXPECT_EQ(i0->Number, -3);
    EXPECT_EQ(i0->Extra, 99);

    const TParamListItem* i1 = list.Locate(1);
    EXPECT_EQ(i1->Data, &b);
    EXPECT_EQ(i1->Name, "");
    EXPECT_EQ(i1->Code + i1->Number + i1->Extra, 0);
    EXPECT_EQ(list.Current(), i1);

    list.AddString("fourth"); // Current stays on the located item
    EXPECT_EQ(list.Current(), i1);
    EXPECT_EQ(list.Locate(2)->Data, nullptr);
    EXPECT_EQ(list.Locate(3)->Name, "fourth");

    int32_t expected = 0;
    for (const TParamListItem& item : list.Items())
        EXPECT_EQ(item.Index, expected++);
    EXPECT_EQ(expected, 4);
}

TEST(ParamListTest, LocateOutOfRangeClearsCurrent) {
    TParamList list;
    list.AddString("x");
    for (int32_t index : {-1, 1, INT32_MAX, INT32_MIN}) {
        list.Locate(0);
        EXPECT_EQ(list.Locate(index), nullptr) << index;
        EXPECT_EQ(list.Current(), nullptr) << index;
    }
}

TEST(ParamListTest, IndexOf) {
    TParamList list;
    list.AddString("pw");
    int d = 0;
    list.AddPointer(&d);
    list.AddString("PW");
    list.AddString("pw");
    list.Locate(1);
    struct Case {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {{"pw", 0}, {"PW", 2}, {"", 1}, {"Pw", -1}, {"p", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(list.IndexOf(c.name), c.index) << c.name;
    EXPECT_EQ(list.Current(), list.Locate(1)); // IndexOf leaves Current alone
}

TEST(ParamListTest, ItemsStayPutAndSwapDataThroughLocate) {
    TParamList list;
    std::vector<int> payload(100000);
    for (int& p : payload)
        list.AddPointer(&p);
    TParamListItem* first = list.Locate(0);
    TParamListItem* last = list.Locate(99999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Index, 99999);
    std::swap(first->Data, last->Data);
    EXPECT_EQ(list.First(), first);
    EXPECT_EQ(list.Locate(0)->Data, &payload[99999]);
    EXPECT_EQ(list.Locate(99999)->Data, &payload[0]);
}

TEST(ParamListTest, ErrorHasEmptyMessage) {
    EXPECT_STREQ(EParamListError().what(), "");
}

} // namespace
