/*
 * Keeps the variables of one simulated unit and answers reads and writes of them. Each variable
 * has a kind, which decides which written values are accepted and how they are stored. It also has
 * a live source, which makes a read compute the value from waves_ and the time since construction
 * instead of returning stored text. The constructor builds the fixed set, then applies the
 * options' pins, renames, refusals and hidden names, all keyed by upper-case name. A read with a
 * qualifier goes to a record of a computed hourly archive. A write returns a fresh read, so the
 * reply shows what the unit holds afterwards; dates travel as "dd/mm/yyyy hh.mm.ss" through UTC
 * seconds.
 */
#include "SimUnit.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "device/ZOTzot.h"
#include "platform/CivilTime.h"

namespace {

// Variables exist for all 32 slots whatever the sensor count; slots beyond it are inactive and
// read their settings as 0.
constexpr int kSensorSlots = 32;
constexpr int kRecordSeconds = 3600;

// ASCII only. Keys in vars_ and in the option maps are upper case, so lookups ignore the case of
// the name asked.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Empty text is not a number, so a lone "-" fails the integer check.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The number in a name part made by `build` from it (a sensor tag, a record qualifier),
// when the part is written exactly as `build` writes it.
template <typename Build>
std::optional<int32_t> NumberIn(const std::string& part, size_t from, size_t count, Build build) {
    // substr would throw for a start past the end; a start exactly at the end gives an empty
    // string, which AllDigits refuses.
    if (from > part.size()) return std::nullopt;
    const std::string digits = part.substr(from, count);
    // Nine digits at most keep the value below 10⁹, within int32_t.
    if (!AllDigits(digits) || digits.size() > 9) return std::nullopt;
    const auto number = static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
    // The round trip refuses a part whose digits parse but would be written differently, for
    // instance with another count of leading zeros.
    if (build(number) != part) return std::nullopt;
    return number;
}

// Seconds since 1970 of a civil date and time, taken as UTC.
long long CivilSeconds(std::tm tm) {
    return static_cast<long long>(UtcSeconds(tm));
}

long long LocalCivilNow() {
    // Local wall-clock time is read as if it were UTC, so FormatCivil, which formats UTC, shows
    // local time.
    return CivilSeconds(LocalCivilTime(std::time(nullptr)));
}

// "dd/mm/yyyy hh.mm.ss": the unit's date and time, with no ":" that a reply could not carry.
std::string FormatCivil(long long seconds) {
    const std::tm tm = UtcCivilTime(static_cast<std::time_t>(seconds));
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d.%02d.%02d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Reads the date and time by position, as the program does: day, month and year at
// characters 1-2, 4-5 and 7-10 of the first word, hours, minutes and seconds at 1-2, 4-5
// and 7-8 of the second; separators are not examined.
std::optional<long long> ParseCivil(const std::string& text) {
    // For "31/12/2025 23.59.59", the date is the text before the first blank, and the time starts
    // after any run of blanks.
    const auto blank = text.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    const auto timeStart = text.find_first_not_of(' ', blank);
    if (timeStart == std::string::npos) return std::nullopt;
    const std::string date = text.substr(0, blank);
    const std::string time = text.substr(timeStart);
    auto field = [](const std::string& word, size_t at, size_t len) -> int {
        // A short word or a non-digit field gives -1, which each range check below refuses: the
        // month then becomes -2 and the year -1901.
        if (word.size() < at + len || !AllDigits(word.substr(at, len))) return -1;
        return std::atoi(word.substr(at, len).c_str());
    };
    std::tm tm{};
    tm.tm_mday = field(date, 0, 2);
    tm.tm_mon = field(date, 3, 2) - 1;
    tm.tm_year = field(date, 6, 4) - 1900;
    tm.tm_hour = field(time, 0, 2);
    tm.tm_min = field(time, 3, 2);
    tm.tm_sec = field(time, 6, 2);
    // Only the lower bound of the day is checked here; a day too high for its month is caught by
    // the round trip below.
    if (tm.tm_mday < 1 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_year < -1899 || tm.tm_hour < 0 ||
        tm.tm_hour > 23 || tm.tm_min < 0 || tm.tm_min > 59 || tm.tm_sec < 0 || tm.tm_sec > 59)
        return std::nullopt;
    const std::tm asked = tm;
    const long long seconds = CivilSeconds(tm);
    const std::tm back = UtcCivilTime(static_cast<std::time_t>(seconds));
    // For 31/04/2026 the seconds convert back to another day and month, so the date is refused.
    if (back.tm_mday != asked.tm_mday || back.tm_mon != asked.tm_mon)
        return std::nullopt; // a day the month does not have
    return seconds;
}

// The archive's first record: 01/01/2026 00.00.00; one record an hour after it.
long long ArchiveStart() {
    // A zeroed tm is January at 00.00.00, so only the day needs setting.
    std::tm tm{};
    tm.tm_mday = 1;
    tm.tm_year = 2026 - 1900;
    return CivilSeconds(tm);
}

} // namespace

uint64_t SimUnit::SeedOf(const SimOptions& options, int number) {
    // Unit 1 uses the seed itself and unit 3 the seed plus 2, so each unit's waves differ yet
    // repeat from run to run.
    return options.seed + static_cast<uint64_t>(number) - 1; // unit 0 wraps round: still fixed
}

SimUnit::SimUnit(const SimOptions& options, int number)
    : waves_(SeedOf(options, number)), sensors_(options.sensors), records_(options.records),
      started_(Now()) {
    Add("DATETIME", Kind::Clock, "", Live::Clock);
    // The seed modulo 900000, plus 100000, is always six digits, from 100000 to 999999.
    Add("SERIALN", Kind::ReadOnly, std::to_string(100000 + SeedOf(options, number) % 900000));
    Add("STATUS", Kind::ReadOnly, "0", Live::Status);
    Add("DURATIONTIME", Kind::Integer, "60");
    Add("RESOURCE", Kind::ReadOnly, "", Live::Resource);
    Add("FLOW", Kind::ReadOnly, "", Live::Flow);
    Add("RATE", Kind::ReadOnly, "", Live::Rate);
    Add("TEMPERATURE", Kind::ReadOnly, "", Live::Temperature);
    Add("HUMIDITY", Kind::ReadOnly, "", Live::Humidity);
    Add("NETADDRESS", Kind::Integer, "1");
    Add("NETBAUDRATE", Kind::Integer, "9600");
    Add("ETHERNET", Kind::Flag, "0");
    Add("NUMOFSENSORS", Kind::ReadOnly, std::to_string(sensors_));
    Add("NUMOFRECORDS", Kind::ReadOnly, std::to_string(records_));
    for (int s = 1; s <= kSensorSlots; ++s)
        AddSensor(s);
    // A fixed value replaces the variable's own, and stays: it no longer changes over time.
    for (const auto& [name, value] : options.pins) {
        // An unknown name gets a new variable. A known one keeps its kind, so writes to it are
        // still judged by that kind.
        auto [it, added] = vars_.try_emplace(Upper(name));
        it->second.text = value;
        it->second.live = Live::None;
    }
    // Keys are upper case, but the name answered is kept as the options give it.
    for (const auto& [name, other] : options.renames)
        renames_[Upper(name)] = other;
    for (const WriteRefusal& r : options.refusals)
        refusals_[Upper(r.name)] = r.kept;
    for (const std::string& name : options.noValues)
        noValues_.insert(Upper(name));
}

// Without a rename, the name comes back as the client wrote it, case included.
std::string SimUnit::AnsweredName(const std::string& name) const {
    const auto it = renames_.find(Upper(name));
    return it == renames_.end() ? name : it->second;
}

// Adding a name again replaces its variable.
void SimUnit::Add(const std::string& name, Kind kind, std::string text, Live live, int sensor) {
    vars_[name] = Variable{std::move(text), kind, live, sensor};
}

void SimUnit::AddSensor(int s) {
    // With 4 sensors, slot 5 is inactive: its settings read "0", and its value and status keep
    // their stored text instead of changing. Channels cycle 1 to 8, so slot 9 is on channel 1;
    // addresses start at 11.
    const bool on = s <= sensors_;
    auto setting = [on](std::string text) { return on ? text : std::string("0"); };
    Add(SensorVarName(s, "ACTIVE"), Kind::Flag, on ? "1" : "0");
    Add(SensorVarName(s, "NETADDRESS"), Kind::Integer, setting(std::to_string(10 + s)));
    Add(SensorVarName(s, "CHANNEL"), Kind::Integer, setting(std::to_string((s - 1) % 8 + 1)));
    Add(SensorVarName(s, "PARAMETR"), Kind::Integer, setting("1"));
    Add(SensorVarName(s, "POSITION"), Kind::Integer, setting(std::to_string(s)));
    // The coefficient is set for every slot, active or not.
    Add(SensorVarName(s, "KOEFFICIENT"), Kind::Number, SimWaves::Fixed(waves_.Coefficient(s), 3));
    Add(SensorVarName(s, "VALUE"), Kind::ReadOnly, "0.00", on ? Live::SensorValue : Live::None, s);
    Add(SensorVarName(s, "STATUS"), Kind::ReadOnly, "0", on ? Live::SensorStatus : Live::None, s);
}

std::string SimUnit::Read(const std::string& name, const std::string& qualifier) const {
    const std::string key = Upper(name);
    // A qualified name always goes to the archive, so hidden names and pins do not affect archive
    // reads.
    if (!qualifier.empty()) return ArchiveValue(key, qualifier);
    // Hidden names answer with kNoValue even when the variable exists.
    if (noValues_.count(key) != 0) return kNoValue;
    const auto it = vars_.find(key);
    if (it == vars_.end()) return kNoValue;
    return it->second.live == Live::None ? it->second.text : LiveValue(it->second);
}

std::string SimUnit::Write(const std::string& name, const std::string& qualifier,
                           const std::string& value) {
    const std::string key = Upper(name);
    const auto it = vars_.find(key);
    // A qualified or unknown name is not written: the answer is the archive value or kNoValue.
    if (!qualifier.empty() || it == vars_.end()) return Read(name, qualifier);
    Variable& v = it->second;
    if (const auto refused = refusals_.find(key); refused != refusals_.end()) {
        // A refusal with a kept value stores that value and stops it changing; without one, the
        // variable keeps what it had. Either way, the written value is ignored.
        if (refused->second) {
            v.text = *refused->second;
            v.live = Live::None;
        }
        return Read(name, qualifier);
    }
    // An invalid value, and any value for a read-only variable, leaves the variable unchanged and
    // returns its current value.
    if (!Valid(v.kind, value)) return Read(name, qualifier);
    if (v.kind == Kind::Clock) {
        // Valid has already parsed this value, so the optional holds a value.
        const long long seconds = *ParseCivil(value);
        if (v.live == Live::Clock)
            clockOffset_ = seconds - LocalCivilNow();
        else
            v.text = FormatCivil(seconds);
    } else {
        v.text = UnitForm(v.kind, value);
    }
    return Read(name, qualifier);
}

std::string SimUnit::UnitForm(Kind kind, const std::string& value) {
    // Integers are stored in plain form: "007" becomes "7" and "-0" becomes "0".
    if (kind == Kind::Integer) return std::to_string(std::strtoll(value.c_str(), nullptr, 10));
    if (kind == Kind::Number) return SimWaves::Fixed(std::strtod(value.c_str(), nullptr), 3);
    return value;
}

bool SimUnit::Valid(Kind kind, const std::string& value) {
    switch (kind) {
    case Kind::ReadOnly:
        return false;
    case Kind::Flag:
        return value == "0" || value == "1";
    case Kind::Integer:
        // Ten characters at most, sign included, so strtoll cannot overflow.
        return !value.empty() && value.size() <= 10 &&
               AllDigits(value[0] == '-' ? value.substr(1) : value);
    case Kind::Number: {
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        // strtod consumes nothing of an empty string and leaves end at its terminator, hence the
        // emptiness check. Trailing text and infinite or NaN values are refused.
        return !value.empty() && *end == '\0' && std::isfinite(v);
    }
    case Kind::Clock:
        return ParseCivil(value).has_value();
    }
    return false;
}

std::string SimUnit::LiveValue(const Variable& v) const {
    const double elapsed = std::chrono::duration<double>(Now() - started_).count();
    // After 90 s of running, hours is 1.5.
    const double hours = elapsed / 60.0; // a day of the cycle passes in 24 minutes
    const auto second = static_cast<uint64_t>(elapsed);
    const uint64_t minute = second / 60;
    switch (v.live) {
    case Live::Clock:
        // Local time plus the offset set by the last write of the clock.
        return FormatCivil(LocalCivilNow() + clockOffset_);
    case Live::Resource:
        // Noise(0, 0) is fixed for the unit, so the value starts at 8000 plus that noise times
        // 3000 and climbs by one for each hour run: a noise of 0.5 gives 9500, then 9501 an hour
        // later.
        return std::to_string(8000 + std::lround(waves_.Noise(0, 0) * 3000) +
                              static_cast<long>(second / 3600));
    case Live::Flow:
        return SimWaves::Fixed(waves_.Flow(hours, second), 2);
    case Live::Rate:
        return SimWaves::Fixed(SimWaves::Rate(waves_.Flow(hours, second)), 3);
    case Live::Temperature:
        return SimWaves::Fixed(waves_.Temperature(hours, second), 1);
    case Live::Humidity:
        return SimWaves::Fixed(waves_.Humidity(hours, second), 1);
    case Live::Status:
        return std::to_string(waves_.UnitStatus(minute));
    case Live::SensorValue:
        return SimWaves::Fixed(waves_.SensorValue(v.sensor, hours, second), 2);
    case Live::SensorStatus:
        return std::to_string(waves_.SensorStatus(v.sensor, minute));
    case Live::None:
        break;
    }
    return v.text;
}

std::string SimUnit::ArchiveValue(const std::string& name, const std::string& qualifier) const {
    const std::string q = Upper(qualifier);
    // The digits start after the first character, and the whole qualifier must match what
    // ArchiveRecordQualifier writes for that number.
    const auto record = NumberIn(q, 1, std::string::npos, ArchiveRecordQualifier);
    // Records run from 1 to records_; any other number gives kNoValue.
    if (!record || *record < 1 || *record > records_) return kNoValue;
    const long k = *record;
    const auto step = static_cast<uint64_t>(k);
    // Record k stands for hour k - 1 of the archive, so record 3 is dated 01/01/2026 02.00.00; k
    // itself is the step passed to the waves.
    const double hours = static_cast<double>(k - 1);
    const double flow = waves_.Flow(hours, step);
    if (name == "DATETIME")
        return FormatCivil(ArchiveStart() + static_cast<long long>(k - 1) * kRecordSeconds);
    if (name == "STATUS") return std::to_string(waves_.UnitStatus(step));
    if (name == "FLOW") return SimWaves::Fixed(flow, 2);
    if (name == "RATE") return SimWaves::Fixed(SimWaves::Rate(flow), 3);
    // Per-sensor columns: S###_VALUE, S###_STATUS, S###_KOEFFICIENT of a connected sensor.
    const auto underscore = name.find('_');
    // name arrives upper case, since Read passes its key.
    if (name.empty() || name[0] != 'S' || underscore == std::string::npos) return kNoValue;
    const std::string column = name.substr(underscore + 1);
    // The digits run from index 1 up to the underscore, and the whole name must match
    // SensorVarName for that number and column.
    const auto sensor = NumberIn(name, 1, underscore - 1,
                                 [&column](int32_t s) { return SensorVarName(s, column); });
    // Only connected sensors, 1 to sensors_, have archive columns; inactive slots give kNoValue.
    if (!sensor || *sensor < 1 || *sensor > sensors_) return kNoValue;
    const int s = *sensor;
    if (column == "VALUE") return SimWaves::Fixed(waves_.SensorValue(s, hours, step), 2);
    if (column == "STATUS") return std::to_string(waves_.SensorStatus(s, step));
    if (column == "KOEFFICIENT") return SimWaves::Fixed(waves_.Coefficient(s), 3);
    // Any other column, such as a sensor setting, has no archive value.
    return kNoValue;
}
