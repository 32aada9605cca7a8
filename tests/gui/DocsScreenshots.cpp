// Makes the pictures of docs/ that need a longer run than a test: the monitor after some
// minutes on zotsim, with the simulator stopped for a while and started again, its plot in a
// window of its own, and the archive chart of an archive read from zotsim; and the operator's
// guide's own pictures in docs/guide/: a partial archive, a read the unit did not answer, the
// password window. The real main window on the offscreen platform.
// Usage: ZOTSIM=... ZOT_SCREENSHOT_DIR=... docs_screenshots [seconds of monitoring, default 180]

#include "GuiTestSupport.h"
#include "SimLink.h"
#include "SimProcess.h"

#include "gui/access/EnterPasswordWindow.h"
#include "gui/archive/ArchiveChart.h"
#include "gui/archive/DeviceArchiveParamSelectorForm.h"
#include "gui/common/PlotWindow.h"
#include "gui/monitor/MonitorPage.h"
#include "gui/shell/ZOTMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Ticks these names in a list of names: the chart's columns show them, the monitor's list
// keeps each beside its caption.
void Tick(QListWidget* list, const QStringList& names) {
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const bool named =
            names.contains(item->text()) || names.contains(item->data(Qt::UserRole).toString());
        item->setCheckState(named ? Qt::Checked : Qt::Unchecked);
    }
}

void Wait(int seconds) {
    QTest::qWait(seconds * 1000);
}

// The monitor page for the given time; the simulator is away from 55 % to 70 % of it.
void ShootMonitor(TMainForm& form, SimLink& port, std::unique_ptr<SimProcess>& sim, int seconds,
                  const QString& log) {
    const std::vector<std::string> simArgs{"--sensors", "4"};
    form.MainPageControl->setCurrentIndex(mpMonitor);
    TMonitorPage& page = *form.MonitorPage;
    QApplication::processEvents();
    while (page.Listing())
        QTest::qWait(10);
    Tick(page.Variables, {"FLOW", "RATE", "TEMPERATURE", "STATUS", "S001_VALUE", "S002_VALUE"});
    page.Period->setValue(2);
    page.LogFile->setText(log);
    page.StartButton->click();
    Wait(seconds * 55 / 100);
    sim.reset(); // unplugged
    Wait(seconds * 15 / 100);
    sim = std::make_unique<SimProcess>(simArgs);
    port.PointAt(*sim);
    Wait(seconds * 30 / 100);
    SaveScreenshot(&form, "monitor");
    // The same plot in a window of its own, still drawing.
    page.DetachButton->click();
    page.PlotWindow->resize(900, 540);
    Wait(5);
    SaveScreenshot(page.PlotWindow, "monitor-window");
    page.PlotWindow->close();
    std::printf("monitor: %s\n", page.State->text().toStdString().c_str());
    page.StopButton->click();
    while (page.Running())
        QTest::qWait(20);
}

// Reads records 1 to last of these columns from the unit on the archive page; whether the
// selection dialog came.
bool ReadArchive(TMainForm& form, std::vector<const char*> columns, int last) {
    form.MainPageControl->setCurrentIndex(mpArchive);
    QApplication::processEvents();
    TModalAnswer answer([&](QWidget*) {
        TOPVarList mask;
        for (const char* name : columns)
            mask.AddVar(name, "", "");
        ArchiveParamSelector->Selector().ApplyMask(mask);
        ArchiveParamSelector->StepEdit->setValue(1);
        ArchiveParamSelector->LowRangeEdit->setValue(1);
        ArchiveParamSelector->HighRangeEdit->setValue(last);
        ArchiveParamSelector->OkBtn->click();
    });
    form.ToolButton8->trigger();
    return answer.Answered();
}

// An archive of 300 records read from the unit, drawn as a chart.
void ShootArchiveChart(TMainForm& form) {
    const bool read = ReadArchive(form, {"DATETIME", "flow", "S001_VALUE", "S002_VALUE"}, 300);
    form.ArchiveChartButton->setChecked(true);
    Tick(form.FArchiveChart->Columns, {"FLOW", "S001_VALUE", "S002_VALUE"});
    SaveScreenshot(&form, "archive-chart");
    std::printf("archive chart: %s\n", read ? "drawn" : "no archive read");
}

// A unit that stops answering part-way through 40 records: the partial archive on the page. The
// warning it gives is expected and taken off the list of messages.
void ShootPartialArchive(TMainForm& form, TScriptedBoxes& boxes) {
    form.ArchiveTableButton->setChecked(true);
    ReadArchive(form, {"DATETIME", "flow", "S001_VALUE"}, 40);
    SaveScreenshot(&form, "guide/partial-archive");
    for (const auto& shown : boxes.Shown)
        std::printf("partial archive: %s\n", shown.Text.toStdString().c_str());
    boxes.Shown.clear();
}

// "Общее" read from a unit that does not answer: the status line says so.
void ShootReadFailure(TMainForm& form) {
    form.MainPageControl->setCurrentIndex(mpSetup);
    form.Page1PageControl->setCurrentIndex(spCommon);
    QApplication::processEvents();
    form.ToolButton8->trigger();
    QApplication::processEvents();
    SaveScreenshot(&form, "guide/read-failed");
}

void ShootPasswordWindow() {
    TEnterPasswordForm window;
    window.SetPassword("Наладка");
    window.show();
    QApplication::processEvents();
    SaveScreenshot(&window, "guide/password");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 180;
    QApplication application(argc, argv);
    QTemporaryDir scratch; // the user's settings and the monitor's log
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path());
    TScriptedBoxes boxes;
    TProgramDir dir;
    SimLink port;
    auto sim = std::make_unique<SimProcess>(
        std::vector<std::string>{"--sensors", "4", "--records", "300"});
    port.PointAt(*sim);
    dir.WriteSettings(port.Path());
    TMainForm form;
    form.ApplyPrivilege("1-1;1-2;1-3;1-4;1-5;2;3;4");
    form.show();
    QApplication::processEvents();
    ShootArchiveChart(form);
    sim = std::make_unique<SimProcess>(std::vector<std::string>{
        "--sensors", "4", "--records", "300", "--fault", "no-reply", "--after", "22"});
    port.PointAt(*sim);
    ShootPartialArchive(form, boxes);
    ShootReadFailure(form);
    ShootPasswordWindow();
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--sensors", "4"});
    port.PointAt(*sim);
    ShootMonitor(form, port, sim, seconds, scratch.filePath("monitor.csv"));
    for (const auto& shown : boxes.Shown)
        std::printf("message: %s\n", shown.Text.toStdString().c_str());
    return boxes.Shown.empty() ? 0 : 1;
}
