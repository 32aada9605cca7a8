#pragma once
// The sub-page "Настройки" of "Настройки установки": the unit's MODBUS address and speed, its
// Ethernet support and poll period. It shows the model's network list; it reports the
// operator's edits by DataChanged, and keeps an edit in the list when the window's change
// tracking asks it to.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;
class TOPVarList;
class TRadioGroup;

// Positions of the items in the model's network list.
enum TNetItem { niAddress, niBaudRate, niEthernet, niDuration };

class TNetPage : public QWidget {
    Q_OBJECT
public:
    explicit TNetPage(QWidget* parent = nullptr);

    // The caption of the field showing the item at this position of the list; empty when none.
    static QString NetCaption(int32_t position);

    // Fills the page from the network list (nothing without one).
    void ShowNetSettings(TOPVarList* list);
    // accept gives a typed text as the value to keep (code page 1251), or refuses it, the
    // operator told by it: the field then shows the list's value again.
    using TAcceptTyped = std::function<bool(const QString& caption, const std::string& name,
                                            const QString& text, std::string& value)>;
    // Keeps the edit of a field in the list; true when a value changed. The poll period is kept
    // without blanks around it.
    bool StoreEdit(const QObject* field, TOPVarList& list, const TAcceptTyped& accept);
    // The page's field showing the item at this position of the list (none when not shown).
    QWidget* FieldOf(int32_t position) const;

    QLineEdit* NetAddressEdit;
    QLineEdit* NetSpeedEdit;
    TRadioGroup* EthernetMode;
    QLineEdit* DTEdit;

signals:
    // A field changed: the change tracking should run for it.
    void DataChanged(QObject* control);
};
