// The sensor pages of the main window on the real serial link: zotsim answers as the unit on a
// pseudo-terminal.
#include "GuiTestSupport.h"
#include "SimLink.h"
#include "SimProcess.h"

#include "device/ZOTzot.h"
#include "gui/shell/ZOTMain.h"
#include "gui/shell/ZOTMainSensors.h"
#include "gui/common/ZOTWaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString NoSensors =
    "Счетчики не подключены к ЗОТ. Просмотр и редактирование параметров невозможны.";

class SensorCommandsTest : public ::testing::Test {
protected:
    void StartOn(const std::vector<std::string>& simArgs) {
        std::vector<std::string> args = simArgs;
        args.insert(args.end(), {"--delay-ms", "0"});
        Sim = std::make_unique<SimProcess>(args);
        Start(Sim->PortName());
        ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text.toStdString();
    }

    void Start(const std::string& port) {
        Dir.WriteSettings(port);
        Form = std::make_unique<TMainForm>();
        Form->ApplyPrivilege("1-1;1-2;1-3;1-4;1-5;2;3;4"); // every page allowed
        Form->show();
        QApplication::processEvents();
    }

    // Selects a sub-page of "Настройки установки", which reads it from the unit.
    void Select(int subPage) { Form->Page1PageControl->setCurrentIndex(subPage); }

    TSensorGrid* Grid(int subPage) const {
        TSensorPages* pages = Form->SensorPages;
        return subPage == spSensors       ? pages->SensorGrid
               : subPage == spSensorCoefs ? pages->SensorGridEx
                                          : pages->SensorGridDat;
    }

    // Puts the cursor on a cell with an arrow key, as the operator does.
    static void MoveTo(TSensorGrid* grid, int col, int row) {
        grid->setCurrentCell(row - 1, col - 1);
        QTest::keyClick(grid, Qt::Key_Right);
        ASSERT_EQ(grid->currentColumn(), col);
    }

    // Types into the cell under the cursor: the first key opens the cell's editor.
    static void Type(TSensorGrid* grid, const QString& text) {
        QTest::keyClicks(grid, text.left(1));
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
    }

    TProgramDir Dir;
    TScriptedBoxes Boxes;
    std::unique_ptr<SimProcess> Sim;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(SensorCommandsTest, EachSensorPageShowsItsTable) {
    StartOn({"--sensors", "3", "--set", "S002_CHANNEL=5", "--set", "S007_KOEFFICIENT=1.25", "--set",
             "S003_VALUE=42.5"});
    struct Case {
        int subPage;
        int rows, cols;
        int col, row;
        const char* cell;
        bool canWrite;
        const char* screenshot;
    } cases[] = {{spSensors, 33, 8, 3, 2, "5", true, "sensor-settings"},
                 {spSensorCoefs, 33, 2, 1, 7, "1.25", true, "sensor-coefficients"},
                 {spSensorData, 4, 3, 1, 3, "42.5", false, "sensor-measurements"}};
    for (const Case& c : cases) {
        Select(c.subPage);
        TSensorGrid* grid = Grid(c.subPage);
        ASSERT_TRUE(grid->isVisible()) << c.subPage;
        EXPECT_EQ(grid->RowCount(), c.rows) << c.subPage;
        EXPECT_EQ(grid->ColCount(), c.cols) << c.subPage;
        EXPECT_EQ(grid->Cell(c.col, c.row), c.cell) << c.subPage;
        EXPECT_EQ(grid->Cell(0, c.rows - 1), QString::number(c.rows - 1)) << c.subPage;
        EXPECT_EQ(Form->DispatchButton->isEnabled(), c.canWrite) << c.subPage;
        EXPECT_EQ(Form->OperationState(), osIdle);
        EXPECT_FALSE(WaitWindow->isVisible());
        SaveScreenshot(Form.get(), c.screenshot);
    }
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SensorCommandsTest, StatusShowsItsLowByteInHex) {
    StartOn({"--sensors", "4", "--set", "S001_STATUS=255", "--set", "S002_STATUS=3", "--set",
             "S003_STATUS=300", "--set", "S004_STATUS=x7"});
    struct Case {
        int row;
        const char* shown;
    } cases[] = {{1, "FF"}, {2, "03"}, {3, "2C"}, {4, "00"}};
    Select(spSensorData);
    for (const Case& c : cases)
        EXPECT_EQ(Grid(spSensorData)->Cell(2, c.row), c.shown) << c.row;
    Select(spSensors);
    for (const Case& c : cases)
        EXPECT_EQ(Grid(spSensors)->Cell(7, c.row), c.shown) << c.row;
}

TEST_F(SensorCommandsTest, ChannelEditIsWrittenToTheUnitAndReadBack) {
    StartOn({"--sensors", "2", "--set", "S002_STATUS=300"});
    Select(spSensors);
    TSensorGrid* grid = Grid(spSensors);
    MoveTo(grid, 3, 2);
    ASSERT_TRUE(grid->Editing());
    Type(grid, "17");
    // The editor is left open: "Записать в прибор" still sends what was typed.
    Form->DispatchButton->trigger();
    EXPECT_EQ(Form->OperationState(), osIdle);
    const std::string log = Sim->Log();
    EXPECT_NE(log.find("S002_CHANNEL=17;"), std::string::npos);
    // The status goes back as read, not as the two digits shown.
    EXPECT_NE(log.find("S002_STATUS=300;"), std::string::npos);
    EXPECT_EQ(log.find("S002_STATUS=2C"), std::string::npos);

    Select(spCommon);
    Select(spSensors);
    EXPECT_EQ(grid->Cell(3, 2), "17");
    EXPECT_EQ(grid->Cell(7, 2), "2C");
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SensorCommandsTest, CoefficientEditIsWrittenToTheUnit) {
    StartOn({"--sensors", "1"});
    Select(spSensorCoefs);
    TSensorGrid* grid = Grid(spSensorCoefs);
    MoveTo(grid, 1, 5);
    ASSERT_TRUE(grid->Editing());
    Type(grid, "0.75");
    QTest::keyClick(grid->findChild<QLineEdit*>(), Qt::Key_Return);
    Form->DispatchButton->trigger();
    EXPECT_NE(Sim->Log().find("S005_KOEFFICIENT=0.75;"), std::string::npos);
    EXPECT_EQ(grid->Cell(1, 5), "0.750"); // what the unit answered, in its own form
}

TEST_F(SensorCommandsTest, ValueAndStatusColumnsCannotBeEdited) {
    StartOn({"--sensors", "2"});
    Select(spSensors);
    TSensorGrid* grid = Grid(spSensors);
    for (int col : {6, 7}) {
        const QString before = grid->Cell(col, 1);
        MoveTo(grid, col, 1);
        EXPECT_FALSE(grid->Editing()) << col;
        QTest::keyClicks(grid, "9");
        QTest::keyClick(grid, Qt::Key_F2);
        EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr) << col;
        EXPECT_EQ(grid->Cell(col, 1), before) << col;
    }
}

TEST_F(SensorCommandsTest, NoSensorsFallsBackToTheGeneralPage) {
    StartOn({"--sensors", "0", "--set", "SERIALN=77123"});
    Select(spSensorCoefs); // 32 coefficients whatever the count
    ASSERT_TRUE(Grid(spSensorCoefs)->isVisible());
    // While the box is up the read is still running: a write asked for then does nothing.
    size_t loggedBeforeWrite = 0, loggedAfterWrite = 0;
    Boxes.WhileShown = [&] {
        EXPECT_EQ(Form->OperationState(), osReading);
        loggedBeforeWrite = Sim->Log().size();
        Form->RunAction(acWriteSensorCoefs);
        loggedAfterWrite = Sim->Log().size();
    };
    Select(spSensorData);
    EXPECT_EQ(loggedAfterWrite, loggedBeforeWrite);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Information);
    EXPECT_EQ(Boxes.Shown[0].Text, NoSensors);
    EXPECT_EQ(Boxes.Shown[0].Buttons, TMsgButtons::Ok);
    EXPECT_EQ(Form->Page1PageControl->currentIndex(), spCommon);
    EXPECT_EQ(Form->NumPanel->text(), "77123");
    EXPECT_TRUE(Form->DispatchButton->isEnabled()); // set last, by the general read
    EXPECT_FALSE(Grid(spSensorData)->isVisible());
    EXPECT_EQ(Form->OperationState(), osIdle);
}

// No unit answering before any sensor read: no table, and no claim that no sensors are
// connected; the page stays.
TEST_F(SensorCommandsTest, NoUnitConnectedShowsNoTableAndStays) {
    Start(Dir.Path() + "no-such-port");
    ASSERT_EQ(Boxes.Shown.size(), 1u); // the port warning at start-up
    Select(spSensors);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Form->Page1PageControl->currentIndex(), spSensors);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    EXPECT_FALSE(Grid(spSensors)->isVisible());
    EXPECT_EQ(Form->ReadStatePanel->text(), "Порт недоступен — значения не прочитаны");
    EXPECT_EQ(Form->OperationState(), osIdle);
}

// The one-bar window counts the values of a sensor table as they come.
TEST_F(SensorCommandsTest, ProgressCountsTheTableValues) {
    StartOn({"--sensors", "2"});
    QStringList seen;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString text = WaitWindow->WaitProgressBar->text();
        if (WaitWindow->isVisible() && (seen.isEmpty() || seen.back() != text)) seen << text;
    });
    watch.start();
    Select(spSensorCoefs);
    watch.stop();
    ASSERT_TRUE(Grid(spSensorCoefs)->isVisible());
    const QStringList counts = seen.filter(" из 32");
    EXPECT_GE(counts.size(), 3) << seen.join(" | ").toStdString();
    for (const QString& text : counts) {
        bool number = false;
        const int done = text.section(' ', 0, 0).toInt(&number);
        EXPECT_TRUE(number && done >= 0 && done <= 32) << text.toStdString();
    }
}

TEST_F(SensorCommandsTest, MeasurementReadLeavesNothingToWrite) {
    StartOn({"--sensors", "2"});
    Select(spSensorCoefs);
    ASSERT_TRUE(Form->DispatchButton->isEnabled());
    Select(spSensorData);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    const size_t logged = Sim->Log().size();
    Form->DispatchButton->trigger();
    EXPECT_EQ(Sim->Log().size(), logged);
}

// Another unit on the line answers the sensor count with something that is not a count: the
// table read from the unit before goes, and the operator is told in Russian why.
TEST_F(SensorCommandsTest, SensorCountThatIsNotACountEmptiesTheTableAndIsReported) {
    const struct {
        const char* answer;
        QString told;
    } cases[] = {{"abc", "«abc»"}, {"@@", "прибор ответил без значения"}, {"0x3", "«0x3»"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        SimLink port;
        Sim = std::make_unique<SimProcess>(
            std::vector<std::string>{"--sensors", "2", "--set", "S001_KOEFFICIENT=1.5"});
        port.PointAt(*Sim);
        Start(port.Path());
        Select(spSensorCoefs);
        ASSERT_TRUE(Grid(spSensorCoefs)->isVisible());
        ASSERT_EQ(Grid(spSensorCoefs)->Cell(1, 1), "1.5");

        SimProcess other({"--set", std::string("NUMOFSENSORS=") + c.answer});
        port.PointAt(other);
        Sim.reset(); // the first unit's line goes; the next exchange opens the port again
        bool tableShownWithTheBox = true;
        Boxes.WhileShown = [&] { tableShownWithTheBox = Grid(spSensorCoefs)->isVisible(); };
        Form->ToolButton8->trigger();
        Boxes.WhileShown = nullptr;
        EXPECT_FALSE(tableShownWithTheBox); // the box never stands over the other unit's table
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Warning);
        EXPECT_EQ(Boxes.Shown[0].Text, "Число датчиков, которое сообщил прибор, не распознано: " +
                                           c.told + ". Таблица не прочитана.");
        EXPECT_FALSE(Grid(spSensorCoefs)->isVisible());
        EXPECT_EQ(Form->Device()->SensorCoefVarList->Count(), 0);
        EXPECT_EQ(Form->ReadStatePanel->text(),
                  "Ответ прибора не распознан — значения не прочитаны");
        EXPECT_FALSE(Form->DispatchButton->isEnabled());
        EXPECT_EQ(Form->Page1PageControl->currentIndex(), spSensorCoefs);
        EXPECT_EQ(Form->OperationState(), osIdle);
        EXPECT_FALSE(WaitWindow->isVisible());
        Form.reset();
        Boxes.Shown.clear();
    }
}

} // namespace
