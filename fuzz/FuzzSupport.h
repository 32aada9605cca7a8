#pragma once
// Helpers shared by the fuzz targets: a scratch folder of this process for the loaders that take
// a file name, a check that names the broken property before it stops the run, and what the
// archive and password targets compare of their stores.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Stops the run with the failed condition and its place, so a finding says what broke.
#define FUZZ_REQUIRE(condition)                                                                    \
    ((condition) ? (void)0 : FuzzFailure(#condition, __FILE__, __LINE__))

[[noreturn]] void FuzzFailure(const char* condition, const char* file, int line);

// A folder of this process, made on first use and removed at exit; ends with "/".
const std::string& ScratchDir();

// Writes the bytes to ScratchDir() + name, replacing that file; the file's full path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// The whole file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The fuzz input as text.
inline std::string_view InputText(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// ---- Archive stores ----------------------------------------------------------------------------

class TDeviceArchive;

// What an archive file keeps of a store: column names, captions (none when absent) and, per
// record, its values in column order.
struct TArchiveContents {
    std::vector<std::string> Names;
    std::vector<std::string> Captions;
    std::vector<std::vector<std::string>> Records;
    bool operator==(const TArchiveContents&) const = default;
};

TArchiveContents ContentsOf(const TDeviceArchive& archive);

// ---- Password stores ---------------------------------------------------------------------------

class TPasswords;

// (privilege string, password) of every entry, in order.
using TPasswordEntries = std::vector<std::pair<std::string, std::string>>;

TPasswordEntries EntriesOf(const TPasswords& store);

// What every loaded store holds: as many privilege strings as passwords, one entry per line of
// the text (an empty text has one), privilege strings without spaces and neither one starting
// with a blank, passwords upper-cased unless the store is case-sensitive.
void RequireLoaded(const TPasswords& store, std::string_view text);

// Saves the store to path in the given form and loads it back into a store of the same kind:
// the same entries in the same order.
void RequireSavedAndLoadedBack(const TPasswords& store, bool scrambled, const std::string& path);
