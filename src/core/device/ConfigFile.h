#pragma once
// Configuration files (.zcf): code page 1251 text with CR LF line ends, INI-like and readable by
// a person. The head section [ZOT-1C] (SERIALN, UNIT, SAVED, VERSION), then one section a
// configuration group ([net], [sensors], [coefs]) with NAME=VALUE lines in the model's order:
//
//     [ZOT-1C]
//     SERIALN=100001
//     UNIT=1
//     SAVED=2026-12-13T06:40:00+00:00
//     VERSION=1.0.0
//
//     [net]
//     NETADDRESS=1
//     ...
//
// The loader is strict: a file that is not a configuration, a malformed line, an unknown
// section or name, a duplicate, or a value that cannot be sent to the unit is refused with one
// message naming the line. Blank lines and lines starting with ";" or "#" (remarks) are
// skipped; blanks around names and values are not part of them.

#include "device/Configuration.h"

#include <cstdint>
#include <string>

inline constexpr const char* ConfigFileExtension = ".zcf";

// The file's bytes for a configuration.
std::string ConfigFileText(const TConfiguration& config);

// Replaces the file atomically; false with the reason in why when it cannot be written.
bool SaveConfigFile(const std::string& path, const TConfiguration& config, std::string& why);

enum class TConfigFault {
    None,
    CannotRead,       // the file cannot be opened or read (Detail: the reason)
    NotConfiguration, // not a configuration: no [ZOT-1C] head first, binary data, too large
    Malformed,        // a line that is neither a section, NAME=VALUE, a remark nor blank
    UnknownSection,   // Name: the section
    UnknownName,      // Name: the variable, unknown in its section
    DuplicateSection, // Name: the section
    DuplicateName,    // Name: the variable
    BadValue,         // Name: the variable; Detail: why its value cannot be sent
};

struct TConfigLoadError {
    TConfigFault Fault = TConfigFault::None;
    int32_t Line = 0;  // from 1; 0 for the file as a whole
    std::string Name;  // code page 1251
    std::string Detail;
    // One line in English: "line 12: unknown variable 'S033_ACTIVE' in [sensors]".
    std::string Message() const;
};

// Parses a file's bytes. False, with the error, on the first fault; config is then untouched.
// The values come out in group order and the model's order within a group.
bool ParseConfigText(const std::string& bytes, TConfiguration& config, TConfigLoadError& error);
bool LoadConfigFile(const std::string& path, TConfiguration& config, TConfigLoadError& error);
