#pragma once
// A titled group of radio buttons with one selected item or none, laid out in columns.

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent);

    int ItemIndex() const; // -1 when no item is selected
    // Selecting an item fires Click, as the operator's click does; -1 clears the selection.
    void SetItemIndex(int index);

signals:
    void Click();

private:
    QButtonGroup* FButtons;
};
