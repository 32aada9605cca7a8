// The unit number window and the search of the line, on the real main window against zotsim
// simulating several units on one line.
#include "MainFormFixture.h"

#include "device/ZOTzot.h"
#include "gui/monitor/MonitorPage.h"
#include "gui/shell/DeviceNumberWindow.h"
#include "gui/shell/UnitSearchWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <regex>

namespace {

const char* const kNumberKey = "DeviceNumber";

QSettings UserFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "zot1c", "zot1c");
}

QString CaptionFor(int number) {
    return "ЗОТ-1C 0.7 - № " + QString::number(number);
}

class DeviceNumberTest : public MainFormTest {
protected:
    // Units 2, 5 and 9 on the line (with 1 unless told); numbers nobody has wait the shortest
    // read time-out there is.
    void StartOn(const std::string& units = "1,2,5,9") {
        Sim = std::make_unique<SimProcess>(
            std::vector<std::string>{"--units", units, "--delay-ms", "0"});
        Dir.WriteSettings(Sim->PortName(), "115200 baud", "25 millisecond");
        Start();
        ASSERT_EQ(MessagesShown(), 0) << Boxes.Shown[0].Text.toStdString();
    }
    // Every test starts on a user file without a number, and leaves none behind.
    void SetUp() override { UserFile().remove(kNumberKey); }
    void TearDown() override {
        Form.reset();
        UserFile().remove(kNumberKey);
    }

    // Opens the number window with the tool button (or the menu entry) and runs answer in it.
    bool InNumberWindow(const std::function<void(TDeviceNumberWindow&)>& answer,
                        bool menu = false) {
        TModalAnswer modal([&](QWidget* window) {
            auto* numberWindow = qobject_cast<TDeviceNumberWindow*>(window);
            ASSERT_NE(numberWindow, nullptr);
            answer(*numberWindow);
        });
        (menu ? Form->DeviceNumberItem : Form->ToolButton4)->trigger();
        return modal.Answered();
    }

    // Runs inSearch in the search window opened from the number window.
    bool InSearchWindow(const std::function<void(TUnitSearchWindow&)>& inSearch) {
        bool searched = false;
        const bool answered = InNumberWindow([&](TDeviceNumberWindow& numberWindow) {
            TModalAnswer modal([&](QWidget* window) {
                auto* search = qobject_cast<TUnitSearchWindow*>(window);
                ASSERT_NE(search, nullptr);
                searched = true;
                inSearch(*search);
                if (search->isVisible()) search->CancelButton->click();
            });
            numberWindow.SearchButton->click();
            if (numberWindow.isVisible()) numberWindow.CancelButton->click();
        });
        return answered && searched;
    }

    static void Search(TUnitSearchWindow& window, int first, int last) {
        window.From->setValue(first);
        window.To->setValue(last);
        window.StartButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Searching(); }, 20000));
    }

    static std::vector<QString> Rows(const QListWidget* list) {
        std::vector<QString> rows;
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text());
        return rows;
    }

    std::unique_ptr<SimProcess> Sim;
};

// A new number is applied and shown in the caption; the values read from the previous number
// leave the pages and may not be written until a read from the new one. Cancel changes nothing.
TEST_F(DeviceNumberTest, NumberIsAppliedAndWritesWaitForAReadFromIt) {
    StartOn();
    EXPECT_EQ(Form->windowTitle(), CaptionFor(1));
    ReadAgain();
    EXPECT_EQ(Form->CommonPage->NumPanel->text(), "100001");
    EXPECT_TRUE(Form->DispatchButton->isEnabled());

    ASSERT_TRUE(InNumberWindow([](TDeviceNumberWindow& window) {
        EXPECT_EQ(window.NumberBox->value(), 1); // the current number is shown
        window.NumberBox->setValue(5);
        window.OkButton->click();
    }));
    EXPECT_EQ(Form->windowTitle(), CaptionFor(5));
    EXPECT_EQ(Form->Device()->DeviceNumber(), 5);
    EXPECT_EQ(Form->CommonPage->NumPanel->text(), "");
    EXPECT_EQ(Form->GroupRead(spCommon), TGroupRead::None);
    EXPECT_FALSE(Form->DispatchButton->isEnabled());
    Form->DispatchButton->trigger(); // nothing goes out for a group not read from unit 5
    EXPECT_EQ(Sim->Log().find("unit 5 <-"), std::string::npos) << Sim->Log();

    ReadAgain();
    EXPECT_EQ(Form->CommonPage->NumPanel->text(), "100005");
    EXPECT_TRUE(Form->DispatchButton->isEnabled());
    EXPECT_NE(Sim->Log().find("unit 5 <- SERIALN=??;"), std::string::npos);

    ASSERT_TRUE(InNumberWindow(
        [](TDeviceNumberWindow& window) {
            EXPECT_EQ(window.NumberBox->value(), 5);
            window.NumberBox->setValue(9);
            window.CancelButton->click();
        },
        true));
    EXPECT_EQ(Form->windowTitle(), CaptionFor(5));
    EXPECT_EQ(Form->CommonPage->NumPanel->text(), "100005");
    EXPECT_TRUE(Form->DispatchButton->isEnabled());
}

// The number chosen is the user's: the next start talks to it. A kept value that is no unit
// number starts on 1.
TEST_F(DeviceNumberTest, NumberSurvivesARestartAndBadKeptValuesAreIgnored) {
    StartOn();
    ASSERT_TRUE(InNumberWindow([](TDeviceNumberWindow& window) {
        window.NumberBox->setValue(9);
        window.OkButton->click();
    }));
    Form.reset();
    Start();
    EXPECT_EQ(Form->windowTitle(), CaptionFor(9));
    EXPECT_EQ(Form->Device()->DeviceNumber(), 9);
    ReadAgain();
    EXPECT_EQ(Form->CommonPage->NumPanel->text(), "100009");

    const std::pair<const char*, int> kept[] = {{"0", 1},  {"256", 1}, {"-5", 1},    {"abc", 1},
                                                {"5x", 1}, {"", 1},    {"255", 255}, {"2", 2}};
    for (const auto& [text, number] : kept) {
        SCOPED_TRACE(text);
        Form.reset();
        UserFile().setValue(kNumberKey, text);
        Start();
        EXPECT_EQ(Form->windowTitle(), CaptionFor(number));
        EXPECT_EQ(Form->Device()->DeviceNumber(), number);
    }
}

// The search lists exactly the units on the line, in number order, and the one chosen with OK
// becomes the window's number.
TEST_F(DeviceNumberTest, SearchFindsTheUnitsAndTheOneChosenIsApplied) {
    StartOn("9,2,5");
    ASSERT_TRUE(InSearchWindow([&](TUnitSearchWindow& window) {
        EXPECT_EQ(window.From->value(), 1);
        EXPECT_EQ(window.To->value(), 32);
        EXPECT_FALSE(window.OkButton->isEnabled());
        Search(window, 1, 10);
        EXPECT_EQ(Rows(window.Found), (std::vector<QString>{"№ 2 — серийный номер 100002",
                                                            "№ 5 — серийный номер 100005",
                                                            "№ 9 — серийный номер 100009"}));
        EXPECT_EQ(window.Asking->text(), "Поиск закончен, найдено приборов: 3");
        EXPECT_EQ(window.Progress->value(), window.Progress->maximum());
        window.Found->setCurrentRow(1);
        SaveScreenshot(&window, "unit-search");
        ASSERT_TRUE(window.OkButton->isEnabled());
        window.OkButton->click();
    }));
    EXPECT_EQ(Form->windowTitle(), CaptionFor(5));
    EXPECT_EQ(Form->Device()->DeviceNumber(), 5);
}

// "Остановить" ends the search before the next request: the numbers after it are never asked,
// and the list is named partial. Closing the windows keeps the number.
TEST_F(DeviceNumberTest, StopEndsTheSearchBetweenRequests) {
    StartOn("2,5");
    int asked = 0;
    ASSERT_TRUE(InSearchWindow([&](TUnitSearchWindow& window) {
        window.To->setValue(32);
        window.StartButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Progress->value() >= 3; }, 20000));
        window.StopButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Searching(); }, 20000));
        asked = window.Progress->value();
        EXPECT_LT(asked, 32);
        EXPECT_TRUE(window.Asking->text().startsWith("Поиск остановлен; список неполон"))
            << window.Asking->text().toStdString();
        EXPECT_EQ(Rows(window.Found).front(), "№ 2 — серийный номер 100002");
    }));
    // Units 2 and 5 log the requests they take, the simulator the frames for other numbers.
    const std::string log = Sim->Log();
    for (int number = asked + 1; number <= 32; ++number) {
        const std::regex request("unit " + std::to_string(number) + "( <-| ignored)");
        EXPECT_FALSE(std::regex_search(log, request)) << number << "\n" << log;
    }
    EXPECT_EQ(Form->windowTitle(), CaptionFor(1));
}

// The monitor polls the unit of the number chosen; while it polls, the line is its own and the
// number window is refused with the reason.
TEST_F(DeviceNumberTest, TheMonitorPollsTheChosenUnit) {
    StartOn();
    ASSERT_TRUE(InNumberWindow([](TDeviceNumberWindow& window) {
        window.NumberBox->setValue(9);
        window.OkButton->click();
    }));
    TMonitorPage& page = *Form->MonitorPage;
    Form->MainPageControl->setCurrentIndex(mpMonitor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Listing(); }, 20000));
    QListWidgetItem* flow = nullptr;
    for (int i = 0; i < page.Variables->count(); ++i)
        if (page.Variables->item(i)->text().startsWith("FLOW")) flow = page.Variables->item(i);
    ASSERT_NE(flow, nullptr);
    flow->setCheckState(Qt::Checked);
    page.StartButton->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Sim->Log().find("unit 9 <- FLOW=??;") != std::string::npos; }, 20000))
        << Sim->Log();

    TModalAnswer none([](QWidget* window) { window->close(); });
    Form->ToolButton4->trigger();
    EXPECT_FALSE(none.Answered());
    ASSERT_EQ(MessagesShown(), 1);
    EXPECT_TRUE(Boxes.Shown[0].Text.startsWith("Идёт мониторинг")) << Boxes.Shown[0].Text.toStdString();
    page.StopButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Running(); }, 20000));
    const std::string log = Sim->Log();
    EXPECT_EQ(log.find("unit 1 <- FLOW"), std::string::npos) << log;
}

} // namespace
