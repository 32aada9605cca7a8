// What "Записать в прибор" and "Синхронизация" tell the operator: every value judged by the
// unit's answer. The page is read from one zotsim and written to another behind the same port
// name, so that the writing unit can refuse a value, answer "@@" or stop answering part-way.
#include "GuiTestSupport.h"
#include "SimLink.h"
#include "SimProcess.h"

#include "device/ZOTzot.h"
#include "serial/RS232Channel.h"
#include "gui/shell/SensorGrid.h"
#include "gui/shell/ZOTMain.h"
#include "gui/shell/ZOTMainSensors.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> Quick = {"--sensors", "2", "--delay-ms", "0"};

std::vector<std::string> With(std::vector<std::string> more) {
    std::vector<std::string> args = Quick;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool Sent(const std::string& log, const std::string& prefix) {
    for (const std::string& item : WrittenItems(log))
        if (item.rfind(prefix, 0) == 0) return true;
    return false;
}

class WriteOutcomeTest : public ::testing::Test {
protected:
    // The window on a unit started with these arguments, every page allowed.
    void StartOn(const std::vector<std::string>& simArgs) {
        ReadSim = std::make_unique<SimProcess>(simArgs);
        Link.PointAt(*ReadSim);
        Dir.WriteSettings(Link.Path());
        Form = std::make_unique<TMainForm>();
        Form->ApplyPrivilege("1-1;1-2;1-3;1-4;1-5;2;3;4");
        Form->show();
        QApplication::processEvents();
        ASSERT_TRUE(Boxes.Shown.empty());
    }
    // From now on the port leads to a unit started with these arguments.
    void SwitchTo(const std::vector<std::string>& simArgs) {
        WriteSim = std::make_unique<SimProcess>(simArgs);
        Link.PointAt(*WriteSim);
        Form->Channel()->Close();
        ASSERT_TRUE(Form->Channel()->Open());
    }
    void Select(int subPage) { Form->Page1PageControl->setCurrentIndex(subPage); }
    SimProcess& Unit() { return WriteSim ? *WriteSim : *ReadSim; }

    TProgramDir Dir;
    TScriptedBoxes Boxes;
    SimLink Link;
    std::unique_ptr<SimProcess> ReadSim;
    std::unique_ptr<SimProcess> WriteSim;
    std::unique_ptr<TMainForm> Form;
};

// A cell of a sensor grid: (column, sensor).
QString GridText(TSensorGrid* grid, int col, int sensor) {
    return grid->Cell(col, sensor);
}
void Type(TSensorGrid* grid, int col, int sensor, const QString& text) {
    grid->item(sensor - 1, col)->setText(text);
}

// One write from a page: what is typed, what the writing unit does, and what the window then
// says and shows.
struct TWriteCase {
    const char* what;
    int subPage;
    std::vector<std::string> writeSim; // the writing unit's arguments beyond the usual ones
    std::function<void(TMainForm&)> edit;
    const char* note;                // the status bar's note; "" when a box is shown instead
    std::vector<QString> boxLines;   // each is in the box
    std::vector<std::string> marked; // the variables marked on the page
    std::function<QString(TMainForm&)> shown; // what the edited field shows after the write
    QString expectShown;
    bool editsLeft; // the page still counts as edited
    bool writable;  // "Записать в прибор" stays enabled (values all known)
};

QString PollPeriod(TMainForm& form) {
    return form.DTEdit->text();
}
QString Channel1(TMainForm& form) {
    return GridText(form.SensorPages->SensorGrid, 3, 1);
}
QString Coef2(TMainForm& form) {
    return GridText(form.SensorPages->SensorGridEx, 1, 2);
}

TEST_F(WriteOutcomeTest, EachWriteIsJudgedByTheUnitsAnswer) {
    const auto typePeriod = [](const char* text) {
        return [text](TMainForm& form) { form.DTEdit->setText(text); };
    };
    const TWriteCase cases[] = {
        {"confirmed",
         spNet,
         {},
         typePeriod("30"),
         "Записано в прибор: 4 значения",
         {},
         {},
         PollPeriod,
         "30",
         false,
         true},
        {"a number in another form",
         spNet,
         {"--refuse", "DURATIONTIME=30.000"},
         typePeriod("30"),
         "Записано в прибор: 4 значения",
         {},
         {},
         PollPeriod,
         "30.000",
         false,
         true},
        {"refused",
         spNet,
         {"--refuse", "DURATIONTIME=60"},
         typePeriod("abc"),
         "",
         {"Прибор подтвердил 3 из 4 значений.",
          "«Период опроса (сек)» (DURATIONTIME): записано «abc», в приборе «60»"},
         {"DURATIONTIME"},
         PollPeriod,
         "60",
         true,
         true},
        {"no answer part-way",
         spNet,
         {"--fault", "no-reply", "--after", "2"},
         typePeriod("30"),
         "",
         {"Прибор подтвердил 2 из 4 значений.", "Прибор перестал отвечать на ETHERNET.",
          "«Поддержка Ethernet» (ETHERNET): записано «0», нет ответа",
          "не отправлены (запись прервана): 1 значение, начиная с «Период опроса (сек)» "
          "(DURATIONTIME)"},
         {"ETHERNET", "DURATIONTIME"},
         PollPeriod,
         "",
         true,
         false},
        {"@@",
         spNet,
         {"--no-value", "DURATIONTIME"},
         typePeriod("30"),
         "",
         {"«Период опроса (сек)» (DURATIONTIME): записано «30», нет ответа"},
         {"DURATIONTIME"},
         PollPeriod,
         "",
         true,
         false},
        {"a sensor's channel refused",
         spSensors,
         {"--refuse", "S001_CHANNEL=3"},
         [](TMainForm& form) { Type(form.SensorPages->SensorGrid, 3, 1, "9"); },
         "",
         {"«Датчик 1: Канал» (S001_CHANNEL): записано «9», в приборе «3»"},
         {"S001_CHANNEL"},
         Channel1,
         "3",
         true,
         true},
        {"a coefficient in another form",
         spSensorCoefs,
         {"--refuse", "S002_KOEFFICIENT=2.500"},
         [](TMainForm& form) { Type(form.SensorPages->SensorGridEx, 1, 2, "2.5"); },
         "Записано в прибор: 32 значения",
         {},
         {},
         Coef2,
         "2.500",
         false,
         true},
        {"a coefficient refused",
         spSensorCoefs,
         {"--refuse", "S002_KOEFFICIENT"},
         [](TMainForm& form) { Type(form.SensorPages->SensorGridEx, 1, 2, "7"); },
         "",
         {"«Датчик 2: Параметр» (S002_KOEFFICIENT): записано «7», в приборе"},
         {"S002_KOEFFICIENT"},
         Coef2,
         "",
         true,
         true},
    };
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartOn(Quick);
        Select(c.subPage);
        ASSERT_TRUE(Form->DispatchButton->isEnabled());
        c.edit(*Form);
        ASSERT_TRUE(Form->EditsNotWritten(c.subPage));
        const QString before = c.shown(*Form);
        SwitchTo(With(c.writeSim));
        Form->DispatchButton->trigger();

        EXPECT_EQ(Form->WriteStatePanel->text(), QString(c.note));
        if (c.boxLines.empty()) {
            EXPECT_TRUE(Boxes.Shown.empty());
        } else {
            ASSERT_EQ(Boxes.Shown.size(), 1u);
            EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Warning);
            for (const QString& line : c.boxLines)
                EXPECT_TRUE(Boxes.Shown[0].Text.contains(line))
                    << Boxes.Shown[0].Text.toStdString();
        }
        if (std::string(c.what) == "refused") {
            SaveScreenshot(Form.get(), "write-refused");
            SaveMessageScreenshot(Form.get(), TMsgKind::Warning, Boxes.Shown[0].Text, &Boxes,
                                  "write-refused-box");
        }
        for (const std::string& name : c.marked) {
            if (c.subPage == spNet) {
                QWidget* field = Form->MarkedField(c.subPage, name);
                ASSERT_NE(field, nullptr) << name;
                EXPECT_FALSE(field->toolTip().isEmpty());
            }
        }
        if (c.subPage == spNet) {
            for (const char* name : {"NETADDRESS", "NETBAUDRATE", "ETHERNET", "DURATIONTIME"}) {
                const bool expected =
                    std::find(c.marked.begin(), c.marked.end(), name) != c.marked.end();
                EXPECT_EQ(Form->MarkedField(spNet, name) != nullptr, expected) << name;
            }
        } else {
            TSensorGrid* grid = c.subPage == spSensors ? Form->SensorPages->SensorGrid
                                                       : Form->SensorPages->SensorGridEx;
            const int col = c.subPage == spSensors ? 3 : 1;
            const int sensor = c.subPage == spSensors ? 1 : 2;
            EXPECT_EQ(grid->CellMarked(col, sensor), !c.marked.empty());
            EXPECT_FALSE(grid->CellMarked(col, 3 - sensor));
        }
        // The page shows the unit's answer, not what was only sent.
        if (QString(c.expectShown).isEmpty() && c.writable)
            EXPECT_NE(c.shown(*Form), before); // the unit's own value, whatever it is
        else
            EXPECT_EQ(c.shown(*Form), c.expectShown);
        EXPECT_EQ(Form->EditsNotWritten(c.subPage), c.editsLeft);
        EXPECT_EQ(Form->DispatchButton->isEnabled(), c.writable);

        // The next read takes the marks away.
        Boxes.Shown.clear();
        Form->ToolButton8->trigger();
        if (c.subPage == spNet) {
            for (const std::string& name : c.marked)
                EXPECT_EQ(Form->MarkedField(spNet, name), nullptr);
        }
        EXPECT_EQ(Form->WriteStatePanel->text(), QString());
        Form.reset();
        WriteSim.reset();
        ReadSim.reset();
        Boxes.Shown.clear();
    }
}

// "Общее" sends the clock only when the operator changed the date or time since the read, and
// then exactly what the pickers show.
TEST_F(WriteOutcomeTest, CommonWriteSendsTheClockOnlyWhenEdited) {
    StartOn(With({"--set", "DATETIME=01/02/2020 10.11.12"}));
    Form->ToolButton8->trigger();
    size_t logged = Unit().Log().size();
    Form->DispatchButton->trigger();
    std::string sent = Unit().Log().substr(logged);
    EXPECT_FALSE(Sent(sent, "DATETIME=")) << sent;
    EXPECT_TRUE(Sent(sent, "DURATIONTIME=")) << sent;
    EXPECT_EQ(Form->WriteStatePanel->text(), "Записано в прибор: 1 значение");

    Form->DevDate->setDate(QDate(2021, 3, 4));
    logged = Unit().Log().size();
    Form->DispatchButton->trigger();
    sent = Unit().Log().substr(logged);
    EXPECT_TRUE(Sent(sent, "DATETIME=04/03/2021 10.11.12")) << sent;
    EXPECT_FALSE(Form->EditsNotWritten(spCommon));

    // Written once, the clock is not sent again unless edited again.
    logged = Unit().Log().size();
    Form->DispatchButton->trigger();
    EXPECT_FALSE(Sent(Unit().Log().substr(logged), "DATETIME="));
    EXPECT_TRUE(Boxes.Shown.empty());
}

// A synchronisation the unit does not answer leaves the pickers at the unit's clock as read,
// and says so; one it answers shows the clock the unit answered.
TEST_F(WriteOutcomeTest, FailedSyncKeepsTheUnitsClock) {
    StartOn(With({"--set", "DATETIME=01/02/2020 10.11.12"}));
    Form->ToolButton8->trigger();
    ASSERT_EQ(Form->DevDate->date(), QDate(2020, 2, 1));
    SwitchTo(With({"--fault", "no-reply"}));
    Form->SynchroBtn->click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(Boxes.Shown[0].Text.contains("«Дата и Время» (DATETIME)"))
        << Boxes.Shown[0].Text.toStdString();
    EXPECT_TRUE(Boxes.Shown[0].Text.contains("нет ответа")) << Boxes.Shown[0].Text.toStdString();
    EXPECT_EQ(Form->DevDate->date(), QDate(2020, 2, 1));
    EXPECT_EQ(Form->DevTime->time(), QTime(10, 11, 12));
    EXPECT_NE(Form->MarkedField(spCommon, "DATETIME"), nullptr);
    EXPECT_EQ(Form->Device()->CommonVarList->Locate(0)->Value, "01/02/2020 10.11.12");

    Boxes.Shown.clear();
    SwitchTo(Quick);
    Form->SynchroBtn->click();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(Form->DevDate->date(), QDate::currentDate());
    EXPECT_EQ(Form->WriteStatePanel->text(), "Записано в прибор: 1 значение");
}

// A typed value that cannot be sent is refused at once with the field named, and the field
// goes back to the value the model holds.
TEST_F(WriteOutcomeTest, UnsendableTypedValueIsRefused) {
    struct TCase {
        QString typed;
        const char* why;
    };
    const TCase cases[] = {
        {"1;2", "символы «;» и «:» разделяют запросы"},
        {"1:2", "символы «;» и «:» разделяют запросы"},
        {"??", "«??» прибор понимает как запрос чтения"},
        {"5Ω", "нет в кодировке прибора"},
        {"5\t", "управляющий символ"},
    };
    StartOn(Quick);
    Select(spNet);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Boxes.Shown.clear();
        Form->NetAddressEdit->setText(c.typed);
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(
            "Значение поля «MODBUS : Сетевой адрес» нельзя отправить в прибор"))
            << Boxes.Shown[0].Text.toStdString();
        EXPECT_TRUE(Boxes.Shown[0].Text.contains(c.why)) << Boxes.Shown[0].Text.toStdString();
        EXPECT_EQ(Form->NetAddressEdit->text(), "1");
        EXPECT_EQ(Form->Device()->NetSettingsVarList->Locate(0)->Value, "1");
        EXPECT_FALSE(Form->EditsNotWritten(spNet));
    }
    // In a grid cell the same.
    Select(spSensors);
    Boxes.Shown.clear();
    const QString channel = GridText(Form->SensorPages->SensorGrid, 3, 2);
    Type(Form->SensorPages->SensorGrid, 3, 2, "4;");
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(Boxes.Shown[0].Text.contains("«Датчик 2: Канал»"))
        << Boxes.Shown[0].Text.toStdString();
    EXPECT_EQ(GridText(Form->SensorPages->SensorGrid, 3, 2), channel);
    EXPECT_FALSE(Form->EditsNotWritten(spSensors));
}

} // namespace
