// Serial ports present on Linux: the serial, USB serial and modem devices under /dev and the
// stable names under /dev/serial/by-id.
#include "serial/SerialPorts.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

bool SerialDeviceName(const std::string& name) {
    for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Adds the character devices of folder (symbolic links followed) whose names match.
template <class Match>
void AddDevices(const fs::path& folder, Match match, std::vector<std::string>& ports) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (match(it->path().filename().string()) && fs::is_character_file(it->path(), typeError))
            ports.push_back(it->path().string());
    }
}

} // namespace

std::vector<std::string> ListSerialPorts() {
    std::vector<std::string> ports;
    AddDevices("/dev", SerialDeviceName, ports);
    AddDevices(
        "/dev/serial/by-id", [](const std::string&) { return true; }, ports);
    SortPortNames(ports);
    return ports;
}
