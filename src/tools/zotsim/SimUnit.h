#pragma once
// The simulated unit's variables: the general group, the network settings, the sensor count,
// the settings and measurements of sensors 1..32, and the archive records read through the
// qualifier A###. Every value is a text, as on the wire.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "SimClock.h"
#include "SimOptions.h"
#include "SimWaves.h"

class SimUnit {
public:
    // Unit number's variables: its values come from the seed plus its number less one.
    SimUnit(const SimOptions& options, int number);

    // The seed of unit number's values.
    static uint64_t SeedOf(const SimOptions& options, int number);

    // The value a reply carries for a read; "@@" for a name or qualifier the unit does not know.
    std::string Read(const std::string& name, const std::string& qualifier) const;
    // Applies a write and gives the value the reply carries: the new value in the unit's own
    // form when it was accepted, the current one when the variable is read-only, the value is
    // not valid or --refuse names it, "@@" for a --no-value name.
    std::string Write(const std::string& name, const std::string& qualifier,
                      const std::string& value);

    // The name a request item is answered under: itself, or the other name --reply-as gave.
    std::string AnsweredName(const std::string& name) const;

    static constexpr const char* kNoValue = "@@";

private:
    enum class Kind { ReadOnly, Integer, Flag, Number, Clock };
    enum class Live {
        None,
        Clock,
        Resource,
        Flow,
        Rate,
        Temperature,
        Humidity,
        Status,
        SensorValue,
        SensorStatus
    };
    struct Variable {
        std::string text;
        Kind kind = Kind::ReadOnly;
        Live live = Live::None;
        int sensor = 0;
    };

    std::map<std::string, Variable> vars_;
    std::map<std::string, std::string> renames_;
    std::map<std::string, std::optional<std::string>> refusals_; // name: the value it keeps
    std::set<std::string> noValues_;
    SimWaves waves_;
    int sensors_;
    int records_;
    long long clockOffset_ = 0; // unit clock minus the local civil time, in seconds
    SimTime started_;

    void Add(const std::string& name, Kind kind, std::string text, Live live = Live::None,
             int sensor = 0);
    void AddSensor(int sensor);
    std::string LiveValue(const Variable& v) const;
    std::string ArchiveValue(const std::string& name, const std::string& qualifier) const;
    static bool Valid(Kind kind, const std::string& value);
    // A valid value as the unit keeps and echoes it.
    static std::string UnitForm(Kind kind, const std::string& value);
};
