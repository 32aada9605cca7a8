/*
 * Shows a device archive in a table and reports which column is under the mouse or cursor.
 * TArchiveTableModel keeps only a pointer to the archive and the row and column counts taken when
 * Show is called, and reads each cell and column name from the archive on demand.
 * TDeviceArchiveViewPanel carries out what its TDeviceArchiveView member asks for: it hands the
 * archive to the model, sets the column widths the view computed from Metrics, and fills the
 * reference and partial-archive labels. Mouse and key events on the grid come back through
 * eventFilter and go to the view as a column number.
 */
#include "gui/archive/DeviceArchiveViewPanel.h"

#include "gui/archive/ArchiveTexts.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The counts are read only here, so if the archive later gains or loses records or columns, the
// table shows the old shape until Show or Clear is called again. The reset around the change makes
// attached views drop any cached rows and indexes.
void TArchiveTableModel::Show(const TDeviceArchive& archive) {
    beginResetModel();
    Archive_ = &archive;
    Rows_ = archive.Count();
    // An archive without a title list gets zero columns, so headerData never reaches the title
    // list through a null pointer.
    Columns_ = archive.TitleVarList() ? archive.TitleVarList()->Count() : 0;
    endResetModel();
}

void TArchiveTableModel::Clear() {
    beginResetModel();
    Archive_ = nullptr;
    Rows_ = Columns_ = 0;
    endResetModel();
}

int TArchiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Rows_;
}

int TArchiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns_;
}

QVariant TArchiveTableModel::data(const QModelIndex& index, int role) const {
    // Only the display role gets text, so nothing else about a cell's look comes from the model. A
    // cleared model with no archive yields empty values.
    if (role != Qt::DisplayRole || !Archive_ || !index.isValid()) return {};
    return FromCp1251(Archive_->Value(index.row(), index.column()));
}

QVariant TArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The column guard also keeps the Items() index in range, since Columns_ was taken from the
    // same title list.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !Archive_ ||
        section >= Columns_)
        return {};
    return FromCp1251(Archive_->TitleVarList()->Items()[section].Name);
}

TDeviceArchiveViewPanel::TDeviceArchiveViewPanel(QWidget* page)
    : QFrame(page), PartialPanel(new QLabel(this)), ArchiveGrid(new QTableView(this)),
      ReferencePanel(new QLabel(this)), Model_(new TArchiveTableModel(this)), View_(*this) {
    setObjectName("FArchiveView");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    resize(250, 200);

    ArchiveGrid->setObjectName("ArchiveGrid");
    ArchiveGrid->setModel(Model_);
    ArchiveGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ArchiveGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ArchiveGrid->setWordWrap(false);
    ArchiveGrid->setTextElideMode(Qt::ElideNone);
    ArchiveGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ArchiveGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ArchiveGrid->verticalHeader()->hide();
    ArchiveGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are at least 18 pixels tall, or the font height plus 4 if that is more. For example, a
    // 16-pixel font gives 20.
    ArchiveGrid->verticalHeader()->setDefaultSectionSize(
        std::max(18, ArchiveGrid->fontMetrics().height() + 4));
    ArchiveGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A 10-pixel default and minimum let ShowTable set narrow widths without the header widening
    // them.
    ArchiveGrid->horizontalHeader()->setDefaultSectionSize(10);
    ArchiveGrid->horizontalHeader()->setMinimumSectionSize(10);
    ArchiveGrid->horizontalHeader()->setHighlightSections(false);
    ArchiveGrid->setMouseTracking(true);
    // The viewport receives the grid's mouse moves, the header's viewport receives moves over the
    // column names, and the grid itself receives key releases. Mouse tracking is needed so that
    // moves reach the filter with no button held.
    ArchiveGrid->viewport()->installEventFilter(this);
    ArchiveGrid->horizontalHeader()->setMouseTracking(true);
    ArchiveGrid->horizontalHeader()->viewport()->installEventFilter(this);
    ArchiveGrid->installEventFilter(this);

    ReferencePanel->setObjectName("ReferencePanel");
    ReferencePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ReferencePanel->setStyleSheet("color: rgb(0, 0, 128);");
    ReferencePanel->setFixedHeight(std::max(22, ReferencePanel->fontMetrics().height() + 8));

    PartialPanel->setObjectName("PartialPanel");
    PartialPanel->setStyleSheet("color: rgb(128, 0, 0); font-weight: bold; padding: 3px;");
    PartialPanel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    layout->addWidget(PartialPanel);
    layout->addWidget(ArchiveGrid);
    layout->addWidget(ReferencePanel);
}

// The filters are removed first so that events raised while the grid is torn down do not call back
// into this panel. Deleting a child QObject detaches it from its parent, so the QFrame base does
// not delete it a second time.
TDeviceArchiveViewPanel::~TDeviceArchiveViewPanel() {
    ArchiveGrid->viewport()->removeEventFilter(this);
    ArchiveGrid->horizontalHeader()->viewport()->removeEventFilter(this);
    ArchiveGrid->removeEventFilter(this);
    delete ArchiveGrid;
}

TTextMetrics TDeviceArchiveViewPanel::Metrics() const {
    TTextMetrics metrics;
    const QFontMetrics font = ArchiveGrid->fontMetrics();
    const QFontMetrics header = ArchiveGrid->horizontalHeader()->fontMetrics();
    // Each of the 256 single-byte codes is decoded from CP1251 and measured in both the cell font
    // and the header font. The wider of the two is kept, so a width summed from these advances
    // fits both a value and a column name.
    for (int code = 0; code < 256; ++code) {
        const QString character = FromCp1251(std::string(1, static_cast<char>(code)));
        metrics.Advance[code] =
            std::max(font.horizontalAdvance(character), header.horizontalAdvance(character));
    }
    // Room beside the text: the cell's margins and grid line, or the header's margins.
    QStyle* style = ArchiveGrid->style();
    // For example, a focus margin of 2 gives 2·3+1 = 7, and a header margin of 4 gives 2·4+2 = 10.
    // Padding is then max(7, 7, 10) = 10.
    const int cell =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ArchiveGrid) + 1) + 1;
    const int headerRoom =
        2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, ArchiveGrid->horizontalHeader()) +
        2;
    metrics.Padding = std::max({7, cell, headerRoom});
    return metrics;
}

void TDeviceArchiveViewPanel::ShowTable(const TDeviceArchive& archive,
                                        const std::vector<int32_t>& widths) {
    Model_->Show(archive);
    QHeaderView* header = ArchiveGrid->horizontalHeader();
    // The widths are applied after the reset, so the sections exist for the new columns. The first
    // width goes to column 0.
    for (size_t column = 0; column < widths.size(); ++column)
        header->resizeSection(static_cast<int>(column), widths[column]);
    // ArchiveChanged is optional. It receives the shown archive here and nullptr from ClearTable.
    if (ArchiveChanged) ArchiveChanged(&archive);
}

void TDeviceArchiveViewPanel::ClearTable() {
    Model_->Clear();
    if (ArchiveChanged) ArchiveChanged(nullptr);
}

void TDeviceArchiveViewPanel::ShowReferenceText(const std::string& text) {
    ReferencePanel->setText(FromCp1251(text));
}

void TDeviceArchiveViewPanel::ShowCompleteness(int32_t records, int32_t asked) {
    PartialPanel->setText(PartialArchiveText(records, asked));
    // A value of zero for asked means the whole archive was requested, so the line is hidden. Any
    // positive value shows it with the counts.
    PartialPanel->setVisible(asked > 0);
}

void TDeviceArchiveViewPanel::VarListGridMouseMove(const QPoint& position) {
    const QModelIndex cell = ArchiveGrid->indexAt(position);
    // Outside every cell (past the last row or column) the cursor stays put, but the reference
    // line is still refreshed.
    if (cell.isValid()) ArchiveGrid->setCurrentIndex(cell);
    VarListGridKeyUp();
}

void TDeviceArchiveViewPanel::VarListGridKeyUp() {
    const QModelIndex cursor = ArchiveGrid->currentIndex();
    // With no cursor, -1 is passed to the view.
    View_.ShowColumnReference(cursor.isValid() ? cursor.column() : -1);
}

bool TDeviceArchiveViewPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched == ArchiveGrid->viewport())
        VarListGridMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::MouseMove)
        VarListGridKeyUp(); // over the header row: the cursor stays where it is
    else if (event->type() == QEvent::KeyRelease && watched == ArchiveGrid)
        VarListGridKeyUp();
    // The event is never consumed, so the grid still handles every move and key itself.
    return QFrame::eventFilter(watched, event);
}
