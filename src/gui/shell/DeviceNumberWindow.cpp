/*
 * Builds the unit-number dialog: a spin box limited to 1–255 with OK, Cancel and a search button.
 * The search button runs the caller's search function and accepts the window at once with the unit
 * found.
 */
#include "gui/shell/DeviceNumberWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TDeviceNumberWindow::TDeviceNumberWindow(int current, std::function<int()> search, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      search_(std::move(search)) {
    setObjectName("DeviceNumberWindow");
    setWindowTitle("Номер прибора");
    NumberBox = new QSpinBox;
    NumberBox->setObjectName("NumberBox");
    // QSpinBox clamps setValue to this range, so a current value of 0 or 300 shows as 1 or 255.
    NumberBox->setRange(1, 255);
    NumberBox->setValue(current);
    OkButton = new QPushButton("OK");
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Отмена");
    CancelButton->setObjectName("CancelButton");
    SearchButton = new QPushButton("Поиск приборов");
    SearchButton->setObjectName("SearchButton");

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Номер прибора (1–255):"), 0, 0);
    layout->addWidget(NumberBox, 0, 1);
    layout->addWidget(SearchButton, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A unit chosen in the search is taken at once, as if typed and confirmed.
    connect(SearchButton, &QPushButton::clicked, this, [this] {
        // A missing search function behaves like a search that chose nothing. A result of 0 keeps
        // the window open with its number unchanged.
        const int chosen = search_ ? search_() : 0;
        if (chosen == 0) return;
        // The value is set before accept, so Number() called after exec returns the chosen unit.
        NumberBox->setValue(chosen);
        accept();
    });
}

int TDeviceNumberWindow::Number() const {
    return NumberBox->value();
}
