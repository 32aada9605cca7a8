// Cost of the exchange on a pseudo-terminal: a read of 225 variables one by one from the
// simulated unit pacing its line at 9600 baud, beside the floor the protocol itself sets.
#include "SimProcess.h"
#include "protocol/OpenProtocolDriver.h"
#include "serial/RS232Channel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kBaud = 9600;
constexpr int kDelayMs = 5; // the simulator's processing time per request
constexpr double kPauseMs = 10;
const char* const kSensorFields[] = {"ACTIVE",   "NETADDRESS",  "CHANNEL", "PARAMETR",
                                     "POSITION", "KOEFFICIENT", "VALUE"};

double LineMs(int32_t bytes) {
    return bytes * 10.0 * 1000.0 / kBaud;
}

// 32 sensors x 7 variables and the sensor count: 225 variables.
TOPVarList SensorList() {
    TOPVarList list;
    list.AddVar("NUMOFSENSORS", "", "");
    for (int s = 1; s <= 32; ++s) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "S%03d_", s);
        for (const char* field : kSensorFields)
            list.AddVar(prefix + std::string(field), "", "");
    }
    return list;
}

} // namespace

int main() {
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
    SimProcess sim({"--baud", std::to_string(kBaud), "--delay-ms", std::to_string(kDelayMs),
                    "--sensors", "32", "--quiet"});
    TRS232Channel channel;
    channel.Dialog->PortNumber = sim.PortName();
    channel.Dialog->TransferRate = std::to_string(kBaud) + " baud";
    channel.Dialog->LatencyPeriod = "Approximately 0.25 second";
    if (!channel.Open()) {
        std::fprintf(stderr, "cannot open %s\n", sim.PortName().c_str());
        return 1;
    }
    TOpenProtocolDriver driver(&channel);
    TOPVarList warmUp;
    warmUp.AddVar("SERIALN", "", "");
    driver.ReadVars(1, warmUp);

    TOPVarList list = SensorList();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = driver.ReadVars(1, list);
    const double measuredMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "the read failed\n%s", sim.Log().c_str());
        return 1;
    }

    int unanswered = 0;
    for (const TOPVarListItem& item : list.Items()) unanswered += item.Value.empty() ? 1 : 0;
    if (unanswered > 0)
        std::printf("  %d variables left without a value: a reply went astray\n", unanswered);

    const double intervalMs = channel.Properties->Timeouts.ReadIntervalTimeout;
    double floorMs = 0;
    int32_t lineBytes = 0;
    for (const TOPVarListItem& item : list.Items()) {
        const auto request = static_cast<uint8_t>(RequestItemText(item, false).size() + 2);
        const auto reply = static_cast<uint8_t>(item.Name.size() + item.Value.size() + 4);
        const int32_t bytes = FrameLength(request) + FrameLength(reply);
        lineBytes += bytes;
        floorMs += kPauseMs + LineMs(bytes) + kDelayMs + intervalMs;
    }
    const int n = list.Count();
    std::printf("exchange cost, %d variables one by one, zotsim --baud %d --delay-ms %d\n", n,
                kBaud, kDelayMs);
    std::printf("  floor per exchange: %.0f ms pause + %.1f ms line (%d bytes avg) + %d ms delay + "
                "%.0f ms read interval\n",
                kPauseMs, LineMs(lineBytes) / n, lineBytes / n, kDelayMs, intervalMs);
    std::printf("  measured %.1f ms (%.2f ms/exchange), floor %.1f ms (%.2f ms/exchange)\n",
                measuredMs, measuredMs / n, floorMs, floorMs / n);
    std::printf("  measured / floor = %.3f (target <= 1.05)\n", measuredMs / floorMs);
    return 0;
}
