#pragma once
// A string grid for the sensor pages: one fixed title row (the header) and one fixed number
// column (column 0). Cells are addressed (column, row) with row 0 the titles, so row and column
// counts include the fixed ones. In-place editing is switched as a whole by the page code; cells
// outside the grid's editable columns never take an editor.

#include <QStringList>
#include <QTableWidget>

class TSensorGrid : public QTableWidget {
    Q_OBJECT
public:
    // name: the component name the change tracking goes by; editable columns firstEditable to
    // lastEditable (none when firstEditable > lastEditable).
    TSensorGrid(const QString& name, QStringList headers, int firstEditable, int lastEditable,
                QWidget* parent);

    int RowCount() const { return rowCount() + 1; }
    int ColCount() const { return columnCount(); }
    const QStringList& Headers() const { return headers_; }
    bool IsEditableColumn(int col) const { return col >= firstEditable_ && col <= lastEditable_; }

    // Sets the size with the titles written into row 0 and the number column sized to "999".
    void SetRowCount(int rows);
    QString Cell(int col, int row) const;
    // Writes a cell without reporting it as an edit.
    void SetCell(int col, int row, const QString& text);

    // A cell marked with a background and a tool tip (a value the unit did not confirm), until
    // ClearMarks.
    void MarkCell(int col, int row, const QString& tip);
    bool CellMarked(int col, int row) const;
    void ClearMarks();

    bool Editing() const { return editTriggers() != NoEditTriggers; }
    void SetEditing(bool on);

signals:
    void KeyUp();
    void MouseUp();
    // The operator changed a cell's text.
    void CellEdited();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList headers_;
    int firstEditable_;
    int lastEditable_;
};
