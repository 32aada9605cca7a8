#pragma once
// The monitor's polling, and the reads its list of variables is made from, on a thread of its
// own: its own protocol driver on the program's channel under a lease of the line (released
// when the thread's work ends, before the receiver hears of the end), a sample every period, the
// log written and flushed there. What it has to show (the samples, the exchange lines, its end) is
// handed to the receiver's thread by queued calls; the worker never touches a widget.

#include "monitor/MonitorCsvLog.h"
#include "monitor/MonitorSampler.h"
#include "monitor/MonitorUnit.h"
#include "publish/MqttLink.h"
#include "serial/LineOwner.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QThread;
class TRS232Channel;

struct TMonitorJob {
    TRS232Channel* Channel = nullptr;
    TLineLease Lease; // the line for the whole run, handed to the worker's thread
    uint8_t Unit = 1;
    uint8_t PacketMode = 1;
    std::vector<std::string> Names;
    int PeriodSeconds = 5;
    std::unique_ptr<TMonitorCsvLog> Log; // open, or null without a log
    std::shared_ptr<TMqttLink> Mqtt;     // the broker the samples go to, or null
    std::string MqttPrefix;
};

class TMonitorWorker : public QObject {
    Q_OBJECT
public:
    // Calls are made on receiver's thread: a sample, a terminal (true) or dump line, the end
    // (with why when a log write failed).
    struct TReceiver {
        std::function<void(const TMonitorSample&)> Sample;
        std::function<void(bool terminal, const std::string& line)> Line;
        std::function<void(const std::string& why)> Finished;
    };

    TMonitorWorker(QObject* receiver, TReceiver calls);
    ~TMonitorWorker() override;

    void Start(TMonitorJob job);
    // The unit's serial number and sensor count (see ReadUnitListing), under lease; listed is
    // called on the receiver's thread with what came.
    void List(TLineLease lease, TRS232Channel* channel, uint8_t unit, uint8_t packetMode,
              std::function<bool(const std::optional<std::string>&)> keep,
              std::function<void(const TUnitListing&)> listed);
    // Asks the polling to end: between two exchanges, the sample in flight dropped.
    void Stop();
    bool Running() const;
    // Stops and waits for the thread.
    void Join();

private:
    // Runs work on the thread with a driver of its own on channel, the lease moved to the
    // thread; the call work returns is made on the receiver's thread once the lease is back.
    void Launch(TLineLease lease, TRS232Channel* channel, uint8_t packetMode,
                std::function<std::function<void()>(TOpenProtocolDriver&)> work);

    QObject* receiver_;
    TReceiver calls_;
    std::atomic<bool> stop_{false};
    QThread* thread_ = nullptr;
};
