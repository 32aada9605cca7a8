// What a write from a page came to: the status-bar note when the unit confirmed every value,
// otherwise the values it did not confirm marked on the page and listed in a message box; and
// the check of a typed value before it is kept.
#include "gui/shell/ZOTMain.h"
#include "gui/common/OperatorMessages.h"

#include "device/ConfirmedWrite.h"
#include "device/ZOTzot.h"
#include "gui/common/MessageBoxes.h"
#include "gui/shell/SensorGrid.h"
#include "gui/shell/WriteOutcomeText.h"
#include "gui/shell/ZOTMainSensors.h"

#include <QLabel>
#include <QVariant>

namespace {

const QString WriteNotConfirmed = Msg::WriteNotConfirmed;
const char* const MarkStyle = "background-color: #ffc8c8;";

} // namespace

// Clears the page's earlier marks and write note first, so each outcome replaces the last one's
// instead of adding to it. When every value is confirmed, the page counts as unedited again and
// the note gives the confirmed count. Otherwise the problems are marked on the page and a warning
// box lists them.
void TMainForm::ReportWrite(int subPage, const TWriteOutcome& outcome) {
    ClearWriteMarks(subPage);
    FWriteNote.at(subPage).clear();
    if (outcome.AllConfirmed()) {
        FEdited.at(subPage) = false;
        // The clock's edited flag belongs to the common page only, so a fully confirmed write
        // there clears it too.
        if (subPage == spCommon) FClockEdited = false;
        FWriteNote.at(subPage) = WrittenNote(outcome.Count(TWriteResult::Confirmed));
        ShowReadState();
        return;
    }
    MarkWriteProblems(subPage, outcome);
    // A value without an answer is not known any more: the group is read again before a write.
    // A refused write sent nothing and changed nothing.
    for (const TWrittenItem& item : outcome.Problems())
        if (outcome.Refused == TUnsendable::None && item.Result != TWriteResult::NotTaken) {
            // One sent item without a confirmation is enough to drop the whole group to
            // Incomplete, so the loop stops at the first.
            FGroupRead.at(subPage) = TGroupRead::Incomplete;
            FReadNote.at(subPage) = WriteNotConfirmed;
            break;
        }
    ShowReadState();
    ShowMessage(
        this, TMsgKind::Warning,
        WriteOutcomeText(outcome, [this](const std::string& name) { return CaptionOf(name); }),
        TMsgButtons::Ok);
}

// On the two sensor pages a grid cell is marked instead of widgets. The name's position in the
// table list is split by the template's width into a column and a row, both counted from 1. For
// example, width 4 and position 9 give column 2, row 3. A name not in the list, or an empty
// template, marks nothing. Other pages colour each field, set its tooltip and the writeProblem
// property, and record it in FMarked so ClearWriteMarks can undo exactly these.
void TMainForm::MarkWriteProblems(int subPage, const TWriteOutcome& outcome) {
    auto mark = [&](const std::string& name, const QString& tip) {
        if (subPage == spSensors || subPage == spSensorCoefs) {
            const TSensorTable table = subPage == spSensors ? SetupTable() : CoefTable();
            TSensorGrid* grid =
                subPage == spSensors ? SensorPages->SensorGrid : SensorPages->SensorGridEx;
            const int32_t position = table.List ? table.List->IndexOfName(name) : -1;
            const int32_t width = table.Template ? table.Template->Count() : 0;
            if (position >= 0 && width > 0)
                grid->MarkCell(position % width + 1, position / width + 1, tip);
            return;
        }
        for (QWidget* field : FieldsOf(subPage, name)) {
            field->setStyleSheet(MarkStyle);
            field->setToolTip(tip);
            field->setProperty("writeProblem", true);
            FMarked.at(subPage).push_back(field);
        }
    };
    // A refused write is marked first under its own name, with the reason it could not be sent.
    // The unconfirmed items follow, each with its problem text.
    if (outcome.Refused != TUnsendable::None)
        mark(outcome.RefusedName,
             Msg::FieldUnsendableTip + UnsendableReason(outcome.Refused));
    for (const TWrittenItem& item : outcome.Problems())
        mark(item.Name, Msg::FieldNotConfirmedTip + ProblemText(item));
}

// Undoes only what MarkWriteProblems set: the marks of this page's own sensor grid, and the style,
// tooltip and property of the fields recorded in FMarked. It then empties that list.
void TMainForm::ClearWriteMarks(int subPage) {
    if (subPage == spSensors) SensorPages->SensorGrid->ClearMarks();
    if (subPage == spSensorCoefs) SensorPages->SensorGridEx->ClearMarks();
    for (QWidget* field : FMarked.at(subPage)) {
        field->setStyleSheet(QString());
        field->setToolTip(QString());
        // An empty QVariant removes the dynamic property, so MarkedField's toBool reads false for
        // this field again.
        field->setProperty("writeProblem", QVariant());
    }
    FMarked.at(subPage).clear();
}

// Returns the first of the name's fields that still carries the writeProblem property, or null
// when none does.
QWidget* TMainForm::MarkedField(int subPage, const std::string& name) const {
    for (QWidget* field : FieldsOf(subPage, name))
        if (field->property("writeProblem").toBool()) return field;
    return nullptr;
}

// CheckOperatorValue decides whether the typed text can be sent, with cp1251 handed to it as the
// out parameter. For any reason other than None, the operator gets a warning naming the caption,
// and false means the value is not kept.
bool TMainForm::AcceptTyped(const QString& caption, const std::string& name, const QString& text,
                            std::string& cp1251) {
    const TUnsendable why = CheckOperatorValue(name, text.toStdString(), cp1251);
    if (why == TUnsendable::None) return true;
    ShowMessage(this, TMsgKind::Warning, UnsendableFieldText(caption, why), TMsgButtons::Ok);
    return false;
}
