#pragma once
// Which unit is on the line, for the monitor's list of variables: its serial number as the
// unit answers it.

#include "protocol/OpenProtocolDriver.h"

#include <optional>
#include <string>

// SERIALN from the unit; nullopt when the read fails.
std::optional<std::string> ReadSerialNumber(TOpenProtocolDriver& driver, uint8_t unit);
