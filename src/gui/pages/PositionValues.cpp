/*
 * Thin wrappers over TOPVarList::Locate: a missing item reads as an empty string, and
 * SetRawValueAt writes only when the item exists and its value differs, so its result tells
 * whether anything changed.
 */
#include "gui/pages/PositionValues.h"

#include "protocol/OpenProtocolVarList.h"
#include "text/Cp1251.h"

TOPVarListItem* ItemAt(TOPVarList& list, int position) {
    return list.Locate(position);
}

std::string RawValueAt(TOPVarList& list, int position) {
    TOPVarListItem* item = ItemAt(list, position);
    return item ? item->Value : std::string();
}

QString ValueAt(TOPVarList& list, int position) {
    return QString::fromStdString(Cp1251ToUtf8(RawValueAt(list, position)));
}

bool SetRawValueAt(TOPVarList& list, int position, const std::string& value) {
    TOPVarListItem* item = ItemAt(list, position);
    if (!item || item->Value == value) return false;
    item->Value = value;
    return true;
}
