#pragma once
// The archive page's table: a header row of column names, one row per record, and under it a
// reference line with the caption of the column under the mouse or at the cursor. Above the
// table, while a partial archive is shown, a line says so and how many records it holds. A
// view of the core's TDeviceArchiveView, which keeps the shown archive.

#include "archive/DeviceArchiveView.h"

#include <QAbstractTableModel>
#include <QFrame>

class QLabel;
class QTableView;

// The shown archive as a table model: nothing is copied into cells, every cell is read from
// the archive when it is drawn.
class TArchiveTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Show(const TDeviceArchive& archive);
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TDeviceArchive* Archive_ = nullptr;
    int Rows_ = 0;
    int Columns_ = 0;
};

class TDeviceArchiveViewPanel : public QFrame, public TDeviceArchiveViewScreen {
    Q_OBJECT
public:
    // Builds the table and the reference line inside the page.
    explicit TDeviceArchiveViewPanel(QWidget* page);
    // The table goes first: it reads the archive that the view member owns.
    ~TDeviceArchiveViewPanel() override;

    TDeviceArchiveView& View() { return View_; }
    void SetReference(const TOPVarList& names, const TOPVarList& captions) {
        View_.SetReference(names, captions);
    }
    void ShowArchive(const TDeviceArchive& archive, int32_t asked = 0) {
        View_.ShowArchive(archive, asked);
    }
    void Clear() { View_.Clear(); }
    TDeviceArchive& ArchiveData() { return View_.ArchiveData(); }

    // The mouse moved over the table (viewport coordinates): the cursor goes to the record
    // cell under it, and the reference line shows the cursor's column.
    void VarListGridMouseMove(const QPoint& position);
    // A key was released: the reference line shows the cursor's column.
    void VarListGridKeyUp();

    TTextMetrics Metrics() const override;
    void ShowTable(const TDeviceArchive& archive, const std::vector<int32_t>& widths) override;
    void ClearTable() override;
    void ShowReferenceText(const std::string& text) override;
    void ShowCompleteness(int32_t records, int32_t asked) override;

    QLabel* PartialPanel;
    QTableView* ArchiveGrid;
    QLabel* ReferencePanel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TArchiveTableModel* Model_;
    TDeviceArchiveView View_;
};
