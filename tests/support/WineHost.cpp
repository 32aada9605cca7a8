/*
 * Runs build-machine programs from inside Wine by starting /bin/sh with CreateProcessA and then
 * talking to it only through files read over drive Z:. StartOnHost's script writes the process id
 * and the exit status first to a .new file and renames it, so a reader never sees half a value.
 * WaitFor polls those files every 10 ms. ReserveCom claims a COM number by creating that number's
 * folder, and ReleaseCom deletes the folder's files, the link and the folder.
 */
#include "WineHost.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopGrace = std::chrono::seconds(5);
constexpr int kFirstCom = 10, kLastCom = 240;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        throw std::runtime_error(std::string("the environment variable ") + name + " is not set");
    return value;
}

// One word for /bin/sh, inside a double-quoted Windows argument.
std::string ShellWord(const std::string& word) {
    // Single quotes stop the shell from expanding anything, and a double quote is escaped for the
    // Windows argument around it. For example, it's becomes 'it'\''s' and a"b becomes 'a\"b'.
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

// Starts /bin/sh with the script on the build machine; Wine gives no handle to wait on.
void RunOnHost(const std::string& script) {
    // The double quotes make the whole script a single argument to -c.
    std::string commandLine = "/bin/sh -c \"" + script + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        throw std::runtime_error("cannot start /bin/sh on the build machine");
    // The handles are closed at once, because completion is detected through files.
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
}

// done is tested before the deadline, so a condition that already holds returns true even with a
// zero limit.
template <class Done> bool WaitFor(Done done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

std::string HostPath(const std::string& path) {
    // Drive Z: maps the build machine's root, so "/tmp/x" becomes "Z:/tmp/x".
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

ComReservation ReserveCom() {
    const std::string prefix = Env("WINEPREFIX");
    const std::string folder = prefix + "/zotsim";
    // The result is ignored, because the folder may already exist from an earlier test.
    CreateDirectoryA(HostPath(folder).c_str(), nullptr);
    for (int n = kFirstCom; n <= kLastCom; ++n) {
        const std::string dir = folder + "/com" + std::to_string(n);
        // CreateDirectoryA fails on an existing folder, so only one test can claim a number. For
        // example, if com10 is taken, the result is COM11 with the link
        // $WINEPREFIX/dosdevices/com11.
        if (CreateDirectoryA(HostPath(dir).c_str(), nullptr))
            return {"COM" + std::to_string(n), prefix + "/dosdevices/com" + std::to_string(n), dir};
    }
    throw std::runtime_error("no free COM number");
}

void ReleaseCom(const ComReservation& com) {
    for (const char* name : {"/out", "/pid", "/exit", "/log"})
        DeleteFileA(HostPath(com.dir + name).c_str());
    DeleteFileA(HostPath(com.link).c_str());
    RemoveDirectoryA(HostPath(com.dir).c_str());
}

int StartOnHost(const std::string& program, const std::vector<std::string>& args,
                const std::string& dir, const std::string& log) {
    std::string command = ShellWord(program);
    for (const std::string& a : args)
        command += " " + ShellWord(a);
    const std::string d = ShellWord(dir);
    // The program runs in the background. $! goes to pid, then the shell waits for the program and
    // writes its exit status to exit.
    RunOnHost(command + " >" + d + "/out 2>" + ShellWord(log) + " & echo $! >" + d +
              "/pid.new && mv " + d + "/pid.new " + d + "/pid; wait $!; echo $? >" + d +
              "/exit.new && mv " + d + "/exit.new " + d + "/exit");
    // pid appears only through the rename, so once it exists it holds the whole id.
    if (!WaitFor([&] { return HostFileExists(dir + "/pid"); }, kStartTimeout))
        throw std::runtime_error("the shell did not start " + program);
    return std::atoi(ReadHostFile(dir + "/pid").c_str());
}

bool WaitForLine(const std::string& dir, std::string& line, std::chrono::milliseconds limit) {
    auto printed = [&] {
        line = ReadHostFile(dir + "/out");
        return line.find('\n') != std::string::npos;
    };
    // The result is ignored and printed() is checked again, which also catches a line printed just
    // before the program ended.
    WaitFor([&] { return printed() || HostFileExists(dir + "/exit"); }, limit);
    if (!printed()) return false;
    line.resize(line.find('\n'));
    return true;
}

int StopOnHost(int pid, const std::string& dir) {
    auto ended = [&] { return HostFileExists(dir + "/exit"); };
    RunOnHost("kill -TERM " + std::to_string(pid));
    if (!WaitFor(ended, kStopGrace)) {
        RunOnHost("kill -KILL " + std::to_string(pid));
        WaitFor(ended, kStopGrace);
    }
    // If exit never appeared, the read is empty and atoi yields 0.
    return std::atoi(ReadHostFile(dir + "/exit").c_str());
}
