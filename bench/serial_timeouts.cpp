// Precision of the serial read time-outs on a pseudo-terminal: a read that ends by its interval
// after a burst of bytes, and one that ends by its total time-out with nothing received. Built
// for Linux and for Windows (run under Wine), each with its own port layer.
#include "TimeoutLine.h"
#include "platform/PreDefault.h"
#include "serial/RS232Channel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 200;

struct Case {
    const char* name;
    const char* latency;
    bool burst; // the other side sends a burst before each read
};

double Measure(TRS232Channel& channel, TTimeoutLine& line, bool withBurst) {
    const int burst = withBurst ? line.Burst(channel) : 0;
    if (burst < 0) return -1;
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
    std::unique_ptr<TTimeoutLine> line = TTimeoutLine::Make();
    if (!line) return 1;
    const std::string name = line->PortName();
    std::printf("%d runs per case, 9600 baud, platform kind %d\n", kRuns,
                PlatformInfo().PlatformKind);
    std::printf("%-34s %10s %10s %10s %9s %9s\n", "case", "set ms", "median ms", "max ms",
                "median/set", "max/set");
    const Case cases[] = {{"interval end after a burst", "Approximately 2.5 seconds", true},
                          {"total end, nothing received", "25 millisecond", false}};
    int status = 0;
    for (const Case& c : cases) {
        TRS232Channel channel;
        channel.Dialog->PortNumber = name;
        channel.Dialog->LatencyPeriod = c.latency;
        if (!channel.Open()) {
            std::fprintf(stderr, "cannot open %s\n", name.c_str());
            return 1;
        }
        const TCommTimeouts& t = channel.Properties->Timeouts;
        double set = c.burst ? t.ReadIntervalTimeout
                             : t.ReadTotalTimeoutMultiplier * 266.0 + t.ReadTotalTimeoutConstant;
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            double m = Measure(channel, *line, c.burst);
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
    return status;
}
