// The sub-pages "Общее" and "Настройки" of the main window: building, filling, edits.
#include "gui/shell/ZOTMain.h"

#include "device/ConfirmedWrite.h"
#include "device/ZOTzot.h"
#include "text/Cp1251.h"
#include "text/Filters.h"
#include "gui/shell/RadioGroup.h"
#include "gui/shell/ZOTMainSensors.h"
#include "gui/common/ZOTMainText.h"
#include "gui/pages/CommonPage.h"
#include "gui/pages/PositionValues.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTime>

#include <algorithm>

namespace {

// The captions of the network page's fields, in the order of the model's network list; the
// clock's on "Общее".
const QString NetCaptions[] = {"MODBUS : Сетевой адрес", "MODBUS : Скорость обмена",
                               "Поддержка Ethernet", "Период опроса (сек)"};

} // namespace

QWidget* TMainForm::BuildNetPage() {
    auto* page = new QWidget;
    page->setObjectName("NetPage");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    auto edit = [](const QString& name) {
        auto* line = new QLineEdit;
        line->setObjectName(name);
        return line;
    };
    NetAddressEdit = edit("NetAddressEdit");
    NetSpeedEdit = edit("NetSpeedEdit");
    DTEdit = edit("DTEdit");
    EthernetMode = new TRadioGroup(" " + NetCaptions[2] + " ", {"Вкл", "Выкл"}, 2, nullptr);
    EthernetMode->setObjectName("EthernetMode");
    grid->addWidget(new QLabel(NetCaptions[0]), 0, 0);
    grid->addWidget(NetAddressEdit, 0, 1);
    grid->addWidget(new QLabel(NetCaptions[1]), 1, 0);
    grid->addWidget(NetSpeedEdit, 1, 1);
    grid->addWidget(EthernetMode, 2, 0, 1, 2);
    grid->addWidget(new QLabel(NetCaptions[3]), 3, 0);
    grid->addWidget(DTEdit, 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

namespace {

// Positions of the items in the model's network list.
enum TNetItem { niAddress, niBaudRate, niEthernet, niDuration };

} // namespace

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
    const int32_t net = FDevice->NetSettingsVarList->IndexOfName(name);
    if (net >= 0 && net < int32_t(std::size(NetCaptions))) return NetCaptions[net];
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
    QWidget* const fields[] = {NetAddressEdit, NetSpeedEdit, EthernetMode, DTEdit};
    const int32_t position = FDevice->NetSettingsVarList->IndexOfName(name);
    if (position < 0 || position >= int32_t(std::size(fields))) return {};
    return {fields[position]};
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

void TMainForm::ShowNetSettings() {
    try {
        TOPVarList& list = NetList();
        NetAddressEdit->setText(ValueAt(list, niAddress));
        NetSpeedEdit->setText(ValueAt(list, niBaudRate));
        DTEdit->setText(ValueAt(list, niDuration));
        const std::string ethernet = TrimBlanks(RawValueAt(list, niEthernet));
        EthernetMode->SetItemIndex(ethernet == "1" ? 0 : ethernet == "0" ? 1 : -1);
    } catch (const EInternalError&) {
    }
}

// A typed network value is kept only when it can be sent; otherwise the operator is told and the
// field goes back to what the model holds. The poll period is kept without blanks around it.
void TMainForm::StoreNetEdit(QLineEdit* edit) {
    QLineEdit* const fields[] = {NetAddressEdit, NetSpeedEdit, nullptr, DTEdit};
    const int position = int(std::find(std::begin(fields), std::end(fields), edit) - fields);
    TOPVarList& list = NetList();
    TOPVarListItem* item = ItemAt(list, position);
    if (!item) return;
    QString text = edit->text();
    if (edit == DTEdit) text = text.trimmed();
    std::string value;
    if (!AcceptTyped(NetCaptions[position], item->Name, text, value)) {
        QSignalBlocker quiet(edit);
        edit->setText(ValueAt(list, position));
        return;
    }
    NoteEdit(spNet, SetRawValueAt(list, position, value));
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
        } else if (name == "DTEdit" || name == "NetAddressEdit" || name == "NetSpeedEdit") {
            StoreNetEdit(static_cast<QLineEdit*>(control));
        } else if (name == "EthernetMode") {
            NoteEdit(spNet, SetRawValueAt(NetList(), niEthernet,
                                          EthernetMode->ItemIndex() == 0 ? "1" : "0"));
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
