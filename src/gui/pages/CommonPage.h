#pragma once
// The sub-page "Общее" of "Настройки установки": the unit's serial number, operating hours,
// status and measured values, and its clock in two pickers with "Синхронизация". It shows the
// model's general list; it reports the operator's clock edits and the button by DataChanged,
// and keeps a clock edit in the list when the window's change tracking asks it to.

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QDate;
class QDateEdit;
class QLabel;
class QPushButton;
class QTime;
class QTimeEdit;
class TOPVarList;

// Positions of the items in the model's general list.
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

class TCommonPage : public QWidget {
    Q_OBJECT
public:
    explicit TCommonPage(QWidget* parent = nullptr);

    // The clock's caption, as messages name its fields.
    static QString ClockCaption();

    // Fills the page from the general list (nothing without one). readTried: a read of the
    // group ran since the last port, unit number or access level change, so a clock it did
    // not get is greyed out.
    void ShowCommonParams(TOPVarList* list, bool readTried);
    void ShowDeviceClock(const std::string& dateTime, bool readTried);
    // Sets the pickers; that is no edit of the operator.
    void SetPickers(const QDate& date, const QTime& time);
    // DATETIME as the pickers show it.
    std::string PickedClock() const;
    // Keeps the edit of a picker (DevDate or DevTime) in DATETIME of the list; true when the
    // value changed.
    bool StoreClockEdit(const QObject* picker, TOPVarList& list) const;
    // The page's fields showing the item at this position of the list (none when not shown).
    std::vector<QWidget*> FieldsOf(int32_t position) const;

    QLabel* NumPanel;
    QLabel* ResourcePanel;
    QLabel* StatusPanel;
    QLabel* ValuePanel1;
    QLabel* ValuePanel2;
    QLabel* ValuePanel3;
    QLabel* ValuePanel4;
    QDateEdit* DevDate;
    QTimeEdit* DevTime;
    QPushButton* SynchroBtn;

signals:
    // A picker changed, or "Синхронизация" was clicked: the change tracking should run for it.
    void DataChanged(QObject* control);
};
