/*
 * Lays a group box's radio buttons out in a grid and tracks them in an exclusive QButtonGroup
 * whose ids are the item indices, so ItemIndex is simply the checked id. Click fires on the
 * operator's click and on a selection made in code.
 */
#include "gui/shell/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(title, parent), FButtons(new QButtonGroup(this)) {
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        FButtons->addButton(button, i);
        // Filled row by row: with 3 columns, item 4 goes to row 1, column 1.
        grid->addWidget(button, i / columns, i % columns);
    }
    connect(FButtons, &QButtonGroup::idClicked, this, [this] { emit Click(); });
}

int TRadioGroup::ItemIndex() const {
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    // Selecting the item that is already selected fires no Click.
    if (index == ItemIndex()) return;
    QAbstractButton* button = FButtons->button(index);
    if (!button) {
        // An exclusive group will not uncheck its checked button, so exclusivity is lifted while
        // it is cleared; clearing fires no Click.
        FButtons->setExclusive(false);
        if (QAbstractButton* checked = FButtons->checkedButton()) checked->setChecked(false);
        FButtons->setExclusive(true);
        return;
    }
    button->setChecked(true);
    emit Click();
}
