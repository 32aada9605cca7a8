// The simulator for the Windows tests, which run under Wine: the Linux zotsim, started on the
// build machine with its pseudo-terminal linked as a COM port in the Wine prefix.
#include "SimProcess.h"

#include "WineHost.h"

#include <cstdlib>
#include <stdexcept>

namespace {

constexpr auto kReadyTimeout = std::chrono::seconds(20);

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
    const char* program = std::getenv("ZOTSIM");
    if (program == nullptr || *program == '\0')
        throw std::runtime_error("SimProcess: the environment variable ZOTSIM is not set");
    const ComReservation com = ReserveCom();
    dir_ = com.dir;
    link_ = com.link;
    port_ = com.port;
    logPath_ = dir_ + "/log";
    try {
        std::vector<std::string> all{"--link", link_};
        all.insert(all.end(), args.begin(), args.end());
        pid_ = StartOnHost(program, all, dir_, logPath_);
        std::string line;
        if (!WaitForLine(dir_, line, kReadyTimeout))
            throw std::runtime_error("SimProcess: zotsim did not get ready\n" + Log());
    } catch (...) {
        Stop();
        RemoveFiles();
        throw;
    }
}

SimProcess::~SimProcess() {
    Stop();
    RemoveFiles();
}

void SimProcess::RemoveFiles() {
    ReleaseCom({port_, link_, dir_});
}

std::string SimProcess::Log() const {
    return ReadHostFile(logPath_);
}

int SimProcess::Stop() {
    if (pid_ > 0) status_ = StopOnHost(pid_, dir_);
    pid_ = -1;
    return status_;
}
