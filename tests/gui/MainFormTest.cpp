// The main window on the real serial link: zotsim answers as the unit on a pseudo-terminal.
#include "MainFormFixture.h"

#include "device/ZOTzot.h"
#include "gui/monitor/MonitorPage.h"
#include "gui/common/TrendPlot.h"
#include "text/Cp1251.h"
#include "serial/RS232Channel.h"
#include "serial/SerialPort.h"
#include "gui/shell/RadioGroup.h"
#include "gui/common/TransferWaitWindow2.h"
#include "gui/shell/ZOTAbout.h"
#include "gui/shell/ZOTMain.h"
#include "gui/common/ZOTWaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

TEST_F(MainFormTest, StartsWithCaptionIdleAndNothingToWrite) {
    // A port path that cannot exist keeps this test off any serial link. The warning it causes is
    // answered by the scripted boxes' default.
    Dir.WriteSettings("/dev/null-port-that-does-not-exist");
    Start();
    EXPECT_EQ(Form->windowTitle(), "ЗОТ-1C 0.7 - № 1");
    EXPECT_EQ(Form->OperationState(), osIdle);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    // Before any read, the date picker shows today.
    EXPECT_EQ(Form->DevDate->date(), QDate::currentDate());
    EXPECT_FALSE(WaitWindow->isVisible());
    EXPECT_FALSE(WaitWindow2Btn->isVisible());
    EXPECT_FALSE(AboutForm->isVisible());
}

TEST_F(MainFormTest, MissingPortWarnsOnceThenReadsFailQuietly) {
    Dir.WriteSettings("/dev/null-port-that-does-not-exist");
    Start();
    // The warning comes once, at start, with only a Yes button.
    ASSERT_EQ(MessagesShown(), 1);
    EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(Boxes.Shown[0].Text, PortUnavailable);
    EXPECT_EQ(Boxes.Shown[0].Buttons, TMsgButtons::Yes);

    // Later reads on the missing port fail without another message: the count stays at 1 and the
    // window stays idle.
    Select(spNet);
    ReadAgain();
    EXPECT_EQ(MessagesShown(), 1);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    EXPECT_EQ(Form->OperationState(), osIdle);
    EXPECT_FALSE(WaitWindow->isVisible());
}

// A port another program holds: the warning names it (here the test itself holds the port).
TEST_F(MainFormTest, PortHeldByAnotherProgramIsNamedInTheWarning) {
    // The test process opens the port itself before the window starts, so the window's own open
    // fails.
    SimProcess sim({"--delay-ms", "0"});
    auto held = TSerialPort::Open(sim.PortName());
    ASSERT_NE(held, nullptr);
    Dir.WriteSettings(sim.PortName());
    Start();
    std::string self;
    // /proc/self/comm gives this process's name, which the warning is expected to name together
    // with getpid().
    std::getline(std::ifstream("/proc/self/comm"), self);
    ASSERT_EQ(MessagesShown(), 1);
    EXPECT_EQ(Boxes.Shown[0].Text, PortUnavailable + "\nПорт " +
                                       QString::fromStdString(sim.PortName()) +
                                       " занят: его держит " + QString::fromStdString(self) +
                                       QString(" (pid %1).").arg(getpid()));
}

TEST_F(MainFormTest, StartsWithoutSettingsFileOnTheDefaults) {
    // No WriteSettings call here, so no settings file exists; any message must only be the port
    // warning.
    Start();
    for (const auto& shown : Boxes.Shown)
        EXPECT_EQ(shown.Text, PortUnavailable); // nothing about the file itself
    const TComPropertiesDialog& settings = *Form->Channel()->Dialog;
    EXPECT_EQ(settings.PortNumber, "COM1");
    EXPECT_EQ(settings.TransferRate, "9600 baud");
    EXPECT_EQ(settings.DTRControl, "HandShake");
    EXPECT_EQ(settings.RTSControl, "HandShake");
    // Starting on the defaults does not create the settings file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir.SettingsFile())));
}

// The page edits go straight into the model's lists; while a read runs they are ignored.
TEST_F(MainFormTest, EditsGoIntoTheModelOnlyWhenNoReadRuns) {
    Start();
    TOPVarList& common = *Form->Device()->CommonVarList;
    TOPVarList& net = *Form->Device()->NetSettingsVarList;
    // The time is set first with the clock text still empty, and the date change then builds the
    // value "24/12/2002 08.05.00" from both pickers.
    Form->DevTime->setTime(QTime(8, 5, 0)); // empty clock text: built from both pickers
    Form->DevDate->setDate(QDate(2002, 12, 24));
    EXPECT_EQ(common.Locate(0)->Value, "24/12/2002 08.05.00");
    // The test expects the DT entry trimmed to "15", while the address keeps its leading space as
    // " 7".
    Form->DTEdit->setText(" 15 ");
    Form->NetAddressEdit->setText(" 7");
    // Choice index 0 is expected to land in the model as "1".
    Form->EthernetMode->SetItemIndex(0);
    EXPECT_EQ(net.Locate(3)->Value, "15");
    EXPECT_EQ(net.Locate(0)->Value, " 7");
    EXPECT_EQ(net.Locate(2)->Value, "1");

    // The exit question holds the state at reading.
    Boxes.WhileShown = [this] {
        // These edits are made while the exit question is open, and the checks below show that
        // neither reaches the model.
        Form->NetSpeedEdit->setText("19200");
        Form->DevDate->setDate(QDate(2010, 1, 2));
    };
    // No keeps the window open, so the form still exists for the checks below.
    Boxes.Answers = {TMsgAnswer::No};
    Form->close();
    // Field 1 stays empty even though the speed edit now reads "19200".
    EXPECT_EQ(net.Locate(1)->Value, "");
    EXPECT_EQ(common.Locate(0)->Value, "24/12/2002 08.05.00");
}

TEST_F(MainFormTest, ExitAsksAndNoKeepsTheWindow) {
    Start();
    Boxes.Shown.clear();
    Boxes.Answers = {TMsgAnswer::No};
    // The N4 menu item brings up the same exit question as closing the window.
    Form->N4->trigger();
    ASSERT_EQ(MessagesShown(), 1);
    EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Confirmation);
    EXPECT_EQ(Boxes.Shown[0].Text, "Вы действительно хотите покинуть программу?");
    EXPECT_EQ(Boxes.Shown[0].Buttons, TMsgButtons::YesNo);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->OperationState(), osIdle);

    // Yes lets close() succeed, and the window is hidden.
    Boxes.Answers = {TMsgAnswer::Yes};
    EXPECT_TRUE(Form->close());
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(MainFormTest, AboutBoxShowsTheVersionAndOnlyOkClosesIt) {
    Start();
    bool stayedOnEscape = false;
    QString version;
    // The About box is modal and trigger() only returns once it is closed, so the answerer must be
    // set up first. Escape must leave it open, and Return closes it.
    TModalAnswer answer([&](QWidget* box) {
        version = AboutForm->VersionNumberLabel->text();
        SaveScreenshot(box, "about");
        QTest::keyClick(box, Qt::Key_Escape);
        stayedOnEscape = box->isVisible();
        QTest::keyClick(box, Qt::Key_Return);
    });
    Form->N9->trigger();
    ASSERT_TRUE(answer.Answered());
    // Two spaces separate the word from the version; with an empty version the label becomes
    // "Версия  ", as the next test shows.
    EXPECT_EQ(version, "Версия  0.7");
    EXPECT_TRUE(stayedOnEscape);
    EXPECT_FALSE(AboutForm->isVisible());
    EXPECT_EQ(AboutForm->VersionNumber(), "0.7");
    // The picture is the JPEG of the resources, decoded and drawn stretched.
    EXPECT_FALSE(AboutForm->Image1->pixmap().isNull());
}

TEST_F(MainFormTest, AboutBoxVersionText) {
    Start();
    // Before any version is set, the label shows the bare word.
    EXPECT_EQ(AboutForm->VersionNumberLabel->text(), "Версия");
    AboutForm->SetVersionNumber("");
    EXPECT_EQ(AboutForm->VersionNumberLabel->text(), "Версия  ");
}

TEST_F(MainFormTest, ProgressWindowReplacesItsText) {
    Start();
    // A second call replaces the text instead of adding to it.
    WaitWindow->ShowWithMessage("первый");
    WaitWindow->ShowWithMessage("второй");
    EXPECT_TRUE(WaitWindow->isVisible());
    EXPECT_EQ(WaitWindow->MessagePanel->text(), "второй");
    WaitWindow->hide();
    // The Cancel button of the second wait window starts hidden.
    EXPECT_TRUE(WaitWindow2Btn->CancelBtn->isHidden());
    EXPECT_EQ(WaitWindow2Btn->CancelBtn->text(), "Отменить");
}

TEST_F(MainFormOnUnit, SelectingCommonFillsEveryPanel) {
    // Each --set pins one unit value in zotsim, so every panel below has a known value to expect.
    StartOn({"--set", "SERIALN=123456", "--set", "STATUS=5", "--set",
             "DATETIME=05/11/2001 13.07.09", "--set", "RESOURCE=8765", "--set", "FLOW=12.34",
             "--set", "RATE=1.5", "--set", "TEMPERATURE=21.5", "--set", "HUMIDITY=40.0"});
    // Going to another sub-page first makes the switch to spCommon a real change of index, so the
    // common page is read.
    Select(spNet);
    Select(spCommon);
    EXPECT_EQ(Form->NumPanel->text(), "123456");
    EXPECT_EQ(Form->ResourcePanel->text(), "8765");
    // Status 5 is expected to show as this text in magenta, (255, 0, 255). Status 0 in the next
    // test shows "OK" in green.
    EXPECT_EQ(Form->StatusPanel->text(), "EEPROM  Датчики  ");
    EXPECT_EQ(Form->StatusPanel->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    EXPECT_EQ(Form->ValuePanel1->text(), "12.34");
    EXPECT_EQ(Form->ValuePanel2->text(), "1.5");
    EXPECT_EQ(Form->ValuePanel3->text(), "21.5");
    EXPECT_EQ(Form->ValuePanel4->text(), "40.0");
    EXPECT_EQ(Form->DevDate->date(), QDate(2001, 11, 5));
    EXPECT_EQ(Form->DevTime->time(), QTime(13, 7, 9));
    // After a good read, writing becomes possible and no wait window is left open.
    EXPECT_TRUE(Form->DispatchButton->isEnabled());
    EXPECT_EQ(Form->OperationState(), osIdle);
    EXPECT_FALSE(WaitWindow->isVisible());
    EXPECT_EQ(MessagesShown(), 0);
    SaveScreenshot(Form.get(), "main-window");
}

TEST_F(MainFormOnUnit, StatusOkIsGreen) {
    StartOn({"--set", "STATUS=0"});
    ReadAgain();
    EXPECT_EQ(Form->StatusPanel->text(), "OK");
    EXPECT_EQ(Form->StatusPanel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST_F(MainFormOnUnit, NetworkEditReachesTheUnitWithWrite) {
    StartOn();
    Select(spNet);
    ASSERT_TRUE(Form->DispatchButton->isEnabled());
    // The unit's default address is 1, and its Ethernet choice is 1.
    EXPECT_EQ(Form->NetAddressEdit->text(), "1");
    EXPECT_EQ(Form->EthernetMode->ItemIndex(), 1);
    SaveScreenshot(Form.get(), "settings-page");

    // Backspace removes the "1", so the typed keys leave "17" in the field.
    QTest::keyClick(Form->NetAddressEdit, Qt::Key_Backspace);
    QTest::keyClicks(Form->NetAddressEdit, "17");
    Form->DTEdit->setText("  30 ");
    // Clicking the first radio button of the group selects index 0.
    Form->EthernetMode->findChildren<QAbstractButton*>()[0]->click();
    Form->DispatchButton->trigger();
    EXPECT_EQ(MessagesShown(), 0);

    // Read back from the unit after blanking the page (the blanks are left unwritten).
    Form->NetAddressEdit->clear();
    Form->DTEdit->clear();
    Select(spCommon);
    // Leaving the blanked page brings exactly one message, answered by the scripted boxes'
    // default.
    ASSERT_EQ(MessagesShown(), 1);
    Select(spNet);
    EXPECT_EQ(Form->NetAddressEdit->text(), "17");
    // The spaces typed around 30 are not in what the unit sends back.
    EXPECT_EQ(Form->DTEdit->text(), "30");
    EXPECT_EQ(Form->EthernetMode->ItemIndex(), 0);
}

TEST_F(MainFormOnUnit, WriteDoesNothingWhileAnotherCommandRuns) {
    StartOn();
    Select(spNet);
    const int linesBefore = Form->CommTerminalLB->count();
    // The exit question holds the state at reading; a write asked for meanwhile is refused.
    Boxes.WhileShown = [this] { Form->RunAction(acWriteNetSettings); };
    Boxes.Answers = {TMsgAnswer::No};
    Form->close();
    EXPECT_EQ(Form->CommTerminalLB->count(), linesBefore);
    EXPECT_EQ(Form->OperationState(), osIdle); // No returns to idle
    Boxes.WhileShown = nullptr;
    // Once idle again, the same write does send requests.
    Form->DispatchButton->trigger();
    EXPECT_GT(Form->CommTerminalLB->count(), linesBefore);
}

TEST_F(MainFormOnUnit, SynchronisationSendsThePcClock) {
    StartOn({"--set", "DATETIME=05/11/2001 13.07.09"});
    Select(spNet);
    Select(spCommon);
    ASSERT_EQ(Form->DevDate->date(), QDate(2001, 11, 5));
    // Taking the date before and after the click covers a click that crosses midnight.
    const QDate before = QDate::currentDate();
    Form->SynchroBtn->click();
    const QDate after = QDate::currentDate();
    const QTime sent = Form->DevTime->time();
    EXPECT_TRUE(Form->DevDate->date() == before || Form->DevDate->date() == after);

    ReadAgain();
    EXPECT_TRUE(Form->DevDate->date() == before || Form->DevDate->date() == after);
    // The read right after the write is expected to return the time that was sent.
    EXPECT_EQ(Form->DevTime->time(), sent); // the unit keeps what it was sent
    EXPECT_EQ(MessagesShown(), 0);
}

// Before any read the clock command sends the clock alone, and the unit's answer is what the
// pickers show; the other values of the page stay unread.
TEST_F(MainFormOnUnit, SynchronisationBeforeAnyReadSendsTheClockAlone) {
    StartOn({"--set", "SERIALN=5150"});
    // The PC time around the click bounds what the unit should report back.
    const QDateTime before = QDateTime::currentDateTime();
    Form->SynchroBtn->click();
    const QDateTime after = QDateTime::currentDateTime();
    QStringList requests;
    for (int i = 0; i < Form->CommTerminalLB->count(); ++i)
        if (Form->CommTerminalLB->item(i)->text().startsWith("-> "))
            requests << Form->CommTerminalLB->item(i)->text();
    // Only one request is sent: the clock, and no read of the page's other values.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].startsWith("-> DATETIME=")) << requests[0].toStdString();
    EXPECT_FALSE(requests[0].contains("??"));
    const QDateTime shown(Form->DevDate->date(), Form->DevTime->time());
    // One second on each side allows for the clock going out in whole seconds.
    EXPECT_GE(shown, before.addSecs(-1));
    EXPECT_LE(shown, after.addSecs(1));
    EXPECT_TRUE(Form->DevDate->isEnabled());
    EXPECT_EQ(Form->NumPanel->text(), "");
    // No page was read, so the serial panel stays empty and writing stays off.
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    EXPECT_EQ(MessagesShown(), 0);
}

TEST_F(MainFormOnUnit, DateEditGoesIntoTheClockText) {
    StartOn({"--set", "DATETIME=05/11/2001 13.07.09"});
    Select(spNet);
    Select(spCommon);
    Form->DevDate->setDate(QDate(2002, 12, 24));
    Form->DispatchButton->trigger();
    ReadAgain();
    // The new date reaches the unit, and the time taken from the unit's clock is unchanged.
    EXPECT_EQ(Form->DevDate->date(), QDate(2002, 12, 24));
    EXPECT_EQ(Form->DevTime->time(), QTime(13, 7, 9));
}

TEST_F(MainFormOnUnit, SettingsDialogCancelKeepsAndOkSavesAndReopens) {
    StartOn();
    const std::string before = Dir.ReadSettings();
    // Settings are edited and then the window is left with Escape. The port, the parity and the
    // file must all stay as they were.
    TModalAnswer cancel([](QWidget* window) {
        window->findChild<QComboBox*>("PortNumCBox")->setEditText("COM3");
        window->findChild<QComboBox*>("ParitetCBox")->setEditText("Odd");
        QTest::keyClick(window, Qt::Key_Escape);
    });
    Form->RS2321->trigger();
    ASSERT_TRUE(cancel.Answered());
    EXPECT_EQ(Form->Channel()->Dialog->PortNumber, Sim->PortName());
    EXPECT_EQ(Form->Channel()->Dialog->Paritet, "None");
    EXPECT_EQ(Dir.ReadSettings(), before);
    EXPECT_EQ(MessagesShown(), 0);

    // OK with a second unit's port: the file names it and reads go to that unit.
    SimProcess second({"--set", "SERIALN=777"});
    QStringList offered;
    TModalAnswer ok([&](QWidget* window) {
        auto* port = window->findChild<QComboBox*>("PortNumCBox");
        for (int i = 0; i < port->count(); ++i)
            offered << port->itemText(i);
        port->setEditText(QString::fromStdString(second.PortName()));
        SaveScreenshot(window, "port-settings");
        // Return in the port box accepts the dialog like OK.
        QTest::keyClick(port, Qt::Key_Return);
    });
    Form->RS2321->trigger();
    ASSERT_TRUE(ok.Answered());
    EXPECT_EQ(MessagesShown(), 0);
    ASSERT_GE(offered.size(), 4);
    // The first four entries offered are COM1 to COM4, and any others come after them.
    EXPECT_EQ(offered.mid(0, 4), QStringList({"COM1", "COM2", "COM3", "COM4"}));
    // The saved file names the second unit's port with the file's "\r\n" line end.
    EXPECT_NE(Dir.ReadSettings().find("PortNumber=" + second.PortName() + "\r\n"),
              std::string::npos);
    Select(spNet);
    // Switching pages forces a read, and 777 shows it went to the second unit.
    Select(spCommon);
    EXPECT_EQ(Form->NumPanel->text(), "777");
}

// A rate the port cannot be set to is refused at OK with a message naming the field: the window
// stays, nothing is saved and the port stays open. Texts the port can take are accepted as typed.
TEST_F(MainFormOnUnit, PortSettingsRefuseARateThatCannotBeUsed) {
    // Only texts with a unit word and a plain positive number are accepted. A leading space, a
    // missing unit, zero, a negative, a non-number, an empty text and an oversized number are
    // refused.
    const struct {
        const char* rate;
        bool accepted;
    } cases[] = {
        {"4800", false},      {"0 baud", false},   {"-9600 baud", false},
        {"abc baud", false},  {"", false},         {"99999999999 baud", false},
        {"19200 baud", true}, {"19200 бод", true}, {" 9600 baud", false},
    };
    // No answer delay keeps the nine dialog rounds quick.
    StartOn({"--set", "SERIALN=2024", "--delay-ms", "0"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string before = Dir.ReadSettings();
        bool stayed = false;
        TModalAnswer answer([&](QWidget* window) {
            window->findChild<QComboBox*>("SpeedCBox")->setEditText(c.rate);
            window->findChild<QPushButton*>("btOK")->click();
            // A window still visible after OK means the rate was refused. Cancel then closes it so
            // the next case starts clean.
            stayed = window->isVisible();
            if (stayed) window->findChild<QPushButton*>("btCancel")->click();
        });
        Form->RS2321->trigger();
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(stayed, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(MessagesShown(), 0);
            // The file holds the rate as Utf8ToCp1251 turns it, so "19200 бод" is matched in that
            // form.
            EXPECT_NE(Dir.ReadSettings().find(std::string("TransferRate=") + Utf8ToCp1251(c.rate) +
                                              "\r\n"),
                      std::string::npos);
        } else {
            ASSERT_EQ(MessagesShown(), 1);
            EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Warning);
            EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(
                QString("Поле «Скорость обмена»: «%1» не подходит.").arg(c.rate)))
                << Boxes.Shown[0].Text.toStdString();
            EXPECT_EQ(Dir.ReadSettings(), before);
        }
        // Clearing the record lets each case count its own messages from zero.
        Boxes.Shown.clear();
        // The port is as usable as before.
        ReadAgain();
        // Serial 2024 read back after each case shows the port still talks to the unit.
        EXPECT_EQ(Form->NumPanel->text(), "2024");
    }
}

// A rate without its unit word cannot be converted when the port is opened at start-up: its
// message is shown and the program starts, the port unusable until it is set up again.
TEST_F(MainFormOnUnit, StartsDespiteARateThatCannotBeConverted) {
    // StartOn is not used because it requires a start with no messages.
    Sim = std::make_unique<SimProcess>();
    Dir.WriteSettings(Sim->PortName(), "4800");
    Start();
    ASSERT_EQ(MessagesShown(), 1);
    EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Error);
    // This is the error text expected for a rate with no unit word.
    EXPECT_EQ(Boxes.Shown[0].Text, "'' is not a valid integer value");
    EXPECT_EQ(Form->windowTitle(), "ЗОТ-1C 0.7 - № 1");
    // With the port unusable, the read adds no message and writing stays off.
    ReadAgain();
    EXPECT_EQ(MessagesShown(), 1);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
}

TEST_F(MainFormOnUnit, TerminalAndDumpFillAndClearSeparately) {
    StartOn();
    Select(spNet);
    QListWidget* terminal = Form->CommTerminalLB;
    QListWidget* dump = Form->DebugLineTerminalLB;
    ASSERT_GT(terminal->count(), 0);
    ASSERT_GT(dump->count(), 0);
    // The first request the terminal shows is the NETADDRESS read of the network page.
    EXPECT_TRUE(terminal->item(0)->text().startsWith("-> NETADDRESS"));
    EXPECT_TRUE(dump->item(0)->text().startsWith("-> "));
    // The dump passes when its font either asks for fixed pitch or resolves to one.
    EXPECT_TRUE(dump->font().fixedPitch() || QFontInfo(dump->font()).fixedPitch());

    const int dumpLinesBefore = dump->count();
    Form->MainPageControl->setCurrentIndex(mpDump);
    SaveScreenshot(Form.get(), "dump-page");
    // The read on the dump page adds no dump lines.
    ReadAgain(); // "Прочитать из прибора" on the dump page reads nothing
    EXPECT_EQ(dump->count(), dumpLinesBefore);
    Form->MainPageControl->setCurrentIndex(mpSetup);
    const int dumpLines = dump->count();
    // Each list has one context action, and it clears only that list.
    ASSERT_EQ(terminal->actions().size(), 1);
    EXPECT_EQ(terminal->actions()[0]->text(), "Очистить окно терминала");
    terminal->actions()[0]->trigger();
    EXPECT_EQ(terminal->count(), 0);
    EXPECT_EQ(dump->count(), dumpLines);

    ReadAgain();
    const int terminalLines = terminal->count();
    ASSERT_GT(terminalLines, 0);
    ASSERT_EQ(dump->actions().size(), 1);
    dump->actions()[0]->trigger();
    EXPECT_EQ(dump->count(), 0);
    EXPECT_EQ(terminal->count(), terminalLines);
    // Triggering the action on an already empty list leaves it at zero.
    dump->actions()[0]->trigger(); // clearing an empty list does nothing
    EXPECT_EQ(dump->count(), 0);
}

} // namespace

namespace {

// The requests the terminal list shows, in order.
std::vector<QString> Requests(const TMainForm& form) {
    // Only lines starting with "-> " count as requests; the rest of the terminal lines are left
    // out.
    std::vector<QString> sent;
    for (int i = 0; i < form.CommTerminalLB->count(); ++i)
        if (form.CommTerminalLB->item(i)->text().startsWith("-> "))
            sent.push_back(form.CommTerminalLB->item(i)->text());
    return sent;
}

TEST_F(MainFormOnUnit, PackedExchangeIsAnOptionRememberedPerUser) {
    StartOn({"--set", "SERIALN=123456", "--set", "FLOW=12.34"});
    EXPECT_FALSE(Form->PackedExchangeItem->isChecked()); // off until the operator turns it on
    ReadAgain();
    // Unpacked, the common page sends nine requests, one variable each.
    EXPECT_EQ(Requests(*Form).size(), 9u); // one variable a request

    Form->PackedExchangeItem->trigger();
    // The terminal is cleared so that only the packed read's requests are counted.
    Form->CommTerminalLB->clear();
    ReadAgain();
    const std::vector<QString> packed = Requests(*Form);
    ASSERT_EQ(packed.size(), 1u);
    // Packed, a single request asks for every variable at once, beginning with DATETIME and
    // SERIALN.
    EXPECT_TRUE(packed[0].startsWith("-> DATETIME=??;SERIALN=??;")) << packed[0].toStdString();
    EXPECT_EQ(Form->NumPanel->text(), "123456");
    EXPECT_EQ(Form->ValuePanel1->text(), "12.34");
    EXPECT_TRUE(Form->DispatchButton->isEnabled());

    // A new start of the program keeps the choice.
    Form.reset();
    Start();
    EXPECT_TRUE(Form->PackedExchangeItem->isChecked());
    // Turning the option off is remembered too, so later tests start with it off.
    Form->PackedExchangeItem->trigger();
    Form.reset();
    Start();
    EXPECT_FALSE(Form->PackedExchangeItem->isChecked());
}

} // namespace

namespace {

// Every tab of a bar lies whole inside it: none is cut or hidden behind scroll arrows.
void ExpectEveryTabInside(QTabWidget* pages) {
    QTabBar* bar = pages->tabBar();
    for (int i = 0; i < pages->count(); ++i) {
        // Tabs hidden for this operator take no space and are skipped.
        if (!pages->isTabVisible(i)) continue;
        const QRect tab = bar->tabRect(i);
        EXPECT_TRUE(bar->rect().contains(tab))
            << pages->tabText(i).toStdString() << " at " << tab.y() << ".." << tab.bottom()
            << " in a bar of " << bar->height();
        EXPECT_TRUE(pages->rect().contains(bar->geometry())) << pages->tabText(i).toStdString();
        // A caption longer than its tab must be drawn on lines that each fit.
        const bool vertical = pages->tabPosition() == QTabWidget::West;
        const int room = vertical ? tab.height() : tab.width();
        const int across = vertical ? tab.width() : tab.height();
        const QFontMetrics metrics = bar->fontMetrics();
        const QString text = pages->tabText(i);
        // Captions that fit on one line need no further checks.
        if (room >= metrics.horizontalAdvance(text)) continue;
        for (const QString& word : text.split(' '))
            EXPECT_GE(room, metrics.horizontalAdvance(word)) << text.toStdString() << " is cut";
        EXPECT_GE(across, 2 * metrics.height()) << text.toStdString() << " has no room for lines";
    }
}

// The window opens at the size it was laid out for, which is also its least; every tab of an
// operator allowed every page is readable there. Enlarged, the pages grow with it, and the
// size is kept for the next start.
TEST_F(MainFormTest, OpensAtItsLeastSizeWithEveryTabReadableAndKeepsTheOperatorsSize) {
    Start();
    const QSize least = Form->size();
    // The laid-out width of 519 is also the window's minimum width, and the window has no maximum
    // size.
    EXPECT_EQ(least.width(), 519);
    EXPECT_EQ(Form->minimumSize(), least);
    EXPECT_EQ(Form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Each main page is shown in turn, because the tab bar's layout can change with the current
    // page.
    for (int page : {mpSetup, mpArchive, mpTerminal, mpDump, mpMonitor}) {
        Form->MainPageControl->setCurrentIndex(page);
        QApplication::processEvents();
        ExpectEveryTabInside(Form->MainPageControl);
    }
    Form->MainPageControl->setCurrentIndex(mpSetup);
    ExpectEveryTabInside(Form->Page1PageControl);

    const QSize pageBefore = Form->MonitorPage->Plot->size();
    // The window grows by 200 by 150, and the plot must gain more than 100 in each direction.
    const QSize larger = least + QSize(200, 150);
    Form->resize(larger);
    Form->MainPageControl->setCurrentIndex(mpMonitor);
    QApplication::processEvents();
    EXPECT_GT(Form->MonitorPage->Plot->width(), pageBefore.width() + 100);
    EXPECT_GT(Form->MonitorPage->Plot->height(), pageBefore.height() + 100);
    Form->MainPageControl->setCurrentIndex(mpTerminal);
    QApplication::processEvents();
    EXPECT_GT(Form->CommTerminalLB->width(), least.width());
    // Yes lets close() succeed, and the larger size is saved for the next start.
    Boxes.Answers = {TMsgAnswer::Yes};
    ASSERT_TRUE(Form->close());

    Form.reset();
    Start();
    EXPECT_EQ(Form->size(), larger);
    // A resize below the minimum is held at the least size.
    Form->resize(100, 100); // never below the least
    EXPECT_EQ(Form->size(), least);
    Boxes.Answers = {TMsgAnswer::Yes};
    // Closing at the least size saves that size, so the next test opens at it.
    ASSERT_TRUE(Form->close()); // the next test opens at the least size again
}

} // namespace
