/*
 * Wraps a QTableWidget so that row 0 holds the header labels: grid row r is table row r-1, while
 * columns map one to one. Text written through SetCell and MarkCell goes in with signals blocked,
 * so only the operator's changes through the editor reach itemChanged and therefore CellEdited.
 * The delegate commits on each keystroke, so the model follows the open editor. SetCell creates
 * items only when first needed, and the flags it gives them decide which cells can be selected and
 * edited.
 */
#include "gui/shell/SensorGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The background of a value the unit did not confirm.
const QColor MarkColour(255, 200, 200);

// Hands every keystroke of the cell editor to the grid at once, so a typed value is in the cell
// (and so in the model) even when the operator leaves the editor open and clicks a toolbar button.
class TCommitEachKeyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Every edit by the operator commits at once; commitData is emitted from a const
            // method, hence the cast.
            connect(line, &QLineEdit::textEdited, this, [this, line] {
                emit const_cast<TCommitEachKeyDelegate*>(this)->commitData(line);
            });
        }
        return editor;
    }

    // The committed text comes back to the open editor; leave it and its cursor alone then.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Skipping an equal text keeps the cursor where the operator is typing, while a different
        // value from the model still replaces the editor's text.
        if (line && line->text() == index.data(Qt::EditRole).toString()) return;
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

constexpr int RowHeight = 20;

} // namespace

TSensorGrid::TSensorGrid(const QString& name, QStringList headers, int firstEditable,
                         int lastEditable, QWidget* parent)
    : QTableWidget(parent), headers_(std::move(headers)), firstEditable_(firstEditable),
      lastEditable_(lastEditable) {
    setObjectName(name);
    // The grid owns the delegate.
    setItemDelegate(new TCommitEachKeyDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    horizontalHeader()->setFixedHeight(RowHeight + 2);
    horizontalHeader()->setHighlightSections(false);
    setShowGrid(true);
    setSelectionMode(ContiguousSelection);
    setWordWrap(false);
    // Starts read-only until the page code switches editing on.
    SetEditing(false);
    // SetCell and MarkCell block signals, so this fires only for the operator's edits.
    connect(this, &QTableWidget::itemChanged, this, &TSensorGrid::CellEdited);
    hide();
}

void TSensorGrid::SetRowCount(int rows) {
    // Blocks itemChanged while reshaping, so no edit is reported.
    QSignalBlocker quiet(this);
    setColumnCount(static_cast<int>(headers_.size()));
    setHorizontalHeaderLabels(headers_);
    // rows counts the title row: 5 gives 4 table rows, and 0 or 1 give none.
    setRowCount(std::max(rows - 1, 0));
    const QFontMetrics metrics(font());
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Wide enough for the column-0 title or three digits, whichever is wider, plus 4 pixels and
    // the text margin on each side.
    const int numberWidth =
        std::max(metrics.horizontalAdvance(headers_.value(0)), metrics.horizontalAdvance("999"));
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    setColumnWidth(0, numberWidth + 4 + 2 * textMargin);
    // The data columns share the page's width.
    for (int col = 1; col < columnCount(); ++col)
        horizontalHeader()->setSectionResizeMode(col, QHeaderView::Stretch);
    // A fresh grid, or a current cell in the number column, moves to the first data column of row
    // 1; a grid with one column falls back to column 0.
    if (rowCount() > 0 && (!currentIndex().isValid() || currentColumn() == 0))
        setCurrentCell(0, std::min(1, columnCount() - 1));
}

QString TSensorGrid::Cell(int col, int row) const {
    // Row 0 reads the titles, and a cell without an item reads empty.
    if (row == 0) return headers_.value(col);
    const QTableWidgetItem* cell = item(row - 1, col);
    return cell ? cell->text() : QString();
}

void TSensorGrid::SetCell(int col, int row, const QString& text) {
    // Row 0 and cells out of range are ignored, so SetRowCount must size the grid first.
    if (row < 1 || row >= RowCount() || col < 0 || col >= ColCount()) return;
    QSignalBlocker quiet(this);
    QTableWidgetItem* cell = item(row - 1, col);
    // Flags are fixed when an item is made: the number column is never selectable, only editable
    // columns take an editor, and an existing item keeps its flags.
    if (!cell) {
        cell = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (col > 0) flags |= Qt::ItemIsSelectable;
        if (IsEditableColumn(col)) flags |= Qt::ItemIsEditable;
        cell->setFlags(flags);
        if (col == 0) {
            cell->setBackground(palette().button());
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        setItem(row - 1, col, cell);
    }
    cell->setText(text);
}

void TSensorGrid::MarkCell(int col, int row, const QString& tip) {
    // Making the item first lets a mark land on an empty cell; out of range, no item is made and
    // the mark is dropped.
    if (!item(row - 1, col)) SetCell(col, row, QString());
    QTableWidgetItem* cell = item(row - 1, col);
    if (!cell) return;
    QSignalBlocker quiet(this);
    cell->setBackground(MarkColour);
    cell->setToolTip(tip);
}

bool TSensorGrid::CellMarked(int col, int row) const {
    const QTableWidgetItem* cell = item(row - 1, col);
    // The tool tip is what marks a cell, so a cell marked with an empty tip does not count as
    // marked.
    return cell && !cell->toolTip().isEmpty();
}

void TSensorGrid::ClearMarks() {
    QSignalBlocker quiet(this);
    // Starts at column 1 and table row 0 (grid row 1), so tips in the number column are left
    // alone.
    for (int row = 0; row < rowCount(); ++row)
        for (int col = 1; col < columnCount(); ++col)
            if (QTableWidgetItem* cell = item(row, col); cell && !cell->toolTip().isEmpty()) {
                // An empty brush returns the cell to the view's default background.
                cell->setBackground(QBrush());
                cell->setToolTip(QString());
            }
}

void TSensorGrid::SetEditing(bool on) {
    setEditTriggers(on ? DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed
                       : NoEditTriggers);
}

void TSensorGrid::keyReleaseEvent(QKeyEvent* event) {
    QTableWidget::keyReleaseEvent(event);
    // A held key fires KeyUp once, on its final release.
    if (!event->isAutoRepeat()) emit KeyUp();
}

void TSensorGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableWidget::mouseReleaseEvent(event);
    // Emitted after the base handling, so the selection and current cell already reflect the
    // click.
    emit MouseUp();
}
