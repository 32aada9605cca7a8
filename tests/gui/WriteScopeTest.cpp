// What "Записать в прибор" may write: only the sub-page on screen, allowed by the access level and
// read completely under it; and the question when a sub-page with edits not written is left.
// Checked in what zotsim logs as received.
#include "MainFormFixture.h"

#include "device/ZOTzot.h"
#include "gui/shell/SensorGrid.h"
#include "gui/shell/ZOTMainSensors.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include <sstream>

namespace {

const QString LeaveEdited = "Изменения не записаны в прибор. Перейти без записи?";
const char* const FullLevel = "1-1;1-2;1-3;1-4;1-5;2;3;4";

// The names of the values a log excerpt shows the unit was sent (a read asks "NAME=??").
std::vector<std::string> WrittenNames(const std::string& log) {
    std::vector<std::string> names;
    for (const std::string& item : WrittenItems(log))
        names.push_back(item.substr(0, item.find('=')));
    return names;
}

class WriteScopeTest : public MainFormOnUnit {
protected:
    // The caption of the sub-page whose whole group, and nothing else, the names are; "" for no
    // names; the names themselves for anything else.
    std::string GroupOf(const std::vector<std::string>& names) const {
        if (names.empty()) return "";
        const TZOT& unit = *Form->Device();
        const std::pair<const TOPVarList*, const char*> groups[] = {
            {unit.CommonVarList.get(), "Общее"},
            {unit.SensorSetupVarList.get(), "Датчики"},
            {unit.SensorCoefVarList.get(), "Датчики - Настройка"},
            {unit.NetSettingsVarList.get(), "Настройки"},
        };
        for (const auto& [list, caption] : groups) {
            // "Общее" goes without the clock, which was not edited.
            std::vector<std::string> all;
            for (const TOPVarListItem& item : list->Items())
                if (list != unit.CommonVarList.get() || item.Name != "DATETIME")
                    all.push_back(item.Name);
            if (all == names) return caption;
        }
        std::string text;
        for (const std::string& name : names)
            text += name + ";";
        return text;
    }

    // Types a text into an edit as the operator would.
    static void Retype(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// Each page at each access level. Before the level is chosen, "Настройки" and then "Общее" were
// read completely and 77 typed as the MODBUS address and not written. With the level chosen, the
// page is shown; "read" reads the sub-page on screen under the new level first (for a main page
// other than "Настройки установки", the sub-page current there before moving to it).
TEST_F(WriteScopeTest, WriteButtonWritesOnlyTheReadSubPageOnScreen) {
    struct TCase {
        const char* level;
        int mainPage;
        int subPage; // on "Настройки установки"
        bool read;
        bool enabled;
        const char* sent; // the group written, "" for nothing
    };
    const TCase cases[] = {
        {FullLevel, mpSetup, spCommon, false, false, ""}, // a new level forgets every read
        {FullLevel, mpSetup, spCommon, true, true, "Общее"},
        {FullLevel, mpSetup, spSensors, true, true, "Датчики"},
        {FullLevel, mpSetup, spSensorCoefs, true, true, "Датчики - Настройка"},
        {FullLevel, mpSetup, spSensorData, true, false, ""}, // measurements are never written
        {FullLevel, mpSetup, spNet, true, true, "Настройки"},
        {FullLevel, mpArchive, spCommon, true, false, ""},
        {FullLevel, mpTerminal, spCommon, true, false, ""},
        {FullLevel, mpDump, spCommon, true, false, ""},
        {FullLevel, mpMonitor, spCommon, true, false, ""},
        {"2;3;4", mpArchive, spCommon, false, false, ""},
        {"2;3;4", mpTerminal, spCommon, false, false, ""},
        {"2;3;4", mpDump, spCommon, false, false, ""},
        {"1-5", mpSetup, spNet, false, false, ""},
        {"1-5", mpSetup, spNet, true, true, "Настройки"},
        {"1-1;2", mpSetup, spCommon, true, true, "Общее"},
        {"1-1;2", mpArchive, spCommon, true, false, ""},
    };
    for (const TCase& c : cases) {
        std::ostringstream name;
        name << c.level << " page " << c.mainPage << "/" << c.subPage << (c.read ? " read" : "");
        SCOPED_TRACE(name.str());
        StartOn({"--sensors", "2", "--delay-ms", "0"});
        Select(spNet);
        Retype(Form->NetAddressEdit, "77");
        Select(spCommon); // leaves the edit unwritten, as the operator agrees
        ASSERT_EQ(MessagesShown(), 1);
        Boxes.Shown.clear();
        ASSERT_EQ(Form->Page1PageControl->currentIndex(), spCommon);
        ASSERT_EQ(Form->Device()->NetSettingsVarList->Locate(0)->Value, "77");

        Form->ApplyPrivilege(c.level);
        if (c.mainPage == mpSetup) {
            if (Form->Page1PageControl->currentIndex() != c.subPage) {
                ASSERT_TRUE(c.read) << "choosing a sub-page reads it";
                Select(c.subPage);
            } else if (c.read) {
                ReadAgain();
            }
        } else {
            if (c.read) ReadAgain();
            Form->MainPageControl->setCurrentIndex(c.mainPage);
        }
        ASSERT_EQ(Form->MainPageControl->currentIndex(), c.mainPage);
        EXPECT_EQ(Form->DispatchButton->isEnabled(), c.enabled);

        const size_t logged = Sim->Log().size();
        // A disabled button is not pressed; its handler is run anyway, as any other way to it.
        if (c.enabled)
            Form->DispatchButton->trigger();
        else
            Form->DispatchButtonClick();
        const std::string sent = Sim->Log().substr(logged);
        EXPECT_EQ(GroupOf(WrittenNames(sent)), c.sent) << sent;
        EXPECT_EQ(sent.find("NETADDRESS=77;"), std::string::npos);
        EXPECT_EQ(MessagesShown(), 0);
        Form.reset();
        Sim.reset();
    }
}

// Leaving a sub-page with edits not written asks first: No stays with the edits and reads
// nothing, Yes moves on (reading the next page); edits written, or no edit at all, ask nothing.
TEST_F(WriteScopeTest, LeavingEditsNotWrittenAsks) {
    struct TCase {
        const char* what;
        int subPage;
        std::function<void(TMainForm&)> edit;
        bool asks;
    };
    const auto typeAddress = [](TMainForm& form) { Retype(form.NetAddressEdit, "42"); };
    const TCase cases[] = {
        {"an address typed", spNet, typeAddress, true},
        {"an address typed and written", spNet,
         [&](TMainForm& form) {
             typeAddress(form);
             form.DispatchButton->trigger();
         },
         false},
        {"the cursor moved in the grid", spSensors,
         [](TMainForm& form) {
             TSensorGrid* grid = form.SensorPages->SensorGrid;
             grid->setFocus();
             QTest::keyClick(grid, Qt::Key_Down);
             QTest::keyClick(grid, Qt::Key_Right);
         },
         false},
        {"a grid cell typed", spSensors,
         [](TMainForm& form) {
             TSensorGrid* grid = form.SensorPages->SensorGrid;
             grid->setCurrentCell(0, 2);
             QTest::keyClick(grid, Qt::Key_Right); // sensor 1, "Канал"
             QTest::keyClicks(grid, "5");          // the first key opens the editor
             auto* editor = grid->findChild<QLineEdit*>();
             ASSERT_NE(editor, nullptr);
             QTest::keyClick(editor, Qt::Key_Return);
         },
         true},
        {"the date changed", spCommon,
         [](TMainForm& form) { form.DevDate->setDate(form.DevDate->date().addDays(1)); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartOn({"--sensors", "2", "--delay-ms", "0", "--set", "NETADDRESS=9"});
        if (c.subPage == spCommon)
            ReadAgain();
        else
            Select(c.subPage);
        const int other = c.subPage == spCommon ? spNet : spCommon;
        c.edit(*Form);
        EXPECT_EQ(Form->EditsNotWritten(c.subPage), c.asks);
        const QString address = Form->NetAddressEdit->text();

        Boxes.Answers = {TMsgAnswer::No};
        const size_t logged = Sim->Log().size();
        Select(other);
        if (c.asks) {
            ASSERT_EQ(MessagesShown(), 1);
            EXPECT_EQ(Boxes.Shown[0].Text, LeaveEdited);
            EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Confirmation);
            EXPECT_EQ(Boxes.Shown[0].Buttons, TMsgButtons::YesNo);
            EXPECT_EQ(Form->Page1PageControl->currentIndex(), c.subPage);
            EXPECT_EQ(Sim->Log().size(), logged); // nothing read, the edits stay
            EXPECT_EQ(Form->NetAddressEdit->text(), address);
            EXPECT_TRUE(Form->EditsNotWritten(c.subPage));
            EXPECT_TRUE(Form->DispatchButton->isEnabled());

            Boxes.Answers = {TMsgAnswer::Yes};
            Select(other);
            EXPECT_EQ(MessagesShown(), 2);
        } else {
            EXPECT_EQ(MessagesShown(), 0);
        }
        EXPECT_EQ(Form->Page1PageControl->currentIndex(), other);
        EXPECT_GT(Sim->Log().size(), logged); // the page moved to is read
        Boxes.Answers.clear();
        Form.reset();
        Sim.reset();
        Boxes.Shown.clear();
    }
}

} // namespace
