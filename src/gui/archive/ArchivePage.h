#pragma once
// The main page "Архив данных": the archive on screen as a table or, by "Таблица" / "График"
// above it, as a chart. The table keeps the archive shown; the window's archive commands fill
// and save it.

#include <QWidget>

class QRadioButton;
class TArchiveChart;
class TDeviceArchiveViewPanel;

class TArchivePage : public QWidget {
    Q_OBJECT
public:
    explicit TArchivePage(QWidget* parent = nullptr);

    TDeviceArchiveViewPanel* FArchiveView; // the archive table, holding the archive shown
    TArchiveChart* FArchiveChart;          // the same archive as a chart
    QRadioButton* ArchiveTableButton;      // "Таблица"
    QRadioButton* ArchiveChartButton;      // "График"
};
