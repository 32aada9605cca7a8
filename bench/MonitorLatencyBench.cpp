// Responsiveness of the main window while "Мониторинг" polls 10 variables every second on
// zotsim --baud 9600: a 10 ms timer on the GUI thread notes how late each of its events runs.
// Usage: bench_monitor_latency [seconds, default 60]. Prints the samples taken, the gaps, and
// the median, 99th percentile and maximum lateness (target: maximum at most 50 ms), beside the
// same figures for a quarter of that time before the monitor starts: what the machine itself
// adds.

#include "SimProcess.h"
#include "monitor/MonitorPage.h"
#include "serial/RS232Channel.h"
#include "shell/MessageBoxes.h"
#include "shell/ZOTMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int ProbeMs = 10;

// Message boxes answered at once (the port warning at start-up, before the simulator's port
// is set).
class TQuietBoxes : public IMessageBoxes {
public:
    TMsgAnswer Show(QWidget*, TMsgKind, const QString&, TMsgButtons buttons) override {
        return buttons == TMsgButtons::YesNo ? TMsgAnswer::Yes
               : buttons == TMsgButtons::Ok  ? TMsgAnswer::Ok
                                             : TMsgAnswer::Yes;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
    QApplication application(argc, argv);
    TQuietBoxes boxes;
    SetMessageBoxes(&boxes);
    SimProcess sim({"--baud", "9600", "--sensors", "4", "--quiet"});

    TMainForm form;
    form.ApplyPrivilege("1-1;1-2;1-3;1-4;1-5;2;3;4");
    form.Channel()->Dialog->PortNumber = sim.PortName();
    form.Channel()->Open();
    form.show();
    form.MainPageControl->setCurrentIndex(mpMonitor);
    QApplication::processEvents();
    TMonitorPage& page = *form.MonitorPage;
    if (page.Variables->count() != 10) {
        std::fprintf(stderr, "%d variables listed, 10 expected\n", page.Variables->count());
        return 1;
    }
    for (int i = 0; i < page.Variables->count(); ++i)
        page.Variables->item(i)->setCheckState(Qt::Checked);
    page.Period->setValue(1);

    std::vector<double> idle, late;
    bool polling = false;
    QElapsedTimer clock;
    clock.start();
    qint64 expected = ProbeMs;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        (polling ? late : idle).push_back(static_cast<double>(std::max<qint64>(0, now - expected)));
        expected = now + ProbeMs;
    });
    probe.start(ProbeMs);
    QTimer::singleShot(seconds * 250, [&] {
        page.StartButton->click();
        polling = true;
        QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    });
    application.exec();

    std::printf("monitor: 10 variables every 1 s on zotsim --baud 9600 for %d s\n", seconds);
    std::printf("  %s\n", page.State->text().toStdString().c_str());
    std::printf("  terminal lines: %d\n", form.CommTerminalLB->count());
    auto print = [](const char* what, std::vector<double>& values) {
        std::ranges::sort(values);
        std::printf("  %s: GUI timer lateness over %zu events: median %.0f ms, p99 %.0f ms, max "
                    "%.0f ms\n",
                    what, values.size(), values[values.size() / 2],
                    values[values.size() * 99 / 100], values.back());
    };
    print("before the monitor", idle);
    print("while it polls (target: max <= 50 ms)", late);
    page.StopButton->click();
    SetMessageBoxes(nullptr);
    return 0;
}
