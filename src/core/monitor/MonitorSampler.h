#pragma once
// One sample of the monitored variables a period: the unit's current values read in one
// transaction through a driver of the monitor's own.

#include "protocol/OpenProtocolDriver.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The variables an operator can watch besides the sensors' values.
extern const std::vector<std::string> MonitorUnitVariables;

// The unit's variables, then VALUE of sensors 1..sensors (S001_VALUE ...).
std::vector<std::string> MonitorVariableNames(int32_t sensors);

// NUMOFSENSORS from the unit; nullopt when the read fails or the answer is not a count.
std::optional<int32_t> ReadSensorCount(TOpenProtocolDriver& driver, uint8_t unit);

// A sample: its time and one value a variable in the order asked. A variable without a value
// (the transaction did not complete, or the unit answered "@@") is nullopt: a gap.
struct TMonitorSample {
    std::chrono::system_clock::time_point Time;
    std::vector<std::optional<std::string>> Values;
    bool Complete = false; // the unit answered every variable
    bool PortOpen = true;  // false: the port could not be opened or was lost on the way
};

class TMonitorSampler {
public:
    TMonitorSampler(TOpenProtocolDriver& driver, uint8_t unit, std::vector<std::string> names);

    const std::vector<std::string>& Names() const { return names_; }
    // Reads every variable once. A transaction that fails gives a row of gaps: nothing read by
    // an earlier sample is ever carried into a later one. nullopt when the driver's cancel
    // control stopped the read: there is no sample. A channel that is not open (its port was
    // missing when it was opened) is opened again first, so a unit plugged in later is found.
    std::optional<TMonitorSample> Sample();

private:
    TOpenProtocolDriver& driver_;
    uint8_t unit_;
    std::vector<std::string> names_;
};
