// The sub-pages "Общее" and "Настройки" of the main window: building, filling, edits.
#include "shell/ZOTMain.h"

#include "device/ZOTzot.h"
#include "protocol/Cp1251.h"
#include "protocol/Filters.h"
#include "shell/RadioGroup.h"
#include "shell/ZOTMainSensors.h"
#include "shell/ZOTMainText.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

QLabel* SunkenPanel(const QString& name) {
    auto* panel = new QLabel;
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumHeight(21);
    return panel;
}

// Grey panel with bold 12-pixel text in the given colour.
QLabel* ValuePanel(const QString& name) {
    QLabel* panel = SunkenPanel(name);
    QFont bold = panel->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    panel->setFont(bold);
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, QColor(128, 128, 128));
    colours.setColor(QPalette::WindowText, Qt::yellow);
    panel->setPalette(colours);
    return panel;
}

} // namespace

QWidget* TMainForm::BuildCommonPage() {
    auto* page = new QWidget;
    page->setObjectName("CommonPage");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(5);

    NumPanel = SunkenPanel("NumPanel");
    ResourcePanel = SunkenPanel("ResourcePanel");
    grid->addWidget(new QLabel("Серийный номер установки :"), 0, 0);
    grid->addWidget(NumPanel, 0, 1);
    grid->addWidget(new QLabel("Наработка (час) :"), 0, 2, Qt::AlignRight);
    grid->addWidget(ResourcePanel, 0, 3);

    StatusPanel = ValuePanel("StatusPanel");
    grid->addWidget(new QLabel("Статус"), 1, 0);
    grid->addWidget(StatusPanel, 1, 1, 1, 3);

    const QString valueLabels[] = {"Объемный расход", "Средняя скорость потока (м/с)",
                                   "Температура (C)", "Влажность (%)"};
    QLabel** values[] = {&ValuePanel1, &ValuePanel2, &ValuePanel3, &ValuePanel4};
    for (int i = 0; i < 4; ++i) {
        *values[i] = ValuePanel(QString("ValuePanel%1").arg(i + 1));
        grid->addWidget(new QLabel(valueLabels[i]), 2 + i, 0);
        grid->addWidget(*values[i], 2 + i, 1, 1, 3);
    }

    auto* clock = new QGroupBox(" Дата и Время ");
    auto* clockGrid = new QGridLayout(clock);
    DevDate = new QDateEdit;
    DevDate->setObjectName("DevDate");
    DevDate->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    DevDate->setDisplayFormat("d MMMM yyyy 'г.'");
    DevTime = new QTimeEdit;
    DevTime->setObjectName("DevTime");
    DevTime->setDisplayFormat("HH:mm:ss");
    SynchroBtn = new QPushButton("Синхронизация");
    SynchroBtn->setObjectName("SynchroBtn");
    SynchroBtn->setToolTip("Синхронизировать часы и календать прибора с компьютером");
    clockGrid->addWidget(new QLabel("Дата"), 0, 0);
    clockGrid->addWidget(new QLabel("Время"), 0, 1);
    clockGrid->addWidget(DevDate, 1, 0);
    clockGrid->addWidget(DevTime, 1, 1);
    clockGrid->addWidget(SynchroBtn, 1, 2);
    clockGrid->setColumnStretch(0, 3);
    clockGrid->setColumnStretch(1, 2);
    clockGrid->setColumnStretch(2, 2);
    grid->addWidget(clock, 6, 0, 1, 4);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* TMainForm::BuildNetPage() {
    auto* page = new QWidget;
    page->setObjectName("NetPage");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    auto edit = [](const QString& name) {
        auto* line = new QLineEdit;
        line->setObjectName(name);
        return line;
    };
    NetAddressEdit = edit("NetAddressEdit");
    NetSpeedEdit = edit("NetSpeedEdit");
    DTEdit = edit("DTEdit");
    EthernetMode = new TRadioGroup(" Поддержка Ethernet ", {"Вкл", "Выкл"}, 2, nullptr);
    EthernetMode->setObjectName("EthernetMode");
    grid->addWidget(new QLabel("MODBUS : Сетевой адрес"), 0, 0);
    grid->addWidget(NetAddressEdit, 0, 1);
    grid->addWidget(new QLabel("MODBUS : Скорость обмена"), 1, 0);
    grid->addWidget(NetSpeedEdit, 1, 1);
    grid->addWidget(EthernetMode, 2, 0, 1, 2);
    grid->addWidget(new QLabel("Период опроса (сек)"), 3, 0);
    grid->addWidget(DTEdit, 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

namespace {

// Positions of the items in the model's general and network lists.
enum TCommonItem {
    ciDateTime,
    ciSerial,
    ciStatus,
    ciDuration,
    ciResource,
    ciFlow,
    ciRate,
    ciTemperature,
    ciHumidity
};
enum TNetItem { niAddress, niBaudRate, niEthernet, niDuration };

TOPVarListItem* Item(TOPVarList& list, int position) {
    return list.Locate(position);
}

std::string RawValue(TOPVarList& list, int position) {
    TOPVarListItem* item = Item(list, position);
    return item ? item->Value : std::string();
}

QString Value(TOPVarList& list, int position) {
    return QString::fromStdString(Cp1251ToUtf8(RawValue(list, position)));
}

// True when the value changed.
bool SetRawValue(TOPVarList& list, int position, const std::string& value) {
    TOPVarListItem* item = Item(list, position);
    if (!item || item->Value == value) return false;
    item->Value = value;
    return true;
}

bool SetValue(TOPVarList& list, int position, const QString& text) {
    return SetRawValue(list, position, Utf8ToCp1251(text.toStdString()));
}

TDeviceDate DeviceDate(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}
TDeviceTime DeviceTime(const QTime& time) {
    return {time.hour(), time.minute(), time.second()};
}

} // namespace

TOPVarList& TMainForm::CommonList() const {
    if (!FDevice || !FDevice->CommonVarList) throw EInternalError();
    return *FDevice->CommonVarList;
}

TOPVarList& TMainForm::NetList() const {
    if (!FDevice || !FDevice->NetSettingsVarList) throw EInternalError();
    return *FDevice->NetSettingsVarList;
}

void TMainForm::ShowCommonParams() {
    try {
        TOPVarList& list = CommonList();
        NumPanel->setText(Value(list, ciSerial));
        ResourcePanel->setText(Value(list, ciResource));
        const TStatusWord status = DecodeStatusWord(RawValue(list, ciStatus));
        StatusPanel->setText(QString::fromStdString(status.Text));
        QPalette colours = StatusPanel->palette();
        colours.setColor(QPalette::WindowText,
                         status.Fault ? QColor(255, 0, 255) : QColor(0, 255, 0));
        StatusPanel->setPalette(colours);
        ShowDeviceClock(RawValue(list, ciDateTime));
        ValuePanel1->setText(Value(list, ciFlow));
        ValuePanel2->setText(Value(list, ciRate));
        ValuePanel3->setText(Value(list, ciTemperature));
        ValuePanel4->setText(Value(list, ciHumidity));
    } catch (const EInternalError&) {
    }
}

// The pickers take the parts of the unit's clock text that are valid; the others stay. They
// cannot be blank: a clock that a read of the group did not get is greyed out.
void TMainForm::ShowDeviceClock(const std::string& dateTime) {
    const bool read = !TrimBlanks(dateTime).empty() || GroupRead(spCommon) == TGroupRead::None;
    DevDate->setEnabled(read);
    DevTime->setEnabled(read);
    const TDeviceDateTime parts = SplitDeviceDateTime(dateTime);
    if (parts.Date) {
        QSignalBlocker quiet(DevDate);
        DevDate->setDate(QDate(parts.Date->Year, parts.Date->Month, parts.Date->Day));
    }
    if (parts.Time) {
        QSignalBlocker quiet(DevTime);
        DevTime->setTime(QTime(parts.Time->Hour, parts.Time->Minute, parts.Time->Second));
    }
}

// The clock synchronisation: DATETIME alone is sent, with the PC clock the pickers show; the
// clock the unit answers is what the pickers and the model keep. True when the unit took it.
bool TMainForm::SyncClock() {
    SetPickers(QDate::currentDate(), QTime::currentTime());
    std::string clock =
        FormatDeviceDateTime(DeviceDate(DevDate->date()), DeviceTime(DevTime->time()));
    if (!FDevice->WriteClock(clock)) return false;
    SetRawValue(CommonList(), ciDateTime, clock);
    ShowDeviceClock(clock);
    return true;
}

// Setting a picker from the program is no edit of the operator.
void TMainForm::SetPickers(const QDate& date, const QTime& time) {
    QSignalBlocker quietDate(DevDate);
    QSignalBlocker quietTime(DevTime);
    DevDate->setDate(date);
    DevTime->setTime(time);
}

void TMainForm::ShowNetSettings() {
    try {
        TOPVarList& list = NetList();
        NetAddressEdit->setText(Value(list, niAddress));
        NetSpeedEdit->setText(Value(list, niBaudRate));
        DTEdit->setText(Value(list, niDuration));
        const std::string ethernet = TrimBlanks(RawValue(list, niEthernet));
        EthernetMode->SetItemIndex(ethernet == "1" ? 0 : ethernet == "0" ? 1 : -1);
    } catch (const EInternalError&) {
    }
}

void TMainForm::AnyDataChanged(QObject* control) {
    try {
        if (FOperationState == osReading) throw ESkipChanges();
        const QString name = control->objectName();
        if (name == "DevDate" || name == "DevTime") {
            TOPVarList& list = CommonList();
            std::string value = RawValue(list, ciDateTime);
            if (TrimBlanks(value).empty())
                value =
                    FormatDeviceDateTime(DeviceDate(DevDate->date()), DeviceTime(DevTime->time()));
            value = name == "DevDate" ? ReplaceDatePart(value, DeviceDate(DevDate->date()))
                                      : ReplaceTimePart(value, DeviceTime(DevTime->time()));
            NoteEdit(spCommon, SetRawValue(list, ciDateTime, value));
        } else if (name == "SynchroBtn") {
            RunAction(acSyncClock); // a refused command leaves the pickers as they were
        } else if (name == "DTEdit") {
            NoteEdit(spNet, SetRawValue(NetList(), niDuration,
                                        TrimBlanks(Utf8ToCp1251(DTEdit->text().toStdString()))));
        } else if (name == "NetAddressEdit") {
            NoteEdit(spNet, SetValue(NetList(), niAddress, NetAddressEdit->text()));
        } else if (name == "NetSpeedEdit") {
            NoteEdit(spNet, SetValue(NetList(), niBaudRate, NetSpeedEdit->text()));
        } else if (name == "EthernetMode") {
            NoteEdit(spNet, SetRawValue(NetList(), niEthernet,
                                        EthernetMode->ItemIndex() == 0 ? "1" : "0"));
        } else if (name == "SensorGrid" || name == "SensorGridEx" || name == "SensorGridDat") {
            NoteEdit(name == "SensorGrid" ? spSensors : spSensorCoefs,
                     SensorPages->StoreGridEdits(control, SetupTable(), CoefTable()));
        }
    } catch (const ESkipChanges&) {
    }
}
