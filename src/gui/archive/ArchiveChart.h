#pragma once
// The archive on the page "Архив данных" as a chart: the records' DATETIME across, the numeric
// columns the operator checks as traces (see ArchiveChartData.h for the gaps).

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;
class TDeviceArchive;
class TPlotWindow;
class TTrendPlot;

class TArchiveChart : public QWidget {
    Q_OBJECT
public:
    explicit TArchiveChart(QWidget* parent = nullptr);

    // Lists the archive's numeric columns (the ones checked before stay checked; the first
    // is checked when none is) and draws them.
    void ShowArchive(const TDeviceArchive& archive);
    // No archive: no columns, no traces.
    void Clear();
    // Forgets the archive drawn (it is about to change), keeping what is on screen.
    void Detach() { archive_ = nullptr; }

    QListWidget* Columns;
    QCheckBox* Normalised;
    QPushButton* AutoscaleButton;
    QPushButton* DetachButton; // "В отдельном окне"
    TTrendPlot* Plot;
    TPlotWindow* PlotWindow;

private:
    void Draw();

    const TDeviceArchive* archive_ = nullptr;
};
