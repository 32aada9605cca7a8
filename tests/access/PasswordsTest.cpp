/*
 * Tests TPasswords' two file formats, the scrambled one of hex tokens and the plain "privilege
 * password" lines, and its lookups by index and by password. The store keeps two public lists,
 * Privilege and Password, that pair up by index. Fill appends to both in step, and EntriesOf reads
 * them back as pairs while checking they stay the same length. The tests cover round trips, case
 * folding, a stream tied to the file name, empty, missing, oversized and random files, and saves
 * that fail or must keep the file mode.
 */
#include "access/Passwords.h"

#include "ScratchDirTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>; // (privilege, password)

// Reads every index through both getters, so it also checks that each in-range index reports
// found.
TEntries EntriesOf(TPasswords& store) {
    TEntries entries;
    for (int32_t i = 0; i < store.Password->Count(); ++i) {
        bool found1 = false, found2 = false;
        std::string privilege, password;
        store.GetPrivilegeForIdx(i, found1, privilege);
        store.GetPasswordForIdx(i, found2, password);
        EXPECT_TRUE(found1 && found2);
        entries.emplace_back(privilege, password);
    }
    EXPECT_EQ(store.Privilege->Count(), store.Password->Count());
    return entries;
}

void Fill(TPasswords& store, const TEntries& entries) {
    for (const auto& [privilege, password] : entries) {
        store.Privilege->AddString(privilege);
        store.Password->AddString(password);
    }
}

using PasswordsTest = ScratchDirTest;

// The duplicate "Master" checks that order is kept; lookups by password then give the first
// entry's privilege.
const TEntries kEntries = {
    {"1-1;1-2;2", "Master"},
    {"2;3;4", "master"},                   // same letters, other case
    {"0-0;5-4;2-8;8", ""},                 // the empty password
    {"1-5", "with  inner and trailing  "}, // spaces inside and at the end
    {"1-2", "Master"},                     // a duplicate: the first one wins
    {"3", "\xcf\xe0\xf0\xee\xeb\xfc"},     // Cyrillic in code page 1251
    {"", "NoLevel"},                       // an empty privilege string
};

TEST_F(PasswordsTest, RoundTripKeepsOrderCaseAndSpaces) {
    for (const bool scrambled : {true, false}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        const std::string file = PathOf("zot.pwd");
        TPasswords saved(true);
        Fill(saved, kEntries);
        // The loop runs once over the scrambled format and once over the plain one, with the same
        // checks.
        ASSERT_TRUE(scrambled ? saved.SavePasswordsList(file)
                              : saved.SaveSourcePasswordsList(file));

        TPasswords loaded(true);
        ASSERT_TRUE(scrambled ? loaded.LoadPasswordsList(file)
                              : loaded.LoadSourcePasswordsList(file));
        // Exact equality shows that order, case, inner and trailing spaces and empty strings all
        // survive.
        EXPECT_EQ(EntriesOf(loaded), kEntries);

        // A store built with false upper-cases passwords as it loads them.
        TPasswords folded(false);
        ASSERT_TRUE(scrambled ? folded.LoadPasswordsList(file)
                              : folded.LoadSourcePasswordsList(file));
        const TEntries got = EntriesOf(folded);
        ASSERT_EQ(got.size(), kEntries.size());
        EXPECT_EQ(got[0].second, "MASTER");
        EXPECT_EQ(got[1].second, "MASTER");
        EXPECT_EQ(got[3].second, "WITH  INNER AND TRAILING  ");
        EXPECT_EQ(got[5].second, kEntries[5].second); // only Latin letters are folded
    }
}

TEST_F(PasswordsTest, ScrambledLinesAreHexTokens) {
    TPasswords store(true);
    Fill(store, {{"1-1;2", "a"}, {"", ""}});
    const std::string file = PathOf("zot.pwd");
    ASSERT_TRUE(store.SavePasswordsList(file));
    const std::string text = Read("zot.pwd");
    // "1-1;2 a" is 7 characters: 7 tokens and 6 spaces; " " is one token.
    ASSERT_EQ(text.size(), 20u + 2 + 2 + 2);
    // Each character becomes two upper-case hex digits, and tokens are separated by single spaces.
    // "1-1;2 a" gives 7 * 2 + 6 = 20 bytes, then CR LF. The empty entry is written as " ", which
    // is one token of 2 bytes plus CR LF: 26 bytes in all.
    EXPECT_EQ(text.substr(20, 2), "\r\n");
    EXPECT_EQ(text.substr(24, 2), "\r\n");
    for (size_t i = 0; i < 20; ++i) {
        const char c = text[i];
        // Positions 2, 5, 8 and so on hold the separating spaces.
        if (i % 3 == 2)
            EXPECT_EQ(c, ' ') << i;
        else
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << i;
    }
    // The plain privilege text must not appear in the scrambled file.
    EXPECT_EQ(text.find("1-1"), std::string::npos);
}

TEST_F(PasswordsTest, StreamDependsOnTheFileNameOnly) {
    TPasswords saved(true);
    Fill(saved, kEntries);
    ASSERT_TRUE(saved.SavePasswordsList(PathOf("zot.pwd")));
    fs::create_directory(dir_ / "sub");
    for (const char* copy : {"other.pwd", "zot.pwe", "sub/zot.pwd", "ZOT.PWD"})
        fs::copy_file(dir_ / "zot.pwd", dir_ / copy);

    struct Case {
        const char* name;
        bool same;
    };
    // Only the base name counts, and it counts without regard to case: another folder or "ZOT.PWD"
    // decodes the same. Another name or extension changes every entry while keeping the entry
    // count, so the name affects the bytes but not the line structure.
    for (const Case c : {Case{"other.pwd", false}, Case{"zot.pwe", false},
                         Case{"sub/zot.pwd", true}, Case{"ZOT.PWD", true}}) {
        TPasswords loaded(true);
        ASSERT_TRUE(loaded.LoadPasswordsList(PathOf(c.name))) << c.name;
        const TEntries got = EntriesOf(loaded);
        EXPECT_EQ(got.size(), kEntries.size()) << c.name;
        if (c.same) {
            EXPECT_EQ(got, kEntries) << c.name;
        } else {
            for (size_t i = 0; i < got.size() && i < kEntries.size(); ++i)
                EXPECT_NE(got[i], kEntries[i]) << c.name << " entry " << i;
        }
    }
}

TEST_F(PasswordsTest, EmptyFileIsOneEmptyEntry) {
    Put("zot.pwd", "");
    TPasswords store(true);
    ASSERT_TRUE(store.LoadPasswordsList(PathOf("zot.pwd")));
    EXPECT_EQ(EntriesOf(store), (TEntries{{"", ""}}));
    // The empty password is found at index 0.
    EXPECT_EQ(store.GetPasswordIdx(""), 0);
}

TEST_F(PasswordsTest, MissingOrUnreadableFileEmptiesTheLists) {
    // "." is a folder, so it cannot be read as a file. A failed load empties both lists instead of
    // keeping the entries that were there.
    for (const char* name : {"missing.pwd", "."}) {
        TPasswords store(true);
        Fill(store, kEntries);
        EXPECT_FALSE(store.LoadPasswordsList(PathOf(name))) << name;
        EXPECT_EQ(store.Password->Count(), 0) << name;
        EXPECT_EQ(store.Privilege->Count(), 0) << name;
        EXPECT_FALSE(store.LoadSourcePasswordsList(PathOf(name))) << name;
    }
}

TEST_F(PasswordsTest, OversizedFileIsRefused) {
    // 2 << 20 gives a file of 2 MiB of 'A'.
    Put("zot.pwd", std::string(2 << 20, 'A'));
    TPasswords store(true);
    EXPECT_FALSE(store.LoadPasswordsList(PathOf("zot.pwd")));
    EXPECT_EQ(store.Password->Count(), 0);
}

TEST_F(PasswordsTest, GarbageDecodesWithoutFault) {
    // Lower case, single digits, long tokens, tabs, zero bytes, blank lines, a lone CR (which
    // ends a line).
    Put("zot.pwd", "zz 1 ab 1F7 \t\t\r\n   \r\n\r\nFF\x00 0\r 12\nA\n"s);
    TPasswords store(true);
    ASSERT_TRUE(store.LoadPasswordsList(PathOf("zot.pwd")));
    // The lines are "zz 1 ab 1F7", blanks, an empty line, "FF\0 0" ended by the lone CR, " 12" and
    // "A". That is six line ends and six entries; nothing follows the last LF, so no seventh entry
    // is made.
    EXPECT_EQ(store.Password->Count(), 6);
    // Line ends converted twice (CR CR LF) are one line end each.
    TPasswords plain(true);
    // CR CR LF counts as one line end, so there are two entries and no empty ones between them.
    plain.LoadSourcePasswordsText("1-1 a\r\r\n2 b\r\r\n");
    EXPECT_EQ(EntriesOf(plain),
              (std::vector<std::pair<std::string, std::string>>{{"1-1", "a"}, {"2", "b"}}));
    // The second line holds only spaces and decodes to an empty entry.
    EXPECT_EQ(EntriesOf(store)[1], (std::pair<std::string, std::string>{"", ""}));

    // Seed 7 makes the 200 random files the same on every run. Each load must succeed, give at
    // least one entry and keep both lists the same length, with and without case folding.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 300, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        Put("zot.pwd", bytes);
        TPasswords any(round % 2 == 0);
        ASSERT_TRUE(any.LoadPasswordsList(PathOf("zot.pwd")));
        EXPECT_GE(any.Password->Count(), 1);
        EXPECT_EQ(any.Password->Count(), any.Privilege->Count());
    }
}

TEST_F(PasswordsTest, PlainLineSplitting) {
    // No space: no password. A line that starts with its separating space: no privilege string.
    const std::string text = "1-1;2\r\n2;3   pass word  \r\n 4 x\r\n";
    // The privilege ends at the first space, and the spaces that follow it are skipped while the
    // password's trailing spaces stay. A leading space gives an empty privilege, and the rest of
    // the line, "4 x", is the password.
    const TEntries entries = {{"1-1;2", ""}, {"2;3", "pass word  "}, {"", "4 x"}};
    Put("plain.txt", text);
    TPasswords store(true);
    ASSERT_TRUE(store.LoadSourcePasswordsList(PathOf("plain.txt")));
    EXPECT_EQ(EntriesOf(store), entries);
    // The same from text, replacing what was there; an empty text is one empty entry.
    store.LoadSourcePasswordsText(text);
    EXPECT_EQ(EntriesOf(store), entries);
    store.LoadSourcePasswordsText("");
    EXPECT_EQ(EntriesOf(store), (TEntries{{"", ""}}));
}

TEST_F(PasswordsTest, LookupsInAndOutOfRange) {
    TPasswords store(false);
    // The store folds case, so "ONE" appears twice.
    Fill(store, {{"1-1", "ONE"}, {"2", "TWO"}, {"3", "ONE"}});
    struct Case {
        int32_t index;
        bool found;
        const char* password;
        const char* privilege;
    };
    for (const Case c :
         {Case{0, true, "ONE", "1-1"}, Case{2, true, "ONE", "3"}, Case{3, false, "", ""},
          Case{-1, false, "", ""}, Case{INT32_MIN, false, "", ""}}) {
        // found starts opposite the expected value and text starts as "stale", so each getter must
        // write both. Index 3 equals the count, and -1 and INT32_MIN are below zero: all three
        // report not found and "".
        bool found = !c.found;
        std::string text = "stale";
        store.GetPasswordForIdx(c.index, found, text);
        EXPECT_EQ(found, c.found) << c.index;
        EXPECT_EQ(text, c.password) << c.index;
        store.GetPrivilegeForIdx(c.index, found, text);
        EXPECT_EQ(found, c.found) << c.index;
        EXPECT_EQ(text, c.privilege) << c.index;
    }
    // "two" is folded to match "TWO".
    EXPECT_EQ(store.GetPasswordIdx("two"), 1); // the store is not case-sensitive
    EXPECT_EQ(store.GetPasswordIdx("three"), -1);
    bool found = true;
    std::string privilege = "stale";
    // "one" matches both "ONE" entries; the first wins, giving "1-1" and not "3".
    store.GetPrivilegeForPassword("one", found, privilege);
    EXPECT_TRUE(found);
    EXPECT_EQ(privilege, "1-1");
    store.GetPrivilegeForPassword("none", found, privilege);
    EXPECT_FALSE(found);
    EXPECT_EQ(privilege, "");
}

TEST_F(PasswordsTest, FailedSaveLeavesTheOldFile) {
    TPasswords store(true);
    Fill(store, kEntries);
    EXPECT_FALSE(store.SavePasswordsList(PathOf("no-such-folder/zot.pwd")));

    const std::string file = PathOf("zot.pwd");
    Put("zot.pwd", "old");
    // A file size limit makes the write fail part-way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so going over the size limit makes the write fail with an error instead
    // of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // A 16-byte limit lets the save start writing and fail before it completes.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = store.SavePasswordsList(file);
    // The limit is restored before any check runs, so a failed check cannot leave it in place.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Read("zot.pwd"), "old");
    // The old content is intact and zot.pwd is the only file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PasswordsTest, SaveKeepsTheFileMode) {
    const std::string file = PathOf("zot.pwd");
    Put("zot.pwd", "old");
    // Sets mode 0640, which the save must not change.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TPasswords store(true);
    Fill(store, kEntries);
    ASSERT_TRUE(store.SavePasswordsList(file));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A file made by an earlier build must keep reading: the stream's constants are part of the format.
TEST(PasswordsFixture, KnownFileDecodes) {
    // ZOT_FIXTURES points at the folder holding a scrambled file and the plain text it must equal.
    const fs::path dir = fs::path(std::getenv("ZOT_FIXTURES")) / "access";
    TPasswords scrambled(true);
    ASSERT_TRUE(scrambled.LoadPasswordsList((dir / "zot.pwd").string()));
    TPasswords plain(true);
    ASSERT_TRUE(plain.LoadSourcePasswordsList((dir / "zot-plain.txt").string()));
    EXPECT_EQ(EntriesOf(scrambled), EntriesOf(plain));
    EXPECT_EQ(scrambled.Password->Count(), 4);
}

} // namespace
