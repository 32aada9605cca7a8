#pragma once
// Why a port could not be opened, when the reason is that the user lacks the right to it: the
// device and the group that owns it, so that the operator can be told which group to join.

#include <string>

struct TPortPermission {
    bool Denied = false;      // the user may not open the device for reading and writing
    std::string Device;       // the device the port name stands for
    std::string Group;        // the group that owns it ("dialout" for serial ports on Debian)
    bool GroupMayUse = false; // members of that group may read and write it
    std::string User;         // the user the program runs as
};

// Asked after a failed open; Denied is false when the right is there (the port is busy or
// missing) or the platform has no such rights.
TPortPermission PortPermission(const std::string& portName);

// One line for the operator in English (zotctl): what is missing and how to get it.
std::string PortPermissionAdvice(const TPortPermission& permission);
