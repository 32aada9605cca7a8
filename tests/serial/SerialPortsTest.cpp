// Order of port names, the same on every platform.
#include "serial/SerialPorts.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialPorts, NamesSortByTextThenNumber) {
    // These cases fix the order: a numeric suffix compares as a number (COM9 before COM10),
    // duplicates collapse to one, a suffix too long for any integer type still sorts, a bare name
    // comes before the same name plus a digit, and an empty list stays empty.
    const struct {
        std::vector<std::string> names, sorted;
    } cases[] = {
        {{"COM10", "COM2", "COM1", "COM9"}, {"COM1", "COM2", "COM9", "COM10"}},
        {{"/dev/ttyUSB0", "/dev/ttyS10", "/dev/ttyS2", "/dev/ttyACM1"},
         {"/dev/ttyACM1", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}},
        {{"COM3", "COM3", "COM1"}, {"COM1", "COM3"}},
        {{"x", "x0", "COM99999999999999999999", "COM1"},
         {"COM1", "COM99999999999999999999", "x", "x0"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names = c.names;
        SortPortNames(names);
        EXPECT_EQ(names, c.sorted);
    }
}

} // namespace
