/*
 * Unit tests for TDeviceArchive, which holds a column list, an optional caption list and a
 * sequence of records, and saves them to and loads them from a text file. The expected bytes show
 * the layout: optional "name  caption" lines followed by blank lines, then a column line and one
 * line per record, fields padded with spaces and every line ended by CR LF. The tests check the
 * output byte for byte against a fixture, round trips, hand-edited and cut files, refused loads
 * and saves that must leave the store or the old file unchanged, and the in-memory store itself.
 */
#include "archive/DeviceArchive.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using Texts = std::vector<std::string>;

std::string Cp(const std::string& utf8) {
    return Utf8ToCp1251(utf8);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file in binary mode, so CR and LF are compared exactly.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // archive reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::unique_ptr<TOPVarList> Names(const Texts& names) {
    auto list = std::make_unique<TOPVarList>();
    for (const std::string& n : names)
        list->AddVar(n, "", "");
    return list;
}

// Builds one record: each name gets the shared qualifier and the value at its index, or an empty
// value when values is shorter; names {A, B} with values {1} give A=1 and B empty.
std::unique_ptr<TOPVarList> Record(const Texts& names, const Texts& values,
                                   const std::string& qualifier = "") {
    auto list = std::make_unique<TOPVarList>();
    for (size_t i = 0; i < names.size(); ++i)
        list->AddVar(names[i], qualifier, i < values.size() ? values[i] : "");
    return list;
}

// A null list yields an empty vector, so an absent list compares equal to Texts{}.
Texts NamesOf(const TOPVarList* list) {
    Texts out;
    if (list)
        for (const TOPVarListItem& item : list->Items())
            out.push_back(item.Name);
    return out;
}

// Collects one record's values through Value(record, field) over its FieldCount fields.
Texts ValuesOf(const TDeviceArchive& archive, int32_t record) {
    Texts out;
    for (int32_t f = 0; f < archive.FieldCount(record); ++f)
        out.emplace_back(archive.Value(record, f));
    return out;
}

// Owns a freshly created, uniquely named temporary folder for one test and removes it with all its
// content.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "zotarchXXXXXX").string();
        // mkdtemp fills in the XXXXXX of the pattern buffer in place and returns that buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights are restored before removal, so the folder can still be removed if a test
        // changed them; the error_code overloads keep the destructor from throwing.
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The ZOT_FIXTURES variable, if set, gives the fixture root; otherwise a path relative to the
// working directory is used.
fs::path Fixture(const std::string& name) {
    const char* dir = std::getenv("ZOT_FIXTURES");
    return fs::path(dir ? dir : "tests/fixtures") / "archive" / name;
}

const Texts TwoNames = {"DATETIME", "S001_VALUE"};

TDeviceArchive TwoColumnExample() {
    TDeviceArchive archive;
    archive.SetTitleVarList(*Names(TwoNames));
    archive.SetReferenceVarList(
        *Names({Cp("Дата и время измерения"), Cp("Датчик N 001 - Значение")}));
    archive.AddRecord(*Record(TwoNames, {"01/02/2003 04.05.06", "12.5"}));
    return archive;
}

TEST(DeviceArchiveFile, TwoColumnExampleIsWrittenByteForByte) {
    TempDir dir;
    TDeviceArchive archive = TwoColumnExample();
    ASSERT_TRUE(archive.SaveToFile(dir / "a.daf"));
    EXPECT_EQ(ReadBytes(dir / "a.daf"), ReadBytes(Fixture("two-columns.daf")));
}

TEST(DeviceArchiveFile, TwoColumnExampleLoadsBack) {
    TDeviceArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(Fixture("two-columns.daf")));
    EXPECT_EQ(NamesOf(archive.TitleVarList()), TwoNames);
    EXPECT_EQ(NamesOf(archive.ReferenceVarList()),
              (Texts{Cp("Дата и время измерения"), Cp("Датчик N 001 - Значение")}));
    ASSERT_EQ(archive.Count(), 1);
    EXPECT_EQ(ValuesOf(archive, 0), (Texts{"01/02/2003 04.05.06", "12.5"}));
    // A record read from the file carries the column names from the column line.
    const TOPVarList* record = archive.GetRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(NamesOf(record), TwoNames);
}

// Everything the writer produces reads back unchanged.
TEST(DeviceArchiveFile, RoundTrips) {
    // An unset captions value means SetReferenceVarList is never called for that case.
    struct Case {
        const char* what;
        Texts names;
        std::optional<Texts> captions;
        std::vector<Texts> records;
    };
    const Texts three = {"DATETIME", "FLOW", "RATE"};
    const Texts threeCaptions = {Cp("Дата и время измерения"), Cp("Поток"), Cp("Скорость потока")};
    // "padding of every length" writes values from 0 to 16 characters wide, so a different amount
    // of padding follows each value and all of it must read back away.
    const Case cases[] = {
        {"plain", three, threeCaptions, {{"01/02/2003 04.05.06", "1.5", "2"}, {"a", "b", "c"}}},
        {"empty values", three, threeCaptions, {{"", "1.5", ""}, {"x", "", "y"}, {"", "", "z"}}},
        {"empty record", three, threeCaptions, {{"", "", ""}, {"1", "2", "3"}, {"", "", ""}}},
        {"inner spaces", three, threeCaptions, {{"a b", "c  d", "e   f  g"}, {"  lead", "x", "y"}}},
        {"Cyrillic",
         three,
         Texts{Cp("Время"), Cp("Поток ёЁ"), Cp("Я")},
         {{Cp("пятница"), Cp("нет  данных"), "1"}}},
        {"no caption section", three, std::nullopt, {{"1", "", "3"}, {"", "", ""}}},
        {"captions of another length", three, Texts{"one", "two"}, {{"1", "2", "3"}}},
        {"one column, no captions", {"FLOW"}, std::nullopt, {{"1.5"}, {""}, {"a  b"}}},
        {"one column, captions", {"FLOW"}, Texts{Cp("Поток")}, {{""}, {"2"}}},
        {"no records", three, threeCaptions, {}},
        {"padding of every length",
         {"A", "B"},
         std::nullopt,
         {{"", "x"},
          {"a", "abcdefg"},
          {"abcdefgh", "a       b"},
          {"abcdefghi", " a"},
          {"abcdefghijklmnop", "x                y"},
          {"z", ""}}},
        {"tabs", {"A", "B"}, Texts{"x\ty", "z"}, {{"a\tb", "\t"}}},
        // Every byte but CR and LF is kept as it is, control codes and DEL at either end too.
        {"control codes",
         {"A\x7F", "\tB", "\x01"},
         Texts{"\x1B[1m", "\tx", "y\x0C"},
         {{"\x01", "\x1Bz\x7F", "\t"}, {"a\x0B", "", "\x1F \x1E"}}},
        {"values longer than names", {"A", "B"}, Texts{"x", "y"}, {{"1234567890", ""}, {"", "z"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TDeviceArchive saved;
        saved.SetTitleVarList(*Names(c.names));
        if (c.captions) saved.SetReferenceVarList(*Names(*c.captions));
        for (const Texts& values : c.records)
            saved.AddRecord(*Record(c.names, values));
        ASSERT_TRUE(saved.SaveToFile(dir / "a.daf"));

        TDeviceArchive loaded;
        ASSERT_TRUE(loaded.LoadFromFile(dir / "a.daf"));
        EXPECT_EQ(NamesOf(loaded.TitleVarList()), c.names);
        // Captions are written only when their count equals the column count, so "captions of
        // another length" reads back none.
        const bool captionsWritten = c.captions && c.captions->size() == c.names.size();
        EXPECT_EQ(NamesOf(loaded.ReferenceVarList()), captionsWritten ? *c.captions : Texts{});
        ASSERT_EQ(loaded.Count(), static_cast<int32_t>(c.records.size()));
        for (size_t r = 0; r < c.records.size(); ++r)
            EXPECT_EQ(ValuesOf(loaded, static_cast<int32_t>(r)), c.records[r]) << "record " << r;
    }
}

// Files that did not come from the writer (edited by hand, other line ends).
TEST(DeviceArchiveFile, LoadsHandEditedFiles) {
    struct Case {
        const char* what;
        std::string text;
        Texts names;
        Texts captions;
        std::vector<Texts> records;
    };
    // Fields split at runs of two or more spaces, so "x y" keeps its single space; missing
    // trailing fields read as empty; and a blank or spaces-only line becomes a record of empty
    // values.
    const Case cases[] = {
        {"fewer fields than columns", "A  B  C\r\n1  2\r\n", {"A", "B", "C"}, {}, {{"1", "2", ""}}},
        {"empty record line",
         "A  B  \r\n1  2  \r\n\r\n3  4  \r\n",
         {"A", "B"},
         {},
         {{"1", "2"}, {"", ""}, {"3", "4"}}},
        {"shifted fields split at pairs of spaces",
         "A    B    \r\n1  22  \r\nx y  z\r\n",
         {"A", "B"},
         {},
         {{"1", "22"}, {"x y", "z"}}},
        {"LF line ends", "A  x\nB  y\n\n\nA  B  \n1  2  \n", {"A", "B"}, {"x", "y"}, {{"1", "2"}}},
        {"last line without line end", "A  B\r\n1  2", {"A", "B"}, {}, {{"1", "2"}}},
        {"captions with blanks around",
         "A   x  y \r\n\r\nA  \r\n1  \r\n",
         {"A"},
         {"x  y"},
         {{"1"}}},
        {"spaces after the column line cut off",
         "A  B  C\r\n1  2\r\n\r\nx  y  z\r\n",
         {"A", "B", "C"},
         {},
         {{"1", "2", ""}, {"", "", ""}, {"x", "y", "z"}}},
        {"captions not matching the columns",
         "A  x\r\nB  y\r\n\r\n\r\nA  \r\n1  \r\n",
         {"A"},
         {"x", "y"},
         {{"1"}}},
        {"caption lines followed by records", "A  B  \r\nx  \r\n", {"A", "B"}, {}, {{"x", ""}}},
        {"records ended by a blank line",
         "A  B\r\n1  2\r\n   \r\nC\r\n",
         {"A", "B"},
         {},
         {{"1", "2"}, {"", ""}, {"C", ""}}},
        {"tabs in values", "A  B  \r\n1\t2  3  \r\n", {"A", "B"}, {}, {{"1\t2", "3"}}},
        {"lone CR line ends",
         "A  x\rB  y\r\r\rA  B  \r1  2  \r3  4  \r",
         {"A", "B"},
         {"x", "y"},
         {{"1", "2"}, {"3", "4"}}},
        // Line ends converted twice: each CR CR LF is one line end, no empty record between.
        {"CR CR LF line ends",
         "A  x\r\r\nB  y\r\r\n\r\r\n\r\r\nA  B  \r\r\n1  2  \r\r\n3  4  \r\r\n",
         {"A", "B"},
         {"x", "y"},
         {{"1", "2"}, {"3", "4"}}},
        {"hand-made last line without its line end, fields all there",
         "A  B  C\r\n1  2  3\r\n4 5  6\r\n7  8  9",
         {"A", "B", "C"},
         {},
         {{"1", "2", "3"}, {"4 5", "6", ""}, {"7", "8", "9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "a.daf", c.text);
        TDeviceArchive archive;
        ASSERT_TRUE(archive.LoadFromFile(dir / "a.daf"));
        EXPECT_EQ(NamesOf(archive.TitleVarList()), c.names);
        EXPECT_EQ(NamesOf(archive.ReferenceVarList()), c.captions);
        ASSERT_EQ(archive.Count(), static_cast<int32_t>(c.records.size()));
        for (size_t r = 0; r < c.records.size(); ++r)
            EXPECT_EQ(ValuesOf(archive, static_cast<int32_t>(r)), c.records[r]) << "record " << r;
    }
}

// A file cut while it was written (every length of a written file): its whole records load, and
// a last record cut anywhere before its line is complete is left out and named.
TEST(DeviceArchiveFile, FileCutInARecordLoadsTheWholeRecordsAndSaysSo) {
    TempDir dir;
    TDeviceArchive saved = TwoColumnExample();
    saved.AddRecord(*Record(TwoNames, {"01/02/2003 04.06.06", "13.25"}));
    saved.AddRecord(*Record(TwoNames, {"01/02/2003 04.07.06", "7"}));
    ASSERT_TRUE(saved.SaveToFile(dir / "whole.daf"));
    const std::string whole = ReadBytes(dir / "whole.daf");
    // lineLength is the last record line with its CR LF, found from the CR LF that precedes it;
    // the test takes all three record lines to have this length.
    const size_t lineLength = whole.size() - whole.rfind("\r\n", whole.size() - 3) - 2;
    // The records start three lines before the end; every prefix from there up to the whole file
    // is loaded.
    const size_t recordsStart = whole.size() - 3 * lineLength;
    for (size_t length = recordsStart; length <= whole.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "cut at " << length);
        WriteBytes(dir / "cut.daf", whole.substr(0, length));
        const size_t into = length - recordsStart;
        // A line is whole once its last padding is there, with or without its line end.
        const size_t whole_lines = (into + 2) / lineLength;
        // A cut is reported for a prefix ending inside a line before its last padding byte;
        // CutRecord counts from 1, so a cut inside the first line reports 1.
        const bool cut = into % lineLength != 0 && into % lineLength < lineLength - 2;
        TDeviceArchive loaded;
        ASSERT_TRUE(loaded.LoadFromFile(dir / "cut.daf"));
        ASSERT_EQ(loaded.Count(), static_cast<int32_t>(whole_lines));
        EXPECT_EQ(loaded.CutRecord(), cut ? static_cast<int32_t>(whole_lines + 1) : 0);
        for (int32_t r = 0; r < loaded.Count(); ++r)
            EXPECT_EQ(ValuesOf(loaded, r), ValuesOf(saved, r));
    }
    // A line short of fields that has its line end was written so: it loads, as always.
    WriteBytes(dir / "short.daf", "A  B  C\r\n1  2\r\n");
    TDeviceArchive loaded;
    ASSERT_TRUE(loaded.LoadFromFile(dir / "short.daf"));
    EXPECT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.CutRecord(), 0);
}

// What is not an archive file (or cannot be read as one) fails with its reason, and the store
// keeps what it held.
TEST(DeviceArchiveFile, FailedLoadSaysWhyAndLeavesTheStoreAsItWas) {
    TempDir dir;
    WriteBytes(dir / "extra.daf", "A  B  \r\n1  2  \r\n1  2  3\r\n");
    WriteBytes(dir / "empty.daf", "");
    WriteBytes(dir / "blank.daf", "\r\n   \r\n\r");
    WriteBytes(dir / "text.daf", "Notes of the visit\r\nthe unit was fine\r\n");
    // The explicit length of 17 keeps the embedded NUL and the bytes after it, which a plain
    // literal would drop.
    WriteBytes(dir / "nul.daf", std::string("A  B  \r\n1  2\0  \r\n", 17));
    fs::create_directory(dir / "folder.daf");
    // mkfifo creates a named pipe, which the loader must reject as not a regular file.
    ASSERT_EQ(mkfifo((dir / "pipe.daf").c_str(), 0600), 0);
    {
        // A sparse file just over the limit takes no room on the disk.
        std::ofstream(dir / "huge.daf").close();
        // One byte over MaxArchiveFileSize, so only the size check can turn it down.
        fs::resize_file(dir / "huge.daf", static_cast<uintmax_t>(MaxArchiveFileSize) + 1);
    }
    struct Case {
        fs::path file;
        std::string why;
    };
    // extra.daf has three fields on record 2 for two columns, while a line short of fields loads.
    const Case cases[] = {
        {dir / "extra.daf", "not an archive file: record 2 has more than 2 fields"},
        {dir / "missing.daf", "No such file or directory"},
        {dir / "folder.daf", "not a regular file but a folder"},
        {dir / "pipe.daf", "not a regular file but a named pipe (FIFO)"},
        {dir / "empty.daf", "not an archive file: no column line"},
        {dir / "blank.daf", "not an archive file: no column line"},
        {dir / "text.daf", "not an archive file: 'Notes of the visit' on its column line is not "
                           "a column name"},
        {dir / "nul.daf", "not an archive file: it holds NUL bytes (binary data)"},
        {Fixture("not-an-archive.daf"), "not an archive file: it holds NUL bytes (binary data)"},
        {dir / "huge.daf", "larger than 1024 MiB, the largest archive file read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Each case starts from the loaded two-column example, so the checks below show that the
        // failed load left it as it was.
        TDeviceArchive archive = TwoColumnExample();
        std::string why;
        EXPECT_FALSE(archive.LoadFromFile(c.file, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(NamesOf(archive.TitleVarList()), TwoNames);
        ASSERT_EQ(archive.Count(), 1);
        EXPECT_EQ(ValuesOf(archive, 0), (Texts{"01/02/2003 04.05.06", "12.5"}));
    }
}

// Every byte value at every position of an eight-byte word: only a NUL byte makes a file binary;
// CR and LF end lines, and every other byte, control codes included, is kept in its value.
TEST(DeviceArchiveFile, OnlyNulBytesMakeAFileNotAnArchive) {
    TempDir dir;
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        for (size_t offset = 0; offset < 10; ++offset) {
            SCOPED_TRACE(testing::Message() << "code " << code << " at " << offset);
            // Offset 'v' bytes, then the tested byte, then 'w': the byte lands at every position
            // from 0 to 9 of the value.
            const std::string value = std::string(offset, 'v') + c + "w";
            WriteBytes(dir / "a.daf", "A  \r\n" + value + "\r\n");
            TDeviceArchive archive;
            std::string why;
            // Only code 0 must fail to load; every other byte must be accepted.
            ASSERT_EQ(archive.LoadFromFile(dir / "a.daf", &why), code != 0) << why;
            // A leading space is padding, not part of the value.
            if (code == 0 || c == '\r' || c == '\n' || (c == ' ' && offset == 0)) continue;
            ASSERT_EQ(archive.Count(), 1);
            EXPECT_EQ(archive.Value(0, 0), value);
        }
    }
}

// A save that cannot be carried out leaves the old file as it was.
TEST(DeviceArchiveFile, RefusedSaveKeepsTheOldFile) {
    struct Case {
        Texts names;
        Texts captions;
        Texts values; // of the second record; the first is whole
        std::string why;
    };
    const char* const cannotHold =
        " holds a line break (CR or LF), which an archive file cannot hold";
    // Builds the message for a CR or LF found at the given place.
    const auto where = [cannotHold](const std::string& place) { return place + cannotHold; };
    // Messages count records and columns from 1 and add the column name after a value or caption
    // position.
    const Case cases[] = {
        {{"A", "B C"}, {"x", "y"}, {"1"}, "the name of column 2 is empty or holds a space"},
        {{""}, {"x"}, {"1"}, "the name of column 1 is empty or holds a space"},
        {{"A", "B"},
         {"x", "y"},
         {"1", "2 "},
         "the value of record 2, column 2 (B) ends with a space"},
        {{"A"}, {""}, {"1"}, "the caption of column 1 (A) is empty or starts or ends with a space"},
        {{"A"},
         {" x"},
         {"1"},
         "the caption of column 1 (A) is empty or starts or ends with a space"},
        {{}, {}, {}, "the archive has no columns"}, // it would not read back
        // CR and LF end lines of the file, wherever they stand.
        {{"A", "B"}, {"x", "y"}, {"1", "1\n2"}, where("the value of record 2, column 2 (B)")},
        {{"A", "B"}, {"x", "y"}, {"1\r", "2"}, where("the value of record 2, column 1 (A)")},
        {{"A", "B"}, {"x", "y\r"}, {"1", "2"}, where("the caption of column 2 (B)")},
        {{"A", "B"}, {"x\ny", "y"}, {"1", "2"}, where("the caption of column 1 (A)")},
        {{"A", "B\r"}, {"x", "y"}, {"1", "2"}, where("the name of column 2")},
        // A NUL byte marks a file as binary data.
        {{"A", "B"},
         {"x", "y"},
         {std::string("1\0", 2), "2"},
         "the value of record 2, column 1 (A) holds a NUL byte, which an archive file cannot "
         "hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        WriteBytes(dir / "a.daf", "old");
        TDeviceArchive archive;
        archive.SetTitleVarList(*Names(c.names));
        archive.SetReferenceVarList(*Names(c.captions));
        // The first record holds "0" in every column, so only the second record can cause a
        // refusal.
        archive.AddRecord(*Record(c.names, Texts(c.names.size(), "0")));
        archive.AddRecord(*Record(c.names, c.values));
        std::string why;
        EXPECT_FALSE(archive.SaveToFile(dir / "a.daf", &why));
        EXPECT_EQ(why, c.why);
        // The old file is unchanged, and no temporary file is left beside it.
        EXPECT_EQ(ReadBytes(dir / "a.daf"), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
    }
}

TEST(DeviceArchiveFile, SaveWithoutColumnsFails) {
    TempDir dir;
    TDeviceArchive archive;
    // A record with no column list: the save fails and no file is created.
    archive.AddRecord(*Record({"A"}, {"1"}));
    EXPECT_FALSE(archive.SaveToFile(dir / "a.daf"));
    EXPECT_FALSE(fs::exists(dir / "a.daf"));
}

// A write that fails half-way (the file size limit stands for a full disk).
TEST(DeviceArchiveFile, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    WriteBytes(dir / "a.daf", "old");
    TDeviceArchive archive;
    archive.SetTitleVarList(*Names({"A"}));
    for (int i = 0; i < 1000; ++i)
        archive.AddRecord(*Record({"A"}, {"value"}));

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // 1000 bytes is far less than 1000 records of "value" take, so the write fails part-way.
    small.rlim_cur = 1000;
    // Ignoring SIGXFSZ turns the exceeded limit into a write error instead of a signal that ends
    // the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    std::string why;
    const bool result = archive.SaveToFile(dir / "a.daf", &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result);
    // The reason is the system's message for a write over the file size limit.
    EXPECT_EQ(why, "File too large");
    EXPECT_EQ(ReadBytes(dir / "a.daf"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

TEST(DeviceArchiveFile, SaveIntoMissingFolderFails) {
    TempDir dir;
    TDeviceArchive archive = TwoColumnExample();
    EXPECT_FALSE(archive.SaveToFile(dir / "missing" / "a.daf"));
}

TEST(DeviceArchiveFile, SaveReplacesAnExistingFile) {
    TempDir dir;
    WriteBytes(dir / "a.daf", std::string(10000, 'x'));
    TDeviceArchive archive = TwoColumnExample();
    ASSERT_TRUE(archive.SaveToFile(dir / "a.daf"));
    // The longer old file leaves no trailing bytes, and the single folder entry shows no leftover
    // file.
    EXPECT_EQ(ReadBytes(dir / "a.daf"), ReadBytes(Fixture("two-columns.daf")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

TEST(DeviceArchiveFile, ValuesBeyondTheColumnsAreNotWritten) {
    TempDir dir;
    TDeviceArchive archive;
    archive.SetTitleVarList(*Names({"A", "B"}));
    archive.AddRecord(*Record({"A", "B", "C"}, {"1", "2", "3"}));
    archive.AddRecord(*Record({"A"}, {"4"}));
    ASSERT_TRUE(archive.SaveToFile(dir / "a.daf"));
    // Only columns A and B are written, so C's value is dropped; the second record has no B, so
    // its field is padded empty to the line's width.
    EXPECT_EQ(ReadBytes(dir / "a.daf"), "A  B  \r\n1  2  \r\n4     \r\n");
}

TEST(DeviceArchiveStore, RecordsKeepNamesQualifiersAndValues) {
    TDeviceArchive archive;
    // A new archive has no records and null title and reference lists.
    EXPECT_EQ(archive.Count(), 0);
    EXPECT_EQ(archive.TitleVarList(), nullptr);
    EXPECT_EQ(archive.ReferenceVarList(), nullptr);
    EXPECT_EQ(archive.GetRecord(0), nullptr);

    // The shared qualifier "A001" goes to both fields of the first record.
    archive.AddRecord(*Record({"DATETIME", "FLOW"}, {"t1", "1.5"}, "A001"));
    TOPVarList mixed;
    mixed.AddVar("FLOW", "A002", "2.5");
    mixed.AddVar("RATE", "", "");
    mixed.AddVar("S001_VALUE", "A003", "x y");
    // Records may have their own names and length; each is kept as given, whatever the other
    // records hold.
    archive.AddRecord(mixed);
    archive.AddRecord(TOPVarList());
    archive.AddRecord(*Record({"DATETIME", "FLOW"}, {"t4", ""}, "A004"));
    ASSERT_EQ(archive.Count(), 4);

    struct Expect {
        int32_t record;
        Texts names, qualifiers, values;
    };
    const Expect expected[] = {
        {0, {"DATETIME", "FLOW"}, {"A001", "A001"}, {"t1", "1.5"}},
        {1, {"FLOW", "RATE", "S001_VALUE"}, {"A002", "", "A003"}, {"2.5", "", "x y"}},
        {2, {}, {}, {}},
        {3, {"DATETIME", "FLOW"}, {"A004", "A004"}, {"t4", ""}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.record);
        const TOPVarList* record = archive.GetRecord(e.record);
        ASSERT_NE(record, nullptr);
        Texts names, qualifiers, values;
        for (const TOPVarListItem& item : record->Items()) {
            names.push_back(item.Name);
            qualifiers.push_back(item.Qualifier);
            values.push_back(item.Value);
        }
        EXPECT_EQ(names, e.names);
        EXPECT_EQ(qualifiers, e.qualifiers);
        EXPECT_EQ(values, e.values);
        EXPECT_EQ(ValuesOf(archive, e.record), e.values);
    }
    // Out-of-range records return null, and out-of-range values and names return an empty string.
    EXPECT_EQ(archive.GetRecord(4), nullptr);
    EXPECT_EQ(archive.GetRecord(-1), nullptr);
    EXPECT_EQ(archive.Value(0, 2), "");
    EXPECT_EQ(archive.Name(9, 0), "");
}

TEST(DeviceArchiveStore, ClearKeepsTheListsAndRestartsIndexes) {
    TDeviceArchive archive = TwoColumnExample();
    // Clear drops the records but keeps both lists, and the next record added is index 0 again.
    archive.Clear();
    EXPECT_EQ(archive.Count(), 0);
    EXPECT_EQ(archive.GetRecord(0), nullptr);
    EXPECT_EQ(NamesOf(archive.TitleVarList()), TwoNames);
    EXPECT_EQ(archive.ReferenceVarList()->Count(), 2);
    archive.AddRecord(*Record(TwoNames, {"x", "y"}));
    EXPECT_EQ(ValuesOf(archive, 0), (Texts{"x", "y"}));
}

TEST(DeviceArchiveStore, CopyToReplacesTheTarget) {
    TDeviceArchive source = TwoColumnExample();
    source.AddRecord(*Record({"FLOW"}, {"7"}, "A009"));

    std::unique_ptr<TDeviceArchive> created;
    // A null target gets a new archive.
    source.CopyTo(created);
    ASSERT_TRUE(created);

    auto existing = std::make_unique<TDeviceArchive>();
    existing->SetTitleVarList(*Names({"OLD"}));
    existing->AddRecord(*Record({"OLD"}, {"old"}));
    TDeviceArchive* before = existing.get();
    // An existing target is filled in place: same object, old columns and records replaced.
    source.CopyTo(existing);
    EXPECT_EQ(existing.get(), before);

    for (TDeviceArchive* copy : {created.get(), existing.get()}) {
        EXPECT_EQ(NamesOf(copy->TitleVarList()), TwoNames);
        EXPECT_EQ(NamesOf(copy->ReferenceVarList()), NamesOf(source.ReferenceVarList()));
        ASSERT_EQ(copy->Count(), 2);
        EXPECT_EQ(ValuesOf(*copy, 0), ValuesOf(source, 0));
        EXPECT_EQ(copy->Qualifier(1, 0), "A009");
        EXPECT_EQ(copy->Name(1, 0), "FLOW");
    }
    // The copy is independent of its source.
    source.Clear();
    EXPECT_EQ(created->Count(), 2);

    TDeviceArchive empty;
    // Copying an empty archive leaves the target with no records and a null title list.
    empty.CopyTo(existing);
    EXPECT_EQ(existing->Count(), 0);
    EXPECT_EQ(existing->TitleVarList(), nullptr);
}

} // namespace
