// What the main window knows of each group of values in the model: whether it holds one
// complete read from the unit on the current port, unit number and access level, and whether
// the operator edited it since. Only such a group, on screen, is written back to the unit; a
// read that did not complete is named on the status bar.
#include "shell/ZOTMain.h"

#include "protocol/OpenProtocolDriver.h"
#include "shell/MessageBoxes.h"
#include "shell/ReadCancel.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

namespace {

const QString NotAnswered = "Прибор не ответил — значения не прочитаны";
const QString ReadCancelled = "Чтение отменено — значения не прочитаны";
const QString LeaveEdited = "Изменения не записаны в прибор. Перейти без записи?";

} // namespace

// Until the read ends the group counts as incomplete, also when an error ends it. The read
// replaces the operator's edits.
void TMainForm::RunGroupRead(int subPage, const std::function<bool()>& read) {
    FGroupRead.at(subPage) = TGroupRead::Incomplete;
    FEdited.at(subPage) = false;
    FReadCancel->Arm();
    FDriver->SetCancelButton(FReadCancel.get());
    const bool complete = read();
    FReadCancel->Disarm();
    FDriver->SetCancelButton(nullptr);
    FGroupRead.at(subPage) = complete               ? TGroupRead::Complete
                             : FDriver->Cancelled() ? TGroupRead::Cancelled
                                                    : TGroupRead::Incomplete;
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
    ReadStatePanel->setText(MainPageControl->currentIndex() != mpSetup ? QString()
                            : state == TGroupRead::Incomplete          ? NotAnswered
                            : state == TGroupRead::Cancelled           ? ReadCancelled
                                                                       : QString());
}
