// The unit the main window talks to: "&Номер прибора" and "Изменить номер прибора" open the
// unit number window, whose "Поиск приборов" searches the line. A new number drops every value
// read from the previous one, so nothing on the pages or written back is another unit's.

#include "gui/shell/ZOTMain.h"

#include "device/ZOTzot.h"
#include "gui/pages/CommonPage.h"
#include "gui/pages/NetPage.h"
#include "gui/shell/DeviceNumberWindow.h"
#include "gui/shell/UnitSearchWindow.h"
#include "gui/shell/UserSettings.h"
#include "gui/shell/ZOTMainSensors.h"

// Runs under the command's lease of the line (RunAction), which the search uses too.
void TMainForm::RunDeviceNumber() {
    TDeviceNumberWindow window(
        FDevice->DeviceNumber(),
        [this] {
            TUnitSearchWindow search(*FDriver, this);
            return search.exec() == QDialog::Accepted ? search.ChosenNumber() : 0;
        },
        this);
    if (window.exec() != QDialog::Accepted) return;
    const auto number = static_cast<unsigned char>(window.Number());
    if (number == FDevice->DeviceNumber() || !MayLeaveSubPage()) return;
    ForgetUnitValues();
    ApplyDeviceNumber(number);
    SaveDeviceNumber(number);
}

void TMainForm::ForgetUnitValues() {
    const TOperationState state = FOperationState;
    FOperationState = osReading; // filling the pages is no edit of the operator
    for (TOPVarList* list : {FDevice->CommonVarList.get(), FDevice->NetSettingsVarList.get()})
        for (TOPVarListItem& item : list->Items())
            item.Value.clear();
    FDevice->SensorSetupVarList = std::make_unique<TOPVarList>();
    FDevice->SensorCoefVarList = std::make_unique<TOPVarList>();
    FDevice->SensorDataVarList = std::make_unique<TOPVarList>();
    for (int subPage = 0; subPage < SubPageCount; ++subPage) {
        FGroupRead.at(subPage) = TGroupRead::None;
        FEdited.at(subPage) = false;
        FReadNote.at(subPage).clear();
        FWriteNote.at(subPage).clear();
        ClearWriteMarks(subPage);
        if (subPage != spCommon && subPage != spNet) ShowSensorTable(subPage, {});
    }
    FClockEdited = false;
    FUnitClock.clear();
    CommonPage->ShowCommonParams(FDevice->CommonVarList.get(), false);
    NetPage->ShowNetSettings(FDevice->NetSettingsVarList.get());
    FOperationState = state;
    ShowReadState();
}
