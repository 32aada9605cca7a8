#include "gui/common/TrendPlot.h"

#include <qcustomplot.h>

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor TraceColors[] = {
    Qt::blue,     Qt::red,         Qt::darkGreen,       Qt::magenta,    Qt::darkCyan, Qt::darkRed,
    Qt::darkBlue, Qt::darkMagenta, QColor(255, 140, 0), Qt::darkYellow, Qt::black,    Qt::gray};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int LegendColumnWidth = 90; // pixels of the plot's width a legend column takes
constexpr int TimeLabelWidth = 90;    // pixels a time label of the axis takes with its gap

} // namespace

TTrendPlot::TTrendPlot(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat("hh:mm:ss\ndd.MM");
    plot_->xAxis->setTicker(ticker);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal); // the wheel zooms the time axis
    plot_->legend->setFont(QFont(font().family(), 7));
    plot_->legend->setIconSize(12, 6);
    plot_->legend->setRowSpacing(-3);
    // The legend stands in a row of its own above the plot area, never over the traces.
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, plot_->legend);
    plot_->plotLayout()->setRowStretchFactor(0, 0.001);
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setBorderPen(Qt::NoPen);
    plot_->legend->setMargins(QMargins(2, 0, 2, 0));
    plot_->setNoAntialiasingOnDrag(true);
    plot_->setNotAntialiasedElements(QCP::aePlottables); // long traces draw several times faster
    // A drag (the left button) or the wheel moves the view; the right button opens a menu.
    connect(plot_, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
        if (event->button() == Qt::LeftButton) following_ = false;
    });
    connect(plot_, &QCustomPlot::mouseWheel, this, [this] { following_ = false; });
    Rebuild();
}

// As many legend columns and time labels as the width takes: the legend stays a few lines
// high and the labels apart.
void TTrendPlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    plot_->xAxis->ticker()->setTickCount(std::max(2, width() / TimeLabelWidth));
    const int columns = std::max(1, width() / LegendColumnWidth);
    if (columns != plot_->legend->wrap()) {
        plot_->legend->setWrap(columns);
        plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true); // rearranges the items
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TTrendPlot::SetTraces(const std::vector<std::string>& names) {
    plot_->clearGraphs();
    times_.clear();
    values_.assign(names.size(), {});
    for (size_t i = 0; i < names.size(); ++i) {
        QCPGraph* graph = plot_->addGraph();
        graph->setName(QString::fromStdString(names[i]));
        graph->setPen(QPen(TraceColors[i % std::size(TraceColors)], 1)); // wider is slow to draw
        graph->setAdaptiveSampling(true);
    }
    following_ = true;
    Rebuild();
}

void TTrendPlot::AddPoint(double time, const std::vector<double>& values) {
    times_.push_back(time);
    for (size_t i = 0; i < values_.size(); ++i)
        values_[i].push_back(i < values.size() ? values[i] : NaN);
    Rebuild();
}

void TTrendPlot::SetSeries(std::vector<double> times, std::vector<std::vector<double>> values) {
    times_ = std::move(times);
    values_ = std::move(values);
    values_.resize(static_cast<size_t>(plot_->graphCount()));
    following_ = true;
    Rebuild();
}

void TTrendPlot::SetUnitClock() {
    auto ticker = qSharedPointerCast<QCPAxisTickerDateTime>(plot_->xAxis->ticker());
    ticker->setDateTimeSpec(Qt::UTC);
    ticker->setDateTimeFormat("dd.MM.yy\nhh:mm");
}

void TTrendPlot::SetWindow(double seconds) {
    window_ = seconds;
    following_ = true;
    Rebuild();
}

void TTrendPlot::SetNormalised(bool normalised) {
    normalised_ = normalised;
    Rebuild();
}

void TTrendPlot::Autoscale() {
    following_ = true;
    Rebuild();
}

std::vector<double> TTrendPlot::PlottedValues(int trace) const {
    std::vector<double> out;
    for (auto it = plot_->graph(trace)->data()->constBegin();
         it != plot_->graph(trace)->data()->constEnd(); ++it)
        out.push_back(it->value);
    return out;
}

// Refills every trace from the samples: in the normalised view each over the span of its
// values inside the window.
void TTrendPlot::Rebuild() {
    const double from = window_ > 0 && !times_.empty() ? times_.back() - window_
                                                       : -std::numeric_limits<double>::infinity();
    const bool sorted = std::is_sorted(times_.begin(), times_.end());
    const auto first =
        sorted ? std::lower_bound(times_.begin(), times_.end(), from) - times_.begin() : 0;
    for (size_t i = 0; i < values_.size(); ++i) {
        double low = 0, span = 1;
        if (normalised_ && values_.size() > 1) {
            double least = std::numeric_limits<double>::infinity(), most = -least;
            for (size_t k = first; k < times_.size(); ++k)
                if (!std::isnan(values_[i][k])) {
                    least = std::min(least, values_[i][k]);
                    most = std::max(most, values_[i][k]);
                }
            if (least <= most) {
                low = least;
                span = most > least ? most - least : 1;
                if (most == least) low = least - 0.5; // a flat trace in the middle
            }
        }
        QVector<QCPGraphData> data;
        data.reserve(static_cast<int>(times_.size() - first));
        for (size_t k = first; k < times_.size(); ++k)
            data.append(QCPGraphData(times_[k], (values_[i][k] - low) / span));
        plot_->graph(static_cast<int>(i))->data()->set(data, sorted);
    }
    plot_->yAxis->setLabel(normalised_ && values_.size() > 1 ? "нормировано (0…1)" : "");
    // Before the first sample the plot shows no times and no empty legend.
    plot_->legend->setVisible(plot_->graphCount() > 0);
    plot_->xAxis->setTickLabels(!times_.empty());
    if (following_) FitView(static_cast<size_t>(first));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The time axis spans every sample in the window, gaps too: while the unit is away the view
// goes on with the time and shows the gap. The value axis fits the values drawn.
void TTrendPlot::FitView(size_t first) {
    if (first >= times_.size()) return;
    const auto [earliest, latest] = std::minmax_element(times_.begin() + first, times_.end());
    QCPRange keys(*earliest, *latest);
    if (keys.size() <= 0) keys = QCPRange(keys.lower - 1, keys.upper + 1);
    plot_->xAxis->setRange(keys);
    bool found = false;
    QCPRange values;
    for (int i = 0; i < plot_->graphCount(); ++i) {
        bool ok = false;
        const QCPRange v = plot_->graph(i)->getValueRange(ok);
        if (!ok) continue;
        values =
            found ? QCPRange(std::min(values.lower, v.lower), std::max(values.upper, v.upper)) : v;
        found = true;
    }
    if (!found) return;
    if (values.size() <= 0) values = QCPRange(values.lower - 1, values.upper + 1);
    const double margin = values.size() * 0.05;
    plot_->yAxis->setRange(values.lower - margin, values.upper + margin);
}
