/*
 * Builds the names the monitor reads, which are the fixed unit variables plus one VALUE name per
 * sensor, and reads them. Each sample asks the driver for all names in one list and maps the
 * answers back by position.
 */
#include "monitor/MonitorSampler.h"

#include "device/ZOTzot.h"
#include "serial/RS232Channel.h"

const std::vector<std::string> MonitorUnitVariables = {"FLOW",     "RATE",   "TEMPERATURE",
                                                       "HUMIDITY", "STATUS", "RESOURCE"};

std::vector<std::string> MonitorVariableNames(int32_t sensors) {
    std::vector<std::string> names = MonitorUnitVariables;
    for (int32_t s = 1; s <= sensors; ++s)
        names.push_back(SensorVarName(s, "VALUE"));
    return names;
}

std::optional<int32_t> ReadSensorCount(TOpenProtocolDriver& driver, uint8_t unit) {
    TOPVarList list;
    list.AddVar("NUMOFSENSORS", "", "");
    int32_t count = 0;
    // Fails on a failed read, an answer TrySensorCount rejects, or a negative count; zero sensors
    // is a valid count.
    if (!driver.ReadVars(unit, list) || !TrySensorCount(list.Locate(0)->Value, count) || count < 0)
        return std::nullopt;
    return count;
}

TMonitorSampler::TMonitorSampler(TOpenProtocolDriver& driver, uint8_t unit,
                                 std::vector<std::string> names)
    : driver_(driver), unit_(unit), names_(std::move(names)) {}

std::optional<TMonitorSample> TMonitorSampler::Sample() {
    TOPVarList list;
    for (const std::string& name : names_)
        list.AddVar(name, "", "");
    TMonitorSample sample;
    sample.Time = std::chrono::system_clock::now();
    bool ok = false;
    TRS232Channel* channel = driver_.Channel();
    try {
        // A channel still in kChannelNotOpen is opened first; if Open fails, nothing is read and
        // ok stays false.
        if (!channel || channel->State != kChannelNotOpen || channel->Open())
            ok = driver_.ReadVars(unit_, list);
    } catch (const std::exception&) {
        ok = false; // a channel that fails below the driver is a failed sample like any other
    }
    // Checked after the read, so a cancelled read gives no sample even when ReadVars reported
    // success.
    if (driver_.Cancelled()) return std::nullopt;
    sample.Complete = ok;
    sample.PortOpen = !channel || channel->State == kChannelOpen;
    sample.Values.resize(names_.size());
    if (!ok) return sample;
    for (size_t i = 0; i < names_.size(); ++i) {
        const std::string& value = list.Locate(static_cast<int32_t>(i))->Value;
        // An empty answer stays a gap; values line up with names_ by index because the list was
        // filled in that order.
        if (!value.empty()) sample.Values[i] = value;
    }
    return sample;
}
