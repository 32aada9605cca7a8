// The pause before each exchange, the same on every platform.
#include "platform/Pause.h"

#include <gtest/gtest.h>

namespace {

TEST(Pause, LastsAtLeastTheTimeAsked) {
    using namespace std::chrono;
    for (int ms : {0, 10, 25}) {
        const auto start = steady_clock::now();
        Pause(milliseconds(ms));
        const double took = duration<double, std::milli>(steady_clock::now() - start).count();
        EXPECT_GE(took, ms - 1.0) << ms; // a system tick may round the end down by under 1 ms
        EXPECT_LT(took, ms + 1000.0) << ms;
    }
}

} // namespace
