/*
 * Tests how TDeviceArchiveView turns an archive into calls on a table screen. ShowArchive copies
 * the archive, measures column widths and passes them to ShowTable, while SetReference or the
 * archive's own captions supply reference text for each column. RecordingScreen implements the
 * screen and stores the last rows, columns, widths, reference text and completeness it was given,
 * so each test calls the view and then reads those fields. The fixture binds one screen to one
 * view, so state carries over between calls within a test.
 */
#include "archive/DeviceArchiveView.h"

#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

// The table window as a plain object: keeps what it was told to show.
struct RecordingScreen : TDeviceArchiveViewScreen {
    // With these default metrics every width in these tests is the text length plus 7.
    TTextMetrics metrics = TTextMetrics::Characters();
    // -1 marks that no table call has arrived yet.
    int32_t rows = -1, columns = -1;
    std::vector<int32_t> widths;
    std::string reference = "unset";
    int clears = 0;
    std::pair<int32_t, int32_t> completeness{-1, -1}; // records, asked

    TTextMetrics Metrics() const override { return metrics; }
    void ShowTable(const TDeviceArchive& archive, const std::vector<int32_t>& w) override {
        // The extra row is the header row of column names, so an archive with no records reports
        // 1.
        rows = archive.Count() + 1;
        columns = archive.TitleVarList()->Count();
        widths = w;
    }
    // Counts calls so a test can tell a cleared table apart from one shown with zero columns.
    void ClearTable() override {
        ++clears;
        rows = columns = 0;
        widths.clear();
    }
    void ShowReferenceText(const std::string& text) override { reference = text; }
    void ShowCompleteness(int32_t records, int32_t asked) override {
        completeness = {records, asked};
    }
};

// Builds a list of variables with only their names set, used both for column titles and for
// reference captions.
std::unique_ptr<TOPVarList> List(std::initializer_list<std::string> names) {
    auto list = std::make_unique<TOPVarList>();
    for (const std::string& name : names)
        list->AddVar(name, "", "");
    return list;
}

// An archive with the given column names and records of values.
std::unique_ptr<TDeviceArchive> Archive(std::initializer_list<std::string> names,
                                        std::vector<std::vector<std::string>> records) {
    auto archive = std::make_unique<TDeviceArchive>();
    archive->SetTitleVarList(*List(names));
    for (const auto& values : records) {
        TOPVarList record;
        auto name = names.begin();
        for (const std::string& value : values)
            record.AddVar(name != names.end() ? *name++ : "EXTRA", "A001", value);
        archive->AddRecord(record);
    }
    return archive;
}

// Converts UTF-8 literals to CP1251 so that expectations use the same encoding as the captions
// given to the view.
std::string Cp(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

class ViewTest : public ::testing::Test {
protected:
    // The first list holds variable names and the second holds their captions at the same
    // positions.
    void SetReferenceOfTheUnit() {
        view.SetReference(*List({"DATETIME", "STATUS", "FLOW", "RATE"}),
                          *List({Cp("Дата и время измерения"), Cp("Статус ЗОТ"), Cp("Поток"),
                                 Cp("Скорость потока")}));
    }
    RecordingScreen screen;
    TDeviceArchiveView view{screen};
};

TEST_F(ViewTest, ColumnsWithoutRecordsShowOnlyTheHeaderRow) {
    // DATETIME gives 8+7=15 and FLOW gives 4+7=11, while ID gives 2+7=9, which is raised to the
    // floor of 10.
    view.ShowArchive(*Archive({"DATETIME", "FLOW", "ID"}, {}));
    EXPECT_EQ(screen.rows, 1);
    EXPECT_EQ(screen.columns, 3);
    // Widest text + 7, never below 10.
    EXPECT_EQ(screen.widths, (std::vector<int32_t>{15, 11, 10}));
}

TEST_F(ViewTest, ColumnWidthFollowsTheWidestTextOfNameOrValue) {
    const std::string sixty(60, '7');
    view.ShowArchive(*Archive({"FLOW", "STATUS", "RATE"},
                              {{"1.5", "0", "2"}, {sixty, "", "3.25"}, {"2.5", "12345678901"}}));
    EXPECT_EQ(screen.rows, 4);
    // FLOW: the 60-character value gives 67. STATUS: the 11-digit value gives 18. RATE: the name
    // and 3.25 both have 4 characters, giving 11, even though the third record has no RATE value.
    EXPECT_EQ(screen.widths, (std::vector<int32_t>{67, 18, 11}));
    EXPECT_EQ(view.ColumnWidths(), screen.widths);

    // Pixel advances: a wide character counts by its own width.
    screen.metrics.Advance['7'] = 3;
    screen.metrics.Padding = 9;
    // DrawArchive measures again with the screen's current metrics: sixty characters of advance 3
    // plus padding 9 give 189.
    view.DrawArchive();
    EXPECT_EQ(screen.widths[0], 189);
}

TEST_F(ViewTest, FieldsBeyondTheLastColumnAreNotMeasured) {
    view.ShowArchive(*Archive({"A"}, {{"1", std::string(40, 'x')}}));
    // The 40-character field lies past the single column, so only A and 1 are measured and the
    // floor of 10 applies.
    EXPECT_EQ(screen.widths, std::vector<int32_t>{10});
}

TEST_F(ViewTest, ShownArchiveIsTheViewsOwnCopy) {
    auto archive = Archive({"DATETIME", "FLOW"}, {{"01/02/2003 04.05.06", "1.5"}});
    view.ShowArchive(*archive);
    // Changing the caller's archive after the call must not reach the view's copy.
    archive->Clear();
    archive->SetTitleVarList(*List({"OTHER"}));
    EXPECT_EQ(view.ArchiveData().Count(), 1);
    EXPECT_EQ(view.ArchiveData().Value(0, 1), "1.5");
    EXPECT_EQ(view.ArchiveData().TitleVarList()->Items()[0].Name, "DATETIME");
}

TEST_F(ViewTest, ReferencesFollowTheShownColumns) {
    SetReferenceOfTheUnit();
    EXPECT_EQ(view.ColumnRefList(), nullptr); // nothing shown yet
    view.ShowArchive(*Archive({"flow", "S009_VALUE", "DATETIME"}, {{"1", "2", "3"}}));
    ASSERT_NE(view.ColumnRefList(), nullptr);
    // S009_VALUE has no reference entry and is left out, so the list holds only matched columns;
    // flow still matches FLOW despite its case.
    ASSERT_EQ(view.ColumnRefList()->Count(), 2);
    EXPECT_EQ(view.ColumnRefList()->Items()[0].Name, Cp("Поток"));
    EXPECT_EQ(view.ColumnRefList()->Items()[1].Name, Cp("Дата и время измерения"));

    const struct {
        int32_t column;
        const char* text;
    } cases[] = {{0, "Поток"}, {1, ""}, {2, "Дата и время измерения"}, {3, ""}, {-1, ""}};
    for (const auto& c : cases) {
        view.ShowColumnReference(c.column);
        EXPECT_EQ(screen.reference, Cp(c.text)) << c.column;
        EXPECT_EQ(view.ReferenceText(), Cp(c.text)) << c.column;
    }
}

TEST_F(ViewTest, WithoutReferenceListsTheArchivesOwnCaptionsServe) {
    auto archive = Archive({"DATETIME", "FLOW", "RATE"}, {{"a", "b", "c"}});
    archive->SetReferenceVarList(*List({Cp("Дата и время измерения"), Cp("Поток")}));
    view.ShowArchive(*archive);
    // With no reference set on the view, ColumnRefList stays null, yet ColumnReference falls back
    // on the archive's own list: its second caption goes to column 1, and it has nothing for
    // column 2.
    EXPECT_EQ(view.ColumnRefList(), nullptr);
    EXPECT_EQ(view.ColumnReference(1), Cp("Поток"));
    EXPECT_EQ(view.ColumnReference(2), "");
}

TEST_F(ViewTest, ClearEmptiesTheTableAndForgetsTheArchive) {
    SetReferenceOfTheUnit();
    view.ShowArchive(*Archive({"DATETIME", "FLOW"}, {{"x", "1"}, {"y", "2"}}));
    view.ShowColumnReference(1);
    ASSERT_EQ(screen.reference, Cp("Поток"));
    view.Clear();
    // Clear also sends empty reference text to the screen.
    EXPECT_EQ(screen.reference, "");
    EXPECT_EQ(screen.rows, 0);
    EXPECT_EQ(screen.columns, 0);
    EXPECT_EQ(view.ArchiveData().Count(), 0);
    EXPECT_EQ(view.ArchiveData().TitleVarList(), nullptr);
    EXPECT_EQ(view.ColumnRefList(), nullptr);
    // Columns that had references before Clear now give empty text.
    for (int32_t column : {0, 1}) {
        view.ShowColumnReference(column);
        EXPECT_EQ(screen.reference, "");
    }
}

TEST_F(ViewTest, AnArchiveWithoutColumnsClearsTheTable) {
    view.ShowArchive(*Archive({"FLOW"}, {{"1"}}));
    TDeviceArchive empty;
    view.ShowArchive(empty);
    // The first ShowArchive draws a table; only the second, which has no title list, calls
    // ClearTable.
    EXPECT_EQ(screen.clears, 1);
    EXPECT_EQ(screen.columns, 0);
    EXPECT_EQ(view.ArchiveData().Count(), 0);
}

// A read that ended early shows its records as a partial archive until another archive or
// nothing is shown.
TEST_F(ViewTest, PartialArchiveIsShownAsSuchUntilReplacedOrCleared) {
    const auto two = Archive({"DATETIME"}, {{"x"}, {"y"}});
    const struct {
        int32_t asked;
        std::pair<int32_t, int32_t> shown;
    } cases[] = {{10, {2, 10}}, {2, {2, 0}}, {0, {2, 0}}, {1, {2, 0}}};
    for (const auto& c : cases) {
        view.ShowArchive(*two, c.asked);
        EXPECT_EQ(screen.completeness, c.shown) << c.asked;
        EXPECT_EQ(view.RecordsAsked(), c.shown.second) << c.asked;
        EXPECT_EQ(screen.rows, 3) << c.asked;
    }
    // An archive with columns but no records is still drawn, and it is marked partial.
    view.ShowArchive(*Archive({"DATETIME"}, {}), 5); // nothing read at all
    EXPECT_EQ(screen.completeness, std::make_pair(0, 5));
    EXPECT_EQ(screen.columns, 1);
    view.Clear();
    EXPECT_EQ(screen.completeness, std::make_pair(0, 0));
    EXPECT_EQ(view.RecordsAsked(), 0);
    view.ShowArchive(*two, 10);
    // Without a title list the table is cleared, and the completeness returns to {0, 0}.
    view.ShowArchive(TDeviceArchive(), 10); // without columns: cleared, not partial
    EXPECT_EQ(screen.completeness, std::make_pair(0, 0));
}

TEST_F(ViewTest, ReferencesSetAfterTheArchiveRebuildTheColumnCaptions) {
    view.ShowArchive(*Archive({"RATE", "STATUS"}, {}));
    EXPECT_EQ(view.ColumnRefList(), nullptr);
    // Setting the reference after ShowArchive rebuilds the column captions without showing the
    // archive again.
    SetReferenceOfTheUnit();
    ASSERT_NE(view.ColumnRefList(), nullptr);
    EXPECT_EQ(view.ColumnRefList()->Count(), 2);
    EXPECT_EQ(view.ColumnReference(1), Cp("Статус ЗОТ"));
}

} // namespace
