// The archive commands of the main window on the real serial link: zotsim answers as the unit
// on a pseudo-terminal; dialogs and message boxes are answered as an operator would.
#include "ArchiveTestSupport.h"
#include "GuiTestSupport.h"
#include "SimProcess.h"

#include "gui/archive/DeviceArchiveParamSelectorForm.h"
#include "gui/archive/DeviceArchiveViewPanel.h"
#include "device/ZOTzot.h"
#include "gui/common/TransferWaitWindow2.h"
#include "gui/shell/ZOTMain.h"
#include "gui/common/ZOTWaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The texts of the failure message boxes, compared word for word with what the scripted boxes
// receive.
const QString ReadFailed = "Загрузка архива не удалась!";
const QString LoadFailed = "Чтение архива из файла не удалось!";
const QString SaveFailed = "Запись архива из файла не удалось!";
// The filter captions that both archive file dialogs must show, in this order.
const QStringList ArchiveFilters = {"Файлы архивов (*.daf)", "Все файлы (*.*)"};

// Notes any modal window that comes up while it lives, and closes it.
class TNoModalWindow : public QTimer {
public:
    // Polls every 10 ms while it lives, so a test can trigger a command and then check Seen to
    // prove that no dialog came up. Closing the window ends its modal loop, so a dialog nobody
    // answers does not hang the test.
    TNoModalWindow() {
        connect(this, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                Seen = true;
                modal->close();
            }
        });
        start(10);
    }
    bool Seen = false;
};

// The operator's choice in the selection dialog.
struct TChoice {
    // Names to mark in the dialog's grid, applied as a mask, then the sampling step and the first
    // and last record numbers, counted from 1 as the dialog's fields are.
    std::vector<std::string> columns;
    int step = 1, first = 1, last = 1;
};

class ArchiveCommandsTest : public ::testing::Test {
protected:
    // The simulator starts first so that its port name is in the written settings before the main
    // window is made. The window is then shown on the archive page, and events are processed so
    // that a message box at startup would be caught by the last check.
    void StartOn(const std::vector<std::string>& simArgs) {
        Sim = std::make_unique<SimProcess>(simArgs);
        Dir.WriteSettings(Sim->PortName());
        Form = std::make_unique<TMainForm>();
        Form->show();
        Form->MainPageControl->setCurrentIndex(mpArchive);
        QApplication::processEvents();
        ASSERT_EQ(Boxes.Shown.size(), 0u);
    }

    // "Прочитать из прибора" on the archive page; the dialog gets the choice (whileOpen runs
    // with the choice made), or is cancelled.
    void ReadArchive(const TChoice* choice, const std::function<void()>& whileOpen = {}) {
        // The answer checks that the dialog is the archive selection one. It then either cancels,
        // or marks the chosen names, sets step and range, runs whileOpen and presses OK.
        TModalAnswer answer([&](QWidget* modal) {
            ASSERT_EQ(modal, ArchiveParamSelector);
            if (!choice) return ArchiveParamSelector->CancelBtn->click();
            TOPVarList mask;
            for (const std::string& name : choice->columns)
                mask.AddVar(name, "", "");
            ArchiveParamSelector->Selector().ApplyMask(mask);
            ArchiveParamSelector->StepEdit->setValue(choice->step);
            ArchiveParamSelector->LowRangeEdit->setValue(choice->first);
            ArchiveParamSelector->HighRangeEdit->setValue(choice->last);
            if (whileOpen) whileOpen();
            ArchiveParamSelector->OkBtn->click();
        });
        // The read has finished by the time the trigger returns, so when the next line runs the
        // dialog has been answered, or the command gave up before showing it.
        Form->ToolButton8->trigger();
        EXPECT_TRUE(answer.Answered());
    }

    // SaveAs and Load differ only in the tool button. Each expects the archive filters in the
    // dialog and types the path as an operator would.
    void SaveAs(const QString& path) {
        TModalAnswer answer([&](QWidget* modal) {
            EXPECT_EQ(FilterCaptions(modal), ArchiveFilters);
            TypeFileName(modal, path);
        });
        Form->ToolButton2->trigger();
        EXPECT_TRUE(answer.Answered());
    }

    void Load(const QString& path) {
        TModalAnswer answer([&](QWidget* modal) {
            EXPECT_EQ(FilterCaptions(modal), ArchiveFilters);
            TypeFileName(modal, path);
        });
        Form->ToolButton1->trigger();
        EXPECT_TRUE(answer.Answered());
    }

    // These helpers read through the table's model, so they check what the view shows rather than
    // the device archive.
    QTableView* Grid() const { return Form->FArchiveView->ArchiveGrid; }
    int Rows() const { return Grid()->model()->rowCount(); }
    int Columns() const { return Grid()->model()->columnCount(); }
    QString Header(int column) const {
        return Grid()->model()->headerData(column, Qt::Horizontal).toString();
    }
    QString Cell(int row, int column) const {
        return Grid()->model()->index(row, column).data().toString();
    }
    // The reference line after the mouse moved over a cell of the table.
    QString ReferenceOver(int row, int column) {
        // The move is sent to the viewport at the centre of the cell's rectangle, and the
        // reference line is read straight after.
        const QPoint at = Grid()->visualRect(Grid()->model()->index(row, column)).center();
        QMouseEvent move(QEvent::MouseMove, at, Grid()->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Grid()->viewport(), &move);
        return Form->FArchiveView->ReferencePanel->text();
    }
    // Checks the one expected box, a warning with a single Yes button, then clears the record so
    // later checks start from none.
    void ExpectOneWarning(const QString& text) {
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Warning);
        EXPECT_EQ(Boxes.Shown[0].Text, text);
        EXPECT_EQ(Boxes.Shown[0].Buttons, TMsgButtons::Yes);
        Boxes.Shown.clear();
    }
    // The line over the table while a partial archive is shown; empty when none is.
    QString PartialLine() const {
        // isVisibleTo the form rather than isVisible, so the result does not depend on whether the
        // form itself is on screen.
        QLabel* line = Form->FArchiveView->PartialPanel;
        return line->isVisibleTo(Form.get()) ? line->text() : QString();
    }
    // Every command must end with the form idle and both progress windows gone, including the
    // cancel button of the two-bar one.
    void ExpectIdleAndNoProgressWindow() {
        EXPECT_EQ(Form->OperationState(), osIdle);
        EXPECT_FALSE(WaitWindow->isVisible());
        EXPECT_FALSE(WaitWindow2Btn->isVisible());
        EXPECT_TRUE(WaitWindow2Btn->CancelBtn->isHidden());
    }

    // Members are destroyed in reverse order: the form goes before the simulator, and the files,
    // boxes and program directory outlive both.
    TProgramDir Dir;
    TScriptedBoxes Boxes;
    QTemporaryDir Files;
    std::unique_ptr<SimProcess> Sim;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(ArchiveCommandsTest, ChosenColumnsAndRecordsAreReadAndShownWithCaptions) {
    StartOn({"--sensors", "2", "--records", "30"});
    // Step 3 from record 2 to 8 picks records 2, 5 and 8. "flow" is written in lower case and
    // still marks FLOW.
    const TChoice choice{{"S001_VALUE", "flow", "DATETIME"}, 3, 2, 8};
    ReadArchive(&choice, [] {
        // Two sensors give ten rows: four unit columns, plus three per sensor, the ten names
        // listed in the cancel test.
        EXPECT_EQ(ArchiveParamSelector->VarListGrid->rowCount(), 10);
        EXPECT_EQ(ArchiveParamSelector->SampleGroup->title(),
                  " Настройки выборки  (архив содержит 30 записей) ");
        ArchiveParamSelector->VarListGrid->setCurrentCell(4, 0);
        ArchiveParamSelector->Selector().ShowVarReference(4);
        EXPECT_EQ(ArchiveParamSelector->ReferencePanel->text(), "Датчик N 001 - Значение");
        SaveScreenshot(ArchiveParamSelector, "archive-selection");
    });
    EXPECT_EQ(Boxes.Shown.size(), 0u);
    ExpectIdleAndNoProgressWindow();
    EXPECT_EQ(PartialLine(), "");

    // Records 2, 5 and 8, the columns in the unit's order.
    ASSERT_EQ(Rows(), 3);
    ASSERT_EQ(Columns(), 3);
    EXPECT_EQ(Header(0), "DATETIME");
    EXPECT_EQ(Header(1), "FLOW");
    EXPECT_EQ(Header(2), "S001_VALUE");
    // The simulator's log must show requests such as DATETIME of A002. Record 3, skipped by the
    // step, must never appear in it.
    for (const char* record : {"DATETIME:A002", "FLOW:A005", "S001_VALUE:A008"})
        EXPECT_NE(Sim->Log().find(record), std::string::npos) << record;
    EXPECT_EQ(Sim->Log().find("A003"), std::string::npos);
    const TDeviceArchive& model = *Form->Device()->Archive;
    ASSERT_EQ(model.Count(), 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            EXPECT_FALSE(Cell(row, column).isEmpty());
            // Each cell must equal the model's value as text, and none may be empty.
            EXPECT_EQ(Cell(row, column).toStdString(), model.Value(row, column));
        }

    EXPECT_EQ(ReferenceOver(1, 2), "Датчик N 001 - Значение");
    EXPECT_EQ(ReferenceOver(0, 1), "Поток");
    EXPECT_EQ(ReferenceOver(2, 0), "Дата и время измерения");
    SaveScreenshot(Form.get(), "archive-page");
}

TEST_F(ArchiveCommandsTest, CancelledDialogLeavesThePreviousArchiveAndSaysNothing) {
    StartOn({"--sensors", "1", "--records", "12"});
    const TChoice choice{{"DATETIME", "RATE"}, 1, 1, 4};
    ReadArchive(&choice);
    ASSERT_EQ(Rows(), 4);
    const QString firstValue = Cell(3, 1);
    // Cancelling the second read must leave the rows, columns, last value and device archive as
    // the first read left them, with no message.
    ReadArchive(nullptr);
    EXPECT_EQ(Boxes.Shown.size(), 0u);
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Columns(), 2);
    EXPECT_EQ(Cell(3, 1), firstValue);
    EXPECT_EQ(Form->Device()->Archive->Count(), 4);
    ExpectIdleAndNoProgressWindow();
}

TEST_F(ArchiveCommandsTest, UnitThatStopsAnsweringLeavesTheRecordsReadAsAPartialArchive) {
    // The two size requests and two records are answered, then nothing.
    StartOn({"--records", "20", "--fault", "no-reply", "--after", "4"});
    const TChoice choice{{"DATETIME"}, 1, 1, 10};
    ReadArchive(&choice);
    // The count is of the records asked for, 2 of 10, not of the 20 the unit holds.
    ExpectOneWarning("Загрузка архива не удалась!\nПрочитано записей: 2 из 10. На странице "
                     "показан неполный архив.");
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Columns(), 1);
    EXPECT_EQ(Form->Device()->Archive->Count(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(Cell(row, 0).toStdString(), Form->Device()->Archive->Value(row, 0));
    EXPECT_EQ(PartialLine(), "Архив неполный. Прочитано записей: 2 из 10");
    ExpectIdleAndNoProgressWindow();

    // A file loaded in its place is not partial.
    SaveAs(Files.filePath("partial.daf"));
    Load(Files.filePath("partial.daf"));
    EXPECT_EQ(Boxes.Shown.size(), 0u);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(PartialLine(), "");
}

TEST_F(ArchiveCommandsTest, FailedSizeReadLeavesTheArchiveOnScreenAsItWas) {
    // The first read takes the two size requests and three records of two columns; then
    // nothing is answered.
    StartOn({"--records", "5", "--fault", "no-reply", "--after", "8"});
    const TChoice choice{{"DATETIME", "FLOW"}, 1, 1, 3};
    ReadArchive(&choice);
    ASSERT_EQ(Boxes.Shown.size(), 0u);
    ASSERT_EQ(Rows(), 3);
    const QString last = Cell(2, 1);

    // The next request after the first read is the size request, which gets no answer, so no
    // selection dialog may appear and only the read failure warning is shown.
    TNoModalWindow none;
    Form->ToolButton8->trigger();
    EXPECT_FALSE(none.Seen);
    ExpectOneWarning(ReadFailed);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Columns(), 2);
    EXPECT_EQ(Cell(2, 1), last);
    EXPECT_EQ(PartialLine(), "");
    ExpectIdleAndNoProgressWindow();
}

// An archive of no records: the operator is told, no dialog comes, no record is asked for and
// the archive on screen stays.
TEST_F(ArchiveCommandsTest, EmptyArchiveReadsNothingAndSaysSo) {
    StartOn({"--records", "0", "--delay-ms", "0"});
    TNoModalWindow none;
    Form->ToolButton8->trigger();
    EXPECT_FALSE(none.Seen);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Information);
    EXPECT_EQ(Boxes.Shown[0].Text, "Архив пуст");
    const std::string log = Sim->Log();
    int requests = 0;
    // Counts the requests in the simulator's log by each occurrence of " <- "; two means only the
    // size requests went out.
    for (size_t at = log.find(" <- "); at != std::string::npos; at = log.find(" <- ", at + 1))
        ++requests;
    EXPECT_EQ(requests, 2) << log; // NUMOFRECORDS and NUMOFSENSORS
    EXPECT_EQ(Rows(), 0);
    ExpectIdleAndNoProgressWindow();
}

TEST_F(ArchiveCommandsTest, UnitThatDoesNotAnswerAtAllFailsBeforeTheDialog) {
    StartOn({"--fault", "no-reply"});
    TNoModalWindow none;
    Form->ToolButton8->trigger();
    EXPECT_FALSE(none.Seen);
    ExpectOneWarning(ReadFailed);
    ExpectIdleAndNoProgressWindow();
}

TEST_F(ArchiveCommandsTest, RunningReadStopsOnCancelOrEscapeKeepingTheRecordsSoFar) {
    // The same run is made twice: once stopped by the cancel button, once by Escape on the
    // progress window.
    const std::function<void()> stops[] = {
        [] { WaitWindow2Btn->CancelBtn->click(); },
        [] { QTest::keyClick(WaitWindow2Btn, Qt::Key_Escape); },
    };
    for (const auto& stop : stops) {
        StartOn({"--sensors", "2", "--records", "100"});
        const TChoice all{{"DATETIME", "STATUS", "FLOW", "RATE", "S001_VALUE", "S001_STATUS",
                           "S001_KOEFFICIENT", "S002_VALUE", "S002_STATUS", "S002_KOEFFICIENT"},
                          1,
                          1,
                          100};
        // Stops the read once two records are in, from inside the read as the operator would.
        bool stopped = false;
        // Every 20 ms it checks that the two-bar window shows its cancel button and that at least
        // two records are in, then stops the read. stopped keeps the stop from repeating on later
        // ticks.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!stopped && WaitWindow2Btn->isVisible() && WaitWindow2Btn->CancelBtn->isVisible() &&
                Form->Device()->Archive->Count() >= 2) {
                stopped = true;
                // The main window takes no input meanwhile: closing it is refused unasked.
                EXPECT_FALSE(Form->close());
                stop();
            }
        });
        watch.start();
        ReadArchive(&all);
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(Form->isVisible());
        // The stop must land after two records and before the end, and the count told must equal
        // the rows shown.
        EXPECT_GE(Rows(), 2);
        EXPECT_LT(Rows(), 100);
        const QString told = QString("Прочитано записей: %1 из 100").arg(Rows());
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Information);
        EXPECT_EQ(Boxes.Shown[0].Text,
                  "Загрузка архива прервана.\n" + told + ". На странице показан неполный архив.");
        Boxes.Shown.clear();
        EXPECT_EQ(PartialLine(), "Архив неполный. " + told);
        EXPECT_EQ(Columns(), 10);
        EXPECT_EQ(Rows(), Form->Device()->Archive->Count());
        EXPECT_FALSE(Cell(Rows() - 1, 9).isEmpty()); // only whole records are kept
        ExpectIdleAndNoProgressWindow();
        // Both are released at the end of each pass, so the next StartOn begins with a new
        // simulator and window.
        Form.reset();
        Sim.reset();
    }
}

// The lower bar of the two-bar window counts the records read of those asked and, once one
// is in, the time left.
TEST_F(ArchiveCommandsTest, ProgressCountsRecordsAndTheTimeLeft) {
    StartOn({"--sensors", "1", "--records", "30"});
    // Step 2 over records 1 to 30 asks for 15 records, so every bar text must say "из 15".
    const TChoice choice{{"DATETIME", "FLOW", "S001_VALUE"}, 2, 1, 30};
    QStringList seen;
    QTimer watch;
    watch.setInterval(5);
    // Sampled every 5 ms. A text is kept only when it differs from the last one kept, so seen
    // lists each distinct state of the bar in order.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressBar* bar = WaitWindow2Btn->GlobalWaitProgressBar;
        const QString text = bar->text();
        if (WaitWindow2Btn->isVisible() && bar->isTextVisible() &&
            (seen.isEmpty() || seen.back() != text))
            seen << text;
    });
    watch.start();
    ReadArchive(&choice);
    watch.stop();
    ASSERT_EQ(Rows(), 15);
    ASSERT_FALSE(seen.isEmpty());
    bool timeLeft = false;
    for (const QString& text : seen) {
        EXPECT_TRUE(text.startsWith("записей ") && text.contains(" из 15")) << text.toStdString();
        timeLeft |= text.contains(", осталось ");
    }
    EXPECT_TRUE(timeLeft) << seen.join(" | ").toStdString();
}

TEST_F(ArchiveCommandsTest, SavedFileHoldsTheShownArchiveAndLoadsBack) {
    StartOn({"--sensors", "1", "--records", "6"});
    // Step 2 over records 1 to 6 keeps records 1, 3 and 5: three rows.
    const TChoice choice{{"DATETIME", "FLOW", "S001_STATUS"}, 2, 1, 6};
    ReadArchive(&choice);
    ASSERT_EQ(Rows(), 3);
    std::vector<QString> shown;
    for (int column = 0; column < 3; ++column)
        shown.push_back(Cell(2, column));

    // The model's store no longer holds what is on screen; the file does.
    Form->Device()->Archive->Clear();
    // The name is given without an extension, and the file is expected as read.daf.
    SaveAs(Files.filePath("read"));
    EXPECT_EQ(Boxes.Shown.size(), 0u);
    ASSERT_TRUE(QFile::exists(Files.filePath("read.daf")));

    // A file that cannot be read empties the page.
    std::ofstream(Files.filePath("bad.daf").toStdString(), std::ios::binary)
        << "A  B\r\n1  2  3\r\n";
    Load(Files.filePath("bad.daf"));
    ExpectOneWarning(LoadFailed);
    // The failed load leaves no columns, not the archive shown before it.
    EXPECT_EQ(Columns(), 0);

    Load(Files.filePath("read.daf"));
    EXPECT_EQ(Boxes.Shown.size(), 0u);
    ASSERT_EQ(Rows(), 3);
    ASSERT_EQ(Columns(), 3);
    EXPECT_EQ(Header(2), "S001_STATUS");
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(Cell(2, column), shown[column]);
    EXPECT_EQ(Form->Device()->Archive->Count(), 3);
    // Every column shows the caption the file carries.
    EXPECT_EQ(ReferenceOver(0, 0), "Дата и время измерения");
    EXPECT_EQ(ReferenceOver(0, 1), "Поток");
    EXPECT_EQ(ReferenceOver(0, 2), "Датчик N 001 - Статус");
}

// A file cut in its last record (a copy that did not finish): the whole records are shown as a
// partial archive, and the operator is told that the last one was left out.
TEST_F(ArchiveCommandsTest, FileCutInItsLastRecordIsShownAsAPartialArchive) {
    StartOn({"--records", "3"});
    const TChoice choice{{"DATETIME", "FLOW"}, 1, 1, 3};
    ReadArchive(&choice);
    ASSERT_EQ(Rows(), 3);
    SaveAs(Files.filePath("whole"));
    const std::string whole = Files.filePath("whole.daf").toStdString();
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Dropping the last 8 bytes cuts into the third record, so that record must be left out and
    // the other two shown.
    std::ofstream(Files.filePath("cut.daf").toStdString(), std::ios::binary)
        << bytes.substr(0, bytes.size() - 8);

    Load(Files.filePath("cut.daf"));
    ExpectOneWarning("Файл архива обрывается на записи 3: она не загружена.\n"
                     "Прочитано записей: 2 из 3. На странице показан неполный архив.");
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(PartialLine(), "Архив неполный. Прочитано записей: 2 из 3");

    // Loading the whole file afterwards clears the partial state again.
    Load(Files.filePath("whole.daf"));
    EXPECT_EQ(Boxes.Shown.size(), 0u);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(PartialLine(), "");
}

// A value the file cannot hold (a line break) is not saved: the message names its record and
// column, and no file is written.
TEST_F(ArchiveCommandsTest, ValueWithALineBreakIsNotSavedAndNamed) {
    StartOn({"--records", "2"});
    const TChoice choice{{"DATETIME", "FLOW"}, 1, 1, 2};
    ReadArchive(&choice);
    ASSERT_EQ(Rows(), 2);
    // The added record is numbered 3, after the two read, and has CR LF inside its FLOW value. The
    // message counts records and columns from 1, so it names record 3, column 2.
    TOPVarList record;
    record.AddVar("DATETIME", "A003", "01/01/2026 02.00.00");
    record.AddVar("FLOW", "A003", "1\r\n2");
    // Added to the view's archive data, not the device archive, since saving writes what the view
    // shows, as the save test shows.
    Form->FArchiveView->ArchiveData().AddRecord(record);
    SaveAs(Files.filePath("broken"));
    ExpectOneWarning("Запись архива из файла не удалось!\nЗначение записи 3 в столбце 2 (FLOW) "
                     "содержит перевод строки или нулевой байт: такой текст файл архива не "
                     "хранит.");
    EXPECT_FALSE(QFile::exists(Files.filePath("broken.daf")));
}

TEST_F(ArchiveCommandsTest, FileCommandsOutsideTheArchivePageDoNothing) {
    StartOn({});
    // With the terminal page current, the open and save buttons must neither open a dialog nor
    // show a message.
    Form->MainPageControl->setCurrentIndex(mpTerminal);
    TNoModalWindow none;
    Form->ToolButton1->trigger();
    Form->ToolButton2->trigger();
    EXPECT_FALSE(none.Seen);
    EXPECT_EQ(Boxes.Shown.size(), 0u);
}

TEST_F(ArchiveCommandsTest, SavingWithNothingOnScreenFails) {
    StartOn({});
    // Nothing has been read, so the page is empty; saving must fail with a warning and leave no
    // file.
    SaveAs(Files.filePath("empty.daf"));
    ExpectOneWarning(SaveFailed);
    EXPECT_FALSE(QFile::exists(Files.filePath("empty.daf")));
}

} // namespace
