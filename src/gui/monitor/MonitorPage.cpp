/*
 * Drives the monitoring page: a list of the unit's variables to tick, a trend plot, an optional
 * CSV log, a publishing row, and start and stop controls over a background worker that polls the
 * unit. Listing and polling each take a lease on the shared line under the name "monitor" and hand
 * it to the worker. The worker answers through callbacks for each sample, each terminal or dump
 * line, the end of a run and the end of a listing. The page joins the worker at each of these ends
 * before it touches its own state again.
 */
#include "gui/monitor/MonitorPage.h"
#include "gui/common/OperatorMessages.h"
#include "gui/monitor/MqttPublishRow.h"

#include "device/ZOTzot.h"
#include "monitor/MonitorUnit.h"
#include "gui/common/PlotWindow.h"
#include "gui/common/TrendPlot.h"
#include "text/ValueNumber.h"
#include "text/Cp1251.h"
#include "protocol/OpenProtocolDriver.h"
#include "serial/RS232Channel.h"
#include "gui/common/MessageBoxes.h"
#include "gui/common/ZOTMainText.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>

#include <cmath>
#include <limits>

namespace {

// The polling period runs from 1 s to 3600 s, starting at 5 s.
constexpr int MaxPeriodSeconds = 3600;
constexpr int DefaultPeriodSeconds = 5;

struct TWindowChoice {
    const char* Text;
    // Passed to TTrendPlot::SetWindow as the plot's time span.
    int Seconds; // 0: all samples
};
const TWindowChoice WindowChoices[] = {
    {"10 мин", 600}, {"1 ч", 3600}, {"6 ч", 21600}, {"24 ч", 86400}, {"Всё", 0}};

// The value as the page shows it: STATUS decoded as on "Общее", a gap as a dash.
QString ValueText(const std::string& name, const std::optional<std::string>& value) {
    // An absent value is a gap in the sample and shows as an em dash.
    if (!value) return "—";
    const std::string text = Cp1251ToUtf8(*value);
    // STATUS is decoded from the raw value, as DecodeStatusWord takes it.
    if (name == "STATUS") return QString::fromStdString(DecodeStatusWord(*value).Text);
    return QString::fromStdString(text);
}

// Why the log was not opened, in Russian where the reason is the log's own.
QString LogRefusalText(const TMonitorCsvLog& log) {
    // Three refusals have their own messages; any other shows the log's Why() in the local 8-bit
    // encoding.
    switch (log.Refusal()) {
    case TLogRefusal::NotAFile:
        return Msg::LogNotAFile;
    case TLogRefusal::ReadOnly:
        return Msg::LogReadOnly;
    case TLogRefusal::OtherColumns:
        return QString(Msg::LogOtherColumns)
            .arg(QString::fromLocal8Bit(log.FoundHeader().c_str()));
    default:
        return QString::fromLocal8Bit(log.Why().c_str());
    }
}

// The cut last row the log removed when it was opened.
QString LogTornRowText(const TMonitorCsvLog& log, TLogCodePage codePage) {
    // The torn row is in the log's code page and is converted only when that is 1251.
    const std::string row =
        codePage == TLogCodePage::Cp1251 ? Cp1251ToUtf8(log.TornRow()) : log.TornRow();
    return QString(Msg::LogTornRow)
        .arg(QString::fromStdString(row))
        .arg(log.TornBytes());
}

// Rows no wider than the list, so that a long one is elided rather than run out of sight.
class TListWideRows : public QStyledItemDelegate {
public:
    explicit TListWideRows(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The width is capped at the viewport so the list's elide mode cuts the text; the height
        // is left as it was.
        size.setWidth(std::min(size.width(), list_->viewport()->width()));
        return size;
    }

private:
    QListWidget* list_;
};

// The Russian caption the program gives a variable elsewhere (the labels of "Общее", the
// archive's column captions); empty for a name it has none for.
QString Caption(const std::string& name) {
    // Fixed captions are checked first.
    static const std::pair<const char*, const char*> unitCaptions[] = {
        {"FLOW", "Объемный расход"},
        {"RATE", "Средняя скорость потока (м/с)"},
        {"TEMPERATURE", "Температура (C)"},
        {"HUMIDITY", "Влажность (%)"},
        {"STATUS", "Статус"},
        {"RESOURCE", "Наработка (час)"}};
    for (const auto& [unitName, caption] : unitCaptions)
        if (name == unitName) return caption;
    const std::string tail = "_VALUE";
    // Only names shaped S<number>_VALUE get on; the name must be longer than "S_VALUE", its seven
    // characters.
    if (name.size() <= 1 + tail.size() || name[0] != 'S' || !name.ends_with(tail)) return {};
    bool number = false;
    const int sensor =
        QString::fromStdString(name.substr(1, name.size() - 1 - tail.size())).toInt(&number);
    // The name is rebuilt through SensorVarName, and any spelling that differs from its form is
    // refused. "S3_VALUE" passes if SensorVarName(3, "VALUE") gives that name back.
    if (!number || sensor < 1 || SensorVarName(sensor, "VALUE") != name) return {};
    // The number is padded with zeros to three digits: sensor 3 reads "Датчик N 003 - Значение".
    return QString("Датчик N %1 - Значение").arg(sensor, 3, 10, QChar('0'));
}

// The variable as the list names it: the protocol name, then its caption where it has one.
QString Label(const std::string& name) {
    const QString caption = Caption(name);
    const QString text = QString::fromStdString(name);
    // Example: "FLOW (Объемный расход)"; a name without a caption stays bare.
    return caption.isEmpty() ? text : text + " (" + caption + ")";
}

} // namespace

// The worker's callbacks, in order: each sample, each line for the driver (terminal or dump), and
// the end of a run with its reason.
TMonitorPage::TMonitorPage(TMonitorLine line, QWidget* parent)
    : QWidget(parent), line_(std::move(line)),
      worker_(this, {[this](const TMonitorSample& s) { OnSample(s); },
                     [this](bool terminal, const std::string& text) {
                         if (terminal)
                             line_.Driver->AddTerminalLine(text);
                         else
                             line_.Driver->AddDumpLine(text);
                     },
                     [this](const std::string& why) { OnFinished(why); }}) {
    setObjectName("MonitorPage");
    Variables = new QListWidget;
    Variables->setObjectName("MonitorVariables");
    Variables->setMinimumWidth(120);
    // A narrow list keeps the name and the value of each row, cutting its caption short.
    Variables->setTextElideMode(Qt::ElideMiddle);
    Variables->setResizeMode(QListView::Adjust);
    // The delegate is parented to the list, which therefore owns it.
    Variables->setItemDelegate(new TListWideRows(Variables));
    RefreshButton = new QPushButton("Обновить список");
    RefreshButton->setObjectName("MonitorRefresh");
    RefreshButton->setToolTip(
        "Прочитать из прибора число датчиков и перечислить переменные заново");
    Period = new QSpinBox;
    Period->setObjectName("MonitorPeriod");
    Period->setRange(1, MaxPeriodSeconds);
    Period->setValue(DefaultPeriodSeconds);
    Period->setSuffix(" с");
    Window = new QComboBox;
    Window->setObjectName("MonitorWindow");
    for (const TWindowChoice& choice : WindowChoices)
        Window->addItem(choice.Text, choice.Seconds);
    Normalised = new QCheckBox("Нормировать");
    Normalised->setObjectName("MonitorNormalised");
    Normalised->setChecked(true);
    AutoscaleButton = new QPushButton("Масштаб");
    AutoscaleButton->setObjectName("MonitorAutoscale");
    StartButton = new QPushButton("Пуск");
    StartButton->setObjectName("MonitorStart");
    StopButton = new QPushButton("Стоп");
    StopButton->setObjectName("MonitorStop");
    // Stop stays off until a run starts.
    StopButton->setEnabled(false);
    LogFile = new QLineEdit;
    LogFile->setObjectName("MonitorLogFile");
    LogFile->setPlaceholderText("без журнала");
    LogBrowse = new QPushButton("…");
    LogBrowse->setFixedWidth(24);
    LogCodePage = new QComboBox;
    LogCodePage->setObjectName("MonitorLogCodePage");
    LogCodePage->addItem("UTF-8");
    LogCodePage->addItem("Windows-1251");
    State = new QLabel("Остановлен");
    State->setObjectName("MonitorState");
    State->setWordWrap(true); // the counts stay in sight in the program's narrow window
    Plot = new TTrendPlot;
    Plot->setObjectName("MonitorPlot");
    PlotWindow = new TPlotWindow(Plot, "MonitorPlot", "Мониторинг — ЗОТ-1C", this);
    DetachButton = new QPushButton("В отдельном окне");
    DetachButton->setObjectName("MonitorDetach");
    Mqtt = new TMqttPublishRow;

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Период:"));
    top->addWidget(Period);
    top->addWidget(new QLabel("Окно:"));
    top->addWidget(Window);
    top->addWidget(Normalised);
    top->addWidget(AutoscaleButton);
    top->addStretch();
    // The list and the plot share the width; the operator may move the border between them.
    auto* listSide = new QWidget;
    auto* listColumn = new QVBoxLayout(listSide);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(3);
    listColumn->addWidget(Variables, 1);
    listColumn->addWidget(RefreshButton);
    auto* middle = new QSplitter;
    middle->setObjectName("MonitorSplitter");
    middle->setChildrenCollapsible(false);
    middle->addWidget(listSide);
    middle->addWidget(Plot);
    middle->setStretchFactor(0, 2);
    middle->setStretchFactor(1, 3);
    // Large initial sizes that the splitter scales down keep the 2:3 split of the stretch factors.
    middle->setSizes({2000, 3000});
    auto* log = new QHBoxLayout;
    log->addWidget(new QLabel("Журнал CSV:"));
    log->addWidget(LogFile, 1);
    log->addWidget(LogBrowse);
    log->addWidget(LogCodePage);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(StartButton);
    bottom->addWidget(StopButton);
    bottom->addWidget(State, 1);
    bottom->addWidget(DetachButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addWidget(middle, 1);
    layout->addLayout(log);
    layout->addWidget(Mqtt);
    layout->addLayout(bottom);

    connect(StartButton, &QPushButton::clicked, this, &TMonitorPage::Start);
    connect(StopButton, &QPushButton::clicked, this, &TMonitorPage::Stop);
    connect(RefreshButton, &QPushButton::clicked, this, [this] { ListVariables(true); });
    connect(AutoscaleButton, &QPushButton::clicked, Plot, &TTrendPlot::Autoscale);
    connect(DetachButton, &QPushButton::clicked, PlotWindow, &TPlotWindow::Open);
    connect(Normalised, &QCheckBox::toggled, Plot, &TTrendPlot::SetNormalised);
    connect(Window, &QComboBox::currentIndexChanged, this,
            [this] { Plot->SetWindow(Window->currentData().toInt()); });
    // The first window choice is applied here, since currentIndexChanged does not fire for the
    // item already current.
    Plot->SetWindow(Window->currentData().toInt());
    connect(LogBrowse, &QPushButton::clicked, this, [this] {
        // An existing file is taken without a question; Open later checks its header and its last
        // row.
        const QString file = QFileDialog::getSaveFileName(
            this, "Журнал мониторинга", LogFile->text(), "Файлы CSV (*.csv);;Все файлы (*)",
            nullptr, QFileDialog::DontConfirmOverwrite);
        // A name without a suffix gets ".csv" at once, so the field shows the name that will be
        // used.
        if (!file.isEmpty()) LogFile->setText(LogFileName(file));
    });
}

TMonitorPage::~TMonitorPage() {
    // The join means no callback of a running worker can reach a page that is being destroyed.
    worker_.Join();
}

// Another unit may be on the line since the page was last shown.
void TMonitorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The list is refreshed on each show, but not while polling, so its ticks and values stay in
    // place.
    if (!Running()) ListVariables(false);
}

void TMonitorPage::ListVariables(bool always) {
    // A busy worker, listing or polling, means no new listing.
    if (worker_.Running()) return;
    TLineLease lease = line_.Channel->Line.Take("monitor");
    if (!lease) return; // a command holds the line; the list stays as it is
    // The refresh button forces a new list. Otherwise an existing list is kept when the unit's
    // serial number matches the one it was built for, or could not be read.
    const bool keepListed = !always && listed_;
    // The predicate captures copies of its inputs and reads nothing of the page later.
    auto keep = [keepListed, known = serial_](const std::optional<std::string>& serial) {
        return keepListed && (!serial || *serial == known);
    };
    listing_ = true;
    // The state text is saved so that a listing which kept the list can put it back.
    stateBefore_ = State->text();
    StartButton->setEnabled(false);
    RefreshButton->setEnabled(false);
    State->setText(Msg::MonitorListing);
    worker_.List(std::move(lease), line_.Channel, line_.Unit(), line_.Driver->PacketMode(),
                 std::move(keep), [this](const TUnitListing& listing) { OnListed(listing); });
}

void TMonitorPage::FinishListing() {
    // Without a listing under way there is nothing to wait for.
    if (!listing_) return;
    // Joining first means the worker has queued everything it will queue before those events are
    // delivered.
    worker_.Join();
    // Their lines and their end, queued by the worker, are taken now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TMonitorPage::OnListed(const TUnitListing& listing) {
    // The listing worker has ended; the page is free to start again.
    worker_.Join();
    listing_ = false;
    StartButton->setEnabled(true);
    RefreshButton->setEnabled(true);
    // SensorsAsked false means the keep predicate chose to keep the list; it stays untouched and
    // the earlier state text returns.
    if (!listing.SensorsAsked) {
        State->setText(stateBefore_);
        return;
    }
    const std::optional<int32_t>& sensors = listing.Sensors;
    // listed_ is true only when the sensor count was read. Otherwise the list is built for 0
    // sensors and carries a note.
    listed_ = sensors.has_value();
    serial_ = listing.Serial.value_or("");
    // Ticks are saved by name before clearing, so re-listing keeps them on every name that is
    // still listed.
    const std::vector<std::string> checked = Checked();
    Variables->clear();
    for (const std::string& name : MonitorVariableNames(sensors.value_or(0))) {
        auto* item = new QListWidgetItem(Label(name), Variables);
        // The protocol name lives in UserRole because the item text changes with each value; every
        // lookup goes through this data.
        item->setData(Qt::UserRole, QString::fromStdString(name));
        item->setToolTip(item->text());
        const bool wasChecked = std::ranges::find(checked, name) != checked.end();
        item->setCheckState(wasChecked ? Qt::Checked : Qt::Unchecked);
    }
    // The note is appended to the stopped state by ShowStopped.
    listNote_ = listed_ ? QString() : Msg::MonitorNotListed;
    ShowStopped(Msg::MonitorStopped);
}

// The state of a page that does not poll: how the last run ended, and what the list lacks.
void TMonitorPage::ShowStopped(const QString& how) {
    // Example: "Остановлен" followed by ". " and the note.
    State->setText(listNote_.isEmpty() ? how : how + ". " + listNote_);
}

QString TMonitorPage::LogFileName(const QString& typed) {
    const QString name = typed.trimmed();
    // "log" becomes "log.csv", "log." becomes "log.csv", and "log.txt" stays as it is. An empty
    // name stays empty and means no log.
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
    return name.endsWith('.') ? name + "csv" : name + ".csv";
}

std::vector<std::string> TMonitorPage::Checked() const {
    std::vector<std::string> names;
    for (int i = 0; i < Variables->count(); ++i)
        if (Variables->item(i)->checkState() == Qt::Checked)
            names.push_back(Variables->item(i)->data(Qt::UserRole).toString().toStdString());
    return names;
}

void TMonitorPage::Start() {
    if (worker_.Running()) return;
    TMonitorJob job;
    job.Names = Checked();
    // With nothing ticked, neither the line nor the log is touched.
    if (job.Names.empty()) {
        ShowMessage(this, TMsgKind::Warning, Msg::MonitorNoneTicked,
                    TMsgButtons::Ok);
        return;
    }
    job.Lease = line_.Channel->Line.Take("monitor");
    if (!job.Lease) {
        ShowMessage(this, TMsgKind::Warning,
                    Msg::MonitorLineBusy,
                    TMsgButtons::Ok);
        return;
    }
    // The normalised name is written back so the field shows the file actually opened.
    LogFile->setText(LogFileName(LogFile->text()));
    if (!LogFile->text().isEmpty()) {
        job.Log = std::make_unique<TMonitorCsvLog>();
        const TLogCodePage codePage =
            LogCodePage->currentIndex() == 0 ? TLogCodePage::Utf8 : TLogCodePage::Cp1251;
        if (!job.Log->Open(LogFile->text().toStdString(), job.Names, codePage)) {
            ShowMessage(this, TMsgKind::Error, Msg::LogNotOpened + LogRefusalText(*job.Log),
                        TMsgButtons::Ok);
            return;
        }
        // A cut last row is reported for information only; the start goes on.
        if (job.Log->TornBytes() > 0)
            ShowMessage(this, TMsgKind::Information, LogTornRowText(*job.Log, codePage),
                        TMsgButtons::Ok);
    }
    std::unique_ptr<TMqttLink> mqtt;
    // When the publishing row gives no link, the start ends here without a message from this page.
    if (!Mqtt->MakeLink(mqtt, job.MqttPrefix)) return;
    // The page keeps its own handle to the link so it can show the link's state while the job uses
    // it.
    job.Mqtt = mqtt_ = std::move(mqtt);
    job.Channel = line_.Channel;
    job.Unit = line_.Unit();
    job.PacketMode = line_.Driver->PacketMode();
    job.PeriodSeconds = Period->value();
    // The watched names are fixed at start in list order. Each sample's values are read by index
    // in this order.
    watched_ = job.Names;
    // Sample and gap counts start afresh with each run.
    samples_ = gaps_ = 0;
    Plot->SetTraces(watched_);
    for (int i = 0; i < Variables->count(); ++i)
        ShowItem(Variables->item(i), {});
    worker_.Start(std::move(job));
    SetRunning(true);
    State->setText(Msg::MonitorPolling);
}

void TMonitorPage::Stop() {
    if (!Running()) return;
    // Stop only asks the worker to end. OnFinished does the rest when it ends, and disabling Stop
    // prevents a second request.
    worker_.Stop();
    StopButton->setEnabled(false);
    State->setText(Msg::MonitorStopping);
}

void TMonitorPage::SetRunning(bool running) {
    // Everything that shapes a run is locked while it polls and unlocked when it ends.
    StartButton->setEnabled(!running);
    StopButton->setEnabled(running);
    Period->setEnabled(!running);
    LogFile->setEnabled(!running);
    LogBrowse->setEnabled(!running);
    LogCodePage->setEnabled(!running);
    Mqtt->SetRunning(running);
    RefreshButton->setEnabled(!running);
    // The list keeps showing the latest values; only its ticks are fixed while it polls.
    for (int i = 0; i < Variables->count(); ++i) {
        QListWidgetItem* item = Variables->item(i);
        item->setFlags(running ? item->flags() & ~Qt::ItemIsUserCheckable
                               : item->flags() | Qt::ItemIsUserCheckable);
    }
}

void TMonitorPage::OnSample(const TMonitorSample& sample) {
    ++samples_;
    // An incomplete sample counts as one gap.
    gaps_ += sample.Complete ? 0 : 1;
    std::vector<double> values;
    for (const auto& value : sample.Values)
        values.push_back(value ? ValueNumber(*value).value_or(std::nan("")) : std::nan(""));
    // Seconds since the epoch as a double; the label below needs milliseconds, hence the factor of
    // 1000.
    const double time = std::chrono::duration<double>(sample.Time.time_since_epoch()).count();
    Plot->AddPoint(time, values);
    ShowLatest(sample);
    if (mqtt_) Mqtt->ShowState(mqtt_->State());
    // Shown as local time, hours to seconds.
    const QString when =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time * 1000)).toString("hh:mm:ss");
    State->setText(QString(Msg::MonitorSample)
                       .arg(when)
                       .arg(sample.Complete   ? Msg::SampleReceived
                            : sample.PortOpen ? Msg::SampleNoAnswer
                                              : Msg::SamplePortGone)
                       .arg(samples_)
                       .arg(gaps_));
}

void TMonitorPage::ShowLatest(const TMonitorSample& sample) {
    for (int i = 0; i < Variables->count(); ++i) {
        QListWidgetItem* item = Variables->item(i);
        const std::string name = item->data(Qt::UserRole).toString().toStdString();
        const auto at = std::ranges::find(watched_, name);
        // Unwatched items keep their bare label.
        if (at == watched_.end()) continue;
        ShowItem(item, ValueText(name, sample.Values[at - watched_.begin()]));
    }
}

void TMonitorPage::ShowItem(QListWidgetItem* item, const QString& value) {
    const QString label = Label(item->data(Qt::UserRole).toString().toStdString());
    // An empty value leaves the label alone, as Start sets it.
    item->setText(value.isEmpty() ? label : label + " = " + value);
    item->setToolTip(item->text());
}

void TMonitorPage::OnFinished(const std::string& why) {
    worker_.Join();
    // The link's last state is shown before the page's handle is released.
    if (mqtt_) Mqtt->ShowState(mqtt_->State(), true);
    mqtt_.reset();
    SetRunning(false);
    // An empty reason means a normal stop and shows the counts; any other reason is a log failure,
    // given in the local 8-bit encoding.
    ShowStopped(why.empty()
                    ? QString(Msg::MonitorStoppedCount).arg(samples_).arg(gaps_)
                    : Msg::MonitorLogFailed + QString::fromLocal8Bit(why.c_str()));
}
