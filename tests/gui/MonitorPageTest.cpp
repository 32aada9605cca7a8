// The page "Мониторинг" of the real main window on zotsim: samples at the period into the
// plot, the values list and the log, gaps for faults, a prompt stop, commands kept off the
// line while it polls, and when the page is shown.

#include "MainFormFixture.h"
#include "SimLink.h"

#include "device/ZOTzot.h"
#include "gui/monitor/MonitorPage.h"
#include "gui/common/TrendPlot.h"
#include "serial/RS232Channel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimeEdit>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Requests the simulator logged (the reply and the line's closing are logged too).
int Requests(const std::string& log) {
    int count = 0;
    for (size_t at = log.find(" <- "); at != std::string::npos; at = log.find(" <- ", at + 1))
        ++count;
    return count;
}

class MonitorPageTest : public MainFormOnUnit {
protected:
    TMonitorPage& Page() { return *Form->MonitorPage; }

    // Shows the page (which lists the variables) and checks these.
    void Watch(const std::vector<QString>& names, int periodSeconds = 1) {
        Form->MainPageControl->setCurrentIndex(mpMonitor);
        WaitListed();
        for (const QString& name : names) {
            const int row = Row(name);
            ASSERT_GE(row, 0) << name.toStdString();
            Page().Variables->item(row)->setCheckState(Qt::Checked);
        }
        Page().Period->setValue(periodSeconds);
    }

    // Waits out the reads the list is made from (they run on the worker's thread).
    void WaitListed() {
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        while (Page().Listing() && timer.elapsed() < 60000)
            QTest::qWait(10);
        ASSERT_FALSE(Page().Listing());
    }

    // Processes events until the plot holds this many samples or the time is up.
    bool WaitForSamples(int count, int ms = 15000) {
        QElapsedTimer timer;
        timer.start();
        while (Samples() < count && timer.elapsed() < ms)
            QTest::qWait(20);
        return Samples() >= count;
    }
    int Samples() {
        return Page().Plot->TraceCount() ? static_cast<int>(Page().Plot->PlottedValues(0).size())
                                         : 0;
    }
    void StopAndWait() {
        Page().StopButton->click();
        for (int i = 0; i < 200 && Page().Running(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(Page().Running());
    }
    QString Listed(int row) { return Page().Variables->item(row)->text(); }
    // The protocol names listed, in order.
    QStringList Names() {
        QStringList names;
        for (int i = 0; i < Page().Variables->count(); ++i)
            names << Page().Variables->item(i)->data(Qt::UserRole).toString();
        return names;
    }
    int Row(const QString& name) { return static_cast<int>(Names().indexOf(name)); }
    // Shows the page again after another main page.
    void ShowAgain() {
        Form->MainPageControl->setCurrentIndex(mpTerminal);
        Form->MainPageControl->setCurrentIndex(mpMonitor);
        WaitListed();
    }

    QTemporaryDir LogDir;
};

TEST_F(MonitorPageTest, ShownAfterTheDumpWheneverTheGeneralSubPageIs) {
    StartOn();
    EXPECT_EQ(Form->MainPageControl->tabText(mpMonitor), "Мониторинг");
    EXPECT_EQ(Form->MainPageControl->tabText(mpDump), "Дамп");
    struct Case {
        std::string privilege;
        bool shown;
    };
    const Case cases[] = {
        {"1-1", true}, {"2;3;4", false},        {"1-2;1-5;2", false},
        {"5", false},  {"0-0;5-4;2-8;8", true}, {"1-1;1-2;1-3;1-4;1-5;2;3;4", true},
    };
    for (const Case& c : cases) {
        Form->ApplyPrivilege(c.privilege);
        EXPECT_EQ(Form->MainPageControl->isTabVisible(mpMonitor), c.shown) << c.privilege;
    }
}

// The reads the list is made from run on the worker: with a unit that never answers the window
// stays free, the page says what it waits for and can be left, and the line is the monitor's
// until the reads give up.
TEST_F(MonitorPageTest, TheListIsReadWithoutHoldingTheWindow) {
    StartOn({"--fault", "no-reply"});
    Form->MainPageControl->setCurrentIndex(mpMonitor);
    QApplication::processEvents();
    ASSERT_TRUE(Page().Listing());
    EXPECT_EQ(Page().State->text(), "Чтение списка переменных из прибора…");
    EXPECT_FALSE(Page().StartButton->isEnabled());
    EXPECT_EQ(Form->Channel()->Line.Holder(), "monitor");
    Form->MainPageControl->setCurrentIndex(mpTerminal);
    QApplication::processEvents();
    EXPECT_EQ(Form->MainPageControl->currentIndex(), mpTerminal);
    EXPECT_TRUE(Page().Listing()); // left while the reads go on
    WaitListed();
    EXPECT_EQ(Form->Channel()->Line.Holder(), "");
    EXPECT_TRUE(Page().StartButton->isEnabled());
    EXPECT_TRUE(Page().State->text().contains("датчики не перечислены"))
        << Page().State->text().toStdString();
    EXPECT_TRUE(Form->CommTerminalLB->count() > 0); // the worker's exchanges reach the window
    EXPECT_EQ(MessagesShown(), 0);
}

// A command chosen while the list is read waits for those reads instead of being refused.
TEST_F(MonitorPageTest, ACommandWaitsForTheListsReads) {
    StartOn({"--delay-ms", "150", "--sensors", "1"});
    Form->MainPageControl->setCurrentIndex(mpMonitor);
    QApplication::processEvents();
    ASSERT_TRUE(Page().Listing());
    Form->RunAction(acReadCommon);
    EXPECT_EQ(MessagesShown(), 0);
    EXPECT_EQ(Form->GroupRead(spCommon), TGroupRead::Complete);
    EXPECT_FALSE(Page().Listing());
    EXPECT_EQ(Row("S001_VALUE"), 6); // the list was made from the reads waited for
    EXPECT_EQ(Form->Channel()->Line.Holder(), "");
}

TEST_F(MonitorPageTest, ListsTheSensorsTheUnitReports) {
    StartOn({"--sensors", "3"});
    Form->MainPageControl->setCurrentIndex(mpMonitor);
    WaitListed();
    EXPECT_EQ(Names(), QStringList({"FLOW", "RATE", "TEMPERATURE", "HUMIDITY", "STATUS", "RESOURCE",
                                    "S001_VALUE", "S002_VALUE", "S003_VALUE"}));
    // Each beside its caption where the program has one.
    QStringList shown;
    for (int i = 0; i < Page().Variables->count(); ++i)
        shown << Listed(i);
    EXPECT_EQ(shown, QStringList({"FLOW (Объемный расход)", "RATE (Средняя скорость потока (м/с))",
                                  "TEMPERATURE (Температура (C))", "HUMIDITY (Влажность (%))",
                                  "STATUS (Статус)", "RESOURCE (Наработка (час))",
                                  "S001_VALUE (Датчик N 001 - Значение)",
                                  "S002_VALUE (Датчик N 002 - Значение)",
                                  "S003_VALUE (Датчик N 003 - Значение)"}));
}

TEST_F(MonitorPageTest, SamplesGoToThePlotTheValuesAndTheLog) {
    StartOn({"--set", "FLOW=12.5", "--set", "STATUS=1", "--delay-ms", "0"});
    Watch({"FLOW", "STATUS", "S001_VALUE"});
    const std::string log = LogDir.filePath("m.csv").toStdString();
    Page().LogFile->setText(QString::fromStdString(log));
    const int terminalBefore = Form->CommTerminalLB->count();
    QElapsedTimer timer;
    timer.start();
    Page().StartButton->click();
    ASSERT_TRUE(WaitForSamples(3));
    const qint64 elapsed = timer.elapsed();
    EXPECT_GT(elapsed, 1800); // a second apart
    StopAndWait();

    EXPECT_EQ(Page().Plot->PlottedValues(0).front(), Page().Plot->PlottedValues(0).back());
    EXPECT_EQ(Listed(0), "FLOW (Объемный расход) = 12.5");
    EXPECT_EQ(Listed(4), "STATUS (Статус) = Датчики  ");      // decoded as on "Общее"
    EXPECT_GT(Form->CommTerminalLB->count(), terminalBefore); // every exchange is shown
    const std::string text = ReadText(log);
    ASSERT_EQ(text.rfind("TIME,FLOW,STATUS,S001_VALUE\n", 0), 0u) << text;
    EXPECT_EQ(LineCount(text), 1 + Samples()) << text;
    EXPECT_NE(text.find(",12.5,1,"), std::string::npos) << text;
}

// An existing log: another run's header is refused before polling starts, the file untouched;
// a cut last row is removed and the operator told what it held. In Russian both.
TEST_F(MonitorPageTest, AnExistingLogIsCheckedBeforePollingStarts) {
    StartOn({"--delay-ms", "0"});
    Watch({"RATE", "TEMPERATURE"});
    const std::string row = "2026-12-13T05:28:05+00:00,1.05,21.5\n";
    struct Case {
        const char* what;
        std::string before;
        bool runs;
        TMsgKind kind;
        QString says;
        std::string kept;
    };
    const Case cases[] = {
        {"another run's header", "TIME,FLOW,RATE\n" + row, false, TMsgKind::Error,
         "Журнал не открыт: в файле другие столбцы («TIME,FLOW,RATE»), чем выбраны для опроса.",
         "TIME,FLOW,RATE\n" + row},
        {"a row cut by a full disk",
         "TIME,RATE,TEMPERATURE\n" + row + "2026-12-13T05:29:05+00:00,1.", true,
         TMsgKind::Information,
         "Последняя строка журнала была оборвана (сбой или переполненный диск) и удалена: "
         "«2026-12-13T05:29:05+00:00,1.» (28 байт).",
         "TIME,RATE,TEMPERATURE\n" + row},
    };
    for (const Case& c : cases) {
        const std::string log = LogDir.filePath("existing.csv").toStdString();
        std::ofstream(log, std::ios::binary | std::ios::trunc) << c.before;
        Page().LogFile->setText(QString::fromStdString(log));
        Boxes.Shown.clear();
        Page().StartButton->click();
        ASSERT_EQ(MessagesShown(), 1) << c.what;
        EXPECT_EQ(Boxes.Shown[0].Kind, c.kind) << c.what;
        EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(c.says)) << Boxes.Shown[0].Text.toStdString();
        EXPECT_EQ(Page().Running(), c.runs) << c.what;
        if (c.runs) {
            ASSERT_TRUE(WaitForSamples(1)) << c.what;
            StopAndWait();
        }
        const std::string text = ReadText(log);
        EXPECT_EQ(text.substr(0, c.kept.size()), c.kept) << c.what;
        EXPECT_EQ(LineCount(text), LineCount(c.kept) + (c.runs ? Samples() : 0)) << text;
        std::remove(log.c_str());
    }
    Boxes.Shown.clear();
}

TEST_F(MonitorPageTest, AFaultIsAGapAndPollingGoesOn) {
    StartOn({"--set", "FLOW=7", "--fault", "no-reply", "--count", "3", "--after", "3", "--delay-ms",
             "0"});
    Watch({"FLOW"});
    const std::string log = LogDir.filePath("gap.csv").toStdString();
    Page().LogFile->setText(QString::fromStdString(log));
    Page().StartButton->click(); // the page's own reads of SERIALN and NUMOFSENSORS took two
    ASSERT_TRUE(WaitForSamples(2));
    EXPECT_TRUE(Page().State->text().contains("прибор не ответил — пропуск"))
        << Page().State->text().toStdString();
    EXPECT_EQ(Listed(0), "FLOW (Объемный расход) = —");
    ASSERT_TRUE(WaitForSamples(3));
    StopAndWait();
    const std::vector<double> plotted = Page().Plot->PlottedValues(0);
    EXPECT_EQ(plotted[0], 7);
    EXPECT_TRUE(std::isnan(plotted[1]));
    EXPECT_EQ(plotted[2], 7);
    EXPECT_EQ(Listed(0), "FLOW (Объемный расход) = 7");
    const std::string text = ReadText(log);
    EXPECT_NE(text.find(",7\n"), std::string::npos);
    EXPECT_EQ(LineCount(text), 1 + Samples()) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 1 + Samples()) << text;
    EXPECT_NE(text.find(",\n"), std::string::npos) << text; // the gap's empty field
}

TEST_F(MonitorPageTest, AUnitUnpluggedAndPluggedInAgainIsPickedUp) {
    SimLink port; // the name the program keeps while the simulator goes and comes back
    Sim = std::make_unique<SimProcess>(std::vector<std::string>{"--set", "FLOW=3"});
    port.PointAt(*Sim);
    Dir.WriteSettings(port.Path());
    Start();
    ASSERT_EQ(MessagesShown(), 0);
    Watch({"FLOW"});
    Page().StartButton->click();
    ASSERT_TRUE(WaitForSamples(2));
    Sim.reset(); // unplugged
    QElapsedTimer timer;
    timer.start();
    const QString gap = "порт недоступен — пропуск"; // the pseudo-terminal went with it
    while (!Page().State->text().contains(gap) && timer.elapsed() < 15000)
        QTest::qWait(20);
    ASSERT_TRUE(Page().State->text().contains(gap)) << Page().State->text().toStdString();
    Sim = std::make_unique<SimProcess>(std::vector<std::string>{"--set", "FLOW=4"});
    port.PointAt(*Sim);
    while (Listed(0) != "FLOW (Объемный расход) = 4" && timer.elapsed() < 30000)
        QTest::qWait(20);
    EXPECT_EQ(Listed(0), "FLOW (Объемный расход) = 4") << "the monitor did not resume";
    StopAndWait();
    EXPECT_EQ(MessagesShown(), 0) << Boxes.Shown[0].Text.toStdString();
    // 3 while plugged in, gaps while away, 4 from the unit plugged in again: nothing else.
    const std::vector<double> plotted = Page().Plot->PlottedValues(0);
    ASSERT_GE(plotted.size(), 3u);
    EXPECT_EQ(plotted.front(), 3);
    EXPECT_EQ(plotted.back(), 4);
    const auto firstGap = std::ranges::find_if(plotted, [](double v) { return std::isnan(v); });
    ASSERT_NE(firstGap, plotted.end());
    EXPECT_TRUE(std::all_of(plotted.begin(), firstGap, [](double v) { return v == 3; }));
    const auto resumed = std::find(firstGap, plotted.end(), 4.0);
    EXPECT_TRUE(std::all_of(firstGap, resumed, [](double v) { return std::isnan(v); }));
    EXPECT_TRUE(std::all_of(resumed, plotted.end(), [](double v) { return v == 4; }));
}

// The adapter plugged in after the program started: the monitor finds the port and reads
// the unit, and the line is then open for every command.
TEST_F(MonitorPageTest, APortMissingAtStartUpIsFoundWhenItAppears) {
    SimLink port;
    Dir.WriteSettings(port.Path());
    Start();
    ASSERT_EQ(MessagesShown(), 1);
    ASSERT_EQ(Boxes.Shown[0].Text, PortUnavailable);
    Watch({"FLOW"});
    Page().StartButton->click();
    ASSERT_TRUE(WaitForSamples(1));
    EXPECT_TRUE(Page().State->text().contains("порт недоступен — пропуск"))
        << Page().State->text().toStdString();
    Sim = std::make_unique<SimProcess>(std::vector<std::string>{"--set", "FLOW=6"});
    port.PointAt(*Sim);
    QElapsedTimer timer;
    timer.start();
    while (Listed(0) != "FLOW (Объемный расход) = 6" && timer.elapsed() < 15000)
        QTest::qWait(20);
    EXPECT_EQ(Listed(0), "FLOW (Объемный расход) = 6") << "the port that appeared was not opened";
    StopAndWait();
    Form->MainPageControl->setCurrentIndex(mpSetup);
    ReadAgain();
    EXPECT_EQ(Form->GroupRead(spCommon), TGroupRead::Complete);
    EXPECT_EQ(MessagesShown(), 1) << Boxes.Shown.back().Text.toStdString();
}

TEST_F(MonitorPageTest, StopEndsThePollingWithinAnExchange) {
    StartOn({"--baud", "9600", "--sensors", "32"});
    std::vector<QString> all;
    Form->MainPageControl->setCurrentIndex(mpMonitor);
    WaitListed();
    for (const QString& name : Names())
        all.push_back(name);
    Watch(all, 1);
    Page().StartButton->click();
    QTest::qWait(500); // inside the first sample, 38 exchanges long
    QElapsedTimer timer;
    timer.start();
    Page().StopButton->click();
    while (Page().Running() && timer.elapsed() < 5000)
        QTest::qWait(5);
    EXPECT_FALSE(Page().Running());
    EXPECT_LT(timer.elapsed(), 400); // an exchange at 9600 baud is about 50 ms
    EXPECT_EQ(Samples(), 0);         // the sample stopped in flight is not shown
    EXPECT_TRUE(Page().StartButton->isEnabled());
}

// Closed in the middle of a sample of 38 exchanges: the thread must end before the channel
// and the driver it uses go with the window (else it reads through freed memory and crashes).
TEST_F(MonitorPageTest, ClosingTheWindowWhileItPollsEndsThePollingFirst) {
    StartOn({"--baud", "9600", "--sensors", "32"});
    Form->MainPageControl->setCurrentIndex(mpMonitor);
    WaitListed();
    for (int i = 0; i < Page().Variables->count(); ++i)
        Page().Variables->item(i)->setCheckState(Qt::Checked);
    Page().Period->setValue(1);
    Page().StartButton->click();
    QTest::qWait(500);
    Form.reset(); // the channel and the driver go with the window
    const int requestsAtClose = Requests(Sim->Log());
    QTest::qWait(1500); // longer than the period
    EXPECT_EQ(Requests(Sim->Log()), requestsAtClose)
        << "the line was used after the window was gone:\n"
        << Sim->Log();
}

TEST_F(MonitorPageTest, AnAccessLevelThatHidesThePageStopsThePolling) {
    StartOn({"--delay-ms", "0"});
    Watch({"FLOW"});
    Page().StartButton->click();
    ASSERT_TRUE(WaitForSamples(1));
    Form->ApplyPrivilege("1-2;2;3;4"); // no "Общее"
    EXPECT_FALSE(Form->MainPageControl->isTabVisible(mpMonitor));
    for (int i = 0; i < 200 && Page().Running(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(Page().Running()) << "polling on a page the operator cannot see";
    // The line is free again: the sub-page now shown is read from the unit.
    Form->MainPageControl->setCurrentIndex(mpSetup);
    ASSERT_EQ(Form->Page1PageControl->currentIndex(), spSensors);
    ReadAgain();
    EXPECT_EQ(Form->GroupRead(spSensors), TGroupRead::Complete);
    EXPECT_EQ(MessagesShown(), 0);
}

TEST_F(MonitorPageTest, CommandsThatUseTheLineAreRefusedWhileItPolls) {
    StartOn({"--delay-ms", "0"});
    Watch({"FLOW"});
    Page().StartButton->click();
    ASSERT_TRUE(WaitForSamples(1));
    const int shownBefore = MessagesShown();
    for (unsigned char action : {acReadCommon, acReadArchive, acPortSettings, acSyncClock})
        Form->RunAction(action);
    ASSERT_EQ(MessagesShown(), shownBefore + 4);
    EXPECT_TRUE(Boxes.Shown.back().Text.startsWith("Идёт мониторинг"));
    EXPECT_EQ(Form->GroupRead(spCommon), TGroupRead::None); // nothing was read
    // The run holds the line: an exchange that skipped the command's check is refused too.
    EXPECT_EQ(Form->Channel()->Line.Holder(), "monitor");
    TOPVarList list;
    list.AddVar("SERIALN", "", "kept");
    EXPECT_FALSE(Form->Driver()->ReadVars(Form->Device()->DeviceNumber(), list));
    EXPECT_EQ(Form->Driver()->LastFault(), TLinkFault::LineNotLeased);
    EXPECT_EQ(list.Locate(0)->Value, "kept");
    // Looking through the sub-pages reads nothing and asks nothing; the status bar says why.
    Form->MainPageControl->setCurrentIndex(mpSetup);
    Select(spNet);
    Select(spSensors);
    EXPECT_EQ(MessagesShown(), shownBefore + 4);
    EXPECT_EQ(Form->GroupRead(spNet), TGroupRead::None);
    EXPECT_EQ(Form->GroupRead(spSensors), TGroupRead::None);
    EXPECT_TRUE(Form->statusBar()->currentMessage().startsWith("Идёт мониторинг"));
    // The ticks are fixed while it polls.
    EXPECT_FALSE(Page().Variables->item(1)->flags() & Qt::ItemIsUserCheckable);
    StopAndWait();
    EXPECT_EQ(Form->Channel()->Line.Holder(), "");
    EXPECT_TRUE(Page().Variables->item(1)->flags() & Qt::ItemIsUserCheckable);
    Select(spNet);
    EXPECT_EQ(Form->GroupRead(spNet), TGroupRead::Complete);
    Form->RunAction(acReadCommon);
    EXPECT_EQ(MessagesShown(), shownBefore + 4);
    EXPECT_EQ(Form->GroupRead(spCommon), TGroupRead::Complete);
}

// The list follows the unit on the line: made again when another unit (another serial
// number) answers as the page is shown, kept for the same unit or none, and made again on
// "Обновить список" in any case. The state line says what the list lacks only while it lacks it.
TEST_F(MonitorPageTest, TheListFollowsTheUnitOnTheLine) {
    SimLink port; // the units follow one another on the same port
    struct Step {
        std::vector<std::string> sim; // the unit now on the line
        bool refresh; // "Обновить список" rather than showing the page again
        int listed;   // variables listed after the step
        bool noted;   // the state line says the sensors are not listed
    };
    const Step steps[] = {
        {{"--set", "SERIALN=111", "--sensors", "2"}, false, 8, false},
        {{"--set", "SERIALN=222", "--sensors", "4"}, false, 10, false}, // another unit
        {{"--set", "SERIALN=222", "--sensors", "1"}, false, 10, false}, // the same unit
        {{"--set", "SERIALN=222", "--sensors", "1"}, true, 7, false},
        {{"--unit", "2"}, false, 7, false}, // nobody answers: the list stays
        {{"--unit", "2"}, true, 6, true},
        {{"--set", "SERIALN=222", "--sensors", "3"}, false, 9, false}, // read at last
    };
    bool started = false;
    for (const Step& step : steps) {
        std::vector<std::string> args = step.sim;
        args.insert(args.end(), {"--delay-ms", "0"});
        Sim = std::make_unique<SimProcess>(args);
        port.PointAt(*Sim);
        if (!started) {
            Dir.WriteSettings(port.Path());
            Start();
            ASSERT_EQ(MessagesShown(), 0);
            Form->MainPageControl->setCurrentIndex(mpMonitor);
            WaitListed();
            Page().Variables->item(0)->setCheckState(Qt::Checked);
            started = true;
        } else if (step.refresh) {
            Page().RefreshButton->click();
            WaitListed();
        } else {
            ShowAgain();
        }
        const std::string where = step.sim.back() + (step.refresh ? " refreshed" : " shown");
        EXPECT_EQ(Page().Variables->count(), step.listed) << where;
        EXPECT_EQ(Page().State->text().contains("датчики не перечислены"), step.noted)
            << where << ": " << Page().State->text().toStdString();
        EXPECT_EQ(Page().Variables->item(0)->checkState(), Qt::Checked) << where; // ticks kept
    }
    EXPECT_EQ(MessagesShown(), 0);
}

TEST(MonitorLogFile, ANameWithoutExtensionGetsCsv) {
    const std::pair<QString, QString> cases[] = {
        {"m", "m.csv"},     {"/tmp/a.b/m", "/tmp/a.b/m.csv"},
        {"m.", "m.csv"},    {"m.csv", "m.csv"},
        {"m.log", "m.log"}, {"", ""},
        {" m ", "m.csv"},
    };
    for (const auto& [typed, used] : cases)
        EXPECT_EQ(TMonitorPage::LogFileName(typed), used) << typed.toStdString();
}

TEST_F(MonitorPageTest, TheLogTypedWithoutExtensionIsWrittenAsCsv) {
    StartOn({"--delay-ms", "0"});
    Watch({"FLOW"});
    const QString typed = LogDir.filePath("journal");
    Page().LogFile->setText(typed);
    Page().StartButton->click();
    ASSERT_TRUE(WaitForSamples(1));
    StopAndWait();
    EXPECT_EQ(Page().LogFile->text(), typed + ".csv");
    EXPECT_EQ(LineCount(ReadText((typed + ".csv").toStdString())), 1 + Samples());
    EXPECT_FALSE(QFile::exists(typed));
}

// "Синхронизация" refused while the monitor polls: the clock fields and the model keep what
// they showed, nothing is sent.
TEST_F(MonitorPageTest, ARefusedSynchronisationChangesNothing) {
    StartOn({"--set", "DATETIME=05/11/2001 13.07.09", "--delay-ms", "0"});
    Form->MainPageControl->setCurrentIndex(mpSetup);
    ReadAgain();
    ASSERT_EQ(Form->DevDate->date(), QDate(2001, 11, 5));
    const std::string clockText = Form->Device()->CommonVarList->Locate(0)->Value;
    Watch({"FLOW"});
    Page().StartButton->click();
    ASSERT_TRUE(WaitForSamples(1));
    Form->MainPageControl->setCurrentIndex(mpSetup);
    const int shownBefore = MessagesShown();
    Form->SynchroBtn->click();
    ASSERT_EQ(MessagesShown(), shownBefore + 1);
    EXPECT_TRUE(Boxes.Shown.back().Text.startsWith("Идёт мониторинг"));
    EXPECT_EQ(Form->DevDate->date(), QDate(2001, 11, 5));
    EXPECT_EQ(Form->DevTime->time(), QTime(13, 7, 9));
    EXPECT_EQ(Form->Device()->CommonVarList->Locate(0)->Value, clockText);
    StopAndWait();
    for (int i = 0; i < Form->CommTerminalLB->count(); ++i) {
        const QString line = Form->CommTerminalLB->item(i)->text();
        EXPECT_FALSE(line.startsWith("-> DATETIME=") && !line.contains("??")) << line.toStdString();
    }
}

// The legend stands outside the plot area; the wheel zooms the time axis alone.
TEST(TrendPlotView, LegendBesideTheTracesAndTheWheelZoomsTime) {
    TTrendPlot plot;
    plot.resize(400, 300);
    plot.SetTraces({"FLOW", "RATE", "TEMPERATURE", "HUMIDITY", "STATUS", "S001_VALUE"});
    for (int k = 0; k < 50; ++k)
        plot.AddPoint(1'000'000 + k, {double(k), double(k % 7), 1, 2, 3, double(k * k)});
    plot.show();
    plot.Plot()->replot();
    QApplication::processEvents();
    const QRect traces = plot.Plot()->axisRect()->rect();
    const QRect legend = plot.Plot()->legend->outerRect();
    EXPECT_TRUE(plot.Plot()->legend->visible());
    EXPECT_GT(legend.height(), 0);
    EXPECT_FALSE(legend.intersects(traces)) << "the legend covers the traces";

    const QCPRange time = plot.Plot()->xAxis->range();
    const QCPRange values = plot.Plot()->yAxis->range();
    const QPointF at = traces.center();
    QWheelEvent wheel(at, plot.Plot()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot.Plot(), &wheel);
    EXPECT_LT(plot.Plot()->xAxis->range().size(), time.size() * 0.95);
    EXPECT_EQ(plot.Plot()->yAxis->range(), values);
    EXPECT_FALSE(plot.Following());
}

} // namespace
