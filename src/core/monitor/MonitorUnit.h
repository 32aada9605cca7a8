#pragma once
// Which unit is on the line, for the monitor's list of variables: its serial number as the
// unit answers it.

#include "protocol/OpenProtocolDriver.h"

#include <functional>
#include <optional>
#include <string>

// SERIALN from the unit; nullopt when the read fails.
std::optional<std::string> ReadSerialNumber(TOpenProtocolDriver& driver, uint8_t unit);

// What the monitor's list of variables is made from: the unit's serial number, and its sensor
// count when that was asked.
struct TUnitListing {
    std::optional<std::string> Serial;
    bool SensorsAsked = false;
    std::optional<int32_t> Sensors; // NUMOFSENSORS; nullopt when not asked or not read
};

// SERIALN, then NUMOFSENSORS unless keep, given the serial number's answer, says the list made
// before stays. A unit that does not give its serial number is not asked its sensor count.
TUnitListing ReadUnitListing(TOpenProtocolDriver& driver, uint8_t unit,
                             const std::function<bool(const std::optional<std::string>&)>& keep);
