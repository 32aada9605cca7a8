#pragma once
// A unit's configuration: every setting the operator can write, without measurements, status
// or the clock. Its groups come from the model's lists in one place (ConfigGroups): the
// network settings with the poll period, the sensor settings table of sensors 1 to 32 without
// VALUE and STATUS, and the coefficient table. Read from a unit, compared with another (a
// file's), and restored by writing only the differences, each confirmed.

#include "device/ConfirmedWrite.h"
#include "device/ZOTzot.h"

#include <string>
#include <vector>

// One group: its key (the file's section, zotctl's group word) and its variables in the
// model's order. Names in code page 1251.
struct TConfigGroup {
    std::string Key; // "net", "sensors", "coefs"
    std::vector<std::string> Names;
};
const std::vector<TConfigGroup>& ConfigGroups();
// The settable variables (IsSettableVar) of a model list, in its order; of a sensor template
// expanded for sensors 1 to 32 when perSensor.
std::vector<std::string> SettableNames(const TOPVarList& list, bool perSensor);
// The group holding the variable (names compared as the protocol does); null when none.
const TConfigGroup* ConfigGroupOf(const std::string& name);

struct TConfigValue {
    std::string Group; // the group's key
    std::string Name;
    std::string Value;
};

// The head of a saved configuration: where and when it was taken.
struct TConfigHead {
    std::string SerialNumber; // SERIALN of the unit
    std::string UnitNumber;   // the unit number it was read from
    std::string SavedAt;      // ISO 8601 local time
    std::string Version;      // the program that saved it
};

struct TConfiguration {
    TConfigHead Head;
    // In group order and the model's order within a group; a file may leave some out.
    std::vector<TConfigValue> Values;
    // The value of a variable; null when the configuration does not hold it.
    const TConfigValue* Find(const std::string& name) const;
};

// What reading a configuration from the unit came to.
struct TConfigRead {
    bool Complete = false;
    // When not complete: the group that failed ("SERIALN" for the serial number), and whether
    // the operator cancelled it (the driver's cancel control).
    std::string FailedGroup;
    bool Cancelled = false;
};

// Reads SERIALN and every configuration group fresh from the unit, in one transaction (the
// driver's progress bar and cancel control follow it). Only a complete read (every value
// answered, none "@@") fills config (head: serial and unit number; SavedAt and Version are the
// saver's); otherwise config is left as it was.
TConfigRead ReadConfiguration(TZOT& zot, TConfiguration& config);
// The same for the variables another configuration (a file's) holds: what a comparison with it
// needs.
TConfigRead ReadConfigurationLike(TZOT& zot, const TConfiguration& like, TConfiguration& config);

// One row of a comparison: a variable of the file beside the unit's value.
struct TConfigDifference {
    std::string Group;
    std::string Name;
    std::string InUnit;
    std::string InFile;
    bool Differs = false; // not the same text nor the same number (SameWrittenValue)
    bool Write = false;   // to be written by a restore; set to Differs by the comparison
};

// A row for every value of file, in its order; InUnit empty where unit lacks the variable.
std::vector<TConfigDifference> CompareConfigurations(const TConfiguration& unit,
                                                     const TConfiguration& file);
int32_t CountDifferences(const std::vector<TConfigDifference>& rows);

// Writes the file's value of every row marked Write, in the rows' (group) order, each
// confirmed; stops when the unit stops answering.
TWriteOutcome RestoreConfiguration(TZOT& zot, const std::vector<TConfigDifference>& rows);

// The present local time as a configuration head gives it.
std::string ConfigTimeNow();
