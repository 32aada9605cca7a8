/*
 * Unit tests for TArchiveParamSelector, run against RecordingScreen, a screen implementation that
 * records every row, mark, number field, caption and reference the selector shows. The test's own
 * settings decide whether the modal dialog is confirmed and which file name the open and save
 * dialogs return. Before each test, SelectorTest fills a ten-column variable list, five captions
 * and a one-name default mask, then passes them to SetVarLists, so every test starts with only
 * DATETIME checked. Template files are written to and read from a temporary folder named per
 * process and per test, which TearDown removes.
 */
#include "archive/DeviceArchiveParamSelector.h"

#include "text/Cp1251.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// The window side as a plain object: keeps what it was told to show and answers the dialogs.
struct RecordingScreen : TArchiveParamSelectorScreen {
    // Row names in the order ShowRows received them; Checked() maps row indexes back to names
    // through this vector.
    std::vector<std::string> rows;
    // One flag per row, reset to all false by each ShowRows and set by ShowRowChecked; at() throws
    // on a row outside the grid, so a mark sent for such a row would fail the test.
    std::vector<bool> marks;
    TNumberField step, low, high;
    std::string caption, reference;
    // Value RunModal returns: true acts as the operator confirming the dialog, false as cancelling
    // it.
    bool confirm = true;
    // Counts RunModal calls, so a test can see that a cancelled dialog was still shown.
    int runs = 0;
    std::string fileName; // answer of both file dialogs; empty = cancel
    // Filter and default extension passed to the last file dialog asked, open or save.
    std::string askedFilter, askedExt;

    void ShowRows(const TOPVarList& vars) override {
        rows.clear();
        for (const TOPVarListItem& item : vars.Items())
            rows.push_back(item.Name);
        marks.assign(rows.size(), false);
    }
    void ShowRowChecked(int32_t row, bool checked) override { marks.at(row) = checked; }
    void ShowNumberFields(const TNumberField& s, const TNumberField& l,
                          const TNumberField& h) override {
        step = s, low = l, high = h;
    }
    void ShowGroupCaption(const std::string& text) override { caption = text; }
    void ShowReference(const std::string& text) override { reference = text; }
    // The comma operator increments runs first and then yields confirm.
    bool RunModal() override { return ++runs, confirm; }
    std::string AskOpenFileName(const std::string& filter, const std::string& ext) override {
        askedFilter = filter, askedExt = ext;
        return fileName;
    }
    std::string AskSaveFileName(const std::string& filter, const std::string& ext) override {
        askedFilter = filter, askedExt = ext;
        return fileName;
    }
};

// Builds a list holding only names, with empty qualifier and value, as masks and templates need.
std::unique_ptr<TOPVarList> Names(std::initializer_list<const char*> names) {
    auto list = std::make_unique<TOPVarList>();
    for (const char* name : names)
        list->AddVar(name, "", "");
    return list;
}

// Reads the whole file in binary mode, so CR LF pairs are compared byte for byte.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next call reads them.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Expected group caption for an archive of n records, in CP1251 as the selector builds it; n = 250
// puts "250" between the two fixed parts.
std::string SizeCaption(int n) {
    return Utf8ToCp1251(" Настройки выборки  (архив содержит ") + std::to_string(n) + " " +
           Utf8ToCp1251("записей) ");
}

// Two sensors: the ten columns a unit offers, their captions, and the default mask.
class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"DATETIME", "STATUS", "FLOW", "RATE", "S001_VALUE", "S001_STATUS", "S001_KOEFFICIENT",
              "S002_VALUE", "S002_STATUS", "S002_KOEFFICIENT"})
            all.AddVar(name, "", "");
        // Column 2 (FLOW) gets a value and a qualifier, so a test can check that the result list
        // carries them over and not just the names.
        all.Locate(2)->Value = "12.5";
        all.Locate(2)->Qualifier = "Q";
        // Only five captions for ten columns: rows 5 to 9 have none, which
        // ReferenceShowsTheRowsCaption relies on.
        for (const char* caption : {"Дата и время измерения", "Статус ЗОТ", "Поток",
                                    "Скорость потока", "Датчик N 001 - Значение"})
            refs.AddVar(Utf8ToCp1251(caption), "", "");
        // Lower case, so the default mask must still check the upper-case DATETIME row.
        mask.AddVar("datetime", "", "");
        // The process id and the test name go into the folder name, so separate processes and
        // separate tests use separate folders.
        dir = fs::temp_directory_path() /
              ("zot_selector_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Runs last, after all three lists are filled; it gives the screen its rows, which
        // Checked() indexes.
        selector.SetVarLists(all, refs, mask);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Takes the check state from the selector rather than from screen.marks, and names each
    // checked row through the screen's rows.
    std::vector<std::string> Checked() const {
        std::vector<std::string> names;
        for (int32_t row = 0; row < selector.RowCount(); ++row)
            if (selector.IsRowChecked(row)) names.push_back(screen.rows[row]);
        return names;
    }
    // Replaces the current marks by applying a mask of the given names; the tests show that
    // matching ignores Latin case and that marks keep grid order.
    void Check(std::initializer_list<const char*> names) { selector.ApplyMask(*Names(names)); }

    TOPVarList all, refs, mask;
    RecordingScreen screen;
    // Declared after screen, so the screen exists when the selector is built with a reference to
    // it.
    TArchiveParamSelector selector{screen};
    fs::path dir;
};

TEST_F(SelectorTest, DefaultMaskChecksItsRowsIgnoringLatinCase) {
    ASSERT_EQ(screen.rows.size(), 10u);
    EXPECT_EQ(Checked(), std::vector<std::string>{"DATETIME"});
    // The screen received the same marks the selector holds: only row 0.
    EXPECT_EQ(screen.marks, std::vector<bool>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Until the dialog is confirmed the result is every variable offered.
    EXPECT_EQ(selector.ResultVarList()->Count(), 10);
}

TEST_F(SelectorTest, RowsOutsideTheGridAreIgnored) {
    // Negative, one past the end, and far past the end: neither the setter nor the toggle may
    // change the selection.
    for (int32_t row : {-1, 10, 1000}) {
        selector.SetRowChecked(row, 1);
        selector.ToggleRow(row);
        EXPECT_FALSE(selector.IsRowChecked(row));
    }
    EXPECT_EQ(Checked(), std::vector<std::string>{"DATETIME"});
    // Toggling row 3 checks RATE and toggling row 0 unchecks DATETIME; the reference ends on row
    // 0's caption.
    selector.ToggleRow(3);
    selector.ToggleRow(0);
    EXPECT_EQ(Checked(), std::vector<std::string>{"RATE"});
    EXPECT_EQ(screen.reference, Utf8ToCp1251("Дата и время измерения"));
}

// A bare selector with no lists and no size: each number field starts with min, max and value all
// 1.
TEST(SelectorFields, AfterCreationEveryFieldIsOneOfOne) {
    RecordingScreen screen;
    TArchiveParamSelector selector(screen);
    EXPECT_EQ(selector.TotalArchSize(), 0);
    for (const TNumberField* f :
         {&selector.StepField(), &selector.LowRangeField(), &selector.HighRangeField()}) {
        EXPECT_EQ(f->Min, 1);
        EXPECT_EQ(f->Max, 1);
        EXPECT_EQ(f->Value, 1);
    }
    EXPECT_EQ(selector.GroupCaption(), Utf8ToCp1251(" Настройки выборки "));
    // An empty archive on the first run changes nothing: the size is already 0.
    selector.SetTotalArchSize(-5);
    EXPECT_EQ(selector.HighRangeField().Value, 1);
    EXPECT_EQ(selector.GroupCaption(), Utf8ToCp1251(" Настройки выборки "));
}

// One size sets the maxima of the step and high fields, the full range 1 to 250, and the caption.
TEST_F(SelectorTest, TotalArchSizeSetsLimitsRangeAndCaption) {
    selector.SetTotalArchSize(250);
    EXPECT_EQ(screen.caption, SizeCaption(250));
    EXPECT_EQ(selector.GroupCaption(), SizeCaption(250));
    EXPECT_EQ(selector.LowRange(), 1);
    EXPECT_EQ(selector.HighRange(), 250);
    EXPECT_EQ(screen.low.Value, 1);
    EXPECT_EQ(screen.high.Value, 250);
    EXPECT_EQ(screen.step.Max, 250);
    EXPECT_EQ(screen.high.Max, 250);

    // The operator's choice survives another run with the same archive size.
    selector.StepEdited(4);
    selector.LowRangeEdited(10);
    selector.HighRangeEdited(20);
    selector.SetTotalArchSize(250);
    EXPECT_EQ(selector.Step(), 4);
    EXPECT_EQ(selector.LowRange(), 10);
    EXPECT_EQ(selector.HighRange(), 20);

    // A smaller archive keeps the step within the new limit and resets the range.
    selector.SetTotalArchSize(3);
    EXPECT_EQ(selector.Step(), 3);
    EXPECT_EQ(selector.LowRange(), 1);
    EXPECT_EQ(selector.HighRange(), 3);
    EXPECT_EQ(screen.caption, SizeCaption(3));
}

TEST_F(SelectorTest, AnEmptyArchiveAfterAFullOneShowsZeroEverywhere) {
    selector.SetTotalArchSize(250);
    // A negative size counts as 0; coming after 250 it is a change, so caption and fields are
    // shown again with max and value 0.
    selector.SetTotalArchSize(-5);
    EXPECT_EQ(selector.TotalArchSize(), 0);
    EXPECT_EQ(screen.caption, SizeCaption(0));
    for (const TNumberField* f : {&screen.step, &screen.low, &screen.high}) {
        EXPECT_EQ(f->Max, 0);
        EXPECT_EQ(f->Value, 0);
    }
    EXPECT_EQ(selector.Step(), 0);
    EXPECT_EQ(selector.LowRange(), 0);
    EXPECT_EQ(selector.HighRange(), 0);
}

TEST_F(SelectorTest, NumbersStayWithinTheFieldLimits) {
    selector.SetTotalArchSize(250);
    // Each case calls a setter through a member pointer and reads the matching getter; kept is the
    // given value clamped into 1 to 250.
    struct Case {
        void (TArchiveParamSelector::*set)(int32_t);
        int32_t (TArchiveParamSelector::*get)() const;
        int32_t given, kept;
    };
    // For example, SetStep(0) gives 1, SetStep(900) gives 250 and SetLowRange(251) gives 250; the
    // StepEdited and HighRangeEdited rows show that the edit handlers clamp the same way.
    const Case cases[] = {
        {&TArchiveParamSelector::SetStep, &TArchiveParamSelector::Step, 0, 1},
        {&TArchiveParamSelector::SetStep, &TArchiveParamSelector::Step, 7, 7},
        {&TArchiveParamSelector::SetStep, &TArchiveParamSelector::Step, 900, 250},
        {&TArchiveParamSelector::SetLowRange, &TArchiveParamSelector::LowRange, -3, 1},
        {&TArchiveParamSelector::SetLowRange, &TArchiveParamSelector::LowRange, 251, 250},
        {&TArchiveParamSelector::SetHighRange, &TArchiveParamSelector::HighRange, 0, 1},
        {&TArchiveParamSelector::SetHighRange, &TArchiveParamSelector::HighRange, 40, 40},
        {&TArchiveParamSelector::StepEdited, &TArchiveParamSelector::Step, -1, 1},
        {&TArchiveParamSelector::HighRangeEdited, &TArchiveParamSelector::HighRange, 1000, 250},
    };
    for (const Case& c : cases) {
        (selector.*c.set)(c.given);
        EXPECT_EQ((selector.*c.get)(), c.kept) << c.given;
    }
    // The screen's fields follow the last clamped values.
    EXPECT_EQ(screen.step.Value, selector.Step());
    EXPECT_EQ(screen.high.Value, selector.HighRange());
}

TEST_F(SelectorTest, ExecuteConfirmedGivesTheCheckedRowsInRowOrder) {
    // The names arrive out of order and one is lower case; the result follows grid order FLOW,
    // RATE, S002_VALUE and keeps FLOW's value and qualifier from the offered list.
    Check({"RATE", "flow", "S002_VALUE"});
    ASSERT_TRUE(selector.Execute());
    const TOPVarList& result = *selector.ResultVarList();
    ASSERT_EQ(result.Count(), 3);
    const std::vector<std::string> expected{"FLOW", "RATE", "S002_VALUE"};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(result.Items()[i].Name, expected[i]);
    EXPECT_EQ(result.Items()[0].Value, "12.5");
    EXPECT_EQ(result.Items()[0].Qualifier, "Q");
}

TEST_F(SelectorTest, ExecuteCancelledKeepsThePreviousResult) {
    Check({"STATUS"});
    ASSERT_TRUE(selector.Execute());
    Check({"FLOW", "RATE"});
    screen.confirm = false;
    // The cancelled second run still counts as a run, yet the result stays the confirmed STATUS
    // list.
    EXPECT_FALSE(selector.Execute());
    EXPECT_EQ(screen.runs, 2);
    ASSERT_EQ(selector.ResultVarList()->Count(), 1);
    EXPECT_EQ(selector.ResultVarList()->Items()[0].Name, "STATUS");
}

TEST_F(SelectorTest, ResetGoesBackToTheDefaultChoice) {
    selector.SetTotalArchSize(60);
    Check({"FLOW", "RATE"});
    selector.SetStep(5);
    selector.SetLowRange(7);
    selector.SetHighRange(9);
    // Reset restores the default mask, step 1 and the full range 1 to 60 for the size set.
    selector.ResetClick();
    EXPECT_EQ(Checked(), std::vector<std::string>{"DATETIME"});
    EXPECT_EQ(selector.Step(), 1);
    EXPECT_EQ(selector.LowRange(), 1);
    EXPECT_EQ(selector.HighRange(), 60);
}

TEST_F(SelectorTest, ReferenceShowsTheRowsCaption) {
    const struct {
        int32_t row;
        const char* caption;
    } cases[] = {
        {0, "Дата и время измерения"}, {4, "Датчик N 001 - Значение"}, {5, ""}, {-1, ""}, {99, ""}};
    for (const auto& c : cases) {
        selector.ShowVarReference(c.row);
        EXPECT_EQ(screen.reference, Utf8ToCp1251(c.caption)) << c.row;
    }
}

TEST_F(SelectorTest, SaveWritesTheFiveLineTemplate) {
    selector.SetTotalArchSize(100);
    Check({"DATETIME", "FLOW"});
    selector.SetStep(2);
    selector.SetLowRange(5);
    selector.SetHighRange(40);
    screen.fileName = (dir / "choice.ash").string();
    selector.SaveClick();
    EXPECT_EQ(screen.askedFilter, Utf8ToCp1251("Файлы шаблонов выборки|*.ash|Все файлы|*.*"));
    EXPECT_EQ(screen.askedExt, "*.ash");
    // Step, low and high come first, then one line per checked name, each ended by CR LF.
    EXPECT_EQ(ReadBytes(dir / "choice.ash"), "2\r\n5\r\n40\r\nDATETIME\r\nFLOW\r\n");

    // Loading it into a fresh choice brings back marks, step and range.
    selector.ResetClick();
    selector.LoadClick();
    EXPECT_EQ(Checked(), (std::vector<std::string>{"DATETIME", "FLOW"}));
    EXPECT_EQ(selector.Step(), 2);
    EXPECT_EQ(selector.LowRange(), 5);
    EXPECT_EQ(selector.HighRange(), 40);
    // The saved file is found in the test folder under its own name.
    EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "choice.ash");
}

// Size 77 is the fallback high value when the file gives no readable third number.
TEST_F(SelectorTest, LoadTemplateCases) {
    selector.SetTotalArchSize(77);
    const struct {
        const char* bytes;
        int32_t step, low, high;
        std::vector<std::string> names;
    } cases[] = {
        {"2\r\n5\r\n40\r\nDATETIME\r\nFLOW\r\n", 2, 5, 40, {"DATETIME", "FLOW"}},
        {"abc\r\n3\r\n9\r\n", 1, 3, 9, {}},
        {"4\r\n2\r\n\r\nRATE", 4, 2, 77, {"RATE"}},
        {"", 1, 1, 77, {}},
        {"6", 6, 1, 77, {}},
        {"  3 \n 4\n5\n  flow \n\nS099_VALUE\n", 3, 4, 5, {"flow", "", "S099_VALUE"}},
        {"$10\r0x2\r-4\rSTATUS\r", 16, 2, -4, {"STATUS"}},
        {"1.5\r\n2x\r\n99999999999\r\n", 1, 1, 77, {}},
    };
    // Traced from the cases: an empty or unreadable number line gives step 1 or low 1 or high 77;
    // a last line without its line end is still read; LF and lone CR also end lines; numbers are
    // trimmed, while names are kept as written, an empty line giving an empty name; "$10" reads as
    // 16 and "0x2" as 2; -4 is kept unclamped; "1.5", "2x" and an out-of-range number fall back.
    for (const auto& c : cases) {
        WriteBytes(dir / "t.ash", c.bytes);
        std::unique_ptr<TOPVarList> names;
        int32_t high = 0, low = 0, step = 0;
        // The names come back as a new list, and the three numbers through references in the order
        // high, low, step.
        ASSERT_TRUE(selector.LoadTemplate((dir / "t.ash").string(), names, high, low, step))
            << c.bytes;
        EXPECT_EQ(step, c.step) << c.bytes;
        EXPECT_EQ(low, c.low) << c.bytes;
        EXPECT_EQ(high, c.high) << c.bytes;
        std::vector<std::string> got;
        for (const TOPVarListItem& item : names->Items())
            got.push_back(item.Name);
        EXPECT_EQ(got, c.names) << c.bytes;
    }
}

TEST_F(SelectorTest, TemplateNamingColumnsTheUnitDoesNotOfferChecksOnlyTheOthers) {
    selector.SetTotalArchSize(50);
    // S005_VALUE is not offered and the empty line matches nothing; S002_status matches its row
    // regardless of case, and the marks come out in grid order.
    WriteBytes(dir / "t.ash", "1\r\n1\r\n50\r\nS005_VALUE\r\nS002_status\r\n\r\nRATE\r\n");
    screen.fileName = (dir / "t.ash").string();
    selector.LoadClick();
    EXPECT_EQ(Checked(), (std::vector<std::string>{"RATE", "S002_STATUS"}));
}

TEST_F(SelectorTest, AFailedLoadChangesNothing) {
    selector.SetTotalArchSize(50);
    Check({"FLOW"});
    selector.SetStep(3);
    // 2 << 20 is 2 MiB of 'A', written next to a folder that has the template extension.
    WriteBytes(dir / "big.ash", std::string(2 << 20, 'A'));
    fs::create_directory(dir / "folder.ash");
    // A missing file, the large file and the folder each fail to load, and marks and step stay as
    // they were.
    for (const fs::path& path : {dir / "missing.ash", dir / "big.ash", dir / "folder.ash"}) {
        screen.fileName = path.string();
        selector.LoadClick();
        EXPECT_EQ(Checked(), std::vector<std::string>{"FLOW"}) << path;
        EXPECT_EQ(selector.Step(), 3) << path;
    }
    // Cancelling the file dialog does nothing either.
    screen.fileName.clear();
    selector.LoadClick();
    EXPECT_EQ(selector.Step(), 3);
}

TEST_F(SelectorTest, SaveTemplateFailuresLeaveTheOldFileIntact) {
    const auto vars = Names({"DATETIME", "S001_KOEFFICIENT", "S002_KOEFFICIENT"});
    // SaveTemplate is static. A null list fails without creating the file, and a path inside a
    // folder that does not exist fails too.
    EXPECT_FALSE(TArchiveParamSelector::SaveTemplate((dir / "t.ash").string(), nullptr, 1, 1, 1));
    EXPECT_FALSE(fs::exists(dir / "t.ash"));
    EXPECT_FALSE(
        TArchiveParamSelector::SaveTemplate((dir / "no" / "t.ash").string(), vars.get(), 9, 1, 1));

    const std::string old = "1\r\n1\r\n9\r\nFLOW\r\n";
    WriteBytes(dir / "t.ash", old);
    // A file size limit below the new template makes the write fail part-way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes an exceeded file size limit a failed write rather than a signal that
    // ends the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 20 bytes is enough for part of the new template but not all of it.
    small.rlim_cur = 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok =
        TArchiveParamSelector::SaveTemplate((dir / "t.ash").string(), vars.get(), 90, 1, 1);
    // Limit and handler are restored before any assertion, so a failing check cannot leave them
    // changed for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved_ok);
    // The old content is intact, and no second file is left beside it.
    EXPECT_EQ(ReadBytes(dir / "t.ash"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // With the limit lifted, the same save succeeds and replaces the old content.
    ASSERT_TRUE(
        TArchiveParamSelector::SaveTemplate((dir / "t.ash").string(), vars.get(), 90, 1, 1));
    EXPECT_EQ(ReadBytes(dir / "t.ash"),
              "1\r\n1\r\n90\r\nDATETIME\r\nS001_KOEFFICIENT\r\nS002_KOEFFICIENT\r\n");
}

} // namespace
