/*
 * Splits the zotctl command line into options and words in one pass. An argument that starts with
 * two dashes and is longer than two is an option; anything else, a lone -- included, is a word,
 * and -h stands for --help. Options are known by name: flags take no value, while value options
 * take theirs after = or from the next argument. A later occurrence overwrites an earlier one in
 * the map, and the getters read only that map.
 */
#include "CtlArgs.h"

#include "text/Convert.h"

#include <set>

namespace {

const std::set<std::string> ValueOptions = {"config", "port",   "unit",  "format",
                                            "step",   "from",   "to",    "columns",
                                            "out",    "period", "count", "encoding",
                                            "mqtt",   "mqtt-prefix", "mqtt-user",
                                            "mqtt-password-file"};
const std::set<std::string> FlagOptions = {"verbose", "help", "pack", "version", "dry-run"};

} // namespace

TCtlArgs::TCtlArgs(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h") {
            options_["help"] = "";
            continue;
        }
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            words_.push_back(arg);
            continue;
        }
        const size_t eq = arg.find('=');
        const std::string name =
            arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        // A flag written with =, as in --verbose=1, falls through to the unknown-option error,
        // because its name is not a value option.
        if (FlagOptions.count(name) != 0 && eq == std::string::npos) {
            options_[name] = "";
        } else if (ValueOptions.count(name) != 0) {
            if (eq != std::string::npos)
                options_[name] = arg.substr(eq + 1);
            else if (i + 1 < args.size())
                options_[name] = args[++i];
            else
                throw ECtlUsage("option --" + name + " needs a value");
        } else {
            throw ECtlUsage("unknown option " + arg + " (see zotctl --help)");
        }
    }
}

std::string TCtlArgs::Get(const std::string& option, const std::string& fallback) const {
    auto it = options_.find(option);
    return it == options_.end() ? fallback : it->second;
}

int32_t TCtlArgs::GetInt(const std::string& option, int32_t fallback) const {
    if (!Has(option)) return fallback;
    int32_t value = 0;
    const std::string text = Get(option);
    // An option given with an empty value, as --step=, is refused rather than read as 0.
    if (text.empty() || !TryStrToInt(text, value))
        throw ECtlUsage("--" + option + ": '" + text + "' is not a whole number");
    return value;
}

std::vector<std::string> TCtlArgs::Given() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : options_)
        names.push_back(name);
    return names;
}
