#pragma once
// Child processes of the Windows tests (zotctl.exe, zotsim.exe): the command line quoted for the
// C runtime, standard output and error caught in files of a scratch folder.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadText(const std::filesystem::path& path);

struct Outcome {
    DWORD status = 255;
    std::string out, err;
};

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess(); // ends the program if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits until the program has printed a whole line (true, the line without its end) or has
    // ended (false), at most limit.
    bool WaitForLine(std::string& line, std::chrono::milliseconds limit);
    // Waits for the end; its exit status and output.
    Outcome Finish();

private:
    TempDir dir_;
    PROCESS_INFORMATION info_{};
};

// Runs the program to its end.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args);
