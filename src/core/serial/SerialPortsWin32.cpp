// Serial ports present on Windows: the COM names the system's serial drivers list in the
// registry.
#include "serial/SerialPorts.h"

#include <windows.h>

std::vector<std::string> ListSerialPorts() {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    // When the key cannot be opened, the empty list is returned.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        char valueName[256];
        DWORD nameSize = sizeof valueName;
        BYTE data[256];
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        LONG rc = RegEnumValueA(key, index, valueName, &nameSize, nullptr, &type, data, &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        // Values that fail to read, such as ones too long for the 256-byte buffers, and values
        // that are not strings are skipped while the index moves on.
        if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
        std::string name(reinterpret_cast<const char*>(data), dataSize);
        // The data length may count the string's terminating NUL; cutting at the first NUL drops
        // it and anything after it.
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        if (!name.empty()) ports.push_back(name);
    }
    RegCloseKey(key);
    SortPortNames(ports);
    return ports;
}
