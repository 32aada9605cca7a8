// Configuration files from the main window on "Настройки установки": the save reads every
// group fresh and saves only a complete read; the load compares the unit with the file in the
// comparison window, whose "Записать отмеченные" writes the ticked rows only. On zotsim.
#include "../archive/ArchiveTestSupport.h"
#include "MainFormFixture.h"

#include "gui/config/ConfigCompareWindow.h"
#include "device/ConfigFile.h"
#include "device/Configuration.h"
#include "text/Cp1251.h"
#include "gui/common/ZOTWaitWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

const std::vector<std::string> Quick = {"--sensors", "2", "--delay-ms", "0"};

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class ConfigWindowTest : public MainFormOnUnit {
protected:
    std::string PathOf(const char* name) const { return Files.filePath(name).toStdString(); }

    // "Сохранить конфигурацию в файле" with this name typed into the file dialog; false when no
    // dialog came.
    bool SaveAs(const std::string& path, QStringList* filters = nullptr) {
        TModalAnswer answer([&](QWidget* dialog) {
            if (filters) *filters = FilterCaptions(dialog);
            TypeFileName(dialog, QString::fromStdString(path));
        });
        Form->ToolButton2->trigger();
        return answer.Answered();
    }

    // "Прочитать конфигурацию из файла" with the file; inWindow runs in the comparison window
    // when it comes. False when no such window came.
    bool Load(const std::string& path, const std::function<void(TConfigCompareWindow&)>& inWindow) {
        std::unique_ptr<TModalAnswer> second;
        bool compared = false;
        TModalAnswer first([&](QWidget* dialog) {
            second = std::make_unique<TModalAnswer>([&](QWidget* window) {
                auto* compare = qobject_cast<TConfigCompareWindow*>(window);
                if (!compare) return;
                compared = true;
                inWindow(*compare);
                if (compare->isVisible()) compare->CloseButton->click();
            });
            TypeFileName(dialog, QString::fromStdString(path));
        });
        Form->ToolButton1->trigger();
        return compared;
    }

    // The row of a variable in the window; -1 when none.
    static int RowOf(TConfigCompareWindow& window, const QString& name) {
        for (int row = 0; row < window.Rows->rowCount(); ++row)
            if (window.Rows->item(row, TConfigCompareWindow::colName)->text() == name) return row;
        return -1;
    }

    QTemporaryDir Files;
};

// The save reads every group and writes what the core's writer makes of that read: the file
// loads back to the same bytes, under the name typed with the default extension added.
TEST_F(ConfigWindowTest, SaveWritesTheUnitsConfiguration) {
    StartOn(
        {"--sensors", "2", "--delay-ms", "0", "--set", "NETADDRESS=9", "--set", "SERIALN=M-555"});
    QStringList filters;
    ASSERT_TRUE(SaveAs(PathOf("unit"), &filters));
    EXPECT_EQ(filters, QStringList{"Конфигурация ЗОТ-1C (*.zcf)"});
    EXPECT_EQ(MessagesShown(), 0);
    const std::string saved = ReadBytes(PathOf("unit.zcf"));
    TConfiguration loaded;
    TConfigLoadError error;
    ASSERT_TRUE(ParseConfigText(saved, loaded, error)) << error.Message();
    EXPECT_EQ(ConfigFileText(loaded), saved);
    EXPECT_EQ(loaded.Head.SerialNumber, "M-555");
    EXPECT_EQ(loaded.Head.UnitNumber, "1");
    EXPECT_EQ(loaded.Head.Version, "0.7");
    ASSERT_NE(loaded.Find("NETADDRESS"), nullptr);
    EXPECT_EQ(loaded.Find("NETADDRESS")->Value, "9");
    size_t all = 0;
    for (const TConfigGroup& group : ConfigGroups())
        all += group.Names.size();
    EXPECT_EQ(loaded.Values.size(), all);

    // The menu entry does the same.
    TModalAnswer answer([&](QWidget* dialog) { TypeFileName(dialog, Files.filePath("menu.zcf")); });
    Form->SaveConfigItem->trigger();
    EXPECT_TRUE(answer.Answered());
    TConfiguration again;
    ASSERT_TRUE(LoadConfigFile(PathOf("menu.zcf"), again, error)) << error.Message();
    EXPECT_EQ(again.Values.size(), all);
}

// A read that misses a group, or that the operator cancels in the progress window, saves
// nothing and asks for no file name; the group is named.
TEST_F(ConfigWindowTest, FailedReadSavesNothing) {
    const std::pair<const char*, QString> cases[] = {
        {"S002_KOEFFICIENT", "группы «Датчики - Настройка»"},
        {"NETBAUDRATE", "группы «Настройки»"},
        {"SERIALN", "группы «серийный номер»"},
        {nullptr, "Чтение конфигурации отменено."},
    };
    for (const auto& [name, group] : cases) {
        SCOPED_TRACE(name ? name : "cancelled");
        StartOn(
            name ? std::vector<std::string>{"--sensors", "2", "--delay-ms", "0", "--no-value", name}
                 : Quick);
        // "Отменить" part-way, the progress bar moving over the read.
        int barAtCancel = -1;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!name && barAtCancel < 0 && WaitWindow->CancelBtn->isVisible() &&
                WaitWindow->WaitProgressBar->value() >= 20) {
                barAtCancel = WaitWindow->WaitProgressBar->value();
                WaitWindow->CancelBtn->click();
            }
        });
        watch.start();
        EXPECT_FALSE(SaveAs(PathOf("failed.zcf")));
        watch.stop();
        if (!name) EXPECT_GE(barAtCancel, 20);
        ASSERT_EQ(MessagesShown(), 1);
        EXPECT_TRUE(Boxes.Shown[0].Text.contains(group)) << Boxes.Shown[0].Text.toStdString();
        EXPECT_TRUE(Boxes.Shown[0].Text.endsWith("Файл не сохранён."));
        EXPECT_FALSE(QFile::exists(Files.filePath("failed.zcf")));
        Boxes.Shown.clear();
        Form.reset();
        Sim.reset();
    }
}

// The window ticks each difference, and "Записать отмеченные" writes the ticked rows only,
// each confirmed: a row unticked is not written, one the unit refuses shows what it kept. A
// file of another unit is said so in the head.
TEST_F(ConfigWindowTest, ComparisonWritesOnlyTheTickedRows) {
    StartOn({"--sensors", "2", "--delay-ms", "0", "--refuse", "S002_CHANNEL"});
    ASSERT_TRUE(SaveAs(PathOf("unit.zcf")));
    std::string text = ReadBytes(PathOf("unit.zcf"));
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"NETADDRESS=1\r\n", "NETADDRESS=12\r\n"},
                                                          {"DURATIONTIME=", "DURATIONTIME=7"},
                                                          {"S002_CHANNEL=", "S002_CHANNEL=4"},
                                                          {"SERIALN=", "SERIALN=X-"}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    WriteBytes(PathOf("other.zcf"), text);
    Select(spNet);
    ASSERT_EQ(Form->NetAddressEdit->text(), "1");

    const size_t logged = Sim->Log().size();
    ASSERT_TRUE(Load(PathOf("other.zcf"), [&](TConfigCompareWindow& window) {
        EXPECT_TRUE(window.Head->text().contains("файл сохранён с другого прибора"));
        EXPECT_TRUE(window.Head->text().contains("Различий: 3"));
        int ticked = 0;
        for (int row = 0; row < window.Rows->rowCount(); ++row)
            ticked += window.Ticked(row);
        EXPECT_EQ(ticked, 3);
        const int address = RowOf(window, "NETADDRESS");
        const int period = RowOf(window, "DURATIONTIME");
        const int channel = RowOf(window, "S002_CHANNEL");
        const int same = RowOf(window, "S001_CHANNEL");
        ASSERT_GE(address, 0);
        ASSERT_GE(period, 0);
        ASSERT_GE(channel, 0);
        ASSERT_GE(same, 0);
        EXPECT_TRUE(window.Ticked(address));
        EXPECT_FALSE(window.Ticked(same));
        EXPECT_EQ(window.Rows->item(address, TConfigCompareWindow::colCaption)->text(),
                  "MODBUS : Сетевой адрес");
        EXPECT_EQ(window.Rows->item(address, TConfigCompareWindow::colUnit)->text(), "1");
        EXPECT_EQ(window.Rows->item(address, TConfigCompareWindow::colFile)->text(), "12");
        window.HideSame->setChecked(true);
        EXPECT_TRUE(window.Rows->isRowHidden(same));
        EXPECT_FALSE(window.Rows->isRowHidden(address));
        window.HideSame->setChecked(false);
        EXPECT_FALSE(window.Rows->isRowHidden(same));

        window.SetTicked(period, false);
        window.WriteButton->click();
        EXPECT_EQ(window.Rows->item(address, TConfigCompareWindow::colResult)->text(),
                  "подтверждено");
        EXPECT_EQ(window.Rows->item(address, TConfigCompareWindow::colUnit)->text(), "12");
        EXPECT_EQ(window.Rows->item(period, TConfigCompareWindow::colResult)->text(), "");
        EXPECT_TRUE(window.Rows->item(channel, TConfigCompareWindow::colResult)
                        ->text()
                        .startsWith("не принято, в приборе «"));
        EXPECT_FALSE(
            window.Rows->item(channel, TConfigCompareWindow::colUnit)->text().startsWith("4"));
        EXPECT_TRUE(window.Summary->text().startsWith("Прибор подтвердил 1 из 2 значений."))
            << window.Summary->text().toStdString();
        EXPECT_FALSE(window.WriteButton->isEnabled());
        EXPECT_EQ(window.CloseButton->text(), "Закрыть");
        window.HideSame->setChecked(true);
        SaveScreenshot(&window, "config-compare");
    }));
    const std::vector<std::string> written = WrittenItems(Sim->Log().substr(logged));
    // The sub-page on screen was written to: it is read again and shows the unit's new value.
    EXPECT_EQ(Form->NetAddressEdit->text(), "12");
    EXPECT_TRUE(Form->DispatchButton->isEnabled());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], "NETADDRESS=12");
    EXPECT_EQ(written[1].rfind("S002_CHANNEL=4", 0), 0u) << written[1]; // "4" before the old value
    EXPECT_EQ(MessagesShown(), 0);
}

// Cancel writes nothing; a malformed file opens no window and writes nothing, with the line
// named.
TEST_F(ConfigWindowTest, CancelOrMalformedFileWritesNothing) {
    StartOn(Quick);
    ASSERT_TRUE(SaveAs(PathOf("unit.zcf")));
    std::string good = ReadBytes(PathOf("unit.zcf"));
    good.replace(good.find("NETADDRESS=1\r\n"), 14, "NETADDRESS=12\r\n");
    WriteBytes(PathOf("good.zcf"), good);
    size_t logged = Sim->Log().size();
    ASSERT_TRUE(Load(PathOf("good.zcf"), [](TConfigCompareWindow& window) {
        EXPECT_EQ(window.CloseButton->text(), "Отмена");
        window.CloseButton->click();
    }));
    EXPECT_TRUE(WrittenItems(Sim->Log().substr(logged)).empty());

    struct TCase {
        const char* what;
        std::string bytes;
        QString says;
    };
    const TCase cases[] = {
        {"not a configuration", "hello\r\n", "это не файл конфигурации"},
        {"unknown name", good + "[net]\r\n", "строка"},
        {"malformed line", std::string(good).insert(good.find("[net]") + 7, "NETADDRESS\r\n"),
         "строка 8: строка не раздел"},
        {"a separator in a value",
         std::string(good).replace(good.find("NETADDRESS=12"), 13, "NETADDRESS=1;2"),
         "строка 8: значение NETADDRESS нельзя отправить"},
        {"a duplicate", std::string(good).insert(good.find("[net]") + 7, "ETHERNET=1\r\n"),
         "повторяется"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(PathOf("bad.zcf"), c.bytes);
        Boxes.Shown.clear();
        logged = Sim->Log().size();
        EXPECT_FALSE(Load(PathOf("bad.zcf"), [](TConfigCompareWindow&) {}));
        ASSERT_EQ(MessagesShown(), 1);
        EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(
            "Файл конфигурации не загружен, в прибор ничего не записано."));
        EXPECT_TRUE(Boxes.Shown[0].Text.contains(c.says)) << Boxes.Shown[0].Text.toStdString();
        EXPECT_EQ(Sim->Log().size(), logged); // not even read
    }
}

// At an access level that hides the sensor sub-pages only the network settings are compared
// (and so written); the head says what was left out.
TEST_F(ConfigWindowTest, ComparisonKeepsToTheVisibleGroups) {
    StartOn(Quick);
    ASSERT_TRUE(SaveAs(PathOf("unit.zcf")));
    Form->ApplyPrivilege("1-1;1-5");
    const size_t logged = Sim->Log().size();
    ASSERT_TRUE(Load(PathOf("unit.zcf"), [](TConfigCompareWindow& window) {
        EXPECT_EQ(window.Rows->rowCount(), 4);
        EXPECT_TRUE(window.Head->text().contains("Не сравниваются (страницы скрыты на этом уровне "
                                                 "доступа): Датчики, Датчики - Настройка."));
        EXPECT_TRUE(window.Head->text().contains("Прибор совпадает с файлом."));
        EXPECT_FALSE(window.WriteButton->isEnabled());
    }));
    EXPECT_EQ(Sim->Log().find("S001_", logged), std::string::npos);
}

} // namespace
