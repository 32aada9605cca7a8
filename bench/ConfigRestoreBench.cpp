// Configuration save, then restore of the file onto the unit changed in 10 values, against the
// simulated unit pacing its line at 9600 baud, one variable a request and packed: exchanges and
// time of each step beside the floor of those exchanges. The restore reads the configuration
// and writes one request per differing value.
#include "ExchangeFloor.h"
#include "SimProcess.h"
#include "device/ConfigFile.h"
#include "serial/RS232Channel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kChanged = 10;

struct Step : TExchangeTally {
    bool ok = false;
    double measuredMs = 0;
};

// Runs job with the terminal lines noted, and counts its exchanges and their floor.
Step Measure(TOpenProtocolDriver& driver, double intervalMs, const std::function<bool()>& job) {
    Step s;
    TimedLines terminal;
    driver.SetTerminalList(&terminal);
    const auto start = std::chrono::steady_clock::now();
    s.ok = job();
    s.measuredMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    driver.SetTerminalList(nullptr);
    static_cast<TExchangeTally&>(s) = TallyExchanges(terminal, intervalMs);
    return s;
}

void Print(const char* what, const Step& s) {
    std::printf("  %-9s %4d exchanges (%2d writes), %6.2f s, floor %6.2f s, measured / floor "
                "%.3f (target <= 1.05)%s\n",
                what, s.exchanges, s.writes, s.measuredMs / 1000, s.floorMs / 1000,
                s.measuredMs / s.floorMs,
                s.failedAttempts > 0 ? " (retries: the line stalled; ratio not meaningful)" : "");
}

// Save, change kChanged values in the unit, restore; false when a step failed.
bool Run(uint8_t packetMode, const std::filesystem::path& file) {
    SimProcess sim({"--baud", std::to_string(kBaud), "--delay-ms", std::to_string(kDelayMs)});
    TRS232Channel channel;
    bool realTime = false;
    if (!OpenPacedLine(sim, channel, realTime)) return false;
    const double intervalMs = channel.Properties->Timeouts.ReadIntervalTimeout;
    const TLineLease lease = channel.Line.Take("bench");
    TOpenProtocolDriver driver(&channel, packetMode);
    TZOT zot(&driver);
    zot.SetDeviceNumber(1);

    TConfiguration saved;
    const Step save = Measure(driver, intervalMs, [&] {
        std::string why;
        return ReadConfiguration(zot, saved).Complete && SaveConfigFile(file, saved, why);
    });

    std::vector<TNamedValue> changes;
    for (int s = 1; s <= kChanged; ++s)
        changes.push_back({SensorVarName(s, "POSITION"), std::to_string(100 + s)});
    if (!WriteValuesConfirmed(zot, changes).AllConfirmed()) {
        std::fprintf(stderr, "the unit could not be changed before the restore\n");
        return false;
    }

    int differences = 0;
    const Step restore = Measure(driver, intervalMs, [&] {
        TConfiguration fromFile, inUnit;
        TConfigLoadError error;
        if (!LoadConfigFile(file, fromFile, error) ||
            !ReadConfigurationLike(zot, fromFile, inUnit).Complete)
            return false;
        const std::vector<TConfigDifference> rows = CompareConfigurations(inUnit, fromFile);
        differences = CountDifferences(rows);
        return RestoreConfiguration(zot, rows).AllConfirmed();
    });
    std::printf("%s%s:\n", packetMode == 0 ? "packed reads" : "one variable a request",
                realTime ? "" : " (no real-time scheduling)");
    Print("save", save);
    Print("restore", restore);
    std::printf("  differences restored: %d of %d changed\n", differences, kChanged);
    return save.ok && restore.ok && differences == kChanged;
}

} // namespace

// Usage: bench_config_restore
int main() {
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
    const auto dir =
        std::filesystem::temp_directory_path() / ("zot-config-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::printf("configuration save and restore, zotsim --baud %d --delay-ms %d\n", kBaud,
                kDelayMs);
    const bool single = Run(1, dir / "single.zcf");
    const bool packed = Run(0, dir / "packed.zcf");
    std::filesystem::remove_all(dir);
    if (!single || !packed) {
        std::fprintf(stderr, "a step failed\n");
        return 1;
    }
    return 0;
}
