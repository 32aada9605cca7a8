// zotctl: the unit's parameters, sensor tables and archive from the command line, on the same
// core as the program.

#include "CtlCommand.h"

#include "text/Convert.h"

#include <algorithm>
#include <iostream>
#include <new>

namespace {

// Options that any command with NeedsUnit set accepts on top of its own Options list; Run rejects
// every other option on such a command.
const std::vector<std::string> UnitOptions = {"config", "port", "unit", "verbose", "pack"};

// Builds the help from the command table, so commands appear in table order, each as its Usage
// line followed by every line of its Help indented six spaces.
std::string HelpText() {
    std::string text =
        "Usage: zotctl [--config FILE] [--port NAME] [--unit N] [--pack] [--verbose] COMMAND\n"
        "The ZOT-1C unit on a serial port, from the command line.\n\nCommands:\n";
    for (const TCtlCommand& command : CtlCommands()) {
        text += "  zotctl " + command.Usage + "\n";
        std::string help = command.Help + "\n";
        // The newline appended to Help ensures its last line, which has none of its own, still
        // ends a search; e.g. Help "a\nb" becomes "a\nb\n" and yields the lines "      a" and "
        // b".
        for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
             start = end + 1)
            text += "      " + help.substr(start, end - start) + "\n";
    }
    text += R"(
Options:
  --config FILE   port settings file (commport.cfg format); default: commport.cfg in the
                  folder of zotctl; where that folder is not the user's to write (an
                  installed zotctl), the user's copy in $XDG_CONFIG_HOME/zot1c (else
                  ~/.config/zot1c) when it exists; the program's defaults when there is none.
                  A file named here must hold all nine settings (else exit 2)
  --port NAME     port to use instead of the one in the settings: COMn is /dev/ttyS(n-1),
                  a name with "/" is a device path, any other name is looked up under /dev
  --unit N        unit number, 0..255 (default 1)
  --pack          packed reads: several variables a request (fewer exchanges, faster on
                  slow lines); writes always go one variable a request
  --verbose       print every request ("-> ") and reply ("<- ") on standard error
  --help          this text
  --version       print the version

Output is UTF-8. Long reads show their progress on standard error when it is a terminal.

A port the user may not read and write (EACCES) is named with the group that owns the
device: the user must be in it (on Debian "dialout": sudo usermod -aG dialout USER, then
log out and in again).

Exit status: 0 success; 1 the port could not be opened, the unit did not answer, a
transaction failed or a file could not be written; 2 bad usage or bad input (a value that
cannot be sent, a malformed configuration file: nothing is sent); 3 a write the unit
answered but did not take for some item (write, sync-clock, config restore); 4 config diff
found differences. Every failure prints one line on standard error (a write not taken: one
line per item).

Example:
  zotctl --port /tmp/zotsim-tty read common
  zotctl --port /tmp/zotsim-tty write net NETADDRESS=7 DURATIONTIME=30
  zotctl --port /tmp/zotsim-tty write sensors S002_CHANNEL=17 S002_ACTIVE=1
  zotctl --port /tmp/zotsim-tty config save unit.zcf
  zotctl --port /tmp/zotsim-tty archive --from 1 --to 50 --columns DATETIME,FLOW --out a.daf
)";
    return text;
}

// --help and --version are checked before the command word, so they work with no command and take
// precedence over any command given. The first word then picks the command, and every option given
// must belong to it before the context is built or the command run.
int Run(const std::vector<std::string>& args) {
    const TCtlArgs parsed(args);
    const std::vector<std::string>& words = parsed.Words();
    if (parsed.Has("help")) {
        std::cout << HelpText();
        return 0;
    }
    if (parsed.Has("version")) {
        std::cout << "zotctl " << ZOT_VERSION << '\n';
        return 0;
    }
    if (words.empty()) throw ECtlUsage("no command given (see zotctl --help)");
    for (const TCtlCommand& command : CtlCommands()) {
        if (command.Name != words[0]) continue;
        for (const std::string& option : parsed.Given()) {
            // An option passes when it is the command's own or, for a NeedsUnit command, one of
            // UnitOptions; e.g. --port is refused on a command whose NeedsUnit is false unless its
            // Options name it.
            const bool own = std::ranges::find(command.Options, option) != command.Options.end();
            const bool unit =
                command.NeedsUnit && std::ranges::find(UnitOptions, option) != UnitOptions.end();
            if (!own && !unit)
                throw ECtlUsage("option --" + option + " does not apply to " + command.Name);
        }
        TCtlContext context(parsed, std::cout);
        // The command receives only the words after its name.
        return command.Run(context, std::vector<std::string>(words.begin() + 1, words.end()));
    }
    // Reached only when no command's Name equals the first word.
    throw ECtlUsage("unknown command '" + words[0] + "' (see zotctl --help)");
}

} // namespace

// Exceptions become exit statuses: ECtlUsage gives 2, std::bad_alloc and any other std::exception
// give 1, each with one "zotctl: " line on standard error. Handlers are tried in order, so the two
// specific types are matched before the general one.
int main(int argc, char** argv) {
    try {
        // argv[0] is left out, so the words start with the first argument.
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ECtlUsage& e) {
        std::cerr << "zotctl: " << e.what() << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "zotctl: not enough memory for the command\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "zotctl: " << e.what() << '\n';
        return 1;
    }
}
