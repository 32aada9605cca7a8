#include "monitor/MonitorUnit.h"

std::optional<std::string> ReadSerialNumber(TOpenProtocolDriver& driver, uint8_t unit) {
    TOPVarList list;
    list.AddVar("SERIALN", "", "");
    if (!driver.ReadVars(unit, list)) return std::nullopt;
    return list.Locate(0)->Value;
}
