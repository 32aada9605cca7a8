// Responsiveness of the main window while "Мониторинг" polls 10 variables every second on
// zotsim --baud 9600: a 10 ms timer on the GUI thread notes how late each of its events runs.
// Usage: bench_monitor_latency [seconds, default 60]. Prints the samples taken, the gaps, and
// the median, 99th percentile and maximum lateness (target: maximum at most 50 ms), beside the
// same figures for as long before the monitor starts. Two more figures tell the
// program's share from the machine's: the longest single event the GUI thread handled while
// the monitor polled (wall and thread CPU time), and the lateness of a bare thread that only
// sleeps 10 ms at a time over the same minute, which is what a shared machine adds to anyone.

#include "SimProcess.h"
#include "gui/monitor/MonitorPage.h"
#include "serial/RS232Channel.h"
#include "gui/common/MessageBoxes.h"
#include "gui/shell/ZOTMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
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

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void Print(const char* what, std::vector<double>& values) {
    std::ranges::sort(values);
    std::printf("  %s, %zu events: median %.1f ms, p99 %.1f ms, max %.1f ms\n", what, values.size(),
                values[values.size() / 2], values[values.size() * 99 / 100], values.back());
}

// Times every event the GUI thread handles at the top level (events sent from inside one are
// part of it) while Measuring is set.
class TTimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!Measuring || depth_ > 0) {
            ++depth_;
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const char* className = receiver->metaObject()->className(); // the event may delete it
        const int type = static_cast<int>(event->type());
        ++depth_;
        QElapsedTimer wall;
        wall.start();
        const bool handled = QApplication::notify(receiver, event);
        const double ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        --depth_;
        Durations.push_back(ms);
        if (ms > LongestMs) {
            LongestMs = ms;
            LongestWhat = std::string(className) + ", event type " + std::to_string(type);
        }
        return handled;
    }

    bool Measuring = false;
    std::vector<double> Durations;
    double LongestMs = 0;
    std::string LongestWhat;

private:
    int depth_ = 0;
};

// A thread that only sleeps 10 ms at a time, noting how late it wakes while Running is set.
class TBareSleeper {
public:
    TBareSleeper()
        : thread_([this] {
              using namespace std::chrono;
              auto due = steady_clock::now() + milliseconds(ProbeMs);
              while (!done_) {
                  std::this_thread::sleep_until(due);
                  const auto now = steady_clock::now();
                  if (Running) Late.push_back(duration<double, std::milli>(now - due).count());
                  due = now + milliseconds(ProbeMs);
              }
          }) {}
    ~TBareSleeper() { Finish(); }
    void Finish() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }

    std::atomic<bool> Running = false;
    std::vector<double> Late;

private:
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
    TTimedApplication application(argc, argv);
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
    TBareSleeper sleeper;
    double cpuAtStart = 0;
    QTimer::singleShot(seconds * 1000, [&] {
        page.StartButton->click();
        polling = true;
        application.Measuring = true;
        sleeper.Running = true;
        cpuAtStart = ThreadCpuMs();
        QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    });
    application.exec();
    application.Measuring = false;
    const double guiCpuMs = ThreadCpuMs() - cpuAtStart;
    sleeper.Finish();

    std::printf("monitor: 10 variables every 1 s on zotsim --baud 9600 for %d s\n", seconds);
    std::printf("  %s\n", page.State->text().toStdString().c_str());
    std::printf("  terminal lines: %d\n", form.CommTerminalLB->count());
    Print("GUI timer lateness before the monitor", idle);
    Print("GUI timer lateness while it polls (target: max <= 50 ms)", late);
    Print("time the GUI thread took for each event while it polls", application.Durations);
    std::printf("  the longest: %s; GUI thread CPU time while it polls: %.0f ms a second\n",
                application.LongestWhat.c_str(), guiCpuMs / seconds);
    Print("lateness of a bare thread sleeping 10 ms at a time, same time", sleeper.Late);
    page.StopButton->click();
    SetMessageBoxes(nullptr);
    return 0;
}
