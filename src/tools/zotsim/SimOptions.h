#pragma once
// Command line of the simulated unit.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class FaultKind { NoReply, BadCheck, Swap, Split, Garbage, Late, Hangup, Crosstalk };

// One fault asked for on the command line. A request may be hit when more than `after`
// requests came before it; it is then hit with probability `rate`, while hits are left.
struct FaultRule {
    FaultKind kind = FaultKind::NoReply;
    double rate = 1.0;
    long count = -1; // hits left; -1: no limit
    long after = 0;
};

// A write the unit does not take (--refuse NAME[=KEPT]): it keeps KEPT, or its old value
// when none is given, and echoes that.
struct WriteRefusal {
    std::string name;
    std::optional<std::string> kept;
};

struct SimOptions {
    std::string link = "/tmp/zotsim-tty";
    std::string device; // when set, serve on this port instead of a pseudo-terminal
    std::vector<int> units{1}; // --unit N or --units A,B,...: the numbers answered, ascending
    int baud = 0; // 0: replies go out at once
    int delayMs = 5;
    int gapMs = 200;
    int lateMs = 1000;
    int sensors = 4;
    int records = 100;
    uint64_t seed = 1;
    bool quiet = false;
    bool watchStdin = false;
    std::vector<std::pair<std::string, std::string>> pins;    // --set NAME=VALUE
    std::vector<std::pair<std::string, std::string>> renames; // --reply-as NAME=OTHER
    std::vector<WriteRefusal> refusals;                       // --refuse NAME[=KEPT]
    std::vector<std::string> noValues;                        // --no-value NAME
    std::vector<FaultRule> faults;
};

struct ParsedOptions {
    SimOptions options;
    bool help = false;
    bool version = false;
    std::string error; // empty when the command line was understood
};

ParsedOptions ParseSimOptions(const std::vector<std::string>& args);
std::string SimHelpText();
const char* FaultName(FaultKind kind);
