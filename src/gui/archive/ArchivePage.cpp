#include "gui/archive/ArchivePage.h"

#include "gui/archive/ArchiveChart.h"
#include "gui/archive/DeviceArchiveViewPanel.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The table, and the chart of the same archive, one at a time, filling the page. The chart is
// drawn when it is shown, and again for another archive while it is.
TArchivePage::TArchivePage(QWidget* parent) : QWidget(parent) {
    setObjectName("ArchivePage");
    FArchiveView = new TDeviceArchiveViewPanel(this);
    FArchiveChart = new TArchiveChart;
    ArchiveTableButton = new QRadioButton("Таблица");
    ArchiveTableButton->setChecked(true);
    ArchiveChartButton = new QRadioButton("График");
    auto* choice = new QHBoxLayout;
    choice->setContentsMargins(4, 2, 4, 0);
    choice->addWidget(ArchiveTableButton);
    choice->addWidget(ArchiveChartButton);
    choice->addStretch();
    auto* stack = new QStackedWidget;
    stack->addWidget(FArchiveView);
    stack->addWidget(FArchiveChart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(choice);
    layout->addWidget(stack);
    auto drawChart = [this](const TDeviceArchive* archive) {
        if (archive && archive->TitleVarList())
            FArchiveChart->ShowArchive(*archive);
        else
            FArchiveChart->Clear();
    };
    connect(ArchiveChartButton, &QRadioButton::toggled, this, [this, stack, drawChart](bool chart) {
        stack->setCurrentIndex(chart ? 1 : 0);
        if (chart) drawChart(&FArchiveView->ArchiveData());
    });
    // A hidden chart lets go of the archive it drew (the view may replace it) and is drawn
    // again when shown.
    FArchiveView->ArchiveChanged = [this, drawChart](const TDeviceArchive* archive) {
        if (ArchiveChartButton->isChecked())
            drawChart(archive);
        else
            FArchiveChart->Detach();
    };
}
