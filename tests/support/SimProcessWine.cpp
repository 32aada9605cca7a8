// The simulator for the Windows tests, which run under Wine: the Linux zotsim, started through
// /bin/sh on the build machine with its pseudo-terminal linked as a COM port in the Wine
// prefix's dosdevices folder. Wine starts such programs without a process handle or standard
// handles, so the shell writes the simulator's process id, announcement, log and exit status
// to files that this side reads through drive Z: (the build machine's root).
#include "SimProcess.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr auto kReadyTimeout = std::chrono::seconds(20);
constexpr auto kStopGrace = std::chrono::seconds(5);
constexpr int kFirstCom = 10, kLastCom = 240;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        throw std::runtime_error(std::string("SimProcess: the environment variable ") + name +
                                 " is not set");
    return value;
}

// The Windows name of a path on the build machine.
std::string HostPath(const std::string& path) {
    return "Z:" + path;
}

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(HostPath(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HostFileExists(const std::string& path) {
    return GetFileAttributesA(HostPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// One word for /bin/sh, inside a double-quoted Windows argument.
std::string ShellWord(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == '"')
            quoted += "\\\"";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Starts a program of the build machine; Wine gives no handle to wait on.
void RunOnHost(const std::string& script) {
    std::string commandLine = "/bin/sh -c \"" + script + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        throw std::runtime_error("SimProcess: cannot start /bin/sh on the build machine");
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
}

template <class Done> bool WaitFor(Done done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
    const std::string program = Env("ZOTSIM");
    const std::string prefix = Env("WINEPREFIX");
    const std::string folder = prefix + "/zotsim";
    CreateDirectoryA(HostPath(folder).c_str(), nullptr);
    // The folder of the simulator reserves its COM number among tests running side by side.
    for (int n = kFirstCom; n <= kLastCom && dir_.empty(); ++n) {
        std::string dir = folder + "/com" + std::to_string(n);
        if (!CreateDirectoryA(HostPath(dir).c_str(), nullptr)) continue;
        dir_ = dir;
        port_ = "COM" + std::to_string(n);
        link_ = prefix + "/dosdevices/com" + std::to_string(n);
    }
    if (dir_.empty()) throw std::runtime_error("SimProcess: no free COM number");
    logPath_ = dir_ + "/zotsim.log";
    try {
        Start(program, args);
        WaitUntilReady();
    } catch (...) {
        Stop();
        RemoveFiles();
        throw;
    }
}

void SimProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    std::string command = ShellWord(program) + " --link " + ShellWord(link_);
    for (const std::string& a : args)
        command += " " + ShellWord(a);
    const std::string d = ShellWord(dir_);
    RunOnHost(command + " >" + d + "/out 2>" + ShellWord(logPath_) + " & echo $! >" + d +
              "/pid.new && mv " + d + "/pid.new " + d + "/pid; wait $!; echo $? >" + d +
              "/exit.new && mv " + d + "/exit.new " + d + "/exit");
    if (!WaitFor([&] { return HostFileExists(dir_ + "/pid"); }, kReadyTimeout))
        throw std::runtime_error("SimProcess: the shell did not start zotsim");
    pid_ = std::atoi(ReadHostFile(dir_ + "/pid").c_str());
}

SimProcess::~SimProcess() {
    Stop();
    RemoveFiles();
}

void SimProcess::RemoveFiles() {
    for (const char* name : {"/out", "/pid", "/exit", "/zotsim.log"})
        DeleteFileA(HostPath(dir_ + name).c_str());
    DeleteFileA(HostPath(link_).c_str());
    RemoveDirectoryA(HostPath(dir_).c_str());
}

void SimProcess::WaitUntilReady() {
    std::string line;
    auto announced = [&] {
        line = ReadHostFile(dir_ + "/out");
        return line.find('\n') != std::string::npos || HostFileExists(dir_ + "/exit");
    };
    if (!WaitFor(announced, kReadyTimeout))
        throw std::runtime_error("SimProcess: zotsim did not get ready in time\n" + Log());
    if (line.find('\n') == std::string::npos)
        throw std::runtime_error("SimProcess: zotsim ended before it was ready\n" + Log());
}

std::string SimProcess::Log() const {
    return ReadHostFile(logPath_);
}

int SimProcess::Stop() {
    if (pid_ > 0) {
        const std::string exitFile = dir_ + "/exit";
        auto ended = [&] { return HostFileExists(exitFile); };
        RunOnHost("kill -TERM " + std::to_string(pid_));
        if (!WaitFor(ended, kStopGrace)) {
            RunOnHost("kill -KILL " + std::to_string(pid_));
            WaitFor(ended, kStopGrace);
        }
        status_ = std::atoi(ReadHostFile(exitFile).c_str());
        pid_ = -1;
    }
    return status_;
}
