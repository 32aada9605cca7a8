#pragma once
// The serial ports present on this machine, for the port settings window and `zotctl ports`.
// One implementation file per platform; CMake picks it.

#include <string>
#include <vector>

// The names of the serial ports present, each as the port settings take it: on Linux the
// device paths (/dev/ttyS*, ttyUSB*, ttyACM*, /dev/serial/by-id/*), on Windows the COM names
// the system lists under HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM. Sorted by
// SortPortNames, without repeats.
std::vector<std::string> ListSerialPorts();

// The n of a "COMn" port name (n from 1, no leading zero, letters in any case); 0 for any
// other name.
unsigned ComNumber(const std::string& name);

// Sorts names by the text before their trailing number, then by that number: ttyS2 before
// ttyS10, COM9 before COM10. Repeated names are dropped.
void SortPortNames(std::vector<std::string>& names);
