// What the main window knows of each group of values in the model: whether it holds one
// complete read from the unit on the current port, unit number and access level, and whether
// the operator edited it since. Only such a group, on screen, is written back to the unit; a
// read that did not complete is named on the status bar.
#include "gui/shell/ZOTMain.h"
#include "gui/common/OperatorMessages.h"

#include "device/ZOTzot.h"
#include "protocol/OpenProtocolDriver.h"
#include "gui/common/MessageBoxes.h"
#include "gui/shell/ReadCancel.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

namespace {

const QString LeaveEdited = Msg::LeaveEdited;

// Why a read ended short, as the end of the status line.
QString FaultText(TLinkFault fault) {
    switch (fault) {
    case TLinkFault::Cancelled:
        return Msg::ReadCancelled;
    case TLinkFault::PortUnavailable:
        return Msg::ReadPortUnavailable;
    case TLinkFault::BadAnswer:
        return Msg::ReadBadAnswer;
    case TLinkFault::RequestTooLong:
        return Msg::ReadRequestTooLong;
    case TLinkFault::LineNotLeased:
        return Msg::ReadLineBusy;
    case TLinkFault::None:
    case TLinkFault::NoAnswer:
        break;
    }
    return Msg::ReadNoAnswer;
}

// The status line after a read that did not complete: its cause, and how much came when
// something did.
QString ReadNote(TLinkFault fault, int32_t answered, int32_t total) {
    QString cause = FaultText(fault);
    if (answered > 0)
        return QString(Msg::ReadPartly).arg(answered).arg(total).arg(cause);
    cause[0] = cause[0].toUpper();
    return QString(Msg::ReadNothing).arg(cause);
}

// Values in the group of a sub-page as the model now holds it.
int32_t GroupSize(const TZOT& device, int subPage) {
    const TOPVarList* list = subPage == spCommon        ? device.CommonVarList.get()
                             : subPage == spNet         ? device.NetSettingsVarList.get()
                             : subPage == spSensors     ? device.SensorSetupVarList.get()
                             : subPage == spSensorCoefs ? device.SensorCoefVarList.get()
                                                        : device.SensorDataVarList.get();
    return list->Count();
}

} // namespace

// Until the read ends the group counts as incomplete, also when an error ends it. The read
// replaces the operator's edits.
void TMainForm::RunGroupRead(int subPage, const std::function<bool()>& read) {
    FGroupRead.at(subPage) = TGroupRead::Incomplete;
    FEdited.at(subPage) = false;
    FWriteNote.at(subPage).clear();
    ClearWriteMarks(subPage);
    FReadNote.at(subPage) = ReadNote(TLinkFault::NoAnswer, 0, 0);
    FReadCancel->Arm();
    FDriver->SetCancelButton(FReadCancel.get());
    const bool complete = read();
    FReadCancel->Disarm();
    FDriver->SetCancelButton(nullptr);
    FGroupRead.at(subPage) = complete               ? TGroupRead::Complete
                             : FDriver->Cancelled() ? TGroupRead::Cancelled
                                                    : TGroupRead::Incomplete;
    // A sensor count that is not a count was an answer, but not one understood.
    const bool badCount = subPage != spCommon && subPage != spNet && FDevice->UnreadableCount();
    FReadNote.at(subPage) =
        ReadNote(badCount ? TLinkFault::BadAnswer : FDriver->LastFault(),
                 badCount ? 0 : FDriver->LastAnswered(), GroupSize(*FDevice, subPage));
    ShowReadState();
}

// A read that did not complete stays named as such: its values are still on the page.
void TMainForm::ForgetGroupReads() {
    for (TGroupRead& state : FGroupRead)
        if (state == TGroupRead::Complete) state = TGroupRead::None;
    ShowReadState();
}

bool TMainForm::SubPageOnScreen(int subPage) const {
    return MainPageControl->currentIndex() == mpSetup && MainPageControl->isTabVisible(mpSetup) &&
           Page1PageControl->currentIndex() == subPage && Page1PageControl->isTabVisible(subPage);
}

// The measurements are never written.
bool TMainForm::GroupWritable(int subPage) const {
    return subPage != spSensorData && SubPageOnScreen(subPage) &&
           FGroupRead.at(subPage) == TGroupRead::Complete;
}

void TMainForm::NoteEdit(int subPage, bool changed) {
    if (changed && FOperationState == osIdle) FEdited.at(subPage) = true;
}

bool TMainForm::MayLeaveSubPage() {
    if (!FEdited.at(FShownSubPage)) return true;
    if (ShowMessage(this, TMsgKind::Confirmation, LeaveEdited, TMsgButtons::YesNo) !=
        TMsgAnswer::Yes)
        return false;
    FEdited.at(FShownSubPage) = false;
    return true;
}

void TMainForm::ShowReadState() {
    const int subPage = Page1PageControl->currentIndex();
    DispatchButton->setEnabled(GroupWritable(subPage));
    const TGroupRead state = FGroupRead.at(subPage);
    const bool incomplete = state == TGroupRead::Incomplete || state == TGroupRead::Cancelled;
    const bool onSetup = MainPageControl->currentIndex() == mpSetup;
    ReadStatePanel->setText(onSetup && incomplete ? FReadNote.at(subPage) : QString());
    WriteStatePanel->setText(onSetup ? FWriteNote.at(subPage) : QString());
}
