/*
 * Decides whether a value may be sent to the unit and whether the unit's echo confirms it.
 * Operator text is converted to code page 1251 before the byte checks run. Each rule looks at the
 * variable's base name, so a sensor's variable is judged like the plain one of the same name.
 */
#include "device/WriteRules.h"

#include "archive/ArchiveChartData.h"
#include "text/ValueNumber.h"
#include "text/Cp1251.h"
#include "text/Filters.h"
#include "protocol/OpenProtocolDriver.h"
#include "protocol/OpenProtocolVarList.h"

#include <array>
#include <cctype>

namespace {

// Variables a group only writes back unchanged (a sensor's by the name after its tag).
constexpr std::array<const char*, 8> kWrittenBackOnly = {
    "SERIALN", "STATUS", "RESOURCE", "FLOW", "RATE", "TEMPERATURE", "HUMIDITY", "VALUE"};
// A DATETIME echo confirms a clock sent as t when it reads t to t + 3 seconds: t + 2 matches, t +
// 4 or t - 1 does not.
constexpr double kClockSlackSeconds = 3;

// The name without its sensor tag: S012_CHANNEL gives CHANNEL.
std::string BaseName(const std::string& name) {
    const size_t underscore = name.find('_');
    // A name counts as tagged only when it starts with S or s and has at least one character
    // before its first underscore, all of them digits: S_X and SA1_X come back whole.
    if (name.size() < 2 || (name[0] != 'S' && name[0] != 's') || underscore == std::string::npos ||
        underscore < 2)
        return name;
    for (size_t i = 1; i < underscore; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return name;
    return name.substr(underscore + 1);
}

} // namespace

TUnsendable CheckOperatorValue(const std::string& name, const std::string& utf8,
                               std::string& cp1251) {
    std::string converted;
    if (!Utf8ToCp1251Exact(utf8, converted)) return TUnsendable::NotInCodePage;
    const TUnsendable why = CheckValue(name, converted);
    if (why == TUnsendable::None) cp1251 = std::move(converted);
    return why;
}

TUnsendable CheckValue(const std::string& name, const std::string& cp1251) {
    for (const char c : cp1251) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return TUnsendable::ControlCharacter;
        if (u == 0x98) return TUnsendable::NotInCodePage; // the one code 1251 leaves unassigned
    }
    // Bytes are checked first, so a value holding both a tab and ';' is reported as
    // ControlCharacter.
    if (cp1251.find_first_of(";:") != std::string::npos) return TUnsendable::Separator;
    if (TrimBlanks(cp1251) == "??") return TUnsendable::ReadMarker;
    TOPVarListItem item;
    item.Name = name;
    item.Value = cp1251;
    // The length is measured on the request built for this name and value, so a longer name leaves
    // less room for the value.
    if (RequestItemText(item, true).size() > static_cast<size_t>(MaxRequestText))
        return TUnsendable::TooLong;
    return TUnsendable::None;
}

std::string UnsendableText(TUnsendable why) {
    switch (why) {
    case TUnsendable::None:
        break;
    case TUnsendable::NotInCodePage:
        return "it holds a character outside code page 1251";
    case TUnsendable::ControlCharacter:
        return "it holds a control character";
    case TUnsendable::ReadMarker:
        return "\"??\" would ask the unit for its value instead of writing one";
    case TUnsendable::Separator:
        return "it holds ';' or ':', which the protocol cannot carry in a value";
    case TUnsendable::TooLong:
        return "its request is longer than the " + std::to_string(MaxRequestText) +
               " characters a frame carries";
    }
    return "";
}

bool SameWrittenValue(const std::string& name, const std::string& sent,
                      const std::string& answered) {
    const std::string a = TrimBlanks(sent), b = TrimBlanks(answered);
    if (a == b) return true;
    // A DATETIME pair that differs as text is judged only as clocks, never as plain numbers.
    if (SameTextAscii(BaseName(name), "DATETIME")) {
        const auto at = DeviceDateTimeSeconds(a), back = DeviceDateTimeSeconds(b);
        return at && back && *back >= *at && *back - *at <= kClockSlackSeconds;
    }
    // When either side does not parse as a number, only the trimmed text comparison above could
    // have matched.
    const auto x = ValueNumber(a), y = ValueNumber(b);
    return x && y && *x == *y;
}

bool IsSettableVar(const std::string& name) {
    const std::string base = BaseName(name);
    // The match is made on the base name, so a sensor's ACTIVE stays settable while its VALUE or
    // STATUS does not.
    for (const char* readOnly : kWrittenBackOnly)
        if (SameTextAscii(base, readOnly)) return false;
    return true;
}
