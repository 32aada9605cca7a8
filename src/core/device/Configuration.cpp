#include "device/Configuration.h"

#include "device/WriteRules.h"
#include "monitor/MonitorCsvLog.h"

#include <chrono>

namespace {

std::vector<TConfigGroup> BuildGroups() {
    const TZOT model(nullptr);
    return {
        {"net", SettableNames(*model.NetSettingsVarList, false)},
        {"sensors", SettableNames(*model.SensorSetupTemplate, true)},
        {"coefs", SettableNames(*model.SensorCoefTemplate, true)},
    };
}

// Reads the names into list in one transaction; false unless every one got a value.
bool ReadAll(TZOT& zot, const std::vector<std::string>& names, TOPVarList& list) {
    for (const std::string& name : names)
        list.AddVar(name, "", "");
    TOpenProtocolDriver* driver = zot.Driver();
    return driver != nullptr && driver->ReadVars(zot.DeviceNumber(), list) &&
           driver->NoValueAnswers().empty();
}

} // namespace

std::vector<std::string> SettableNames(const TOPVarList& list, bool perSensor) {
    std::vector<std::string> names;
    for (int32_t s = 1; s <= (perSensor ? TableSensors : 1); ++s)
        for (const TOPVarListItem& item : list.Items()) {
            const std::string name = perSensor ? SensorVarName(s, item.Name) : item.Name;
            if (IsSettableVar(name)) names.push_back(name);
        }
    return names;
}

const std::vector<TConfigGroup>& ConfigGroups() {
    static const std::vector<TConfigGroup> groups = BuildGroups();
    return groups;
}

const TConfigGroup* ConfigGroupOf(const std::string& name) {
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
    TConfigRead read;
    TConfiguration fresh;
    TOPVarList serial;
    auto failed = [&](const std::string& group) {
        read.FailedGroup = group;
        read.Cancelled = zot.Driver() != nullptr && zot.Driver()->Cancelled();
        return read;
    };
    if (!ReadAll(zot, {zot.CommonVarList->Locate(1)->Name}, serial)) return failed("SERIALN");
    fresh.Head.SerialNumber = serial.Locate(0)->Value;
    fresh.Head.UnitNumber = std::to_string(zot.DeviceNumber());
    for (const TConfigGroup& group : ConfigGroups()) {
        TOPVarList list;
        if (zot.Driver() != nullptr && zot.Driver()->CancelRequested()) {
            read.FailedGroup = group.Key;
            read.Cancelled = true;
            return read;
        }
        if (!ReadAll(zot, group.Names, list)) return failed(group.Key);
        for (const TOPVarListItem& item : list.Items())
            fresh.Values.push_back({group.Key, item.Name, item.Value});
    }
    config = std::move(fresh);
    read.Complete = true;
    return read;
}

std::vector<TConfigDifference> CompareConfigurations(const TConfiguration& unit,
                                                     const TConfiguration& file) {
    std::vector<TConfigDifference> rows;
    for (const TConfigValue& value : file.Values) {
        const TConfigValue* inUnit = unit.Find(value.Name);
        TConfigDifference row{value.Group, value.Name, inUnit ? inUnit->Value : "", value.Value};
        row.Differs = inUnit == nullptr || !SameWrittenValue(value.Name, value.Value, row.InUnit);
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
