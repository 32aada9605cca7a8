#include "serial/PortAccess.h"

#include "serial/SerialPort.h"

// Windows has no group to join for a serial port: a port that will not open is busy or absent.
TPortPermission PortPermission(const std::string& portName, int /*openError*/) {
    TPortPermission permission;
    permission.Device = TSerialPort::DevicePath(portName);
    return permission;
}
