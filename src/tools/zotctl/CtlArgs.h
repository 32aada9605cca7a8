#pragma once
// The command line of zotctl: options (--name VALUE, --name=VALUE or a --flag) anywhere on the
// line, and the words of the command.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Bad usage or bad input: exit status 2. The message is one line for the operator.
class ECtlUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operation failed (the unit did not answer, a transaction or a file write failed): exit
// status 1.
class ECtlFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCtlArgs {
public:
    // Throws ECtlUsage for an unknown option or one without its value.
    explicit TCtlArgs(const std::vector<std::string>& args);

    bool Has(const std::string& option) const { return options_.count(option) != 0; }
    // The option's value, or fallback when it was not given.
    std::string Get(const std::string& option, const std::string& fallback = "") const;
    // The option's value as an integer; ECtlUsage when it is not one.
    int32_t GetInt(const std::string& option, int32_t fallback) const;
    // Options given on the line, without their dashes.
    std::vector<std::string> Given() const;
    const std::vector<std::string>& Words() const { return words_; }

private:
    std::map<std::string, std::string> options_;
    std::vector<std::string> words_;
};
