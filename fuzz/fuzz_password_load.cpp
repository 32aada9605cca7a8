// Scrambled password file reader on arbitrary files: it reads every file up to its size bound,
// one entry per line,
// and saving the entries writes lines of two-digit upper-case hex tokens that load back the
// same. An even-sized input is loaded by a case-sensitive store, an odd-sized one by one that
// upper-cases passwords.
#include "FuzzSupport.h"
#include "access/Passwords.h"

namespace {

bool HexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Lines ended by CR LF, each of two-digit tokens separated by single spaces.
bool ScrambledForm(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find("\r\n");
        if (end == std::string_view::npos) return false;
        const std::string_view line = text.substr(0, end);
        if (line.size() % 3 != 2) return false;
        for (size_t i = 0; i < line.size(); ++i)
            if (i % 3 == 2 ? line[i] != ' ' : !HexDigit(line[i])) return false;
        text.remove_prefix(end + 2);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = InputText(data, size);
    const std::string path = WriteScratchFile("zot.pwd", text);
    TPasswords store(size % 2 == 0);
    const bool loaded = store.LoadPasswordsList(path);
    FUZZ_REQUIRE(loaded == (static_cast<int64_t>(size) <= MaxPasswordFileSize));
    if (!loaded) return 0;
    RequireLoaded(store, text);
    RequireSavedAndLoadedBack(store, true, path);
    FUZZ_REQUIRE(ScrambledForm(ReadWholeFile(path)));
    return 0;
}
