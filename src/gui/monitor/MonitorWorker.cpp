#include "monitor/MonitorWorker.h"

#include "monitor/MonitorRun.h"

#include <QThread>

namespace {

// The driver's exchange lines handed to the receiver's thread.
class TQueuedLines : public ILineList {
public:
    TQueuedLines(QObject* receiver, std::function<void(bool, const std::string&)> line,
                 bool terminal)
        : receiver_(receiver), line_(std::move(line)), terminal_(terminal) {}
    // The receiver's own list keeps the line limit.
    int32_t LineCount() const override { return 0; }
    void DeleteFirstLine() override {}
    void AppendLine(const std::string& line) override {
        QMetaObject::invokeMethod(
            receiver_, [call = line_, terminal = terminal_, line] { call(terminal, line); },
            Qt::QueuedConnection);
    }

private:
    QObject* receiver_;
    std::function<void(bool, const std::string&)> line_;
    bool terminal_;
};

} // namespace

TMonitorWorker::TMonitorWorker(QObject* receiver, TReceiver calls)
    : receiver_(receiver), calls_(std::move(calls)) {}

TMonitorWorker::~TMonitorWorker() {
    Join();
}

bool TMonitorWorker::Running() const {
    return thread_ != nullptr;
}

void TMonitorWorker::Stop() {
    stop_ = true;
}

void TMonitorWorker::Join() {
    if (!thread_) return;
    stop_ = true;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void TMonitorWorker::Start(TMonitorJob job) {
    Join();
    stop_ = false;
    auto shared = std::make_shared<TMonitorJob>(std::move(job));
    thread_ = QThread::create([this, shared] {
        TMonitorJob& job = *shared;
        std::string why;
        {
            TLineLease lease = std::move(job.Lease);
            lease.MoveToThisThread();
            TQueuedLines terminal(receiver_, calls_.Line, true),
                dump(receiver_, calls_.Line, false);
            TFlagCancel stop(stop_);
            TOpenProtocolDriver driver(job.Channel, job.PacketMode);
            driver.SetTerminalList(&terminal);
            driver.SetDumpList(&dump);
            driver.SetCancelButton(&stop);
            TMonitorSampler sampler(driver, job.Unit, job.Names);
            RunMonitor(sampler, std::chrono::seconds(job.PeriodSeconds), 0, stop,
                       [&](const TMonitorSample& sample) {
                           if (job.Log && !job.Log->Append(sample)) {
                               why = job.Log->Why();
                               stop_ = true; // a log that cannot be kept ends the run
                           }
                           QMetaObject::invokeMethod(
                               receiver_, [call = calls_.Sample, sample] { call(sample); },
                               Qt::QueuedConnection);
                       });
        } // the line is free before the page hears of the end
        QMetaObject::invokeMethod(
            receiver_, [call = calls_.Finished, why] { call(why); }, Qt::QueuedConnection);
    });
    thread_->start();
}
