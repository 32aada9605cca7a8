#pragma once
// The page "Мониторинг": the variables to watch, the poll period, start and stop, the trend
// plot with the latest values, and the CSV log.

#include "gui/monitor/MonitorWorker.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class TOpenProtocolDriver;
class TMqttPublishRow;
class TPlotWindow;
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

    // Polling (not reading the list).
    bool Running() const { return worker_.Running() && !listing_; }
    // The reads the list is made from are under way.
    bool Listing() const { return listing_; }
    // Waits for those reads and makes the list from them now (a command wants the line).
    void FinishListing();
    // Lists the variables of the unit on the line (its sensors from NUMOFSENSORS). Unless
    // always, a list made for the unit that answers (the same SERIALN), or made when no unit
    // answers, is kept; a list whose sensor count was not read is made again. The reads run on
    // the worker's thread: the window stays free and the page says they are under way.
    void ListVariables(bool always);
    // The log file as the operator named it, with ".csv" when the name has no extension.
    static QString LogFileName(const QString& typed);
    void Start();
    void Stop();

    QListWidget* Variables;     // a row a variable: name, caption, latest value
    QPushButton* RefreshButton; // "Обновить список"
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
    QPushButton* DetachButton; // "В отдельном окне"
    TTrendPlot* Plot;
    TPlotWindow* PlotWindow;
    TMqttPublishRow* Mqtt; // "Публикация MQTT"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnSample(const TMonitorSample& sample);
    void OnFinished(const std::string& why);
    void OnListed(const TUnitListing& listing);
    void ShowLatest(const TMonitorSample& sample);
    // The row of a variable: its name and caption, and the value when there is one.
    void ShowItem(QListWidgetItem* item, const QString& value);
    void SetRunning(bool running);
    void ShowStopped(const QString& how);
    std::vector<std::string> Checked() const;

    TMonitorLine line_;
    TMonitorWorker worker_;
    std::vector<std::string> watched_;
    bool listing_ = false; // the worker reads the list's serial number and sensor count
    QString stateBefore_;  // the state line before those reads
    bool listed_ = false;  // the sensor count was read
    std::string serial_;   // SERIALN of the unit the list was made for
    QString listNote_;     // why the list lacks the sensors; empty when it has them
    int samples_ = 0;
    int gaps_ = 0;
    std::shared_ptr<TMqttLink> mqtt_; // the run's broker, or null
};
