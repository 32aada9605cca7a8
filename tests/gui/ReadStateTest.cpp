// What the main window shows and writes when a read does not complete: no unit, a unit that
// stops answering part-way, garbage, a cancelled read, a port that cannot be set up or hangs up.
#include "MainFormFixture.h"
#include "SimLink.h"

#include "gui/shell/RadioGroup.h"
#include "gui/shell/SensorGrid.h"
#include "gui/shell/ZOTMainSensors.h"
#include "gui/common/ZOTWaitWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <sys/stat.h>

#include <cstdio>

namespace {

const QString NotAnswered = "Прибор не ответил — значения не прочитаны";
const QString NotUnderstood = "Ответ прибора не распознан — значения не прочитаны";
const QString NoPort = "Порт недоступен — значения не прочитаны";

class ReadStateTest : public MainFormOnUnit {
protected:
    QString Mark() const { return Form->ReadStatePanel->text(); }

    // Every panel of "Общее" that shows a value of the unit.
    QStringList CommonPanels() const {
        QStringList texts;
        for (QLabel* panel :
             {Form->NumPanel, Form->ResourcePanel, Form->StatusPanel, Form->ValuePanel1,
              Form->ValuePanel2, Form->ValuePanel3, Form->ValuePanel4})
            texts << panel->text();
        return texts;
    }

    // Confirms the port settings window after edit.
    void ConfirmPortSettings(const std::function<void(QWidget*)>& edit) {
        TModalAnswer answer([&](QWidget* window) {
            edit(window);
            window->findChild<QPushButton*>("btOK")->click();
        });
        Form->RS2321->trigger();
        ASSERT_TRUE(answer.Answered());
    }

    static void SetRate(QWidget* window, const QString& rate) {
        window->findChild<QComboBox*>("SpeedCBox")->setEditText(rate);
    }
};

const QStringList Filled = {"4242", "8765", "OK", "12.34", "1.5", "21.5", "40.0"};
const std::vector<std::string> FilledArgs = {"--set", "SERIALN=4242", "--set", "RESOURCE=8765",
                                             "--set", "STATUS=0",     "--set", "FLOW=12.34",
                                             "--set", "RATE=1.5",     "--set", "TEMPERATURE=21.5",
                                             "--set", "HUMIDITY=40.0"};

// A unit that answered before: a second read that does not complete shows what it got and no
// value of the first read, no decoded status, the mark with its cause and how much came, and
// nothing to write.
TEST_F(ReadStateTest, GeneralReadThatFailsShowsOnlyWhatItGot) {
    const struct {
        const char* what;
        std::vector<std::string> fault; // after the first read's nine requests
        QString serial;                 // SERIALN, the second read's second answer
        bool clock;                     // DATETIME, its first
        QString mark;
    } cases[] = {
        {"stops after two answers", {"--fault", "no-reply", "--after", "11"}, "4242", true,
         "Прочитано 2 из 9 значений — прибор не ответил"},
        {"no answer", {"--fault", "no-reply", "--after", "9"}, "", false, NotAnswered},
        {"garbage", {"--fault", "garbage", "--after", "9"}, "", false, NotUnderstood},
        {"bad check values", {"--fault", "bad-check", "--after", "9"}, "", false, NotUnderstood},
        {"garbage after one answer", {"--fault", "garbage", "--after", "10"}, "", true,
         "Прочитано 1 из 9 значений — ответ прибора не распознан"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = FilledArgs;
        args.insert(args.end(), c.fault.begin(), c.fault.end());
        StartOn(args);
        ReadAgain();
        ASSERT_EQ(CommonPanels(), Filled);
        ASSERT_EQ(Mark(), "");
        ASSERT_TRUE(Form->DispatchButton->isEnabled());

        ReadAgain();
        EXPECT_EQ(CommonPanels(), QStringList({c.serial, "", "", "", "", "", ""}));
        EXPECT_EQ(Mark(), c.mark);
        EXPECT_EQ(Form->DevDate->isEnabled(), c.clock); // greyed out when not read
        EXPECT_FALSE(Form->DispatchButton->isEnabled());
        EXPECT_EQ(MessagesShown(), 0);
        EXPECT_EQ(Form->GroupRead(spCommon), TGroupRead::Incomplete);
        Form.reset();
        Sim.reset();
    }
}

// The unit's line goes (the simulator's pseudo-terminal closes): the port is unavailable.
TEST_F(ReadStateTest, NetworkReadWithoutTheLineEmptiesThePage) {
    StartOn({"--set", "NETADDRESS=17"});
    Select(spNet);
    ASSERT_EQ(Form->NetAddressEdit->text(), "17");
    Sim->Stop();
    ReadAgain();
    EXPECT_EQ(Form->NetAddressEdit->text(), "");
    EXPECT_EQ(Form->NetSpeedEdit->text(), "");
    EXPECT_EQ(Form->DTEdit->text(), "");
    EXPECT_EQ(Form->EthernetMode->ItemIndex(), -1);
    EXPECT_EQ(Mark(), NoPort);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    // The mark belongs to "Настройки установки": other main pages do not show it.
    Form->MainPageControl->setCurrentIndex(mpTerminal);
    EXPECT_EQ(Mark(), "");
    Form->MainPageControl->setCurrentIndex(mpSetup);
    EXPECT_EQ(Mark(), NoPort);
}

// A port missing when the program started: every read says so, without a message, until the
// port is there; the next read then opens it and reads the unit.
TEST_F(ReadStateTest, PortMissingAtStartUpIsOpenedByTheNextRead) {
    SimLink port;
    Dir.WriteSettings(port.Path());
    Start();
    ASSERT_EQ(MessagesShown(), 1);
    ASSERT_EQ(Boxes.Shown[0].Text, PortUnavailable);
    for (int sub : {spNet, spCommon}) {
        Select(sub);
        EXPECT_EQ(Mark(), NoPort) << sub;
    }
    Sim = std::make_unique<SimProcess>(std::vector<std::string>{"--set", "SERIALN=5151"});
    port.PointAt(*Sim);
    ReadAgain();
    EXPECT_EQ(Form->NumPanel->text(), "5151");
    EXPECT_EQ(Mark(), "");
    EXPECT_TRUE(Form->DispatchButton->isEnabled());
    EXPECT_EQ(MessagesShown(), 1);
}

// A sensor table whose read stops part-way shows what arrived and cannot be written: no empty
// values go to the unit.
TEST_F(ReadStateTest, SensorTableReadPartWayCannotBeWritten) {
    StartOn({"--sensors", "2", "--set", "S001_CHANNEL=9", "--delay-ms", "0", "--fault", "no-reply",
             "--after", "5"});
    Select(spSensors);
    TSensorGrid* grid = Form->SensorPages->SensorGrid;
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->Cell(3, 1), "9"); // count, then ACTIVE, NETADDRESS, CHANNEL, PARAMETR
    EXPECT_EQ(grid->Cell(5, 1), "");  // POSITION did not come
    EXPECT_EQ(grid->Cell(7, 1), "");  // nor STATUS: no "00" for it
    EXPECT_EQ(grid->Cell(3, 2), "");
    EXPECT_EQ(Mark(), "Прочитано 4 из 224 значений — прибор не ответил");
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    const size_t logged = Sim->Log().size();
    Form->DispatchButton->trigger();
    Form->RunAction(acWriteSensorSetup);
    EXPECT_EQ(Sim->Log().size(), logged);
    EXPECT_EQ(MessagesShown(), 0);
}

// No answer to the sensor count: no table is shown, and the operator is not told that no
// sensors are connected.
TEST_F(ReadStateTest, SensorCountNotAnsweredShowsNoTable) {
    StartOn({"--sensors", "2", "--delay-ms", "0"});
    Select(spSensorCoefs);
    ASSERT_TRUE(Form->SensorPages->SensorGridEx->isVisible());
    Sim->Stop();
    ReadAgain();
    EXPECT_FALSE(Form->SensorPages->SensorGridEx->isVisible());
    EXPECT_EQ(Form->Page1PageControl->currentIndex(), spSensorCoefs);
    EXPECT_EQ(Mark(), NoPort);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    EXPECT_EQ(MessagesShown(), 0);
}

// A sub-page that becomes current without a read (its tab hidden by a new access level) has
// nothing to write; writing is back once the group is read.
TEST_F(ReadStateTest, AccessChangeLeavesNothingToWriteUntilARead) {
    StartOn();
    Select(spNet);
    ASSERT_TRUE(Form->DispatchButton->isEnabled());
    Form->ApplyPrivilege("1-1;2;3;4");
    ASSERT_EQ(Form->Page1PageControl->currentIndex(), spCommon);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    const int lines = Form->CommTerminalLB->count();
    Form->RunAction(acWriteCommon);
    EXPECT_EQ(Form->CommTerminalLB->count(), lines);
    ReadAgain();
    EXPECT_TRUE(Form->DispatchButton->isEnabled());
}

// A confirmed port settings window means another line: what was read before is not written,
// and a page that shows an incomplete read still says so.
TEST_F(ReadStateTest, PortSettingsChangeLeavesNothingToWrite) {
    StartOn({"--fault", "no-reply", "--after", "4"}); // the network group's four, then nothing
    Select(spNet);
    ASSERT_TRUE(Form->DispatchButton->isEnabled());
    Select(spCommon);
    ASSERT_EQ(Mark(), NotAnswered);
    ConfirmPortSettings([](QWidget*) {});
    EXPECT_EQ(MessagesShown(), 0);
    EXPECT_EQ(Mark(), NotAnswered);
    EXPECT_EQ(Form->GroupRead(spNet), TGroupRead::None);
    const int lines = Form->CommTerminalLB->count();
    Form->RunAction(acWriteNetSettings);
    EXPECT_EQ(Form->CommTerminalLB->count(), lines);
}

// Settings that cannot be saved (here the file's place holds a named pipe) are used all the
// same, and the operator is told that they last only until the program closes.
TEST_F(ReadStateTest, PortSettingsThatCannotBeSavedAreUsedAndTheOperatorIsTold) {
    StartOn({"--set", "NETADDRESS=7"});
    const std::string file = Dir.SettingsFile();
    ASSERT_EQ(std::remove(file.c_str()), 0);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    ConfirmPortSettings([](QWidget* window) { SetRate(window, "9600 baud"); });
    ASSERT_EQ(MessagesShown(), 1);
    EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(Boxes.Shown[0].Text,
              QString::fromStdString("Не удалось сохранить настройки порта в файл " + file +
                                     ".\nНовые настройки действуют только до закрытия "
                                     "программы."));
    struct stat st {};
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    Select(spNet);
    EXPECT_EQ(Form->NetAddressEdit->text(), "7"); // the port is open with the settings
}

// A rate in the settings file that cannot be converted: its message, then every read ends (the
// port is not read with unset time-outs) until the rate is corrected.
TEST_F(ReadStateTest, UnconvertibleRateLeavesNoPortThatHangs) {
    for (const char* rate : {"19200", "0 baud"}) {
        SCOPED_TRACE(rate);
        Sim = std::make_unique<SimProcess>();
        Dir.WriteSettings(Sim->PortName(), rate);
        Start();
        ASSERT_EQ(MessagesShown(), 1);
        EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Error);
        QElapsedTimer took;
        took.start();
        Select(spNet);
        EXPECT_LT(took.elapsed(), 20000);
        EXPECT_EQ(Mark(), NoPort);
        EXPECT_EQ(Form->NetAddressEdit->text(), "");
        EXPECT_EQ(MessagesShown(), 1);

        ConfirmPortSettings([](QWidget* window) { SetRate(window, "9600 baud"); });
        ReadAgain();
        EXPECT_EQ(Form->NetAddressEdit->text(), "1");
        EXPECT_EQ(Mark(), "");
        EXPECT_EQ(MessagesShown(), 1);
        Form.reset();
        Sim.reset();
        Boxes.Shown.clear();
    }
}

// The unit hangs up (its line is replaced by a new one behind the same name): the port is
// opened again by the next exchange, with no settings window in between.
TEST_F(ReadStateTest, HangUpIsFollowedByAReopenedPort) {
    StartOn({"--set", "SERIALN=3131", "--fault", "hangup", "--after", "9", "--count", "1"});
    ReadAgain();
    ASSERT_EQ(Form->NumPanel->text(), "3131");
    ReadAgain();
    EXPECT_NE(Sim->Log().find("hung up"), std::string::npos);
    EXPECT_EQ(Form->NumPanel->text(), "3131");
    EXPECT_EQ(Mark(), "");
    EXPECT_TRUE(Form->DispatchButton->isEnabled());
    EXPECT_EQ(MessagesShown(), 0);
}

// The one-bar progress window stops a read with its button or Esc, after the current exchange:
// what was read is shown, the rest empty, the read named as cancelled, nothing to write.
TEST_F(ReadStateTest, LongReadStopsOnCancelOrEscape) {
    const std::function<void()> stops[] = {
        [] { WaitWindow->CancelBtn->click(); },
        [] { QTest::keyClick(WaitWindow, Qt::Key_Escape); },
    };
    for (const auto& stop : stops) {
        StartOn({"--sensors", "2", "--delay-ms", "0"});
        bool stopped = false;
        bool buttonShown = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!stopped && WaitWindow->isVisible() && Form->CommTerminalLB->count() >= 20) {
                stopped = true;
                buttonShown = WaitWindow->CancelBtn->isVisible();
                stop();
            }
        });
        watch.start();
        Select(spSensors);
        watch.stop();
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(buttonShown);
        TSensorGrid* grid = Form->SensorPages->SensorGrid;
        EXPECT_TRUE(grid->isVisible());
        EXPECT_FALSE(grid->Cell(1, 1).isEmpty()); // S001_ACTIVE came before the stop
        EXPECT_EQ(grid->Cell(1, 32), "");         // the last sensor's did not
        EXPECT_TRUE(Mark().startsWith("Прочитано ")) << Mark().toStdString();
        EXPECT_TRUE(Mark().endsWith(" из 224 значений — чтение отменено")) << Mark().toStdString();
        EXPECT_EQ(Form->GroupRead(spSensors), TGroupRead::Cancelled);
        EXPECT_FALSE(Form->DispatchButton->isEnabled());
        EXPECT_FALSE(WaitWindow->isVisible());
        EXPECT_TRUE(WaitWindow->CancelBtn->isHidden());
        EXPECT_EQ(Form->OperationState(), osIdle);
        EXPECT_EQ(MessagesShown(), 0);
        Form.reset();
        Sim.reset();
    }
}

} // namespace
