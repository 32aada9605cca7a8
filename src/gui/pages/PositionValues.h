#pragma once
// The values of a variable list addressed by position, as the pages "Общее" and "Настройки"
// show and keep them: a position the list lacks reads as an empty value and takes none.

#include <QString>

#include <string>

class TOPVarList;
struct TOPVarListItem;

TOPVarListItem* ItemAt(TOPVarList& list, int position);
std::string RawValueAt(TOPVarList& list, int position);
// The value as the page shows it (the list holds code page 1251).
QString ValueAt(TOPVarList& list, int position);
// True when the value changed.
bool SetRawValueAt(TOPVarList& list, int position, const std::string& value);
