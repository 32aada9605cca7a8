// The archive page's chart: 100 000 records x 4 numeric columns drawn offscreen. Prints the
// median and worst of 30 full replots (each after a pan, so nothing is cached), the time to
// build the chart's traces from the archive, and beside them the time to show the same archive
// in the page's table (ShowArchive and one paint). Target: median replot at most 30 ms.

#include "SampleArchive.h"
#include "gui/archive/ArchiveChart.h"
#include "gui/archive/DeviceArchiveViewPanel.h"
#include "gui/common/TrendPlot.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QListWidget>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Replots = 30;
const QStringList Drawn = {"STATUS", "FLOW", "RATE", "S001_VALUE"};

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TDeviceArchive archive;
    FillSampleArchive(archive, SampleRecords, 1);

    TDeviceArchiveViewPanel table(nullptr);
    table.resize(1000, 700);
    table.show();
    QApplication::processEvents();
    double start = MonotonicSeconds();
    table.ShowArchive(archive);
    table.ArchiveGrid->viewport()->repaint();
    const double tableShow = MonotonicSeconds() - start;

    TArchiveChart chart;
    chart.resize(1000, 700);
    chart.show();
    QApplication::processEvents();
    start = MonotonicSeconds();
    chart.ShowArchive(archive);
    for (int i = 0; i < chart.Columns->count(); ++i)
        chart.Columns->item(i)->setCheckState(
            Drawn.contains(chart.Columns->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    const double build = MonotonicSeconds() - start;
    QCustomPlot* plot = chart.Plot->Plot();
    if (plot->graphCount() != 4 || plot->graph(0)->dataCount() != SampleRecords) {
        std::fprintf(stderr, "the chart holds %d traces of %d points\n", plot->graphCount(),
                     plot->graphCount() ? plot->graph(0)->dataCount() : 0);
        return 1;
    }
    std::vector<double> replots;
    for (int run = 0; run < Replots; ++run) {
        plot->xAxis->moveRange(run % 2 ? 3600 : -3600);
        start = MonotonicSeconds();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        replots.push_back(MonotonicSeconds() - start);
    }
    std::printf("archive chart, %d records x 4 columns, offscreen 1000x700\n", SampleRecords);
    std::printf("  replot: median %.1f ms, worst %.1f ms of %d (target: median <= 30 ms)\n",
                Median(replots) * 1000, *std::ranges::max_element(replots) * 1000, Replots);
    std::printf("  chart built from the archive (4 traces): %.1f ms\n", build * 1000);
    std::printf("  the same archive shown as a table: %.1f ms\n", tableShow * 1000);
    return 0;
}
