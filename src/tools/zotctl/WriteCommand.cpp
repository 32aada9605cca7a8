// zotctl write common|net|sensors|coefs NAME=VALUE...

#include "CtlOutput.h"
#include "CtlWriteReport.h"

#include "device/Configuration.h"

#include <algorithm>
#include <set>

namespace {

// The settable variables of a group: the model's list, or its table for sensors 1 to 32.
std::vector<std::string> GroupNames(const std::string& group) {
    // The model is used only for its lists: the settable names come from it without any unit being
    // asked.
    const TZOT model(nullptr);
    if (group == "common") return SettableNames(*model.CommonVarList, false);
    if (group == "net") return SettableNames(*model.NetSettingsVarList, false);
    if (group == "sensors") return SettableNames(*model.SensorSetupTemplate, true);
    if (group == "coefs") return SettableNames(*model.SensorCoefTemplate, true);
    throw ECtlUsage("write: unknown group '" + group + "' (common, net, sensors, coefs)");
}

int RunWrite(TCtlContext& context, const std::vector<std::string>& words) {
    if (words.size() < 2)
        throw ECtlUsage("write takes common, net, sensors or coefs and at least one NAME=VALUE");
    // A bad --format is refused before any word is checked or the unit is opened.
    context.Format();
    const std::vector<std::string> names = GroupNames(words[0]);
    std::vector<TNamedValue> values;
    std::set<std::string> named;
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos) throw ECtlUsage("write: '" + words[i] + "' is not NAME=VALUE");
        // The typed name is converted to code page 1251 and matched against the model's names
        // without ASCII case, so "durationtime" finds DURATIONTIME.
        const std::string name = Cp1251(words[i].substr(0, eq));
        const auto known = std::ranges::find_if(
            names, [&](const std::string& n) { return SameTextAscii(n, name); });
        if (known == names.end())
            throw ECtlUsage("write: the " + words[0] + " group has no variable '" +
                            words[i].substr(0, eq) + "' that can be set");
        // Duplicates are found by the model's spelling, so DATETIME and datetime given together
        // are refused as named twice.
        if (!named.insert(*known).second)
            throw ECtlUsage("write: " + Utf8(*known) + " is named twice");
        // Every value is stored under the model's spelling and checked by SendableValue inside
        // this loop. A bad value therefore fails before WriteValuesConfirmed is called, with
        // nothing sent.
        values.push_back({*known, SendableValue(Utf8(*known), words[i].substr(eq + 1))});
    }
    // The values are passed in the order they were typed on the command line.
    return ReportWrite(context, WriteValuesConfirmed(context.Unit(), values),
                       "while writing the " + words[0] + " group");
}

const TCtlCommandRegistration registration({
    .Name = "write",
    .Usage = "write common|net|sensors|coefs NAME=VALUE... [--format text|csv|json]",
    .Help = "Writes the named variables only, one request each, and prints what the unit\n"
            "answered. sensors: S001_ACTIVE ... S032_POSITION (ACTIVE, NETADDRESS, CHANNEL,\n"
            "PARAMETR, POSITION); coefs: S001_KOEFFICIENT ...; common: DATETIME\n"
            "(DD/MM/YYYY hh.mm.ss), DURATIONTIME. Exit 0 when every value is confirmed (the\n"
            "same text or number echoed), 3 when the unit kept another value for some item\n"
            "(one stderr line each: name, sent, kept), 1 when the unit stopped answering (the\n"
            "line names the items that reached it), 2 for a value that cannot be sent.",
    .Options = {"format"},
    .Order = 20,
    .Run = RunWrite,
});

} // namespace
