// The archive page's chart in the main window: the switch between table and chart, the
// numeric columns offered, and what is drawn.

#include "ArchiveOf.h"
#include "MainFormFixture.h"

#include "gui/archive/ArchiveChart.h"
#include "gui/archive/DeviceArchiveViewPanel.h"
#include "gui/common/TrendPlot.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>

#include <cmath>

namespace {

// Collects the item texts in row order; with checkedOnly set, only items checked as Qt::Checked
// count, so one helper gives both the columns offered and the ones ticked.
QStringList Listed(const QListWidget* list, bool checkedOnly = false) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (!checkedOnly || list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    return names;
}

class ArchiveChartTest : public MainFormTest {
protected:
    TArchiveChart& Chart() { return *Form->FArchiveChart; }
    // Switches the main page control to the archive page before handing the archive to the view
    // panel.
    void ShowOnPage(const TDeviceArchive& archive) {
        Form->MainPageControl->setCurrentIndex(mpArchive);
        Form->FArchiveView->ShowArchive(archive);
    }
};

TEST_F(ArchiveChartTest, TheSwitchShowsTheTableOrTheChartOfTheSameArchive) {
    Start();
    ShowOnPage(ArchiveOf({"DATETIME", "STATUS", "FLOW", "NOTE"},
                         {{"01/01/2026 00.00.00", "0", "10", "a"},
                          {"01/01/2026 01.00.00", "0", "@@", "b"},
                          {"01/01/2026 02.00.00", "1", "12", "c"}}));
    // The table view's parent is a stacked widget that also holds the chart; the two buttons
    // change which one is current.
    auto* stack = qobject_cast<QStackedWidget*>(Form->FArchiveView->parentWidget());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget(), Form->FArchiveView);
    Form->ArchiveChartButton->setChecked(true);
    EXPECT_EQ(stack->currentWidget(), &Chart());
    // DATETIME and NOTE are not offered, but FLOW is, despite its "@@" row; only STATUS starts
    // ticked.
    EXPECT_EQ(Listed(Chart().Columns), QStringList({"STATUS", "FLOW"}));
    EXPECT_EQ(Listed(Chart().Columns, true), QStringList({"STATUS"}));
    Chart().Columns->item(1)->setCheckState(Qt::Checked);
    // Unchecking Normalised lets the plotted values be compared with the raw numbers 10 and 12.
    Chart().Normalised->setChecked(false);
    // Ticking FLOW adds a second trace, so trace 1 holds FLOW.
    ASSERT_EQ(Chart().Plot->TraceCount(), 2);
    const std::vector<double> flow = Chart().Plot->PlottedValues(1);
    ASSERT_EQ(flow.size(), 3u);
    EXPECT_EQ(flow[0], 10);
    EXPECT_TRUE(std::isnan(flow[1])); // "@@" is a gap
    EXPECT_EQ(flow[2], 12);
    Form->ArchiveTableButton->setChecked(true);
    EXPECT_EQ(stack->currentWidget(), Form->FArchiveView);
}

TEST_F(ArchiveChartTest, AnotherArchiveWhileTheChartIsShownIsDrawnAndKeepsTheChoice) {
    Start();
    ShowOnPage(ArchiveOf({"DATETIME", "FLOW", "RATE"}, {{"01/01/2026 00.00.00", "1", "2"}}));
    Form->ArchiveChartButton->setChecked(true);
    // The choice moves from FLOW to RATE; the next archive lists RATE first, and RATE stays the
    // only one ticked, so the choice follows the name, not the row.
    Chart().Columns->item(0)->setCheckState(Qt::Unchecked);
    Chart().Columns->item(1)->setCheckState(Qt::Checked);
    ShowOnPage(ArchiveOf({"DATETIME", "RATE", "FLOW"}, {{"01/01/2026 00.00.00", "5", "6"},
                                                        {"bad date", "7", "8"},
                                                        {"01/01/2026 02.00.00", "9", "10"}}));
    EXPECT_EQ(Listed(Chart().Columns, true), QStringList({"RATE"}));
    Chart().Normalised->setChecked(false);
    const std::vector<double> rate = Chart().Plot->PlottedValues(0);
    // The "bad date" row still yields a point, NaN, so the trace keeps three points with a gap in
    // the middle.
    ASSERT_EQ(rate.size(), 3u); // the bad date breaks the trace
    EXPECT_EQ(rate[0], 5);
    EXPECT_TRUE(std::isnan(rate[1]));
    EXPECT_EQ(rate[2], 9);
    // Clearing the view empties both the column list and the plot.
    Form->FArchiveView->Clear();
    EXPECT_EQ(Chart().Columns->count(), 0);
    EXPECT_EQ(Chart().Plot->TraceCount(), 0);
}

} // namespace
