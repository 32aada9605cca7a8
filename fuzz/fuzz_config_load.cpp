// Configuration file loader on arbitrary bytes: a refused file leaves the configuration as it
// was and names a line of the file; a loaded one holds only values of known variables, each in
// its own group, once, sendable and in the model's order; saving it and loading it back gives
// it back, and loading from a file gives what parsing the bytes gives.
#include "FuzzSupport.h"
#include "device/ConfigFile.h"
#include "device/WriteRules.h"
#include "protocol/OpenProtocolVarList.h"

#include <algorithm>
#include <set>

namespace {

bool Same(const TConfiguration& a, const TConfiguration& b) {
    auto head = [](const TConfigHead& h) {
        return std::vector<std::string>{h.SerialNumber, h.UnitNumber, h.SavedAt, h.Version};
    };
    auto values = [](const TConfiguration& c) {
        std::vector<std::string> out;
        for (const TConfigValue& v : c.Values)
            out.insert(out.end(), {v.Group, v.Name, v.Value});
        return out;
    };
    return head(a.Head) == head(b.Head) && values(a) == values(b);
}

// Position of a variable among all the configuration's variables.
size_t ModelPosition(const std::string& name) {
    size_t at = 0;
    for (const TConfigGroup& group : ConfigGroups())
        for (const std::string& n : group.Names) {
            if (n == name) return at;
            ++at;
        }
    return at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(InputText(data, size));
    TConfiguration sentinel;
    sentinel.Head.SerialNumber = "sentinel";
    sentinel.Values.push_back({"net", "NETADDRESS", "1"});
    TConfiguration config = sentinel;
    TConfigLoadError error;
    const bool loaded = ParseConfigText(text, config, error);

    TConfiguration fromFile = sentinel;
    TConfigLoadError fileError;
    const bool fileLoaded =
        LoadConfigFile(WriteScratchFile("input.zcf", text), fromFile, fileError);
    FUZZ_REQUIRE(fileLoaded == loaded);
    FUZZ_REQUIRE(Same(fromFile, config));
    FUZZ_REQUIRE(fileError.Fault == error.Fault && fileError.Line == error.Line);

    if (!loaded) {
        FUZZ_REQUIRE(Same(config, sentinel));
        FUZZ_REQUIRE(error.Fault != TConfigFault::None && !error.Message().empty());
        FUZZ_REQUIRE(error.Line >= 0 &&
                     error.Line <= static_cast<int32_t>(std::count(text.begin(), text.end(),
                                                                   '\n')) + 1);
        return 0;
    }
    std::set<std::string> seen;
    size_t last = 0;
    for (const TConfigValue& value : config.Values) {
        const TConfigGroup* group = ConfigGroupOf(value.Name);
        FUZZ_REQUIRE(group != nullptr && group->Key == value.Group);
        FUZZ_REQUIRE(seen.insert(value.Name).second);
        FUZZ_REQUIRE(CheckValue(value.Name, value.Value) == TUnsendable::None);
        const size_t at = ModelPosition(value.Name);
        FUZZ_REQUIRE(at < 196 && (seen.size() == 1 || at > last));
        last = at;
    }
    TConfiguration again;
    FUZZ_REQUIRE(ParseConfigText(ConfigFileText(config), again, error));
    FUZZ_REQUIRE(Same(again, config));
    return 0;
}
