/*
 * Builds the general sub-page: sunken panels for the serial number, operating hours, status and
 * four measured values, and a clock group with date and time pickers and a sync button.
 * ShowCommonParams fills the panels by list position through the PositionValues helpers. Every
 * picker change and button click is emitted as DataChanged with the control itself. The change
 * tracking then calls StoreClockEdit, which writes only the edited date or time part into
 * DATETIME. ShowDeviceClock and SetPickers set the pickers under signal blockers, so a value
 * coming from the unit is never reported as an operator edit.
 */
#include "gui/pages/CommonPage.h"

#include "gui/common/ZOTMainText.h"
#include "gui/pages/PositionValues.h"
#include "text/Filters.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

// A fixed minimum height of 21 keeps a panel's row from collapsing while its text is still empty.
// The object name lets the panel be found by name.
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
    // A QLabel paints no background of its own, so autoFillBackground is needed for the grey
    // Window colour to show.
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

// Brace initialisation fills TDeviceDate and TDeviceTime in member declaration order, so these
// rely on that order being year, month, day and hour, minute, second.
TDeviceDate DeviceDate(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}
TDeviceTime DeviceTime(const QTime& time) {
    return {time.hour(), time.minute(), time.second()};
}

} // namespace

QString TCommonPage::ClockCaption() {
    return "Дата и Время";
}

// Rows 0–5 hold the read-only panels and row 6 holds the clock group. The stretch on row 7 pushes
// everything up, and columns 1 and 3 share the spare width.
TCommonPage::TCommonPage(QWidget* parent) : QWidget(parent) {
    setObjectName("CommonPage");
    auto* grid = new QGridLayout(this);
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
    // Pointers to the four members let one loop create each panel, name it ValuePanel1 to
    // ValuePanel4 (i + 1) and place it on rows 2 to 5.
    QLabel** values[] = {&ValuePanel1, &ValuePanel2, &ValuePanel3, &ValuePanel4};
    for (int i = 0; i < 4; ++i) {
        *values[i] = ValuePanel(QString("ValuePanel%1").arg(i + 1));
        grid->addWidget(new QLabel(valueLabels[i]), 2 + i, 0);
        grid->addWidget(*values[i], 2 + i, 1, 1, 3);
    }

    auto* clock = new QGroupBox(" " + ClockCaption() + " ");
    auto* clockGrid = new QGridLayout(clock);
    DevDate = new QDateEdit;
    DevDate->setObjectName("DevDate");
    // The Russian locale makes MMMM write the month name in Russian; the time picker needs no
    // locale.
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

    // The control itself is passed so the listener knows which part to store. Changes made by
    // ShowDeviceClock and SetPickers never arrive here because they are blocked there.
    connect(DevDate, &QDateEdit::dateChanged, this, [this] { emit DataChanged(DevDate); });
    connect(DevTime, &QTimeEdit::timeChanged, this, [this] { emit DataChanged(DevTime); });
    connect(SynchroBtn, &QPushButton::clicked, this, [this] { emit DataChanged(SynchroBtn); });
}

// Only DATETIME is shown in editable fields. Every other position, including those shown in
// panels, gives an empty vector.
std::vector<QWidget*> TCommonPage::FieldsOf(int32_t position) const {
    if (position == ciDateTime) return {DevDate, DevTime};
    return {};
}

// A null list leaves every panel with its previous text. A status with Fault set is written in
// magenta, otherwise in green, on the grey panel.
void TCommonPage::ShowCommonParams(TOPVarList* list, bool readTried) {
    if (!list) return;
    NumPanel->setText(ValueAt(*list, ciSerial));
    ResourcePanel->setText(ValueAt(*list, ciResource));
    const TStatusWord status = DecodeStatusWord(RawValueAt(*list, ciStatus));
    StatusPanel->setText(QString::fromStdString(status.Text));
    QPalette colours = StatusPanel->palette();
    colours.setColor(QPalette::WindowText, status.Fault ? QColor(255, 0, 255) : QColor(0, 255, 0));
    StatusPanel->setPalette(colours);
    ShowDeviceClock(RawValueAt(*list, ciDateTime), readTried);
    ValuePanel1->setText(ValueAt(*list, ciFlow));
    ValuePanel2->setText(ValueAt(*list, ciRate));
    ValuePanel3->setText(ValueAt(*list, ciTemperature));
    ValuePanel4->setText(ValueAt(*list, ciHumidity));
}

// The pickers take the parts of the unit's clock text that are valid; the others stay. They
// cannot be blank: a clock that a read of the group did not get is greyed out.
void TCommonPage::ShowDeviceClock(const std::string& dateTime, bool readTried) {
    // The pickers stay enabled when the unit gave a non-blank clock, or when no read has been
    // tried yet. For example, readTried true with a blank clock greys them out, while readTried
    // false with the same blank keeps them usable.
    const bool read = !TrimBlanks(dateTime).empty() || !readTried;
    DevDate->setEnabled(read);
    DevTime->setEnabled(read);
    const TDeviceDateTime parts = SplitDeviceDateTime(dateTime);
    if (parts.Date) {
        // The blocker lasts only for this block, so setting the unit's date is not taken for an
        // operator edit.
        QSignalBlocker quiet(DevDate);
        DevDate->setDate(QDate(parts.Date->Year, parts.Date->Month, parts.Date->Day));
    }
    if (parts.Time) {
        QSignalBlocker quiet(DevTime);
        DevTime->setTime(QTime(parts.Time->Hour, parts.Time->Minute, parts.Time->Second));
    }
}

void TCommonPage::SetPickers(const QDate& date, const QTime& time) {
    // Both blockers are in place before either setter runs, so neither change emits DataChanged.
    QSignalBlocker quietDate(DevDate);
    QSignalBlocker quietTime(DevTime);
    DevDate->setDate(date);
    DevTime->setTime(time);
}

std::string TCommonPage::PickedClock() const {
    return FormatDeviceDateTime(DeviceDate(DevDate->date()), DeviceTime(DevTime->time()));
}

// An empty clock takes the whole of what the pickers show before the edited part.
bool TCommonPage::StoreClockEdit(const QObject* picker, TOPVarList& list) const {
    // When the list's DATETIME is blank, the whole clock the pickers show is taken as the base, so
    // the part not being edited is not left empty. Only DevDate picks the date branch; any other
    // control goes to the time branch. The result is false when the value is unchanged or the item
    // is missing.
    std::string value = RawValueAt(list, ciDateTime);
    if (TrimBlanks(value).empty()) value = PickedClock();
    value = picker == DevDate ? ReplaceDatePart(value, DeviceDate(DevDate->date()))
                              : ReplaceTimePart(value, DeviceTime(DevTime->time()));
    return SetRawValueAt(list, ciDateTime, value);
}
