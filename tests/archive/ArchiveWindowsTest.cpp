// The archive table and the selection dialog as windows, on the offscreen platform.
#include "ArchiveTestSupport.h"
#include "GuiTestSupport.h"

#include "gui/archive/DeviceArchiveParamSelectorForm.h"
#include "gui/archive/DeviceArchiveViewPanel.h"

#include "text/Cp1251.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The model holds text in CP1251, so the Russian literals here, written in UTF-8, are converted
// before they go into it. The views are expected to show them back as Qt text, as with "нет" in
// the first test.
std::string Cp(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

// A variable list whose items have only a name; the two other fields are left empty.
std::unique_ptr<TOPVarList> List(std::initializer_list<std::string> names) {
    auto list = std::make_unique<TOPVarList>();
    for (const std::string& name : names)
        list->AddVar(name, "", "");
    return list;
}

// Sends the event straight to the widget, with button as both the button and the buttons held, so
// no real pointer is needed.
void Send(QWidget* target, QEvent::Type type, QPoint position,
          Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class ViewPanelTest : public ::testing::Test {
protected:
    // The two records differ only in FLOW. The reference list lacks S001_VALUE and has STATUS,
    // which the archive lacks, so the third column has no caption.
    void SetUp() override {
        panel.resize(600, 300);
        panel.show();
        archive.SetTitleVarList(*List({"DATETIME", "FLOW", "S001_VALUE"}));
        for (const char* flow : {"1.5", "1234567890.125"}) {
            TOPVarList record;
            record.AddVar("DATETIME", "", "01/02/2003 04.05.06");
            record.AddVar("FLOW", "", flow);
            record.AddVar("S001_VALUE", "", Cp("нет"));
            archive.AddRecord(record);
        }
        panel.SetReference(*List({"DATETIME", "FLOW", "STATUS"}),
                           *List({Cp("Дата и время измерения"), Cp("Поток"), Cp("Статус ЗОТ")}));
    }
    // The centre of a cell's rectangle in viewport coordinates, where Send delivers mouse events.
    QPoint CellCentre(int row, int column) const {
        return panel.ArchiveGrid->visualRect(panel.ArchiveGrid->model()->index(row, column))
            .center();
    }
    // Has no parent widget and is destroyed with the fixture.
    TDeviceArchiveViewPanel panel{nullptr};
    TDeviceArchive archive;
};

TEST_F(ViewPanelTest, ShowsHeaderNamesRecordsAndColumnsWideEnough) {
    panel.ShowArchive(archive);
    QAbstractItemModel* model = panel.ArchiveGrid->model();
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "S001_VALUE");
    EXPECT_EQ(model->index(1, 1).data().toString(), "1234567890.125");
    EXPECT_EQ(model->index(0, 2).data().toString(), "нет");
    const QFontMetrics metrics = panel.ArchiveGrid->fontMetrics();
    const QHeaderView* header = panel.ArchiveGrid->horizontalHeader();
    // The widest text of each column: the date, the long FLOW value, and for the third column its
    // header name, which is longer than "нет".
    const int widest[] = {metrics.horizontalAdvance("01/02/2003 04.05.06"),
                          metrics.horizontalAdvance("1234567890.125"),
                          metrics.horizontalAdvance("S001_VALUE")};
    for (int column = 0; column < 3; ++column) {
        // Each width must be at least the widest text plus 7 pixels and at most 40 pixels over it,
        // and equal to what View().ColumnWidths() reports.
        EXPECT_GE(header->sectionSize(column), widest[column] + 7) << column;
        EXPECT_LE(header->sectionSize(column), widest[column] + 40) << column;
        EXPECT_EQ(header->sectionSize(column), panel.View().ColumnWidths()[column]);
    }
}

TEST_F(ViewPanelTest, ColumnsWithoutRecordsShowOnlyTheHeader) {
    TDeviceArchive empty;
    empty.SetTitleVarList(*List({"A", "B", "C"}));
    panel.ShowArchive(empty);
    EXPECT_EQ(panel.ArchiveGrid->model()->rowCount(), 0);
    EXPECT_EQ(panel.ArchiveGrid->model()->columnCount(), 3);
    EXPECT_EQ(panel.ArchiveGrid->horizontalHeader()->sectionSize(0),
              panel.View().ColumnWidths()[0]);
    // With no records the width comes from the header alone and must be at least 10.
    EXPECT_GE(panel.View().ColumnWidths()[0], 10);
}

TEST_F(ViewPanelTest, ReferenceFollowsTheMouseAndTheCursor) {
    panel.ShowArchive(archive);
    QWidget* cells = panel.ArchiveGrid->viewport();
    Send(cells, QEvent::MouseMove, CellCentre(1, 1));
    // A mouse move over a cell also makes that cell current, so the reference shows FLOW's
    // caption.
    EXPECT_EQ(panel.ArchiveGrid->currentIndex(), panel.ArchiveGrid->model()->index(1, 1));
    EXPECT_EQ(panel.ReferencePanel->text(), "Поток");

    // Over the header row the cursor stays; the cursor's column is described.
    QHeaderView* header = panel.ArchiveGrid->horizontalHeader();
    Send(header->viewport(), QEvent::MouseMove,
         QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(panel.ArchiveGrid->currentIndex().column(), 1);
    EXPECT_EQ(panel.ReferencePanel->text(), "Поток");

    // A column whose name has no caption shows an empty line.
    Send(cells, QEvent::MouseMove, CellCentre(0, 2));
    EXPECT_EQ(panel.ReferencePanel->text(), "");

    // The keyboard moves the cursor; the reference follows on key release.
    panel.ArchiveGrid->setFocus();
    QTest::keyClick(panel.ArchiveGrid, Qt::Key_Home);
    EXPECT_EQ(panel.ArchiveGrid->currentIndex().column(), 0);
    // Home goes to the date column of the current row, and that column's caption is then shown.
    EXPECT_EQ(panel.ReferencePanel->text(), "Дата и время измерения");
}

TEST_F(ViewPanelTest, ClearThenMouseMoveLeavesTheReferenceEmpty) {
    panel.ShowArchive(archive);
    Send(panel.ArchiveGrid->viewport(), QEvent::MouseMove, CellCentre(0, 0));
    ASSERT_FALSE(panel.ReferencePanel->text().isEmpty());
    // Clear empties the model, so a later move over the empty viewport finds no cell and must
    // leave the line empty, not showing the last caption.
    panel.Clear();
    EXPECT_EQ(panel.ArchiveGrid->model()->columnCount(), 0);
    EXPECT_EQ(panel.ArchiveGrid->model()->rowCount(), 0);
    Send(panel.ArchiveGrid->viewport(), QEvent::MouseMove, QPoint(20, 10));
    EXPECT_EQ(panel.ReferencePanel->text(), "");
}

class SelectorFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Five names, with their captions in the same order. The mask "datetime", in lower case,
        // still marks DATETIME, and SetTotalArchSize sets the range fields to 1..250.
        all = List({"DATETIME", "STATUS", "FLOW", "RATE", "S001_VALUE"});
        refs = List({Cp("Дата и время измерения"), Cp("Статус ЗОТ"), Cp("Поток"),
                     Cp("Скорость потока"), Cp("Датчик N 001 - Значение")});
        form.Selector().SetVarLists(*all, *refs, *List({"datetime"}));
        form.Selector().SetTotalArchSize(250);
    }
    // The mark column holds " V" for a marked row and an empty text otherwise.
    QString Mark(int row) const { return form.VarListGrid->item(row, 1)->text(); }
    QPoint Cell(int row, int column) const {
        return form.VarListGrid->visualItemRect(form.VarListGrid->item(row, column)).center();
    }
    std::unique_ptr<TOPVarList> all, refs;
    TArchiveParamSelectorForm form{nullptr};
};

TEST_F(SelectorFormTest, ShowsRowsMarksFieldsAndCaption) {
    EXPECT_EQ(form.windowTitle(), "Параметры архива");
    ASSERT_EQ(form.VarListGrid->rowCount(), 5);
    EXPECT_EQ(form.VarListGrid->item(4, 0)->text(), "S001_VALUE");
    EXPECT_EQ(Mark(0), " V");
    EXPECT_EQ(Mark(1), "");
    EXPECT_EQ(form.SampleGroup->title(), " Настройки выборки  (архив содержит 250 записей) ");
    EXPECT_EQ(form.LowRangeEdit->value(), 1);
    EXPECT_EQ(form.HighRangeEdit->value(), 250);
    EXPECT_EQ(form.HighRangeEdit->maximum(), 250);
    EXPECT_EQ(form.StepEdit->value(), 1);
}

TEST_F(SelectorFormTest, FieldsFollowTheOperatorAndAnEmptyArchiveShowsZero) {
    form.StepEdit->setValue(3);
    form.LowRangeEdit->setValue(20);
    form.HighRangeEdit->setValue(30);
    EXPECT_EQ(form.Selector().Step(), 3);
    EXPECT_EQ(form.Selector().LowRange(), 20);
    EXPECT_EQ(form.Selector().HighRange(), 30);
    // An archive of zero records sets the step, first and last fields to 0, each with a maximum of
    // 0.
    form.Selector().SetTotalArchSize(0);
    for (QSpinBox* edit : {form.StepEdit, form.LowRangeEdit, form.HighRangeEdit}) {
        EXPECT_EQ(edit->value(), 0);
        EXPECT_EQ(edit->maximum(), 0);
    }
}

TEST_F(SelectorFormTest, MouseAndSpaceToggleRowsAndShowCaptions) {
    form.show();
    QWidget* cells = form.VarListGrid->viewport();
    Send(cells, QEvent::MouseMove, Cell(3, 0));
    EXPECT_EQ(form.VarListGrid->currentRow(), 3);
    EXPECT_EQ(form.ReferencePanel->text(), "Скорость потока");

    // A press on the mark column toggles FLOW on and makes its row current. A press on a name only
    // moves the cursor, while a double click on a name toggles the row.
    Send(cells, QEvent::MouseButtonPress, Cell(2, 1), Qt::LeftButton); // the mark column
    EXPECT_EQ(Mark(2), " V");
    EXPECT_EQ(form.ReferencePanel->text(), "Поток");
    Send(cells, QEvent::MouseButtonPress, Cell(1, 0), Qt::LeftButton); // a name: no toggle
    EXPECT_EQ(Mark(1), "");
    Send(cells, QEvent::MouseButtonDblClick, Cell(1, 0), Qt::LeftButton);
    EXPECT_EQ(Mark(1), " V");
    // A double click on the mark column is two presses, the second delivered as the double
    // click: the row toggles twice.
    Send(cells, QEvent::MouseButtonPress, Cell(3, 1), Qt::LeftButton);
    EXPECT_EQ(Mark(3), " V");
    Send(cells, QEvent::MouseButtonRelease, Cell(3, 1), Qt::LeftButton);
    Send(cells, QEvent::MouseButtonDblClick, Cell(3, 1), Qt::LeftButton);
    EXPECT_EQ(Mark(3), "");

    form.VarListGrid->setFocus();
    form.VarListGrid->setCurrentCell(0, 0);
    // Space toggles the current row, so DATETIME goes off, and Shift+Space must leave it off. Down
    // then moves to STATUS.
    QTest::keyClick(form.VarListGrid, Qt::Key_Space);
    EXPECT_EQ(Mark(0), "");
    QTest::keyClick(form.VarListGrid, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Mark(0), "");
    QTest::keyClick(form.VarListGrid, Qt::Key_Down);
    EXPECT_EQ(form.ReferencePanel->text(), "Статус ЗОТ");
    // Row 2 (FLOW) is still checked from the mouse press, and row 0 was unchecked by Space.
    EXPECT_TRUE(form.Selector().IsRowChecked(2));
    EXPECT_FALSE(form.Selector().IsRowChecked(0));
}

TEST_F(SelectorFormTest, ExecuteWithOkAndWithCancel) {
    // The mask names may come in any order, but the result lists them in grid order, so FLOW, on
    // row 2, comes second after DATETIME.
    form.Selector().ApplyMask(*List({"FLOW", "DATETIME"}));
    TModalAnswer confirm([this](QWidget* modal) {
        EXPECT_EQ(modal, &form);
        EXPECT_EQ(form.focusWidget(), form.VarListGrid); // the grid has the input focus
        form.OkBtn->click();
    });
    ASSERT_TRUE(form.Selector().Execute());
    EXPECT_TRUE(confirm.Answered());
    ASSERT_EQ(form.Selector().ResultVarList()->Count(), 2);
    EXPECT_EQ(form.Selector().ResultVarList()->Items()[1].Name, "FLOW");

    form.Selector().ApplyMask(*List({"RATE"}));
    // A cancelled Execute returns false and keeps the result of the last confirmed run, still two
    // names.
    TModalAnswer cancel([this](QWidget*) { form.CancelBtn->click(); });
    EXPECT_FALSE(form.Selector().Execute());
    EXPECT_TRUE(cancel.Answered());
    EXPECT_EQ(form.Selector().ResultVarList()->Count(), 2);
}

// A choice that cannot be read is not confirmed: the operator is told why and the dialog stays.
TEST_F(SelectorFormTest, RangeRulesAtConfirmation) {
    const struct {
        int total, first, last;
        const char* refusal; // empty: confirmed
    } cases[] = {
        {250, 30, 20,
         "Первая запись выборки (30) стоит после последней (20). Укажите диапазон от меньшего "
         "номера к большему."},
        {250, 2, 1,
         "Первая запись выборки (2) стоит после последней (1). Укажите диапазон от меньшего "
         "номера к большему."},
        {250, 20, 20, ""},
        {250, 1, 250, ""},
        {0, 1, 1, "Архив пуст"},
    };
    TScriptedBoxes boxes;
    // Each pass reuses the form and the box record, which is cleared at the end of the pass. The
    // answer sets the range and presses OK; if the form is still visible, the choice was refused,
    // and Cancel closes it so Execute returns.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        form.Selector().SetTotalArchSize(c.total);
        bool stayed = false;
        TModalAnswer answer([&](QWidget*) {
            form.LowRangeEdit->setValue(c.first);
            form.HighRangeEdit->setValue(c.last);
            form.OkBtn->click();
            stayed = form.isVisible();
            if (stayed) form.CancelBtn->click();
        });
        const bool confirmed = form.Selector().Execute();
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(confirmed, *c.refusal == 0);
        EXPECT_EQ(stayed, *c.refusal != 0);
        if (*c.refusal) {
            ASSERT_EQ(boxes.Shown.size(), 1u);
            EXPECT_EQ(boxes.Shown[0].Kind, TMsgKind::Warning);
            EXPECT_EQ(boxes.Shown[0].Text, QString(c.refusal));
        } else {
            EXPECT_TRUE(boxes.Shown.empty());
            // After a confirmed run the selector reports the range the operator set.
            EXPECT_EQ(form.Selector().LowRange(), c.first);
            EXPECT_EQ(form.Selector().HighRange(), c.last);
        }
        boxes.Shown.clear();
    }
}

// The reference line names the highlighted row however it became highlighted, also when the
// dialog opens on rows of another unit with the cursor where the last run left it.
TEST_F(SelectorFormTest, ReferenceNamesTheHighlightedRow) {
    form.VarListGrid->setCurrentCell(3, 0);
    EXPECT_EQ(form.ReferencePanel->text(), "Скорость потока");
    const auto others = List({Cp("Дата"), Cp("Статус"), Cp("Расход"), Cp("Скорость"), Cp("Д1")});
    // Only the captions and the mask change; row 3 is still current from before.
    form.Selector().SetVarLists(*all, *others, *List({"FLOW"}));
    QString atOpening;
    int rowAtOpening = -1;
    TModalAnswer answer([&](QWidget*) {
        atOpening = form.ReferencePanel->text();
        rowAtOpening = form.VarListGrid->currentRow();
        // Ctrl+End moves to the last row, whose new caption is "Д1".
        QTest::keyClick(form.VarListGrid, Qt::Key_End, Qt::ControlModifier);
        form.CancelBtn->click();
    });
    form.Selector().Execute();
    ASSERT_TRUE(answer.Answered());
    ASSERT_GE(rowAtOpening, 0);
    // The expected caption is read from the new list at whichever row was current at opening, then
    // converted back from CP1251.
    EXPECT_EQ(atOpening, QString::fromStdString(Cp1251ToUtf8(others->Locate(rowAtOpening)->Name)));
    EXPECT_EQ(form.ReferencePanel->text(), "Д1");
}

// Tab leaves the grid for the step and range fields, in that order.
TEST_F(SelectorFormTest, TabReachesTheStepAndRangeFields) {
    QWidget* reached[3] = {};
    TModalAnswer answer([&](QWidget*) {
        for (QWidget*& field : reached) {
            // Each Tab goes to whatever holds focus, so the three presses walk the focus chain
            // starting from the grid.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            field = QApplication::focusWidget();
        }
        form.CancelBtn->click();
    });
    form.Selector().Execute();
    ASSERT_TRUE(answer.Answered());
    const QSpinBox* fields[] = {form.StepEdit, form.LowRangeEdit, form.HighRangeEdit};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(reached[i] == fields[i] || fields[i]->isAncestorOf(reached[i])) << i;
}

TEST_F(SelectorFormTest, TemplateSavedAndLoadedThroughTheFileDialogs) {
    QTemporaryDir dir;
    form.Selector().ApplyMask(*List({"DATETIME", "FLOW"}));
    form.StepEdit->setValue(2);
    form.LowRangeEdit->setValue(5);
    form.HighRangeEdit->setValue(40);
    const QStringList templateFilters = {"Файлы шаблонов выборки", "Все файлы"};
    {
        TModalAnswer save([&](QWidget* modal) {
            EXPECT_EQ(FilterCaptions(modal), templateFilters);
            TypeFileName(modal, dir.filePath("choice"));
        });
        form.SaveBtn->click(); // the default extension is added
        EXPECT_TRUE(save.Answered());
    }
    std::ifstream file(dir.filePath("choice.ash").toStdString(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    // The template is plain text with CRLF line ends: step, first record and last record, then the
    // marked names in grid order.
    EXPECT_EQ(bytes.str(), "2\r\n5\r\n40\r\nDATETIME\r\nFLOW\r\n");

    // Reset clears the marks and sets the range back to the whole archive, 250, so the load below
    // has something to restore.
    form.ResetBtn->click();
    EXPECT_EQ(Mark(2), "");
    EXPECT_EQ(form.HighRangeEdit->value(), 250);
    TModalAnswer load([&](QWidget* modal) {
        EXPECT_EQ(FilterCaptions(modal), templateFilters);
        TypeFileName(modal, dir.filePath("choice.ash"));
    });
    form.LoadBtn->click();
    EXPECT_TRUE(load.Answered());
    // Loading marks DATETIME and FLOW again and restores step 2 and the range 5..40.
    EXPECT_EQ(Mark(0), " V");
    EXPECT_EQ(Mark(2), " V");
    EXPECT_EQ(form.StepEdit->value(), 2);
    EXPECT_EQ(form.LowRangeEdit->value(), 5);
    EXPECT_EQ(form.HighRangeEdit->value(), 40);
}

} // namespace
