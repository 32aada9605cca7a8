// What the main window knows of each group of values in the model: whether it holds one
// complete read from the unit on the current port and unit number. Only such a group is written
// back to the unit; a read that did not complete is named on the status bar.
#include "shell/ZOTMain.h"

#include "protocol/OpenProtocolDriver.h"
#include "shell/ReadCancel.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

namespace {

const QString NotAnswered = "Прибор не ответил — значения не прочитаны";
const QString ReadCancelled = "Чтение отменено — значения не прочитаны";

} // namespace

// Until the read ends the group counts as incomplete, also when an error ends it.
void TMainForm::RunGroupRead(int subPage, const std::function<bool()>& read) {
    FGroupRead.at(subPage) = TGroupRead::Incomplete;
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

// The measurements are never written.
bool TMainForm::GroupWritable(int subPage) const {
    return subPage != spSensorData && FGroupRead.at(subPage) == TGroupRead::Complete;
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
