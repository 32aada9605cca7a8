/*
 * Builds the network sub-page: three line edits and an on/off radio group, all laid out in the
 * order of TNetItem (address, baud rate, Ethernet, poll period). NetCaptions, FieldOf and
 * StoreEdit all index by that same position. ShowNetSettings fills the fields from the list. Each
 * edit emits DataChanged, and the change tracking then calls StoreEdit, which checks the typed
 * text through the caller's accept function before writing it to the list.
 */
#include "gui/pages/NetPage.h"

#include "gui/pages/PositionValues.h"
#include "gui/shell/RadioGroup.h"
#include "protocol/OpenProtocolVarList.h"
#include "text/Filters.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The captions of the page's fields, in the order of the model's network list.
const QString NetCaptions[] = {"MODBUS : Сетевой адрес", "MODBUS : Скорость обмена",
                               "Поддержка Ethernet", "Период опроса (сек)"};

} // namespace

// A position outside 0–3 gives an empty caption instead of indexing past the array.
QString TNetPage::NetCaption(int32_t position) {
    if (position < 0 || position >= int32_t(std::size(NetCaptions))) return {};
    return NetCaptions[position];
}

TNetPage::TNetPage(QWidget* parent) : QWidget(parent) {
    setObjectName("NetPage");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    auto edit = [](const QString& name) {
        auto* line = new QLineEdit;
        line->setObjectName(name);
        return line;
    };
    NetAddressEdit = edit("NetAddressEdit");
    NetSpeedEdit = edit("NetSpeedEdit");
    DTEdit = edit("DTEdit");
    // Index 0 is "Вкл" and index 1 is "Выкл"; ShowNetSettings and StoreEdit map these to "1" and
    // "0". The caption is padded with spaces, like the clock group on the general page.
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

    // The field is captured by value, so each connection reports its own edit.
    for (QLineEdit* line : {NetAddressEdit, NetSpeedEdit, DTEdit})
        connect(line, &QLineEdit::textChanged, this, [this, line] { emit DataChanged(line); });
    connect(EthernetMode, &TRadioGroup::Click, this, [this] { emit DataChanged(EthernetMode); });
}

QWidget* TNetPage::FieldOf(int32_t position) const {
    // This array must stay in TNetItem order, so that a position picks the field showing that
    // item.
    QWidget* const fields[] = {NetAddressEdit, NetSpeedEdit, EthernetMode, DTEdit};
    if (position < 0 || position >= int32_t(std::size(fields))) return nullptr;
    return fields[position];
}

void TNetPage::ShowNetSettings(TOPVarList* list) {
    if (!list) return;
    NetAddressEdit->setText(ValueAt(*list, niAddress));
    NetSpeedEdit->setText(ValueAt(*list, niBaudRate));
    DTEdit->setText(ValueAt(*list, niDuration));
    const std::string ethernet = TrimBlanks(RawValueAt(*list, niEthernet));
    // "1" selects index 0 and "0" selects index 1. Any other text, blank included, passes -1.
    EthernetMode->SetItemIndex(ethernet == "1" ? 0 : ethernet == "0" ? 1 : -1);
}

// A typed value is kept only when it can be sent; otherwise the field goes back to what the
// list holds.
bool TNetPage::StoreEdit(const QObject* field, TOPVarList& list, const TAcceptTyped& accept) {
    if (field == EthernetMode)
        return SetRawValueAt(list, niEthernet, EthernetMode->ItemIndex() == 0 ? "1" : "0");
    // The null slot at index 2 keeps each array index equal to the list position. Because of it,
    // std::find on a null field would land on that slot, so a null field is refused by its own
    // test.
    QLineEdit* const fields[] = {NetAddressEdit, NetSpeedEdit, nullptr, DTEdit};
    const auto found = std::find(std::begin(fields), std::end(fields), field);
    if (!field || found == std::end(fields)) return false;
    QLineEdit* edit = *found;
    const int position = int(found - std::begin(fields));
    TOPVarListItem* item = ItemAt(list, position);
    if (!item) return false;
    QString text = edit->text();
    // Only the poll period is trimmed before it is checked; the other texts go to accept exactly
    // as typed.
    if (edit == DTEdit) text = text.trimmed();
    std::string value;
    if (!accept(NetCaptions[position], item->Name, text, value)) {
        // The restore runs under a blocker so that it does not emit DataChanged and start another
        // store for the same field.
        QSignalBlocker quiet(edit);
        edit->setText(ValueAt(list, position));
        return false;
    }
    // The value is the one accept produced, not the raw text. The result is false when it equals
    // what the list already holds.
    return SetRawValueAt(list, position, value);
}
