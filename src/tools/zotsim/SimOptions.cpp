/*
 * Turns the simulator's arguments into SimOptions. ParseSimOptions walks them with ArgReader,
 * handles the flags itself and passes each option that takes a value to ApplyOption. Integer
 * options are checked against the ranges in kIntOptions, the others by their own rules. --rate,
 * --count and --after modify the latest --fault, so their order matters. Parsing stops at the
 * first error, whose text is returned in ParsedOptions.
 */
#include "SimOptions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "text/Convert.h"

namespace {

// One table serves both directions: FaultByName for parsing, FaultName for printing.
constexpr std::array<std::pair<FaultKind, const char*>, 8> kFaultNames{{
    {FaultKind::NoReply, "no-reply"},
    {FaultKind::BadCheck, "bad-check"},
    {FaultKind::Swap, "swap"},
    {FaultKind::Split, "split"},
    {FaultKind::Garbage, "garbage"},
    {FaultKind::Late, "late"},
    {FaultKind::Hangup, "hangup"},
    {FaultKind::Crosstalk, "crosstalk"},
}};

std::optional<FaultKind> FaultByName(const std::string& name) {
    for (const auto& [kind, text] : kFaultNames)
        if (name == text) return kind;
    return std::nullopt;
}

// Parses into int32_t first, then checks the inclusive range; e.g. "300" against 0..255 fails and
// leaves value untouched.
bool ParseInt(const std::string& text, long low, long high, long& value) {
    int32_t v = 0;
    if (!TryStrToInt(text, v) || v < low || v > high) return false;
    value = v;
    return true;
}

// The whole text must be a number. The test !(v >= 0 && v <= 1) also rejects NaN. E.g. "0.25" is
// accepted, "1.5" and "0.5x" are not.
bool ParseRate(const std::string& text, double& value) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !(v >= 0.0 && v <= 1.0)) return false;
    value = v;
    return true;
}

// Walks the arguments; "--name value" and "--name=value" are both accepted.
class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}
    bool Done() const { return pos_ >= args_.size(); }
    // Only an argument starting with "--" is split at its first '='; e.g. "--rate=0.5" gives the
    // name "--rate" and the inline value "0.5". Each call clears any earlier inline value.
    std::string NextName() {
        std::string arg = args_[pos_++];
        inlineValue_.reset();
        const auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue_ = arg.substr(eq + 1);
            arg.resize(eq);
        }
        return arg;
    }
    // Takes the inline value if any, else the next argument whatever it is; e.g. "--link --quiet"
    // sets the link to "--quiet".
    bool Value(std::string& value) {
        if (inlineValue_) {
            value = *inlineValue_;
            inlineValue_.reset();
            return true;
        }
        if (Done()) return false;
        value = args_[pos_++];
        return true;
    }

private:
    const std::vector<std::string>& args_;
    size_t pos_ = 0;
    std::optional<std::string> inlineValue_;
};

// The pointer to member lets one loop in ApplyOption set any of the int fields.
struct IntOption {
    const char* name;
    int SimOptions::*field;
    long low, high;
};

// Bounds are inclusive; every high bound fits an int.
constexpr std::array<IntOption, 6> kIntOptions{{
    {"--baud", &SimOptions::baud, 1, 4000000},
    {"--delay-ms", &SimOptions::delayMs, 0, 600000},
    {"--gap-ms", &SimOptions::gapMs, 0, 600000},
    {"--late-ms", &SimOptions::lateMs, 0, 600000},
    {"--sensors", &SimOptions::sensors, 0, 32},
    {"--records", &SimOptions::records, 0, 1000000},
}};

} // namespace

const char* FaultName(FaultKind kind) {
    for (const auto& [k, text] : kFaultNames)
        if (k == kind) return text;
    return "?";
}

namespace {

// Options with a value that are not in kIntOptions; TakesValue checks both lists.
constexpr std::array<const char*, 13> kTextOptions{
    "--link",  "--device", "--seed",  "--set",   "--reply-as", "--refuse", "--no-value",
    "--fault", "--rate",   "--count", "--after", "--unit",     "--units"};

// A name that is not a flag and fails this test is reported as unknown.
bool TakesValue(const std::string& name) {
    for (const auto& opt : kIntOptions)
        if (name == opt.name) return true;
    for (const char* opt : kTextOptions)
        if (name == opt) return true;
    return false;
}

// Sets what a fault's --rate, --count or --after gives.
std::string ApplyFaultModifier(const std::string& name, const std::string& value, SimOptions& o) {
    if (o.faults.empty()) return name + " needs a --fault before it";
    FaultRule& f = o.faults.back();
    if (name == "--rate")
        return ParseRate(value, f.rate)
                   ? ""
                   : "--rate: '" + value + "' is not a probability from 0 to 1";
    long number = 0;
    if (!ParseInt(value, 0, INT32_MAX, number)) return name + ": '" + value + "' is not a count";
    (name == "--count" ? f.count : f.after) = number;
    return "";
}

// The unit numbers of --unit N or --units A,B,...: each 0..255, none twice; kept ascending.
std::string ParseUnits(const std::string& name, const std::string& value, SimOptions& o) {
    // --unit looks for no comma, so "1,2" fails as a single number; --units splits on commas. E.g.
    // "5,2,9" becomes {2, 5, 9}. The result replaces the default {1}.
    std::vector<int> units;
    size_t start = 0;
    for (;;) {
        const size_t comma = name == "--units" ? value.find(',', start) : std::string::npos;
        // When there is no comma, comma - start is huge and substr takes the rest of the text.
        const std::string piece = value.substr(start, comma - start);
        long number = 0;
        if (!ParseInt(piece, 0, 255, number))
            return name + ": '" + piece + "' is not a number from 0 to 255";
        if (std::find(units.begin(), units.end(), number) != units.end())
            return name + ": unit " + piece + " is given twice";
        units.push_back(static_cast<int>(number));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::sort(units.begin(), units.end());
    o.units = units;
    return "";
}

// Applies an option with its value; gives the error, or an empty text.
std::string ApplyOption(const std::string& name, const std::string& value, SimOptions& o) {
    for (const auto& opt : kIntOptions) {
        if (name != opt.name) continue;
        long v = 0;
        if (!ParseInt(value, opt.low, opt.high, v))
            return name + ": '" + value + "' is not a number from " + std::to_string(opt.low) +
                   " to " + std::to_string(opt.high);
        // The conversion keeps the value, since every range fits an int.
        o.*opt.field = static_cast<int>(v);
        return "";
    }
    if (name == "--unit" || name == "--units") {
        return ParseUnits(name, value, o);
    } else if (name == "--link") {
        o.link = value;
    } else if (name == "--device") {
        o.device = value;
    } else if (name == "--seed") {
        long number = 0;
        // Only 0..INT32_MAX is accepted, though the field is 64-bit.
        if (!ParseInt(value, 0, INT32_MAX, number))
            return "--seed: '" + value + "' is not a number from 0 to 2147483647";
        o.seed = static_cast<uint64_t>(number);
    } else if (name == "--set" || name == "--reply-as") {
        const auto eq = value.find('=');
        const bool reply = name == "--reply-as";
        // Split at the first '=', which must not be the first character; e.g. "A=B=C" pins A to
        // "B=C". --set allows an empty value, while --reply-as also needs a non-empty OTHER.
        if (eq == std::string::npos || eq == 0 || (reply && eq + 1 == value.size()))
            return name + ": '" + value + "' is not " + (reply ? "NAME=OTHER" : "NAME=VALUE");
        (reply ? o.renames : o.pins).emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (name == "--refuse") {
        const auto eq = value.find('=');
        // Without '=', nothing is stored as the kept value; "X=" keeps an empty text.
        if (value.empty() || eq == 0) return "--refuse: '" + value + "' is not NAME[=KEPT]";
        o.refusals.push_back(eq == std::string::npos
                                 ? WriteRefusal{value, std::nullopt}
                                 : WriteRefusal{value.substr(0, eq), value.substr(eq + 1)});
    } else if (name == "--no-value") {
        if (value.empty() || value.find('=') != std::string::npos)
            return "--no-value: '" + value + "' is not a variable name";
        o.noValues.push_back(value);
    } else if (name == "--fault") {
        const auto kind = FaultByName(value);
        if (!kind) return "--fault: unknown fault '" + value + "'";
        // The new rule starts with rate 1, no hit limit and after 0 until modifiers follow.
        o.faults.push_back(FaultRule{*kind});
    } else {
        // Only --rate, --count and --after remain, because TakesValue let through nothing else.
        return ApplyFaultModifier(name, value, o);
    }
    return "";
}

} // namespace

ParsedOptions ParseSimOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    ArgReader reader(args);
    // The first error ends the loop, so later arguments are not read. --help and --version are
    // only recorded and parsing goes on.
    while (!reader.Done() && out.error.empty()) {
        const std::string name = reader.NextName();
        std::string value;
        // These flags take no value; an inline "=value" on them is dropped by the next NextName.
        if (name == "--help" || name == "-h")
            out.help = true;
        else if (name == "--version")
            out.version = true;
        else if (name == "--quiet")
            out.options.quiet = true;
        else if (name == "--watch-stdin")
            out.options.watchStdin = true;
        else if (!TakesValue(name))
            out.error = "unknown option '" + name + "' (see --help)";
        else if (!reader.Value(value))
            out.error = name + " needs a value";
        else
            out.error = ApplyOption(name, value, out.options);
    }
    return out;
}

std::string SimHelpText() {
    return R"(Usage: zotsim [options]
A simulated ZOT-1C unit. It opens a pseudo-terminal, points a symbolic link at it, prints
the link's path on one line once it is ready, and answers the Open Protocol requests sent
to its unit number (or numbers) until it gets SIGINT or SIGTERM (the link is then removed).

Line:
  --link PATH        symbolic link to the pseudo-terminal (default /tmp/zotsim-tty)
  --device PATH      serve on this serial port instead (a null-modem cable), raw, at --baud
  --baud B           line speed: replies go out at the pace of B baud, 10 bits a byte, and
                     a request counts as arrived after its own line time (default: no pacing;
                     on a --device, 9600 when not given)
  --delay-ms MS      processing time before each reply (default 5)
  --unit N           unit number answered, 0..255 (default 1)
  --units A,B,...    several units on the one line (an RS-485 bus), each answering only the
                     requests sent to its own number; replaces --unit. Unit N's values (its
                     SERIALN, series and archive) come from the seed S + N - 1, so they
                     differ; every other option applies to all of them
  --watch-stdin      also stop when standard input reaches end of file
  --quiet            no log of requests and replies on stderr
  --version          print the version and stop

Data:
  --sensors N        NUMOFSENSORS, 0..32 (default 4)
  --records M        NUMOFRECORDS, archive records 1..M, 0 for none (default 100)
  --seed S           seed of the archive series, the live values and the fault rates
                     (default 1); SERIALN is 100000 + (S + N - 1) mod 900000 for unit N
  --set NAME=VALUE   fix a variable's value text (it no longer changes over time); may repeat
  --reply-as NAME=OTHER
                     take a request item for NAME as one for OTHER: the reply names OTHER
                     and carries its value (a reply for another variable); may repeat
  --refuse NAME[=KEPT]
                     a write of NAME is not taken: the unit keeps KEPT (or, without it, the
                     value it had) and echoes that; may repeat
  --no-value NAME    NAME is answered "@@" (no value), to reads and writes; may repeat

Faults (each --fault may be followed by --rate, --count and --after, which apply to it):
  --fault KIND       KIND is one of
                       no-reply   no answer at all
                       bad-check  the reply's check value is wrong
                       swap       the reply's addresses are swapped (unit to unit, from PC)
                       split      the reply goes out in two bursts, --gap-ms apart
                       garbage    random bytes instead of the reply
                       late       the reply goes out --late-ms later than due
                       hangup     the line is hung up (a new pseudo-terminal takes the link;
                                  on a --device, DTR drops for half a second)
                       crosstalk  another unit answers the request too, just before the unit
                                  asked: the next number of --units (after the last, the
                                  first); with one unit, number N + 1 with unit N's values
  --rate P           probability that a request is hit, 0..1 (default 1: every request)
  --count N          hit the next N requests only (default: no limit)
  --after K          answer the first K requests normally, then start hitting
  --gap-ms MS        gap between the two bursts of a split reply (default 200)
  --late-ms MS       extra delay of a late reply (default 1000)
  Requests are counted from 1, every frame addressed to a simulated unit with good check
  values (with several units, one count for all of them).
  With several faults the first one on the command line that hits a request applies.
  A request that gets no reply, or a hang-up, is still carried out.

Replies go to the request's source address (the PC's, 0) from the unit number; an empty
frame is answered with an empty frame; items that would not fit a reply are left out. As on
a real port, a reply due while no client has the pseudo-terminal open is lost, and so are
the bytes the last client left unread when it closed.

Writes: settings (DATETIME, DURATIONTIME, NETADDRESS, NETBAUDRATE, ETHERNET, the sensors'
ACTIVE, NETADDRESS, CHANNEL, PARAMETR, POSITION, KOEFFICIENT) change when the value is valid
and are echoed in the unit's own form (integers without leading zeros, the coefficient with
three decimals: "2.5" is echoed "2.500"); a write of a read-only variable, or an invalid
value, leaves the variable unchanged and the reply carries its current value. Unknown names
answer "@@".

Example: zotsim --link /tmp/zot1 --baud 9600 --fault no-reply --after 20
)";
}
