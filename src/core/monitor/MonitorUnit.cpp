/*
 * Reads the unit's serial number. Only when keep rejects that answer and a serial came back does
 * it also read the sensor count.
 */
#include "monitor/MonitorUnit.h"

#include "monitor/MonitorSampler.h"

std::optional<std::string> ReadSerialNumber(TOpenProtocolDriver& driver, uint8_t unit) {
    TOPVarList list;
    list.AddVar("SERIALN", "", "");
    if (!driver.ReadVars(unit, list)) return std::nullopt;
    return list.Locate(0)->Value;
}

TUnitListing ReadUnitListing(TOpenProtocolDriver& driver, uint8_t unit,
                             const std::function<bool(const std::optional<std::string>&)>& keep) {
    TUnitListing listing;
    listing.Serial = ReadSerialNumber(driver, unit);
    // SensorsAsked stays false here, marking that the earlier list is kept.
    if (keep(listing.Serial)) return listing;
    listing.SensorsAsked = true;
    if (listing.Serial) listing.Sensors = ReadSensorCount(driver, unit);
    return listing;
}
