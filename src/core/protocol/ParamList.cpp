/*
 * Fills the parameter list and finds an item by exact name. AddPointer and AddString are Add with
 * every other field zero or empty.
 */
#include "protocol/ParamList.h"

void TParamList::Add(void* data, const std::string& name, uint16_t code, int32_t number,
                     int32_t extra) {
    auto item = std::make_unique<TParamListItem>();
    item->Data = data;
    item->Name = name;
    item->Code = code;
    item->Number = number;
    item->Extra = extra;
    Append(std::move(item));
}

void TParamList::AddPointer(void* data) {
    Add(data, "", 0, 0, 0);
}

void TParamList::AddString(const std::string& name) {
    Add(nullptr, name, 0, 0, 0);
}

int32_t TParamList::IndexOf(const std::string& name) const {
    // Unlike the variable list's lookups, there is no case folding here, and the first of repeated
    // names wins.
    for (const TParamListItem& item : Items())
        if (item.Name == name) return item.Index;
    return -1;
}
