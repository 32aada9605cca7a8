/*
 * Turns a configuration into INI-like text and back. Saving writes the head keys in the fixed
 * table order, then each value under its group's section. Loading refuses oversized or binary data
 * and feeds each line in turn to TParser, which fills a scratch configuration and stops at the
 * first fault, recording it with its line number. Only a parse that reaches the end with the head
 * seen replaces the caller's configuration, after its values are stably sorted into the model's
 * order.
 */
#include "device/ConfigFile.h"

#include "device/WriteRules.h"
#include "text/Filters.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const std::string kHeadSection = "ZOT-1C";
const std::string kCrLf = "\r\n";
// Checked against the size on disk and against the bytes given to the parser, so oversized input
// is refused as not a configuration before any line is read.
constexpr std::uintmax_t kMaxFileSize = 1 << 20; // a configuration is about 6 KiB

// Head keys in the order they are written, and the field each fills.
struct HeadKey {
    // Compared with != against the trimmed name, so head keys are case-sensitive, unlike group
    // variable names.
    const char* key;
    std::string TConfigHead::*field;
};
// One table serves both directions: ConfigFileText writes the head keys in this order, and
// HeadValue looks names up here and stores through the member pointer.
constexpr HeadKey kHeadKeys[] = {
    {"SERIALN", &TConfigHead::SerialNumber},
    {"UNIT", &TConfigHead::UnitNumber},
    {"SAVED", &TConfigHead::SavedAt},
    {"VERSION", &TConfigHead::Version},
};

std::string TrimLine(const std::string& line) {
    return TrimBlanks(line);
}

// Flags any byte below 0x20 other than tab, CR and LF; bytes from 0x80 up, as code page 1251
// letters are, pass, so "a\x01b" is refused while a Cyrillic value is not.
bool BinaryText(const std::string& bytes) {
    return std::ranges::any_of(bytes, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
}

// Position of a value in the model's order: its group's, then its own within the group.
size_t ModelOrder(const TConfigValue& value) {
    // Counts every name before the match across all groups: with net holding 3 names, the second
    // sensors name gets 4. A name in no group gets the total, so the sort places it after every
    // known one.
    size_t at = 0;
    for (const TConfigGroup& group : ConfigGroups()) {
        for (const std::string& name : group.Names) {
            if (SameTextAscii(name, value.Name)) return at;
            ++at;
        }
    }
    return at;
}

// Keeps state across Line calls (current section, whether the head was seen, the sections and
// names already used), so duplicates are caught anywhere in the file; the caller must call Finish
// after the last line.
class TParser {
public:
    TParser(TConfiguration& config, TConfigLoadError& error) : config_(config), error_(error) {}

    bool Line(int32_t number, const std::string& raw) {
        line_ = number;
        const std::string text = TrimLine(raw);
        // Tested after trimming, so an indented remark is skipped too; a ";" after a value is not
        // split off and stays part of the value.
        if (text.empty() || text[0] == ';' || text[0] == '#') return true;
        if (text.front() == '[') return Section(text);
        // A NAME=VALUE line before the first section means the file does not start with the head.
        if (section_.empty())
            return Fail(sawHead_ ? TConfigFault::Malformed : TConfigFault::NotConfiguration, "");
        const size_t eq = text.find('=');
        // The split is at the first "=", so a value may itself contain "="; "=5", with no name, is
        // malformed.
        if (eq == std::string::npos || eq == 0)
            return Fail(TConfigFault::Malformed, "", "not NAME=VALUE");
        const std::string name = TrimBlanks(text.substr(0, eq));
        const std::string value = TrimBlanks(text.substr(eq + 1));
        return section_ == kHeadSection ? HeadValue(name, value) : GroupValue(name, value);
    }

    bool Finish() {
        // A file with no lines, or only blanks and remarks, ends here as not a configuration.
        if (!sawHead_) return Fail(TConfigFault::NotConfiguration, "");
        return true;
    }

private:
    bool Fail(TConfigFault fault, const std::string& name, const std::string& detail = "") {
        // Takes the number of the line being parsed, so every fault names where it happened.
        error_ = {fault, line_, name, detail};
        return false;
    }

    bool Section(const std::string& text) {
        // A line starting with "[" but not ending with "]" is malformed, and so is a lone "[".
        if (text.back() != ']') return Fail(TConfigFault::Malformed, "", "a section without ']'");
        const std::string name = TrimBlanks(text.substr(1, text.size() - 2));
        // The first section must be the head, spelled exactly; after it only group keys, compared
        // case-sensitively, are accepted, and a second head is a duplicate.
        if (!sawHead_) {
            if (name != kHeadSection) return Fail(TConfigFault::NotConfiguration, name);
            sawHead_ = true;
        } else if (name == kHeadSection || !IsGroup(name)) {
            return Fail(name == kHeadSection ? TConfigFault::DuplicateSection
                                             : TConfigFault::UnknownSection,
                        name);
        }
        // Catches a group given twice, e.g. [net], [sensors], then [net] again.
        if (!sections_.insert(name).second) return Fail(TConfigFault::DuplicateSection, name);
        section_ = name;
        return true;
    }

    static bool IsGroup(const std::string& key) {
        return std::ranges::any_of(ConfigGroups(),
                                   [&](const TConfigGroup& g) { return g.Key == key; });
    }

    bool HeadValue(const std::string& name, const std::string& value) {
        for (const HeadKey& key : kHeadKeys) {
            if (name != key.key) continue;
            // Prefixed with the head's name, so a head key never collides in names_ with a group
            // variable of the same text.
            if (!names_.insert(std::string(kHeadSection) + "." + name).second)
                return Fail(TConfigFault::DuplicateName, name);
            config_.Head.*key.field = value;
            return true;
        }
        return Fail(TConfigFault::UnknownName, name, kHeadSection);
    }

    bool GroupValue(const std::string& name, const std::string& value) {
        const TConfigGroup* group = ConfigGroupOf(name);
        // A variable must sit under its own group: a sensors variable under [net] is refused as
        // unknown there.
        if (group == nullptr || group->Key != section_)
            return Fail(TConfigFault::UnknownName, name, section_);
        // The find succeeds because ConfigGroupOf found the name in this group. The model's
        // spelling replaces the file's, so names differing only in ASCII case count as duplicates.
        const std::string canonical = *std::ranges::find_if(
            group->Names, [&](const std::string& n) { return SameTextAscii(n, name); });
        if (!names_.insert(canonical).second) return Fail(TConfigFault::DuplicateName, name);
        // Uses the same CheckValue that WriteConfirmed applies, so a value a write would refuse is
        // refused at load.
        const TUnsendable why = CheckValue(canonical, value);
        if (why != TUnsendable::None) return Fail(TConfigFault::BadValue, name, UnsendableText(why));
        config_.Values.push_back({group->Key, canonical, value});
        return true;
    }

    TConfiguration& config_;
    TConfigLoadError& error_;
    int32_t line_ = 0;
    bool sawHead_ = false;
    std::string section_;
    std::set<std::string> sections_;
    std::set<std::string> names_;
};

} // namespace

// Writes every head key even when empty, then a blank line and a section header whenever a value's
// group differs from the previous one. Values must be contiguous per group, as the load's sort
// leaves them; interleaved groups would repeat a section, which the loader refuses as a duplicate.
std::string ConfigFileText(const TConfiguration& config) {
    std::string text = "[" + kHeadSection + "]" + kCrLf;
    for (const HeadKey& key : kHeadKeys)
        text += std::string(key.key) + "=" + config.Head.*key.field + kCrLf;
    std::string group;
    for (const TConfigValue& value : config.Values) {
        if (value.Group != group) {
            group = value.Group;
            text += kCrLf + "[" + group + "]" + kCrLf;
        }
        text += value.Name + "=" + value.Value + kCrLf;
    }
    return text;
}

bool SaveConfigFile(const std::string& path, const TConfiguration& config, std::string& why) {
    return ReplaceFileAtomically(path, ConfigFileText(config), &why);
}

std::string TConfigLoadError::Message() const {
    const std::string where = Line > 0 ? "line " + std::to_string(Line) + ": " : "";
    switch (Fault) {
    case TConfigFault::None:
        break;
    case TConfigFault::CannotRead:
        return "cannot read the file: " + Detail;
    case TConfigFault::NotConfiguration:
        return where + "not a ZOT-1C configuration file (it must start with [" + kHeadSection +
               "])";
    case TConfigFault::Malformed:
        return where + "malformed line" + (Detail.empty() ? "" : " (" + Detail + ")");
    case TConfigFault::UnknownSection:
        return where + "unknown section [" + Name + "]";
    case TConfigFault::UnknownName:
        return where + "unknown variable '" + Name + "' in [" + Detail + "]";
    case TConfigFault::DuplicateSection:
        return where + "section [" + Name + "] appears twice";
    case TConfigFault::DuplicateName:
        return where + "variable '" + Name + "' appears twice";
    case TConfigFault::BadValue:
        return where + "the value of " + Name + " cannot be sent to the unit: " + Detail;
    }
    // Reached only for None, giving an empty message.
    return "";
}

bool ParseConfigText(const std::string& bytes, TConfiguration& config, TConfigLoadError& error) {
    error = {};
    if (bytes.size() > kMaxFileSize || BinaryText(bytes)) {
        error.Fault = TConfigFault::NotConfiguration;
        return false;
    }
    // Parsed into a local, so config stays untouched on any fault.
    TConfiguration parsed;
    TParser parser(parsed, error);
    std::istringstream lines(bytes);
    int32_t number = 0;
    // Lines are numbered from 1, matching TConfigLoadError::Line.
    for (std::string line; std::getline(lines, line);)
        if (!parser.Line(++number, line)) return false;
    if (!parser.Finish()) return false;
    // Stable, so values of equal rank keep their file order; a file may list a group's names in
    // any order and still loads in the model's order.
    std::ranges::stable_sort(parsed.Values, {}, ModelOrder);
    config = std::move(parsed);
    return true;
}

bool LoadConfigFile(const std::string& path, TConfiguration& config, TConfigLoadError& error) {
    error = {};
    std::error_code fault;
    // The error_code overloads report faults in fault instead of throwing; the size is asked only
    // of a regular file.
    const bool regular = std::filesystem::is_regular_file(path, fault);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, fault) : 0;
    if (!regular || fault) {
        error = {TConfigFault::CannotRead, 0, "",
                 fault ? fault.message() : "not a regular file or it does not exist"};
        return false;
    }
    // Refused before opening, so a large file is never read into memory.
    if (size > kMaxFileSize) {
        error.Fault = TConfigFault::NotConfiguration;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // An empty file is not streamed, since inserting a streambuf that yields nothing sets failbit;
    // it goes on to the parser and fails there as not a configuration.
    if (!file || (size != 0 && !(text << file.rdbuf()))) {
        error = {TConfigFault::CannotRead, 0, "", std::strerror(errno)};
        return false;
    }
    return ParseConfigText(text.str(), config, error);
}
