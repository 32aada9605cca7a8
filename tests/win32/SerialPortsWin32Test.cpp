// Serial ports present on Windows: the system's list in the registry.
#include "serial/SerialPorts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

namespace {

const char kKey[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// A port entry as a serial driver makes it, removed again at the end of the test.
class RegisteredPort {
public:
    RegisteredPort(const std::string& device, const std::string& com) : device_(device) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot open the serial port list");
        RegSetValueExA(key, device.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(com.c_str()),
                       static_cast<DWORD>(com.size() + 1));
        RegCloseKey(key);
    }
    ~RegisteredPort() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        RegDeleteValueA(key, device_.c_str());
        RegCloseKey(key);
    }

private:
    std::string device_;
};

TEST(SerialPortsWin32, ListsTheRegisteredComNames) {
    RegisteredPort high("\\Device\\ZotTestSerial1", "COM117");
    RegisteredPort low("\\Device\\ZotTestSerial2", "COM17");
    const std::vector<std::string> ports = ListSerialPorts();
    auto at = [&](const char* name) { return std::find(ports.begin(), ports.end(), name); };
    ASSERT_NE(at("COM17"), ports.end());
    ASSERT_NE(at("COM117"), ports.end());
    EXPECT_LT(at("COM17"), at("COM117"));
}

} // namespace
