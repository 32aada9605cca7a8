#pragma once
// Trend plot of the monitored variables: one time axis, one trace a variable, a legend above
// the plot area, the mouse wheel zooming the time axis and a drag panning. Gaps (NaN) break a
// trace. In the normalised view each trace is drawn over the span of its own values shown (0 its
// least, 1 its largest), so that variables of different units share the plot; the numbers beside
// the plot keep the real values.

#include <QWidget>

#include <string>
#include <vector>

class QCustomPlot;

class TTrendPlot : public QWidget {
    Q_OBJECT
public:
    explicit TTrendPlot(QWidget* parent = nullptr);

    // Starts again with these traces and no data.
    void SetTraces(const std::vector<std::string>& names);
    // One point a trace at the time (seconds since the epoch); NaN is a gap.
    void AddPoint(double time, const std::vector<double>& values);
    // Every point at once: times in order, one vector a trace as long as times.
    void SetSeries(std::vector<double> times, std::vector<std::vector<double>> values);
    // Times on the unit's own clock (no time zone) rather than the PC's local time.
    void SetUnitClock();
    // Shows the last seconds of data only (0: all of it).
    void SetWindow(double seconds);
    void SetNormalised(bool normalised);
    // Fits both axes to the data in the window and follows new data again.
    void Autoscale();
    // Whether the view follows new data (the operator's zoom or pan stops that).
    bool Following() const { return following_; }

    QCustomPlot* Plot() const { return plot_; }
    int TraceCount() const { return static_cast<int>(values_.size()); }
    // The points of a trace as plotted (gaps as NaN), in the scale of the current view.
    std::vector<double> PlottedValues(int trace) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void FitView(size_t first);

    QCustomPlot* plot_;
    std::vector<double> times_;
    std::vector<std::vector<double>> values_;
    double window_ = 0;
    bool normalised_ = true;
    bool following_ = true;
};
