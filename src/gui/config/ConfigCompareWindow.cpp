/*
 * Builds the head text and the table of the dialog that compares a unit's configuration with a
 * file. Rows are filled once from the difference records, and the tick lives in each row's name
 * cell. The write button copies the ticks into each record's Write flag and calls the writer once.
 * ShowOutcome then paints each written row's result, takes the value the unit answered into the
 * unit column, and freezes every tick. The dialog ends accepted after a write and rejected
 * otherwise.
 */
#include "gui/config/ConfigCompareWindow.h"
#include "gui/common/OperatorMessages.h"

#include "gui/config/ConfigTexts.h"
#include "text/Cp1251.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Device text is code page 1251; it is converted to UTF-8 before it becomes a QString.
QString FromDevice(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// Backgrounds: the unit and file cells of a differing row, a confirmed result, and any other
// result.
const QColor DiffersColour(255, 240, 200);
const QColor ConfirmedColour(210, 245, 210);
const QColor ProblemColour(255, 200, 200);

} // namespace

QString CompareHeadText(const QString& fileName, const TConfigHead& file, const TConfigHead& unit,
                        const QStringList& leftOut, int32_t differences) {
    // Saved time, serial number and unit number come from the file's head, all in code page 1251.
    QString text = "Файл: " + fileName + "\nСохранён " + FromDevice(file.SavedAt) +
                   " с прибора с серийным номером " + FromDevice(file.SerialNumber) +
                   " (номер прибора " + FromDevice(file.UnitNumber) + ").";
    // Raw serial numbers are compared; only a mismatch adds the sentence naming the unit's serial
    // number.
    if (file.SerialNumber != unit.SerialNumber)
        text += Msg::CompareOtherUnit +
                FromDevice(unit.SerialNumber) + ".";
    if (!leftOut.isEmpty())
        text +=
            Msg::CompareLeftOut + leftOut.join(", ") +
            ".";
    // Zero differences gives CompareSame; otherwise the count fills the %1 of CompareDifferences.
    text += differences == 0
                ? QString(Msg::CompareSame)
                : QString(Msg::CompareDifferences).arg(differences);
    return text;
}

TConfigCompareWindow::TConfigCompareWindow(QWidget* parent, const QString& head,
                                           std::vector<TConfigDifference> rows,
                                           const TCaptionOf& captionOf, TWriter writer)
    : QDialog(parent), FRows(std::move(rows)), FCaptionOf(captionOf), FWriter(std::move(writer)) {
    setObjectName("ConfigCompareWindow");
    setWindowTitle("Сравнение прибора с файлом конфигурации");
    Head = new QLabel(head);
    Head->setObjectName("Head");
    Head->setWordWrap(true);
    // Five columns, in the order of TColumn, colName to colResult.
    Rows = new QTableWidget(0, 5);
    Rows->setObjectName("Rows");
    Rows->setHorizontalHeaderLabels(
        {"Переменная", "Описание", "В приборе", "В файле", "Результат"});
    Rows->verticalHeader()->hide();
    // Cells cannot be edited; the only thing the operator can change is the tick, which Fill
    // enables on the name cell alone.
    Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rows->setSelectionMode(QAbstractItemView::NoSelection);
    Rows->horizontalHeader()->setStretchLastSection(true);
    HideSame = new QCheckBox("Скрыть совпадающие");
    HideSame->setObjectName("HideSame");
    Summary = new QLabel;
    Summary->setObjectName("Summary");
    Summary->setWordWrap(true);
    WriteButton = new QPushButton("Записать отмеченные");
    WriteButton->setObjectName("WriteButton");
    CloseButton = new QPushButton("Отмена");
    CloseButton->setObjectName("CloseButton");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HideSame);
    buttons->addStretch(1);
    buttons->addWidget(WriteButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Head);
    layout->addWidget(Rows, 1);
    layout->addWidget(Summary);
    layout->addLayout(buttons);

    // Fill runs before itemChanged is connected, so its setItem and setCheckState calls do not
    // reach the handler.
    Fill();
    connect(HideSame, &QCheckBox::toggled, this, [this] { ShowHideSame(); });
    connect(WriteButton, &QPushButton::clicked, this, [this] { WriteTicked(); });
    // The dialog's result tells whether the writer ran.
    connect(CloseButton, &QPushButton::clicked, this, [this] { FWritten ? accept() : reject(); });
    // Any tick change recounts the ticks: unticking every row disables writing. The handler also
    // fires for the flag and text changes ShowOutcome makes, and FWritten keeps the button off
    // then.
    connect(Rows, &QTableWidget::itemChanged, this, [this] {
        bool any = false;
        for (int row = 0; row < Rows->rowCount(); ++row)
            any = any || Ticked(row);
        WriteButton->setEnabled(any && !FWritten);
    });
    resize(680, 440);
}

void TConfigCompareWindow::Fill() {
    // Table row i shows FRows[i]; ShowHideSame, WriteTicked and ShowOutcome rely on this.
    Rows->setRowCount(int(FRows.size()));
    for (int row = 0; row < int(FRows.size()); ++row) {
        const TConfigDifference& d = FRows[row];
        auto* name = new QTableWidgetItem(FromDevice(d.Name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Differences start ticked and identical rows unticked. The operator may tick an identical
        // row too.
        name->setCheckState(d.Differs ? Qt::Checked : Qt::Unchecked);
        Rows->setItem(row, colName, name);
        // Indexed by col - colCaption. The result column starts empty, and an empty FCaptionOf
        // leaves the caption blank.
        const QString texts[] = {FCaptionOf ? FCaptionOf(d.Name) : QString(), FromDevice(d.InUnit),
                                 FromDevice(d.InFile), QString()};
        for (int col = colCaption; col <= colResult; ++col) {
            auto* cell = new QTableWidgetItem(texts[col - colCaption]);
            cell->setFlags(Qt::ItemIsEnabled);
            // Only the unit and file columns are coloured.
            if (d.Differs && (col == colUnit || col == colFile)) cell->setBackground(DiffersColour);
            Rows->setItem(row, col, cell);
        }
    }
    Rows->resizeColumnsToContents();
    // Writing starts enabled only if some row differs, and those are exactly the rows that start
    // ticked.
    WriteButton->setEnabled(CountDifferences(FRows) > 0);
}

bool TConfigCompareWindow::Ticked(int row) const {
    const QTableWidgetItem* name = Rows->item(row, colName);
    // A row without a name item counts as unticked.
    return name && name->checkState() == Qt::Checked;
}

void TConfigCompareWindow::SetTicked(int row, bool ticked) {
    if (QTableWidgetItem* name = Rows->item(row, colName))
        name->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TConfigCompareWindow::ShowHideSame() {
    // Unchecking the box shows every row again.
    for (int row = 0; row < Rows->rowCount(); ++row)
        Rows->setRowHidden(row, HideSame->isChecked() && !FRows[row].Differs);
}

void TConfigCompareWindow::WriteTicked() {
    // A second click does nothing, so the writer runs at most once per dialog.
    if (FWritten) return;
    for (int row = 0; row < int(FRows.size()); ++row)
        FRows[row].Write = Ticked(row);
    // The flag and the disabled button are set before the writer runs, so events handled during
    // the write find the window already written.
    FWritten = true;
    WriteButton->setEnabled(false);
    ShowOutcome(FWriter(FRows));
}

// Each written row shows its result and the value the unit answered; the ticks are fixed.
void TConfigCompareWindow::ShowOutcome(const TWriteOutcome& outcome) {
    // Every row loses its checkbox here, written or not, so the ticks can no longer change.
    for (int row = 0; row < int(FRows.size()); ++row) {
        QTableWidgetItem* name = Rows->item(row, colName);
        name->setFlags(Qt::ItemIsEnabled);
        if (!FRows[row].Write) continue;
        // Results are matched to rows by name. Unwritten rows, and written rows with no matching
        // item, keep an empty result cell.
        for (const TWrittenItem& item : outcome.Items) {
            if (item.Name != FRows[row].Name) continue;
            Rows->item(row, colResult)->setText(WrittenRowText(item));
            Rows->item(row, colResult)
                ->setBackground(item.Result == TWriteResult::Confirmed ? ConfirmedColour
                                                                       : ProblemColour);
            if (!item.Answered.empty()) {
                // The record is updated along with the cell, so FRows matches what is shown.
                FRows[row].InUnit = item.Answered;
                Rows->item(row, colUnit)->setText(FromDevice(item.Answered));
            }
        }
    }
    Rows->resizeColumnToContents(colResult);
    // A refused write gets the whole outcome text. Full success gets the count and
    // CompareAllConfirmed. Anything else gets only the first line of the outcome text.
    if (outcome.Refused != TUnsendable::None)
        Summary->setText(WriteOutcomeText(outcome, FCaptionOf));
    else if (outcome.AllConfirmed())
        Summary->setText(WrittenNote(outcome.Count(TWriteResult::Confirmed)) +
                         Msg::CompareAllConfirmed);
    else
        Summary->setText(WriteOutcomeText(outcome, FCaptionOf).section('\n', 0, 0));
    CloseButton->setText("Закрыть");
}
