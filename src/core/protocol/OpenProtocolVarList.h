#pragma once
// The ordered list of protocol variables exchanged between the device model, the archive and
// the protocol driver. Every value is text; name lookups ignore the case of Latin letters only.

#include "protocol/ParamList.h"

#include <memory>
#include <stdexcept>
#include <string>

class EOPVarListError : public std::runtime_error {
public:
    EOPVarListError() : std::runtime_error("") {}
};

struct TOPVarListItem {
    std::string Name;      // as sent to the unit, e.g. DATETIME
    std::string Qualifier; // e.g. A007 for an archive record; empty in most lists
    std::string Value;     // as received from or sent to the unit; empty until read
    int32_t Index = 0;
};

class TOPVarList : public TIndexedList<TOPVarListItem> {
public:
    void AddVar(const std::string& name, const std::string& qualifier, const std::string& value);
    // Index of the first item with this name (a-z folded to A-Z only); -1 when none.
    int32_t IndexOfName(const std::string& name) const;
    // As IndexOfName, the qualifier compared the same way; empty matches only empty.
    int32_t IndexOfNameQualifier(const std::string& name, const std::string& qualifier) const;
    // Replaces dest by a new list holding a copy of every item in order; true.
    bool CopyTo(std::unique_ptr<TOPVarList>& dest) const;
    // The same for a source that may be absent: EOPVarListError, dest untouched.
    static bool CopyTo(const TOPVarList* source, std::unique_ptr<TOPVarList>& dest);
};

// Equality of two texts with only the Latin letters a-z folded to upper case.
bool SameTextAscii(const std::string& a, const std::string& b);
