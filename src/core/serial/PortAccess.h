#pragma once
// Why a port could not be opened, when the operator can do something about it: the user lacks
// the right to it (the device and the group that owns it, so that the operator can be told
// which group to join), or another program holds it (which one, when it can be found).

#include <string>

struct TPortPermission {
    bool Denied = false;      // the user may not open the device for reading and writing
    std::string Device;       // the device the port name stands for
    std::string Group;        // the group that owns it ("dialout" for serial ports on Debian)
    bool GroupMayUse = false; // members of that group may read and write it
    std::string User;         // the user the program runs as
    bool Busy = false;        // another program holds the port (or did, see PortPermissionAdvice)
    std::string Holders;      // the programs found holding it: "name (pid N)", comma-separated
};

// Asked after a failed open with the open's errno; Denied is false when the right is there
// or the platform has no such rights, Busy when the open was refused because the port is held.
TPortPermission PortPermission(const std::string& portName, int openError);

// One line for the operator in English (zotctl): what is missing and how to get it, or who
// holds the port; empty when neither is known.
std::string PortPermissionAdvice(const TPortPermission& permission);
