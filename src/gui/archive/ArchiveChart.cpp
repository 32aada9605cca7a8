/*
 * Shows a checkable column list beside a trend plot. ShowArchive fills the list from the archive's
 * numeric columns, storing each column's index in Qt::UserRole. Draw gathers the checked items as
 * traces and gets their times and values from ArchiveSeries. archive_ points to an archive held
 * elsewhere; Clear and Detach set it to null, so Draw then only updates the trace names. Checking
 * an item redraws through itemChanged; while the list is rebuilt that signal is blocked, and the
 * chart is drawn once at the end.
 */
#include "gui/archive/ArchiveChart.h"

#include "archive/ArchiveChartData.h"
#include "gui/common/PlotWindow.h"
#include "gui/common/TrendPlot.h"
#include "text/Cp1251.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

TArchiveChart::TArchiveChart(QWidget* parent) : QWidget(parent) {
    setObjectName("ArchiveChart");
    Columns = new QListWidget;
    Columns->setObjectName("ArchiveChartColumns");
    Columns->setFixedWidth(120);
    Normalised = new QCheckBox("Нормировать");
    Normalised->setChecked(true);
    AutoscaleButton = new QPushButton("Масштаб");
    Plot = new TTrendPlot;
    Plot->setObjectName("ArchiveChartPlot");
    Plot->SetUnitClock();
    PlotWindow = new TPlotWindow(Plot, "ArchiveChart", "Архив данных — ЗОТ-1C", this);
    DetachButton = new QPushButton("В отдельном окне");
    DetachButton->setObjectName("ArchiveChartDetach");
    auto* side = new QVBoxLayout;
    side->addWidget(Columns, 1);
    side->addWidget(Normalised);
    side->addWidget(AutoscaleButton);
    side->addWidget(DetachButton);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(side);
    layout->addWidget(Plot, 1);
    connect(Columns, &QListWidget::itemChanged, this, &TArchiveChart::Draw);
    connect(Normalised, &QCheckBox::toggled, Plot, &TTrendPlot::SetNormalised);
    connect(AutoscaleButton, &QPushButton::clicked, Plot, &TTrendPlot::Autoscale);
    connect(DetachButton, &QPushButton::clicked, PlotWindow, &TPlotWindow::Open);
}

void TArchiveChart::ShowArchive(const TDeviceArchive& archive) {
    archive_ = &archive;
    QStringList checked;
    // Checks are remembered by name, so a column stays checked in the next archive only if its
    // name is the same.
    for (int i = 0; i < Columns->count(); ++i)
        if (Columns->item(i)->checkState() == Qt::Checked) checked << Columns->item(i)->text();
    {
        const QSignalBlocker blocker(Columns);
        Columns->clear();
        for (int32_t column : NumericColumns(archive)) {
            // column is used as an offset from the start of TitleVarList()'s items.
            const QString name = QString::fromStdString(
                Cp1251ToUtf8((archive.TitleVarList()->Items().begin() + column)->Name));
            auto* item = new QListWidgetItem(name, Columns);
            item->setData(Qt::UserRole, column);
            item->setCheckState(checked.contains(name) ? Qt::Checked : Qt::Unchecked);
        }
        // The "*" wildcard matches every item.
        const bool any = std::ranges::any_of(
            Columns->findItems("*", Qt::MatchWildcard),
            [](QListWidgetItem* item) { return item->checkState() == Qt::Checked; });
        // When nothing ends up checked, for example for the first archive shown, the first column
        // is checked so the chart has a trace.
        if (!any && Columns->count() > 0) Columns->item(0)->setCheckState(Qt::Checked);
    }
    Draw();
}

void TArchiveChart::Clear() {
    archive_ = nullptr;
    // Blocked so that clearing the list does not call Draw once per item; it is drawn once below.
    const QSignalBlocker blocker(Columns);
    Columns->clear();
    Draw();
}

void TArchiveChart::Draw() {
    std::vector<int32_t> columns;
    std::vector<std::string> names;
    for (int i = 0; i < Columns->count(); ++i)
        if (Columns->item(i)->checkState() == Qt::Checked) {
            columns.push_back(Columns->item(i)->data(Qt::UserRole).toInt());
            names.push_back(Columns->item(i)->text().toStdString());
        }
    // The trace names are set even when nothing is drawn, so the plot follows the list after Clear
    // or when the last check is removed.
    Plot->SetTraces(names);
    if (!archive_ || columns.empty()) return;
    TArchiveSeries series = ArchiveSeries(*archive_, columns);
    Plot->SetSeries(std::move(series.Times), std::move(series.Values));
}
