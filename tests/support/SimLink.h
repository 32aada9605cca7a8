#pragma once
// A port name of the test's own that points at whichever simulator runs now, so that a
// simulator stopped and started again (a unit unplugged and plugged in again) is found under
// the same name.

#include "SimProcess.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

class SimLink {
public:
    SimLink() {
        static std::atomic<int> made = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("zotlink-" + std::to_string(getpid()) + "-" + std::to_string(made++));
    }
    ~SimLink() { std::filesystem::remove(path_); }
    SimLink(const SimLink&) = delete;
    SimLink& operator=(const SimLink&) = delete;

    // The name now leads to this simulator's pseudo-terminal, through the simulator's own link:
    // that link goes with the simulator, so the name then leads nowhere. Pointing at the
    // pseudo-terminal itself would leave the name on a device number that the system hands to
    // the next pseudo-terminal opened, another test's simulator, which a program that opens the
    // name again (as it does after a hang-up) would then take from that test.
    void PointAt(const SimProcess& sim) {
        std::filesystem::remove(path_);
        std::filesystem::create_symlink(sim.PortName(), path_);
    }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};
