#pragma once
// What may be written to the unit and when its answer confirms a write: the values an
// operator sets, the values that cannot be sent, and the comparison of a value sent with the
// value the unit echoes.

#include <string>

// Why a value cannot be sent to the unit.
enum class TUnsendable {
    None,
    NotInCodePage,    // a character without a code page 1251 code (or text that is not UTF-8)
    ControlCharacter, // a control code such as a tab or a line break
    ReadMarker,       // "??", which turns the write into a read
    Separator,        // ";" ends an item and ":" starts a qualifier
    TooLong,          // the request NAME=VALUE; is longer than a frame carries
};

// Checks a value the operator typed (UTF-8) for the variable name (code page 1251) and gives
// its code page 1251 text in cp1251 (untouched unless it can be sent).
TUnsendable CheckOperatorValue(const std::string& name, const std::string& utf8,
                               std::string& cp1251);
// The same for a value already in code page 1251 (a configuration file, a model list).
TUnsendable CheckValue(const std::string& name, const std::string& cp1251);
// The reason in English, for zotctl: "a character outside code page 1251", ...
std::string UnsendableText(TUnsendable why);

// The unit's answer confirms what was sent: the same text once blanks are trimmed, the same
// number when both are numbers ("2.5" and "2.500"), or for DATETIME the same clock or one up
// to a few seconds later (the unit's clock runs on while it answers).
bool SameWrittenValue(const std::string& name, const std::string& sent,
                      const std::string& answered);

// Whether the operator sets this variable: the model's read and written variables (DATETIME,
// DURATIONTIME, NETADDRESS, NETBAUDRATE, ETHERNET, a sensor's ACTIVE, NETADDRESS, CHANNEL,
// PARAMETR, POSITION and KOEFFICIENT). The others (SERIALN, STATUS, RESOURCE, the
// measurements, a sensor's VALUE and STATUS) are only written back with their group, and a
// unit may answer them with a live value.
bool IsSettableVar(const std::string& name);
