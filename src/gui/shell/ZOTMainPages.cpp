// The window's side of its sub-pages: the change tracking that keeps the operator's edits of
// every page in the model, the captions and fields by which messages and marks name a value,
// and the clock synchronisation.
#include "gui/shell/ZOTMain.h"

#include "device/ConfirmedWrite.h"
#include "device/ZOTzot.h"
#include "gui/shell/ZOTMainSensors.h"
#include "gui/pages/CommonPage.h"
#include "gui/pages/NetPage.h"
#include "gui/pages/PositionValues.h"

#include <QDate>
#include <QTime>

TOPVarList& TMainForm::CommonList() const {
    if (!FDevice || !FDevice->CommonVarList) throw EInternalError();
    return *FDevice->CommonVarList;
}

TOPVarList& TMainForm::NetList() const {
    if (!FDevice || !FDevice->NetSettingsVarList) throw EInternalError();
    return *FDevice->NetSettingsVarList;
}

QString TMainForm::CaptionOf(const std::string& name) const {
    if (!FDevice) return {};
    const QString net = TNetPage::NetCaption(FDevice->NetSettingsVarList->IndexOfName(name));
    if (!net.isEmpty()) return net;
    const int32_t common = FDevice->CommonVarList->IndexOfName(name);
    if (common == ciDateTime) return TCommonPage::ClockCaption();
    // A sensor's value: the sensor's number and its grid's column title.
    const std::pair<TOPVarList*, const TSensorGrid*> tables[] = {
        {FDevice->SensorSetupTemplate.get(), SensorPages->SensorGrid},
        {FDevice->SensorCoefTemplate.get(), SensorPages->SensorGridEx}};
    for (const auto& [templ, grid] : tables)
        for (int32_t k = 0; k < templ->Count() && k + 1 < grid->Headers().size(); ++k)
            for (int32_t sensor = 1; sensor <= TableSensors; ++sensor)
                if (SensorVarName(sensor, templ->Locate(k)->Name) == name)
                    return QString("Датчик %1: %2").arg(sensor).arg(grid->Headers()[k + 1]);
    return {};
}

std::vector<QWidget*> TMainForm::FieldsOf(int subPage, const std::string& name) const {
    if (!FDevice) return {};
    if (subPage == spCommon) return CommonPage->FieldsOf(FDevice->CommonVarList->IndexOfName(name));
    if (subPage != spNet) return {};
    QWidget* field = NetPage->FieldOf(FDevice->NetSettingsVarList->IndexOfName(name));
    if (!field) return {};
    return {field};
}

// The clock synchronisation: DATETIME alone is sent, with the PC clock the pickers show; the
// clock the unit answers is what the pickers and the model keep. Without an answer they go
// back to the unit's clock as last read: the PC's was only sent.
TWriteOutcome TMainForm::SyncClock() {
    CommonPage->SetPickers(QDate::currentDate(), QTime::currentTime());
    std::string clock = CommonPage->PickedClock();
    TWriteOutcome outcome = WriteClockConfirmed(*FDevice, clock);
    if (outcome.Items.empty() || outcome.Items[0].Answered.empty()) {
        clock = FUnitClock;
        SetRawValueAt(CommonList(), ciDateTime, clock);
        if (!clock.empty()) {
            FClockEdited = false; // the pickers no longer show an edit
            FEdited.at(spCommon) = false;
        }
    } else {
        FUnitClock = clock;
    }
    CommonPage->ShowDeviceClock(clock, GroupRead(spCommon) != TGroupRead::None);
    return outcome;
}

void TMainForm::AnyDataChanged(QObject* control) {
    try {
        if (FOperationState == osReading) throw ESkipChanges();
        const QString name = control->objectName();
        if (name == "DevDate" || name == "DevTime") {
            const bool changed = CommonPage->StoreClockEdit(control, CommonList());
            FClockEdited = FClockEdited || (changed && FOperationState == osIdle);
            NoteEdit(spCommon, changed);
        } else if (name == "SynchroBtn") {
            RunAction(acSyncClock); // a refused command leaves the pickers as they were
        } else if (name == "DTEdit" || name == "NetAddressEdit" || name == "NetSpeedEdit" ||
                   name == "EthernetMode") {
            NoteEdit(spNet,
                     NetPage->StoreEdit(control, NetList(),
                                        [this](const QString& caption, const std::string& var,
                                               const QString& text, std::string& value) {
                                            return AcceptTyped(caption, var, text, value);
                                        }));
        } else if (name == "SensorGrid" || name == "SensorGridEx" || name == "SensorGridDat") {
            NoteEdit(name == "SensorGrid" ? spSensors : spSensorCoefs,
                     SensorPages->StoreGridEdits(
                         control, SetupTable(), CoefTable(),
                         [this](const std::string& var, const QString& text, std::string& value) {
                             return AcceptTyped(CaptionOf(var), var, text, value);
                         }));
        }
    } catch (const ESkipChanges&) {
    }
}
