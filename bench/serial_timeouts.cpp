// Precision of the serial read time-outs on a pseudo-terminal: a read that ends by its interval
// after a burst of bytes, and one that ends by its total time-out with nothing received.
#include "serial/PreDefault.h"
#include "serial/RS232Channel.h"

#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 200;

struct Case {
    const char* name;
    const char* latency;
    int burst; // bytes the other side sends before each read
};

double Measure(TRS232Channel& channel, int master, int burst) {
    std::vector<uint8_t> bytes(static_cast<size_t>(burst), 0x55);
    if (burst > 0 && write(master, bytes.data(), bytes.size()) != burst) return -1;
    uint8_t buffer[266];
    uint32_t got = 0;
    auto start = std::chrono::steady_clock::now();
    bool ok = channel.Read(buffer, sizeof buffer, got);
    auto end = std::chrono::steady_clock::now();
    if (!ok || got != static_cast<uint32_t>(burst)) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main() {
    InitPreDefault();
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    close(slave);
    std::printf("%d runs per case, 9600 baud, platform kind %d\n", kRuns,
                PlatformInfo().PlatformKind);
    std::printf("%-34s %10s %10s %10s %9s %9s\n", "case", "set ms", "median ms", "max ms",
                "median/set", "max/set");
    const Case cases[] = {{"interval end after a 10-byte burst", "Approximately 2.5 seconds", 10},
                          {"total end, nothing received", "25 millisecond", 0}};
    int status = 0;
    for (const Case& c : cases) {
        TRS232Channel channel;
        channel.Dialog->PortNumber = name;
        channel.Dialog->LatencyPeriod = c.latency;
        if (!channel.Open()) {
            std::fprintf(stderr, "cannot open %s\n", name);
            return 1;
        }
        const TCommTimeouts& t = channel.Properties->Timeouts;
        double set = c.burst > 0
                         ? t.ReadIntervalTimeout
                         : t.ReadTotalTimeoutMultiplier * 266.0 + t.ReadTotalTimeoutConstant;
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            double m = Measure(channel, master, c.burst);
            if (m < 0) {
                std::fprintf(stderr, "%s: read failed\n", c.name);
                return 1;
            }
            ms.push_back(m);
        }
        std::sort(ms.begin(), ms.end());
        double median = (ms[kRuns / 2 - 1] + ms[kRuns / 2]) / 2;
        std::printf("%-34s %10.0f %10.3f %10.3f %9.3f %9.3f\n", c.name, set, median, ms.back(),
                    median / set, ms.back() / set);
        if (median - set > 2.0) status = 2;
    }
    std::printf("target: median overshoot <= 2 ms: %s\n", status == 0 ? "met" : "MISSED");
    close(master);
    return status;
}
