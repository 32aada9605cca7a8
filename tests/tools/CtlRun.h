#pragma once
// Running zotctl as a child process in tests: its exit status and output.

#include "TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

struct Outcome {
    int status = -1;
    std::string out, err;
};

// zotctl started with the arguments, its output caught in files; with terminal, standard
// error goes to a pseudo-terminal instead, read once zotctl has ended.
class CtlProcess {
public:
    explicit CtlProcess(const Texts& args, bool terminal = false);
    ~CtlProcess();
    CtlProcess(const CtlProcess&) = delete;
    CtlProcess& operator=(const CtlProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Standard output so far.
    std::string OutSoFar() const { return ReadText(dir_ / "out"); }
    // Waits for the end.
    Outcome Finish();

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int master_ = -1, slave_ = -1;
};

// Runs zotctl to its end.
Outcome RunCtl(const Texts& args, bool terminal = false);

// The lines of a text, each ended by "\n" (a last line without it is left out).
Texts Lines(const std::string& text);
// The comma-separated fields of a CSV row without quoted fields, the empty ones kept.
Texts Fields(const std::string& line);

// A failure is told in one line on standard error, and nothing goes to standard output.
void ExpectOneLineFailure(const Outcome& o, int status, const std::string& says);
