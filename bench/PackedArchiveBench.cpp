// Archive read of 200 records x 10 columns (two sensors) from the simulated unit pacing its line at 9600 baud,
// packed and one variable a request side by side: times, exchanges, each beside its floor,
// and whether both give the same archive file.
#include "ExchangeFloor.h"
#include "SimProcess.h"
#include "device/ZOTzot.h"
#include "serial/RS232Channel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kRecords = 200;

struct Outcome {
    bool ok = false;
    double measuredMs = 0, floorMs = 0;
    int exchanges = 0, failedAttempts = 0, columns = 0;
    std::string daf; // the archive file's bytes
};

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts a fresh simulator with the same arguments for each call, so both modes read the same 200
// records. main passes 1 for the one-a-request run and 0 for the packed run. Returns an Outcome
// with ok false if the line, the archive info or the read fails.
Outcome ReadArchive(uint8_t packetMode, const std::filesystem::path& file) {
    Outcome o;
    SimProcess sim({"--baud", std::to_string(kBaud), "--delay-ms", std::to_string(kDelayMs),
                    "--sensors", "2", "--records", std::to_string(kRecords)});
    TRS232Channel channel;
    bool realTime = false;
    if (!OpenPacedLine(sim, channel, realTime)) return o;
    const double intervalMs = channel.Properties->Timeouts.ReadIntervalTimeout;
    const TLineLease lease = channel.Line.Take("bench");
    TOpenProtocolDriver driver(&channel, packetMode);
    TZOT zot(&driver);
    zot.SetDeviceNumber(1);
    if (!zot.ReadArchiveInfo()) {
        std::fprintf(stderr, "the archive size could not be read\n");
        return o;
    }
    o.columns = zot.ArchiveVarList->Count();
    // The terminal list is attached only after ReadArchiveInfo, so the tally counts just the
    // archive read's exchanges.
    TimedLines terminal;
    driver.SetTerminalList(&terminal);
    const auto start = std::chrono::steady_clock::now();
    const bool read = zot.ReadArchive(1, 1, *zot.ArchiveVarList, kRecords);
    // Success needs the read, exactly kRecords records and a saved file; SaveToFile is tried only
    // when the first two hold.
    o.ok = read && zot.Archive->Count() == kRecords && zot.Archive->SaveToFile(file.string());
    if (!o.ok) {
        std::fprintf(stderr, "packet mode %d: read %s, %d records, save %s\n", packetMode,
                     read ? "done" : "failed", zot.Archive->Count(), read ? "failed" : "not tried");
        // Shows at most the last 8 terminal lines. With 20 lines, printing starts at index 12.
        for (size_t i = terminal.Lines.size() > 8 ? terminal.Lines.size() - 8 : 0;
             i < terminal.Lines.size(); ++i)
            std::fprintf(stderr, "  %s\n", terminal.Lines[i].second.c_str());
    }
    // The time spans the read and the save to file.
    o.measuredMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const TExchangeTally tally = TallyExchanges(terminal, intervalMs);
    o.exchanges = tally.exchanges;
    o.failedAttempts = tally.failedAttempts;
    o.floorMs = tally.floorMs;
    // The file is read back into memory so main can compare the two runs after the directory is
    // removed.
    o.daf = ReadBytes(file);
    return o;
}

void Print(const char* what, const Outcome& o) {
    std::printf("  %-16s %5d exchanges, %8.1f s, floor %8.1f s, measured / floor %.3f%s\n", what,
                o.exchanges, o.measuredMs / 1000, o.floorMs / 1000, o.measuredMs / o.floorMs,
                o.failedAttempts > 0 ? " (retries: the line stalled; ratio not meaningful)" : "");
}

} // namespace

// Usage: bench_packed_archive
int main() {
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
    const auto dir =
        std::filesystem::temp_directory_path() / ("zot-packed-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each run writes its own file in a per-process directory; both results hold their bytes
    // before remove_all.
    const Outcome single = ReadArchive(1, dir / "single.daf");
    const Outcome packed = ReadArchive(0, dir / "packed.daf");
    std::filesystem::remove_all(dir);
    if (!single.ok || !packed.ok) {
        std::fprintf(stderr, "an archive read failed\n");
        return 1;
    }
    std::printf("archive read, %d records x %d columns, zotsim --baud %d --delay-ms %d\n", kRecords,
                single.columns, kBaud, kDelayMs);
    Print("one a request:", single);
    Print("packed:", packed);
    std::printf("  packed / one a request: time %.3f (target <= 0.45), exchanges %.3f\n",
                packed.measuredMs / single.measuredMs,
                static_cast<double>(packed.exchanges) / single.exchanges);
    std::printf("  the two archive files are %s\n",
                packed.daf == single.daf ? "byte-identical" : "DIFFERENT");
    // Exits 0 only when both reads succeeded and the two archive files match byte for byte.
    return packed.daf == single.daf ? 0 : 1;
}
