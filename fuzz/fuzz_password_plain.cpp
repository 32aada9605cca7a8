// Plain password lines on arbitrary texts: the file reader and the text reader agree, one entry
// per line, and saving the entries as plain lines loads them back the same. An even-sized input
// is loaded by a case-sensitive store, an odd-sized one by one that upper-cases passwords.
#include "FuzzSupport.h"
#include "access/Passwords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = InputText(data, size);
    TPasswords fromText(size % 2 == 0);
    fromText.LoadSourcePasswordsText(std::string(text));
    RequireLoaded(fromText, text);

    const std::string path = WriteScratchFile("zot-plain.txt", text);
    TPasswords fromFile(fromText.CaseSensitive);
    const bool loaded = fromFile.LoadSourcePasswordsList(path);
    FUZZ_REQUIRE(loaded == (static_cast<int64_t>(size) <= MaxPasswordFileSize));
    if (!loaded) return 0;
    FUZZ_REQUIRE(EntriesOf(fromFile) == EntriesOf(fromText));
    RequireSavedAndLoadedBack(fromFile, false, path);
    return 0;
}
