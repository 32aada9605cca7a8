#pragma once
// The comparison of the unit with a configuration file: one row per variable of the file (its
// name, caption, the value in the unit and in the file), each difference ticked, identical rows
// unticked and hidden on request. "Записать отмеченные" writes the ticked rows only, each
// confirmed by the unit, and the rows then show what became of them; "Отмена" writes nothing.

#include "device/Configuration.h"
#include "gui/shell/WriteOutcomeText.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The window's head: the file, where and when it was saved, a unit with another serial number,
// the groups left out at this access level, and how many values differ.
QString CompareHeadText(const QString& fileName, const TConfigHead& file, const TConfigHead& unit,
                        const QStringList& leftOut, int32_t differences);

class TConfigCompareWindow : public QDialog {
    Q_OBJECT
public:
    // Writes the rows marked Write and gives what became of them.
    using TWriter = std::function<TWriteOutcome(const std::vector<TConfigDifference>&)>;
    enum TColumn { colName, colCaption, colUnit, colFile, colResult };

    TConfigCompareWindow(QWidget* parent, const QString& head, std::vector<TConfigDifference> rows,
                         const TCaptionOf& captionOf, TWriter writer);

    QLabel* Head;
    QTableWidget* Rows;
    QCheckBox* HideSame;      // "Скрыть совпадающие"
    QPushButton* WriteButton; // "Записать отмеченные"
    QPushButton* CloseButton; // "Отмена", "Закрыть" after a write
    QLabel* Summary;          // what the write came to

    bool Ticked(int row) const;
    void SetTicked(int row, bool ticked);
    // Something was sent to the unit (its values may have changed).
    bool Written() const { return FWritten; }

private:
    void Fill();
    void ShowHideSame();
    void WriteTicked();
    void ShowOutcome(const TWriteOutcome& outcome);

    std::vector<TConfigDifference> FRows;
    TCaptionOf FCaptionOf;
    TWriter FWriter;
    bool FWritten = false;
};
