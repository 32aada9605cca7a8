// Serial ports present on Linux.
#include "serial/SerialPorts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(SerialPorts, LinuxListsSerialCharacterDevices) {
    // The list must already come out in SortPortNames order.
    const std::vector<std::string> ports = ListSerialPorts();
    std::vector<std::string> sorted = ports;
    SortPortNames(sorted);
    EXPECT_EQ(ports, sorted);
    for (const std::string& port : ports) {
        struct stat st {};
        ASSERT_EQ(stat(port.c_str(), &st), 0) << port;
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << port;
        // rfind at position 0 can only match at the start, so each test is a prefix check on the
        // device path.
        const bool serial = port.rfind("/dev/ttyS", 0) == 0 || port.rfind("/dev/ttyUSB", 0) == 0 ||
                            port.rfind("/dev/ttyACM", 0) == 0 ||
                            port.rfind("/dev/serial/by-id/", 0) == 0;
        EXPECT_TRUE(serial) << port;
    }
}

} // namespace
