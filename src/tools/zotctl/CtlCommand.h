#pragma once
// The commands of zotctl. Each command lives in a file of its own and registers itself with a
// TCtlCommandRegistration at namespace scope; main finds it by its first word and documents
// it in --help. A new command is one new file (added to this folder's CMakeLists.txt).

#include "CtlArgs.h"

#include "device/ZOTzot.h"
#include "serial/RS232Channel.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class TCtlContext;

struct TCtlCommand {
    std::string Name;                 // the command's first word
    std::string Usage;                // what follows zotctl in the synopsis
    std::string Help;                 // lines explaining it, each indented by the help text
    std::vector<std::string> Options; // options of its own, besides --config --port --unit
                                      // --verbose --help; talks to the unit when NeedsUnit
    bool NeedsUnit = true;
    int Order = 0; // position in --help
    // Runs with the words after the name; returns the exit status (0) or throws ECtlUsage /
    // ECtlFailure.
    int (*Run)(TCtlContext& context, const std::vector<std::string>& words) = nullptr;
};

struct TCtlCommandRegistration {
    explicit TCtlCommandRegistration(TCtlCommand command);
};

// Every registered command, in help order.
std::vector<TCtlCommand> CtlCommands();

enum class TCtlFormat { Text, Csv, Json };

// What a command works with: the command line, standard output, and the unit behind the port
// (opened on first use with the port settings of commport.cfg or --config, --port and --unit).
class TCtlContext {
public:
    TCtlContext(const TCtlArgs& args, std::ostream& out);
    ~TCtlContext();

    const TCtlArgs& Args;
    std::ostream& Out;

    // --format, text when not given; ECtlUsage for another word.
    TCtlFormat Format() const;
    // The model on the open port; ECtlUsage for bad settings, ECtlFailure when the port
    // cannot be opened.
    TZOT& Unit();
    // The driver behind Unit().
    TOpenProtocolDriver& Driver() { return *driver_; }
    // Throws ECtlFailure "no valid answer from unit N on PORT <doing>" unless ok, or, when
    // the unit's count answer was not a decimal count, "NAME from unit N on PORT is not a
    // decimal count: 'TEXT'".
    void Require(bool ok, const std::string& doing) const;
    // Progress of a long read on standard error when it is a terminal; null otherwise.
    IProgressBar* Progress();

private:
    std::unique_ptr<TRS232Channel> channel_;
    TLineLease lease_; // the line for the whole command; released before the channel goes
    std::unique_ptr<TOpenProtocolDriver> driver_;
    std::unique_ptr<TZOT> zot_;
    std::unique_ptr<ILineList> terminal_;
    std::unique_ptr<IProgressBar> progress_;
};
