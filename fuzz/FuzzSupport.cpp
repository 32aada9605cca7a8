/*
 * Helpers for fuzz targets: a failure hook that aborts, a per-process scratch directory removed at
 * exit, and whole-file read and write. ContentsOf and EntriesOf flatten an archive or password
 * store into comparable values. RequireLoaded checks a store against the text it was loaded from.
 * RequireSavedAndLoadedBack checks that a save followed by a load keeps every entry.
 */
#include "FuzzSupport.h"

#include "access/Passwords.h"
#include "archive/DeviceArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// Aborting makes a broken property show as a crash to the fuzzer.
void FuzzFailure(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, condition);
    std::abort();
}

namespace {

// mkdtemp replaces the XXXXXX in place. The trailing slash lets callers append file names
// directly.
std::string MakeScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zot-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) FuzzFailure("mkdtemp", __FILE__, __LINE__);
    return pattern + "/";
}

void RemoveScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchDir(), ignored);
}

} // namespace

// The directory is made once, on the first call, and every later call returns the same path.
const std::string& ScratchDir() {
    static const std::string dir = MakeScratchDir();
    // Registered after dir is made, so it runs while dir still exists.
    static const bool removedAtExit = std::atexit(RemoveScratchDir) == 0;
    (void)removedAtExit;
    return dir;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
    const std::string path = ScratchDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checking after close also catches a failed flush, not just a failed write.
    if (!out) FuzzFailure("scratch file written", __FILE__, __LINE__);
    return path;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rows are copied using each record's own FieldCount, so records of different widths keep their
// widths.
TArchiveContents ContentsOf(const TDeviceArchive& archive) {
    TArchiveContents contents;
    if (const TOPVarList* titles = archive.TitleVarList())
        for (const TOPVarListItem& item : titles->Items())
            contents.Names.push_back(item.Name);
    if (const TOPVarList* captions = archive.ReferenceVarList())
        for (const TOPVarListItem& item : captions->Items())
            contents.Captions.push_back(item.Name);
    for (int32_t r = 0; r < archive.Count(); ++r) {
        std::vector<std::string>& values = contents.Records.emplace_back();
        for (int32_t f = 0; f < archive.FieldCount(r); ++f)
            values.emplace_back(archive.Value(r, f));
    }
    return contents;
}

TPasswordEntries EntriesOf(const TPasswords& store) {
    TPasswordEntries entries;
    for (int32_t i = 0; i < store.Password->Count(); ++i) {
        bool foundPassword = false, foundPrivilege = false;
        std::string password, privilege;
        store.GetPasswordForIdx(i, foundPassword, password);
        store.GetPrivilegeForIdx(i, foundPrivilege, privilege);
        // Every index below Count must yield both a password and a privilege.
        FUZZ_REQUIRE(foundPassword && foundPrivilege);
        entries.emplace_back(privilege, password);
    }
    return entries;
}

void RequireLoaded(const TPasswords& store, std::string_view text) {
    // Lines end at LF, at CRs and LF, or at a lone CR.
    size_t lines = 0;
    // For example, "a\r\r\nb\rc" counts 3 lines. A run of CRs then LF ends one line, a lone CR
    // ends one, and trailing text without an end counts too. "a\n" counts 1.
    for (size_t i = 0; i < text.size(); ++lines) {
        const size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            ++lines;
            break;
        }
        const size_t afterCrs = text.find_first_not_of('\r', end);
        const bool crsAndLf = afterCrs != std::string_view::npos && text[afterCrs] == '\n';
        i = (crsAndLf ? afterCrs : end) + 1;
    }
    FUZZ_REQUIRE(store.Privilege->Count() == store.Password->Count());
    // Empty text counts 0 lines but still expects one entry.
    FUZZ_REQUIRE(static_cast<size_t>(store.Password->Count()) == std::max<size_t>(lines, 1));
    auto blankFirst = [](const std::string& s) {
        return !s.empty() && static_cast<unsigned char>(s.front()) <= ' ';
    };
    for (const auto& [privilege, password] : EntriesOf(store)) {
        FUZZ_REQUIRE(privilege.find(' ') == std::string::npos && !blankFirst(privilege));
        FUZZ_REQUIRE(!blankFirst(password));
        // A case-insensitive store must hold no lowercase ASCII letters in passwords.
        if (!store.CaseSensitive)
            FUZZ_REQUIRE(
                std::ranges::none_of(password, [](char c) { return c >= 'a' && c <= 'z'; }));
    }
}

void RequireSavedAndLoadedBack(const TPasswords& store, bool scrambled, const std::string& path) {
    TPasswords loaded(store.CaseSensitive);
    if (scrambled) {
        FUZZ_REQUIRE(store.SavePasswordsList(path));
        FUZZ_REQUIRE(loaded.LoadPasswordsList(path));
    } else {
        FUZZ_REQUIRE(store.SaveSourcePasswordsList(path));
        FUZZ_REQUIRE(loaded.LoadSourcePasswordsList(path));
    }
    // The reloaded store uses the same case setting and must give the same pairs in the same
    // order.
    FUZZ_REQUIRE(EntriesOf(loaded) == EntriesOf(store));
}
