// The sub-pages "Общее" and "Настройки" of the main window: building, filling, edits.
#include "shell/ZOTMain.h"

#include "shell/RadioGroup.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
