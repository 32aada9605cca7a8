// zotctl write common|net NAME=VALUE...

#include "CtlOutput.h"

namespace {

int RunWrite(TCtlContext& context, const std::vector<std::string>& words) {
    if (words.size() < 2 || (words[0] != "common" && words[0] != "net"))
        throw ECtlUsage("write takes common or net and at least one NAME=VALUE");
    context.Format();
    const bool common = words[0] == "common";

    // The whole group is written: read it first so that the items not named keep their values.
    TZOT vocabulary(nullptr);
    TOPVarList& names = common ? *vocabulary.CommonVarList : *vocabulary.NetSettingsVarList;
    std::vector<std::pair<int32_t, std::string>> changes;
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        const int32_t index =
            eq == std::string::npos ? -1 : names.IndexOfName(Cp1251(words[i].substr(0, eq)));
        if (eq == std::string::npos) throw ECtlUsage("write: '" + words[i] + "' is not NAME=VALUE");
        if (index < 0)
            throw ECtlUsage("write: the " + words[0] + " group has no variable '" +
                            words[i].substr(0, eq) + "'");
        const std::string value = Cp1251(words[i].substr(eq + 1));
        if (value.find_first_of(";:") != std::string::npos)
            throw ECtlUsage("write: a value cannot hold ';' or ':' (" + words[i] + ")");
        // One request carries one variable; one that does not fit a frame is never sent.
        TOPVarListItem item = *names.Locate(index);
        item.Value = value;
        const size_t length = RequestItemText(item, true).size();
        if (length > static_cast<size_t>(MaxRequestText))
            throw ECtlUsage("write: the value of " + Utf8(item.Name) +
                            " is too long: its request (" + std::to_string(length) +
                            " characters) exceeds the " + std::to_string(MaxRequestText) +
                            " a frame carries");
        changes.emplace_back(index, value);
    }

    TZOT& zot = context.Unit();
    TOPVarList& group = common ? *zot.CommonVarList : *zot.NetSettingsVarList;
    context.Require(common ? zot.ReadCommonParams() : zot.ReadNetSettings(),
                    "while reading the " + words[0] + " group before writing it");
    for (const auto& [index, value] : changes)
        group.Locate(index)->Value = value;
    context.Require(common ? zot.WriteCommonParams() : zot.WriteNetSettings(),
                    "while writing the " + words[0] + " group");
    PrintPairs(context, PairsOf(group));
    return 0;
}

const TCtlCommandRegistration registration({
    .Name = "write",
    .Usage = "write common|net NAME=VALUE... [--format text|csv|json]",
    .Help = "Reads the group, sets the named variables and writes the whole group back (the\n"
            "variables not named keep the values just read); prints what the unit echoed.\n"
            "DATETIME is written as DD/MM/YYYY hh.mm.ss.",
    .Options = {"format"},
    .Order = 20,
    .Run = RunWrite,
});

} // namespace
