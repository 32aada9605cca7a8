/*
 * Runs the monitor's polling and the reads for its variable list on a QThread of its own, both
 * through Launch. Launch moves the lease into the thread and builds a private TOpenProtocolDriver
 * on the channel, with queued terminal and dump lists and a cancel tied to stop_. The work
 * function runs with that driver and returns a call, which is posted to the receiver's thread only
 * after the driver and lease are destroyed. Launch joins any earlier thread first, so only one
 * runs at a time, and the destructor joins as well.
 */
#include "gui/monitor/MonitorWorker.h"

#include "monitor/MonitorRun.h"
#include "publish/SamplePublisher.h"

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
    // Nothing is trimmed here, since LineCount reports zero lines.
    void DeleteFirstLine() override {}
    // The text is captured by value and posted with the terminal flag, so the driver's thread
    // never touches the receiver's own list.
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

// Returns at once without a thread, so Join after Join or after Stop does nothing extra. Otherwise
// it sets stop_ before waiting, so the poll ends between exchanges instead of running on.
void TMonitorWorker::Join() {
    if (!thread_) return;
    stop_ = true;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void TMonitorWorker::Launch(TLineLease lease, TRS232Channel* channel, uint8_t packetMode,
                            std::function<std::function<void()>(TOpenProtocolDriver&)> work) {
    Join();
    stop_ = false;
    // The lease goes into a shared pointer so the lambda can carry it by copy; the thread then
    // moves it back out.
    auto held = std::make_shared<TLineLease>(std::move(lease));
    thread_ = QThread::create([this, held, channel, packetMode, work = std::move(work)] {
        std::function<void()> done;
        {
            // The lease, lists and driver live in this inner scope, so they are gone at the
            // closing brace before done is posted. The receiver therefore hears of the end only
            // once the line is free.
            TLineLease lease = std::move(*held);
            lease.MoveToThisThread();
            TQueuedLines terminal(receiver_, calls_.Line, true),
                dump(receiver_, calls_.Line, false);
            // Tied to stop_, so Stop or Join cancels the driver's exchanges.
            TFlagCancel stop(stop_);
            TOpenProtocolDriver driver(channel, packetMode);
            driver.SetTerminalList(&terminal);
            driver.SetDumpList(&dump);
            driver.SetCancelButton(&stop);
            done = work(driver);
        } // the line is free before the receiver hears of the end
        QMetaObject::invokeMethod(receiver_, std::move(done), Qt::QueuedConnection);
    });
    thread_->start();
}

void TMonitorWorker::Start(TMonitorJob job) {
    TLineLease lease = std::move(job.Lease);
    TRS232Channel* channel = job.Channel;
    const uint8_t packetMode = job.PacketMode;
    // The lease, channel and packet mode are taken out first because Launch takes them separately.
    // The rest of the job is shared with the thread's lambda.
    auto shared = std::make_shared<TMonitorJob>(std::move(job));
    Launch(std::move(lease), channel, packetMode, [this, shared](TOpenProtocolDriver& driver) {
        TMonitorJob& job = *shared;
        TFlagCancel stop(stop_);
        TMonitorSampler sampler(driver, job.Unit, job.Names);
        std::optional<TSamplePublisher> publisher;
        if (job.Mqtt) {
            publisher.emplace(*job.Mqtt, job.MqttPrefix, job.Names, driver, job.Unit);
            publisher->Begin();
        }
        std::string why;
        RunMonitor(sampler, std::chrono::seconds(job.PeriodSeconds), 0, stop,
                   [&](const TMonitorSample& sample) {
                       // A failed append records the log's reason and sets stop_, which ends
                       // RunMonitor. This sample is still published and shown.
                       if (job.Log && !job.Log->Append(sample)) {
                           why = job.Log->Why();
                           stop_ = true; // a log that cannot be kept ends the run
                       }
                       if (publisher) publisher->Publish(sample);
                       QMetaObject::invokeMethod(
                           receiver_, [call = calls_.Sample, sample] { call(sample); },
                           Qt::QueuedConnection);
                   });
        // The queue gets a moment to empty while the broker is there; without it the rest
        // is dropped at once rather than holding up the stop.
        if (job.Mqtt) job.Mqtt->Finish(job.Mqtt->State().Connected ? 2000 : 0);
        // why stays empty unless the log failed, so an empty string tells the receiver it was a
        // normal stop.
        return std::function<void()>([call = calls_.Finished, why] { call(why); });
    });
}

void TMonitorWorker::List(TLineLease lease, TRS232Channel* channel, uint8_t unit,
                          uint8_t packetMode,
                          std::function<bool(const std::optional<std::string>&)> keep,
                          std::function<void(const TUnitListing&)> listed) {
    Launch(std::move(lease), channel, packetMode,
           [unit, keep = std::move(keep), listed = std::move(listed)](TOpenProtocolDriver& driver) {
               const TUnitListing listing = ReadUnitListing(driver, unit, keep);
               return std::function<void()>([listed, listing] { listed(listing); });
           });
}
