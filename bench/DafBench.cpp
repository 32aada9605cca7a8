// Archive file speed and memory: saving and loading a .daf file of 100 000 records x 40
// columns, each timed in a process of its own and compared with awk splitting the same file
// into fields in the same run. Usage: bench_daf [folder for the files, default /tmp]
//
// Prints the best of three runs of each operation, the ratios to awk (target at most 1.0)
// and each operation's peak resident memory as a multiple of the file's size (target at
// most 3.0). Every awk installed (mawk, gawk, the one called awk) is timed and the fastest
// is the yardstick.

#include "SampleArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Runs = 3;

void Fill(TDeviceArchive& archive) {
    FillSampleArchive(archive, SampleRecords, SampleSensors);
}

struct Outcome {
    double seconds = 0;
    long peakKiB = 0;
};

// Runs a program, timing it from fork to exit; its peak memory comes from wait4.
Outcome RunChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    double start = MonotonicSeconds();
    pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Outcome out{MonotonicSeconds() - start, usage.ru_maxrss};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
    return out;
}

// Child modes: the timed operation only, reported through the exit status and a file.
int ChildSave(const std::string& file, const std::string& report) {
    TDeviceArchive archive;
    Fill(archive);
    double start = MonotonicSeconds();
    bool ok = archive.SaveToFile(file);
    double seconds = MonotonicSeconds() - start;
    FILE* f = std::fopen(report.c_str(), "w");
    std::fprintf(f, "%.6f\n", seconds);
    std::fclose(f);
    return ok ? 0 : 1;
}

int ChildLoad(const std::string& file, const std::string& report) {
    TDeviceArchive archive;
    double start = MonotonicSeconds();
    bool ok = archive.LoadFromFile(file) && archive.Count() == SampleRecords;
    double seconds = MonotonicSeconds() - start;
    FILE* f = std::fopen(report.c_str(), "w");
    std::fprintf(f, "%.6f\n", seconds);
    std::fclose(f);
    return ok ? 0 : 1;
}

double ReadReport(const std::string& report) {
    double seconds = 0;
    FILE* f = std::fopen(report.c_str(), "r");
    if (f == nullptr || std::fscanf(f, "%lf", &seconds) != 1) std::exit(1);
    std::fclose(f);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child-save") return ChildSave(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--child-load") return ChildLoad(argv[2], argv[3]);

    namespace fs = std::filesystem;
    std::string folder = argc > 1 ? argv[1] : "/tmp";
    std::string pattern = (fs::path(folder) / "zotdafXXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const std::string file = (dir / "archive.daf").string();
    const std::string report = (dir / "report").string();
    const std::string self = fs::canonical("/proc/self/exe").string();

    // Each operation: best time over the runs; memory: the largest peak seen.
    std::vector<std::string> awks;
    for (const char* name : {"mawk", "gawk", "awk"}) {
        std::error_code ec;
        for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
            const fs::path path = fs::canonical(std::string(dir) + name, ec);
            if (!ec && std::ranges::find(awks, path.string()) == awks.end())
                awks.push_back(path.string());
            if (!ec) break;
        }
    }
    std::vector<double> awkSeconds(awks.size(), 1e9);
    Outcome save{1e9, 0}, load{1e9, 0}, awk{1e9, 0};
    double saveAlone = 1e9, loadAlone = 1e9;
    for (int run = 0; run < Runs; ++run) {
        Outcome s = RunChild({self, "--child-save", file, report});
        saveAlone = std::min(saveAlone, ReadReport(report));
        save.peakKiB = std::max(save.peakKiB, s.peakKiB);
        Outcome l = RunChild({self, "--child-load", file, report});
        loadAlone = std::min(loadAlone, ReadReport(report));
        load.peakKiB = std::max(load.peakKiB, l.peakKiB);
        for (size_t i = 0; i < awks.size(); ++i) {
            Outcome a = RunChild({awks[i], "{ n += NF } END { print n }", file});
            awkSeconds[i] = std::min(awkSeconds[i], a.seconds);
            if (a.seconds < awk.seconds) awk = a;
        }
    }
    const double fileMiB = static_cast<double>(fs::file_size(file)) / (1 << 20);
    std::printf(".daf file: %d records x %d columns, %.1f MiB\n", SampleRecords,
                4 + 3 * SampleSensors, fileMiB);
    if (awks.empty()) {
        std::fprintf(stderr, "no awk found\n");
        return 1;
    }
    for (size_t i = 0; i < awks.size(); ++i)
        std::printf("%-18s %7.3f s\n", (awks[i] + ":").c_str(), awkSeconds[i]);
    std::printf("fastest awk:       %7.3f s   peak %6.1f MiB\n", awk.seconds, awk.peakKiB / 1024.0);
    std::printf("SaveToFile:        %7.3f s   peak %6.1f MiB (archive built in memory first)\n",
                saveAlone, save.peakKiB / 1024.0);
    std::printf("LoadFromFile:      %7.3f s   peak %6.1f MiB\n", loadAlone, load.peakKiB / 1024.0);
    std::printf("ratio save / awk:  %7.2f   (target <= 1.0)\n", saveAlone / awk.seconds);
    std::printf("ratio load / awk:  %7.2f   (target <= 1.0)\n", loadAlone / awk.seconds);
    std::printf("memory save / file size: %5.2f   (target <= 3.0)\n",
                save.peakKiB / 1024.0 / fileMiB);
    std::printf("memory load / file size: %5.2f   (target <= 3.0)\n",
                load.peakKiB / 1024.0 / fileMiB);
    fs::remove_all(dir);
    return 0;
}
