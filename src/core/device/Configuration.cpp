/*
 * Builds the three configuration groups once from a model's lists and uses them to read, compare
 * and restore a unit's settings. A read puts SERIALN and the wanted values into one list, sends it
 * in one transaction, and replaces the caller's configuration only when every item came back with
 * a value. A comparison makes a row for each file value with Write defaulting to Differs, and a
 * restore writes the marked rows through WriteValuesConfirmed.
 */
#include "device/Configuration.h"

#include "device/WriteRules.h"
#include "protocol/IsoTime.h"

#include <algorithm>
#include <chrono>

namespace {

std::vector<TConfigGroup> BuildGroups() {
    // The order net, sensors, coefs set here fixes the file's section order and ModelOrder's
    // ranking.
    const TZOT model(nullptr);
    return {
        {"net", SettableNames(*model.NetSettingsVarList, false)},
        {"sensors", SettableNames(*model.SensorSetupTemplate, true)},
        {"coefs", SettableNames(*model.SensorCoefTemplate, true)},
    };
}

// A value no reply can carry (a reply's values end at ";"): what an item not answered holds.
const std::string kUnread = ";";

// Reads SERIALN and the values into one list in one transaction.
TConfigRead ReadValues(TZOT& zot, const std::vector<TConfigValue>& values,
                       TConfiguration& config) {
    // Every item starts as kUnread, so after a failed read the first one still holding it shows
    // where the answers stopped; SERIALN is at position 0 and value i at position i + 1.
    TOPVarList list;
    list.AddVar(zot.CommonVarList->Locate(1)->Name, "", kUnread); // SERIALN
    for (const TConfigValue& value : values)
        list.AddVar(value.Name, "", kUnread);
    TConfigRead read;
    TOpenProtocolDriver* driver = zot.Driver();
    // Complete only if the driver answered and no item came back as "@@".
    read.Complete = driver != nullptr && driver->ReadVars(zot.DeviceNumber(), list) &&
                    driver->NoValueAnswers().empty();
    if (!read.Complete) {
        int32_t failed = 0;
        // Example: SERIALN and two values answered, the third still kUnread: failed ends at 3,
        // unless an "@@" answer came at an earlier position.
        while (failed < list.Count() && list.Locate(failed)->Value != kUnread)
            ++failed;
        if (driver != nullptr)
            for (int32_t position : driver->NoValueAnswers())
                failed = std::min(failed, position);
        // Position 0 names the serial number's variable and position p the group of values[p - 1];
        // when every item holds a value yet the read failed, no group is named.
        read.FailedGroup = failed == 0 ? list.Locate(0)->Name
                           : failed < list.Count() ? values[failed - 1].Group
                                                   : std::string();
        read.Cancelled = driver != nullptr && driver->Cancelled();
        return read;
    }
    // Built aside and moved in, so config changes only on a complete read; SavedAt and Version
    // stay empty for the saver.
    TConfiguration fresh;
    fresh.Head.SerialNumber = list.Locate(0)->Value;
    fresh.Head.UnitNumber = std::to_string(zot.DeviceNumber());
    fresh.Values = values;
    for (size_t i = 0; i < values.size(); ++i)
        fresh.Values[i].Value = list.Locate(static_cast<int32_t>(i + 1))->Value;
    config = std::move(fresh);
    return read;
}

} // namespace

std::vector<std::string> SettableNames(const TOPVarList& list, bool perSensor) {
    std::vector<std::string> names;
    // Without perSensor the loop runs once; with it, names go sensor by sensor, each taking the
    // template's settable items in order.
    for (int32_t s = 1; s <= (perSensor ? TableSensors : 1); ++s)
        for (const TOPVarListItem& item : list.Items()) {
            const std::string name = perSensor ? SensorVarName(s, item.Name) : item.Name;
            if (IsSettableVar(name)) names.push_back(name);
        }
    return names;
}

const std::vector<TConfigGroup>& ConfigGroups() {
    // A function-local static, built on the first call and shared by every later caller.
    static const std::vector<TConfigGroup> groups = BuildGroups();
    return groups;
}

const TConfigGroup* ConfigGroupOf(const std::string& name) {
    // Returns the first group holding the name, compared with SameTextAscii.
    for (const TConfigGroup& group : ConfigGroups())
        for (const std::string& member : group.Names)
            if (SameTextAscii(member, name)) return &group;
    return nullptr;
}

const TConfigValue* TConfiguration::Find(const std::string& name) const {
    for (const TConfigValue& value : Values)
        if (SameTextAscii(value.Name, name)) return &value;
    return nullptr;
}

TConfigRead ReadConfiguration(TZOT& zot, TConfiguration& config) {
    std::vector<TConfigValue> values;
    for (const TConfigGroup& group : ConfigGroups())
        for (const std::string& name : group.Names)
            values.push_back({group.Key, name, ""});
    return ReadValues(zot, values, config);
}

TConfigRead ReadConfigurationLike(TZOT& zot, const TConfiguration& like, TConfiguration& config) {
    // Reads only what the other configuration holds, so variables a file leaves out are not read.
    return ReadValues(zot, like.Values, config);
}

std::vector<TConfigDifference> CompareConfigurations(const TConfiguration& unit,
                                                     const TConfiguration& file) {
    std::vector<TConfigDifference> rows;
    for (const TConfigValue& value : file.Values) {
        const TConfigValue* inUnit = unit.Find(value.Name);
        // A variable the unit lacks gets an empty InUnit and always differs.
        TConfigDifference row{value.Group, value.Name, inUnit ? inUnit->Value : "", value.Value};
        row.Differs = inUnit == nullptr || !SameWrittenValue(value.Name, value.Value, row.InUnit);
        // The caller may change Write before a restore.
        row.Write = row.Differs;
        rows.push_back(std::move(row));
    }
    return rows;
}

int32_t CountDifferences(const std::vector<TConfigDifference>& rows) {
    int32_t count = 0;
    for (const TConfigDifference& row : rows)
        count += row.Differs ? 1 : 0;
    return count;
}

TWriteOutcome RestoreConfiguration(TZOT& zot, const std::vector<TConfigDifference>& rows) {
    std::vector<TNamedValue> values;
    for (const TConfigDifference& row : rows)
        if (row.Write) values.push_back({row.Name, row.InFile});
    return WriteValuesConfirmed(zot, values);
}

std::string ConfigTimeNow() {
    return IsoLocalTime(std::chrono::system_clock::now());
}
