#pragma once
// The page "Мониторинг": the variables to watch, the poll period, start and stop, the trend
// plot with the latest values, and the CSV log.

#include "monitor/MonitorWorker.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TOpenProtocolDriver;
class TTrendPlot;

// What the page takes from the main window: the channel, the window's driver (for the sensor
// count and for the exchange lists, which it keeps), the unit number and the packing.
struct TMonitorLine {
    TRS232Channel* Channel = nullptr;
    TOpenProtocolDriver* Driver = nullptr;
    std::function<uint8_t()> Unit;
};

class TMonitorPage : public QWidget {
    Q_OBJECT
public:
    TMonitorPage(TMonitorLine line, QWidget* parent = nullptr);
    ~TMonitorPage() override;

    bool Running() const { return worker_.Running(); }
    // Reads NUMOFSENSORS once and lists the variables; again after a read that failed.
    void ListVariables();
    void Start();
    void Stop();

    QListWidget* Variables;
    QSpinBox* Period;
    QComboBox* Window;
    QCheckBox* Normalised;
    QPushButton* StartButton;
    QPushButton* StopButton;
    QPushButton* AutoscaleButton;
    QLineEdit* LogFile;
    QPushButton* LogBrowse;
    QComboBox* LogCodePage;
    QLabel* State;
    TTrendPlot* Plot;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnSample(const TMonitorSample& sample);
    void OnFinished(const std::string& why);
    void ShowLatest(const TMonitorSample& sample);
    void SetRunning(bool running);
    std::vector<std::string> Checked() const;

    TMonitorLine line_;
    TMonitorWorker worker_;
    std::vector<std::string> watched_;
    bool listed_ = false;
    int samples_ = 0;
    int gaps_ = 0;
};
