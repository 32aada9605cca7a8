// Reply parse on arbitrary texts: every pair it finds is trimmed and free of ";", and storing
// the reply into a list changes only values of items asked for that the pairs name.
#include "protocol/OpenProtocolDriver.h"

#include <cstdlib>

namespace {

bool Trimmed(const std::string& s) {
    return s.empty() || (static_cast<unsigned char>(s.front()) > ' ' &&
                         static_cast<unsigned char>(s.back()) > ' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<TVarAssignment> pairs = ParseAssignments(text);
    for (const TVarAssignment& a : pairs) {
        for (const std::string* part : {&a.Name, &a.Qualifier, &a.Value})
            if (!Trimmed(*part) || part->find(';') != std::string::npos) std::abort();
    }
    TOPVarList list;
    for (const char* name : {"FLOW", "DATETIME", "RATE", "S001_VALUE"})
        list.AddVar(name, "", "-");
    list.AddVar("DATETIME", "A007", "-");
    const bool write = size % 2 == 1;
    std::vector<int32_t> asked{0, 1, 3, 4}; // RATE is not asked: it must keep its value
    const int32_t answered = StoreReply(text, list, asked, write);
    if (answered != 4 - static_cast<int32_t>(asked.size())) std::abort();
    for (const TOPVarListItem& item : list.Items()) {
        if (item.Value == "-") continue;
        if (item.Name == "RATE") std::abort();
        bool named = false;
        for (const TVarAssignment& a : pairs)
            named |= list.IndexOfNameQualifier(a.Name, a.Qualifier) == item.Index;
        if (!named) std::abort();
    }
    return 0;
}
