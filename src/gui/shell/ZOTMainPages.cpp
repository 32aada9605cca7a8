// The sub-pages "Общее" and "Настройки" of the main window: building, filling, edits.
#include "gui/shell/ZOTMain.h"

#include "device/ConfirmedWrite.h"
#include "device/ZOTzot.h"
#include "text/Cp1251.h"
#include "text/Filters.h"
#include "gui/shell/RadioGroup.h"
#include "gui/shell/ZOTMainSensors.h"
#include "gui/common/ZOTMainText.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

#include <algorithm>

namespace {

// The captions of the network page's fields, in the order of the model's network list; the
// clock's on "Общее".
const QString NetCaptions[] = {"MODBUS : Сетевой адрес", "MODBUS : Скорость обмена",
                               "Поддержка Ethernet", "Период опроса (сек)"};
// Used both as the clock box's title and by CaptionOf for the DATETIME variable, so a message
// about the clock names it as the operator sees it.
const QString ClockCaption = "Дата и Время";

// A read-only display panel with a sunken frame, centred text and a minimum height of 21 pixels,
// given the object name passed in.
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
    // It builds on SunkenPanel; setAutoFillBackground is needed, or Qt would not paint the grey
    // Window colour of the palette behind the text.
    QLabel* panel = SunkenPanel(name);
    QFont bold = panel->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    panel->setFont(bold);
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, QColor(128, 128, 128));
    // The text is yellow by default; ShowCommonParams later replaces this colour on StatusPanel
    // according to the status word's fault flag.
    colours.setColor(QPalette::WindowText, Qt::yellow);
    panel->setPalette(colours);
    return panel;
}

} // namespace

// A four-column grid: row 0 holds the serial number and run hours, row 1 the status, rows 2 to 5
// the measured values spanning columns 1 to 3, and row 6 the clock box. The stretch on row 7 keeps
// them at the top.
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

    // The labels pair by index with the panel pointers below: panel i gets label i and the object
    // name ValuePanel(i+1), e.g. i = 2 gives ValuePanel3 beside "Температура (C)".
    const QString valueLabels[] = {"Объемный расход", "Средняя скорость потока (м/с)",
                                   "Температура (C)", "Влажность (%)"};
    QLabel** values[] = {&ValuePanel1, &ValuePanel2, &ValuePanel3, &ValuePanel4};
    for (int i = 0; i < 4; ++i) {
        *values[i] = ValuePanel(QString("ValuePanel%1").arg(i + 1));
        grid->addWidget(new QLabel(valueLabels[i]), 2 + i, 0);
        grid->addWidget(*values[i], 2 + i, 1, 1, 3);
    }

    auto* clock = new QGroupBox(" " + ClockCaption + " ");
    auto* clockGrid = new QGridLayout(clock);
    DevDate = new QDateEdit;
    DevDate->setObjectName("DevDate");
    // With the Russian locale, the month name in the "d MMMM yyyy" format comes out in Russian.
    DevDate->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    DevDate->setDisplayFormat("d MMMM yyyy 'г.'");
    DevTime = new QTimeEdit;
    DevTime->setObjectName("DevTime");
    DevTime->setDisplayFormat("HH:mm:ss");
    // The button has no slot of its own here; AnyDataChanged recognises its object name and runs
    // acSyncClock.
    SynchroBtn = new QPushButton("Синхронизация");
    SynchroBtn->setObjectName("SynchroBtn");
    SynchroBtn->setToolTip("Синхронизировать часы и календать прибора с компьютером");
    clockGrid->addWidget(new QLabel("Дата"), 0, 0);
    clockGrid->addWidget(new QLabel("Время"), 0, 1);
    clockGrid->addWidget(DevDate, 1, 0);
    clockGrid->addWidget(DevTime, 1, 1);
    clockGrid->addWidget(SynchroBtn, 1, 2);
    // The 3:2:2 column stretch gives the date picker the widest column, since it shows a month
    // name.
    clockGrid->setColumnStretch(0, 3);
    clockGrid->setColumnStretch(1, 2);
    clockGrid->setColumnStretch(2, 2);
    grid->addWidget(clock, 6, 0, 1, 4);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

// The fields follow the order of NetCaptions and TNetItem. StoreNetEdit and FieldsOf depend on
// that order when they map a field to its position in the network list.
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
    // Item 0 ("Вкл") stands for the model value "1" and item 1 ("Выкл") for "0", as
    // ShowNetSettings and AnyDataChanged translate it.
    EthernetMode = new TRadioGroup(" " + NetCaptions[2] + " ", {"Вкл", "Выкл"}, 2, nullptr);
    EthernetMode->setObjectName("EthernetMode");
    grid->addWidget(new QLabel(NetCaptions[0]), 0, 0);
    grid->addWidget(NetAddressEdit, 0, 1);
    grid->addWidget(new QLabel(NetCaptions[1]), 1, 0);
    grid->addWidget(NetSpeedEdit, 1, 1);
    grid->addWidget(EthernetMode, 2, 0, 1, 2);
    grid->addWidget(new QLabel(NetCaptions[3]), 3, 0);
    grid->addWidget(DTEdit, 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

namespace {

// Positions of the items in the model's general and network lists.
enum TCommonItem {
    // These positions must match the order of the model's general list, because Item looks items
    // up by position and not by name.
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
// The positions also index NetCaptions and the field arrays in FieldsOf and StoreNetEdit;
// niDuration is the poll period that DTEdit shows.
enum TNetItem { niAddress, niBaudRate, niEthernet, niDuration };

// It returns null for a position the list does not have; the helpers below turn that into an empty
// value or "no change".
TOPVarListItem* Item(TOPVarList& list, int position) {
    return list.Locate(position);
}

// This is the model's code page 1251 text. A missing item gives an empty string, so a panel shows
// blank rather than failing.
std::string RawValue(TOPVarList& list, int position) {
    TOPVarListItem* item = Item(list, position);
    return item ? item->Value : std::string();
}

// Converts to UTF-8 so the Qt widgets show the Cyrillic text correctly.
QString Value(TOPVarList& list, int position) {
    return QString::fromStdString(Cp1251ToUtf8(RawValue(list, position)));
}

// True when the value changed.
bool SetRawValue(TOPVarList& list, int position, const std::string& value) {
    // Returns false when the item is missing or the value is equal. Retyping the same text
    // therefore reaches NoteEdit as an edit that changed nothing.
    TOPVarListItem* item = Item(list, position);
    if (!item || item->Value == value) return false;
    item->Value = value;
    return true;
}

TDeviceDate DeviceDate(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}
TDeviceTime DeviceTime(const QTime& time) {
    return {time.hour(), time.minute(), time.second()};
}

} // namespace

// Throws EInternalError when there is no device or no list; ShowCommonParams and ShowNetSettings
// catch it and leave the page as it was.
TOPVarList& TMainForm::CommonList() const {
    if (!FDevice || !FDevice->CommonVarList) throw EInternalError();
    return *FDevice->CommonVarList;
}

TOPVarList& TMainForm::NetList() const {
    if (!FDevice || !FDevice->NetSettingsVarList) throw EInternalError();
    return *FDevice->NetSettingsVarList;
}

// The network list is searched first, then the clock, then the sensor templates. For example, a
// network name at index 1 gives "MODBUS : Скорость обмена".
QString TMainForm::CaptionOf(const std::string& name) const {
    if (!FDevice) return {};
    const int32_t net = FDevice->NetSettingsVarList->IndexOfName(name);
    if (net >= 0 && net < int32_t(std::size(NetCaptions))) return NetCaptions[net];
    const int32_t common = FDevice->CommonVarList->IndexOfName(name);
    if (common == ciDateTime) return ClockCaption;
    // A sensor's value: the sensor's number and its grid's column title.
    const std::pair<TOPVarList*, const TSensorGrid*> tables[] = {
        {FDevice->SensorSetupTemplate.get(), SensorPages->SensorGrid},
        {FDevice->SensorCoefTemplate.get(), SensorPages->SensorGridEx}};
    // Header 0 is not a template column, so template item k takes header k+1 and the loop stops at
    // whichever runs out first. For example, sensor 2 with template item 0 gives "Датчик 2: "
    // followed by header 1.
    for (const auto& [templ, grid] : tables)
        for (int32_t k = 0; k < templ->Count() && k + 1 < grid->Headers().size(); ++k)
            for (int32_t sensor = 1; sensor <= TableSensors; ++sensor)
                if (SensorVarName(sensor, templ->Locate(k)->Name) == name)
                    return QString("Датчик %1: %2").arg(sensor).arg(grid->Headers()[k + 1]);
    // The name belongs to no known caption, so the caller's message goes without a field name.
    return {};
}

// The clock maps to both pickers. The network positions 0 to 3 map to their fields, and any other
// sub-page gives none, since grid cells are marked in the grid itself.
std::vector<QWidget*> TMainForm::FieldsOf(int subPage, const std::string& name) const {
    if (!FDevice) return {};
    if (subPage == spCommon && FDevice->CommonVarList->IndexOfName(name) == ciDateTime)
        return {DevDate, DevTime};
    if (subPage != spNet) return {};
    QWidget* const fields[] = {NetAddressEdit, NetSpeedEdit, EthernetMode, DTEdit};
    const int32_t position = FDevice->NetSettingsVarList->IndexOfName(name);
    if (position < 0 || position >= int32_t(std::size(fields))) return {};
    return {fields[position]};
}

// The status word is decoded to a text and a fault flag: magenta text for a fault, green
// otherwise. Missing items leave their panels blank.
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
    // The pickers stay enabled when the clock text is not blank, or when the group was never read.
    // A read that brought a blank clock greys them out.
    const bool read = !TrimBlanks(dateTime).empty() || GroupRead(spCommon) == TGroupRead::None;
    DevDate->setEnabled(read);
    DevTime->setEnabled(read);
    const TDeviceDateTime parts = SplitDeviceDateTime(dateTime);
    // Blocking signals keeps this update from reaching AnyDataChanged and counting as the
    // operator's edit.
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
// clock the unit answers is what the pickers and the model keep. Without an answer they go
// back to the unit's clock as last read: the PC's was only sent.
TWriteOutcome TMainForm::SyncClock() {
    // The pickers are set to the PC clock without signals, so the text sent below comes from the
    // pickers.
    SetPickers(QDate::currentDate(), QTime::currentTime());
    std::string clock =
        FormatDeviceDateTime(DeviceDate(DevDate->date()), DeviceTime(DevTime->time()));
    TWriteOutcome outcome = WriteClockConfirmed(*FDevice, clock);
    // No answer means either no outcome item or an empty answer for the first item.
    if (outcome.Items.empty() || outcome.Items[0].Answered.empty()) {
        clock = FUnitClock;
        SetRawValue(CommonList(), ciDateTime, clock);
        // The edit flags are cleared only when a unit clock is known. With none, the model's clock
        // becomes empty, the flags stay as they were, and ShowDeviceClock greys out the pickers.
        if (!clock.empty()) {
            FClockEdited = false; // the pickers no longer show an edit
            FEdited.at(spCommon) = false;
        }
    } else {
        // With an answer, the text sent becomes the clock to fall back on after a later failed
        // synchronisation.
        FUnitClock = clock;
    }
    ShowDeviceClock(clock);
    return outcome;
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
        // "1" selects item 0, "0" selects item 1, and any other text gives -1.
        EthernetMode->SetItemIndex(ethernet == "1" ? 0 : ethernet == "0" ? 1 : -1);
    } catch (const EInternalError&) {
    }
}

// A typed network value is kept only when it can be sent; otherwise the operator is told and the
// field goes back to what the model holds. The poll period is kept without blanks around it.
void TMainForm::StoreNetEdit(QLineEdit* edit) {
    // The null in place of niEthernet keeps each field's index equal to its TNetItem position; for
    // example, DTEdit gives 3, which is niDuration.
    QLineEdit* const fields[] = {NetAddressEdit, NetSpeedEdit, nullptr, DTEdit};
    const int position = int(std::find(std::begin(fields), std::end(fields), edit) - fields);
    TOPVarList& list = NetList();
    TOPVarListItem* item = Item(list, position);
    if (!item) return;
    QString text = edit->text();
    if (edit == DTEdit) text = text.trimmed();
    std::string value;
    // A refused value puts the model's text back, with signals blocked so the restore is not taken
    // as another edit.
    if (!AcceptTyped(NetCaptions[position], item->Name, text, value)) {
        QSignalBlocker quiet(edit);
        edit->setText(Value(list, position));
        return;
    }
    NoteEdit(spNet, SetRawValue(list, position, value));
}

// Every tracked control reports here and is dispatched by its object name. While a read fills the
// pages, ESkipChanges drops every change, so values the unit sent are never counted as edits.
void TMainForm::AnyDataChanged(QObject* control) {
    try {
        if (FOperationState == osReading) throw ESkipChanges();
        const QString name = control->objectName();
        if (name == "DevDate" || name == "DevTime") {
            TOPVarList& list = CommonList();
            std::string value = RawValue(list, ciDateTime);
            // A blank model clock has no parts to keep, so it starts from the pickers' full date
            // and time; then only the changed part is replaced.
            if (TrimBlanks(value).empty())
                value =
                    FormatDeviceDateTime(DeviceDate(DevDate->date()), DeviceTime(DevTime->time()));
            value = name == "DevDate" ? ReplaceDatePart(value, DeviceDate(DevDate->date()))
                                      : ReplaceTimePart(value, DeviceTime(DevTime->time()));
            const bool changed = SetRawValue(list, ciDateTime, value);
            // Stays true once set, and is set only while idle: a picker changed during a write is
            // not the operator's edit of the clock.
            FClockEdited = FClockEdited || (changed && FOperationState == osIdle);
            NoteEdit(spCommon, changed);
        } else if (name == "SynchroBtn") {
            RunAction(acSyncClock); // a refused command leaves the pickers as they were
        } else if (name == "DTEdit" || name == "NetAddressEdit" || name == "NetSpeedEdit") {
            StoreNetEdit(static_cast<QLineEdit*>(control));
        } else if (name == "EthernetMode") {
            NoteEdit(spNet, SetRawValue(NetList(), niEthernet,
                                        EthernetMode->ItemIndex() == 0 ? "1" : "0"));
        } else if (name == "SensorGrid" || name == "SensorGridEx" || name == "SensorGridDat") {
            // StoreGridEdits checks each typed cell through AcceptTyped, with the sensor caption
            // from CaptionOf; its result tells NoteEdit whether the model changed.
            NoteEdit(name == "SensorGrid" ? spSensors : spSensorCoefs,
                     SensorPages->StoreGridEdits(
                         control, SetupTable(), CoefTable(),
                         [this](const std::string& var, const QString& text, std::string& value) {
                             return AcceptTyped(CaptionOf(var), var, text, value);
                         }));
        }
    } catch (const ESkipChanges&) {
    }
}
