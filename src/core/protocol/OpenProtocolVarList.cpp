/*
 * Builds variable lists, finds items by name and copies whole lists. Each lookup walks the items
 * in order and gives the Index of the first match, so with a repeated name the earliest item added
 * wins. Names are compared with only a-z folded to upper case; every other byte must match
 * exactly.
 */
#include "protocol/OpenProtocolVarList.h"

#include <algorithm>

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool SameTextAscii(const std::string& a, const std::string& b) {
    // ranges::equal also fails when the lengths differ, so "ab" against "AB " is false, while two
    // empty texts are equal.
    return std::ranges::equal(a, b, [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

void TOPVarList::AddVar(const std::string& name, const std::string& qualifier,
                        const std::string& value) {
    auto item = std::make_unique<TOPVarListItem>();
    item->Name = name;
    item->Qualifier = qualifier;
    item->Value = value;
    Append(std::move(item));
}

int32_t TOPVarList::IndexOfName(const std::string& name) const {
    for (const TOPVarListItem& item : Items())
        if (SameTextAscii(item.Name, name)) return item.Index;
    return -1;
}

int32_t TOPVarList::IndexOfNameQualifier(const std::string& name,
                                         const std::string& qualifier) const {
    for (const TOPVarListItem& item : Items())
        if (SameTextAscii(item.Name, name) && SameTextAscii(item.Qualifier, qualifier))
            return item.Index;
    return -1;
}

bool TOPVarList::CopyTo(std::unique_ptr<TOPVarList>& dest) const {
    // The copy is built whole before dest is replaced, so this list's items are still read safely
    // while copying even when dest owns this list.
    auto copy = std::make_unique<TOPVarList>();
    for (const TOPVarListItem& item : Items())
        copy->AddVar(item.Name, item.Qualifier, item.Value);
    dest = std::move(copy); // may release this very list when dest held it; nothing follows
    return true;
}

bool TOPVarList::CopyTo(const TOPVarList* source, std::unique_ptr<TOPVarList>& dest) {
    if (source == nullptr) throw EOPVarListError();
    return source->CopyTo(dest);
}
