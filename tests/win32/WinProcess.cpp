/*
 * Starts a helper program as a child process with its standard output and error sent to files in
 * its folder. WaitForLine polls the output file for a first line, Finish waits for the exit and
 * collects the code and both outputs, and the destructor ends a child still running; a null
 * process handle marks one that never started.
 */
#include "WinProcess.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One argument of a Windows command line, quoted so that the C runtime reads it back as is.
std::string Quoted(const std::string& arg) {
    std::string q = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, backslashes are doubled and one more escapes the quote: one backslash
        // then a quote becomes three backslashes and a quote.
        q.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    // Trailing backslashes are doubled so that the closing quote is not escaped.
    q.append(backslashes * 2, '\\');
    return q + "\"";
}

HANDLE Inheritable(const std::string& path) {
    // Inheritable so the child can write to it, and shared for reading so the parent can read
    // while the child writes.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TempDir::TempDir() {
    static int n = 0;
    path_ = fs::temp_directory_path() /
            ("zot-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n++));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    std::string commandLine = Quoted(program);
    for (const std::string& a : args)
        commandLine += " " + Quoted(a);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = Inheritable(dir_ / "out");
    startup.hStdError = Inheritable(dir_ / "err");
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info_))
        info_ = PROCESS_INFORMATION{};
    // The child holds its own copies of the output handles; the parent's are closed whether or not
    // the child started.
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
}

ChildProcess::~ChildProcess() {
    if (!info_.hProcess) return;
    // If the child still runs, it is ended and awaited before its handles close.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 255);
        WaitForSingleObject(info_.hProcess, INFINITE);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool ChildProcess::WaitForLine(std::string& line, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        line = ReadText(dir_ / "out");
        const size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos) {
            line.resize(end);
            return true;
        }
        // With no line yet, give up when the child never started, has exited or the time is over.
        if (!info_.hProcess || WaitForSingleObject(info_.hProcess, 0) != WAIT_TIMEOUT ||
            std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Outcome ChildProcess::Finish() {
    Outcome o;
    if (info_.hProcess) {
        WaitForSingleObject(info_.hProcess, INFINITE);
        GetExitCodeProcess(info_.hProcess, &o.status);
    }
    o.out = ReadText(dir_ / "out");
    o.err = ReadText(dir_ / "err");
    return o;
}

Outcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
    return ChildProcess(program, args).Finish();
}
