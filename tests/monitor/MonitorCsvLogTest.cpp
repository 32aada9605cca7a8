// The monitor's CSV lines and its log file.

#include "monitor/MonitorCsvLog.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that CR LF line ends and CP1251 bytes are compared exactly as they lie
// on the disk.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is flushed and closed at the end of this statement, so the whole text is on
// the disk before the log under test opens the file.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh directory under the system's temporary directory for each test or case, removed with all
// its content on destruction, so no log is left over from an earlier case.
class Folder {
public:
    Folder() {
        // mkdtemp fills in the six X characters of the pattern in place, which is why the pattern
        // is a writable std::string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "zotlogXXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// Stamps the sample with the current time, so the tests build their expected rows from
// IsoLocalTime of that same time instead of a fixed text.
TMonitorSample SampleOf(std::vector<std::optional<std::string>> values) {
    TMonitorSample sample;
    sample.Time = std::chrono::system_clock::now();
    sample.Values = std::move(values);
    return sample;
}

// tzset makes the C library read TZ again after each change; the zone is reset at the end so later
// tests see the default zone. 11:05:09 UTC is 14:05:09 at +03:00 and 07:35:09 at -03:30.
TEST(MonitorCsv, TimeIsIso8601LocalTimeWithItsOffset) {
    setenv("TZ", "Europe/Moscow", 1);
    tzset();
    // 2026-03-01 11:05:09 UTC
    const auto time = std::chrono::system_clock::from_time_t(1772363109);
    EXPECT_EQ(IsoLocalTime(time), "2026-03-01T14:05:09+03:00");
    setenv("TZ", "America/St_Johns", 1); // a half-hour offset
    tzset();
    EXPECT_EQ(IsoLocalTime(time), "2026-03-01T07:35:09-03:30");
    unsetenv("TZ");
    tzset();
}

// A gap gives an empty field, a value holding a comma is quoted, and a value held in CP1251 is
// written as UTF-8 for the UTF-8 code page but left as is for CP1251; the header is TIME followed
// by the names in order.
TEST(MonitorCsv, RowHasTheTimeThenValuesAndEmptyFieldsForGaps) {
    const TMonitorSample sample =
        SampleOf({"1.5", std::nullopt, "a,b", Utf8ToCp1251("Поток"), std::nullopt});
    const std::string time = IsoLocalTime(sample.Time);
    EXPECT_EQ(MonitorCsvRow(sample, TLogCodePage::Utf8), time + ",1.5,,\"a,b\",Поток,");
    EXPECT_EQ(MonitorCsvRow(sample, TLogCodePage::Cp1251),
              time + ",1.5,,\"a,b\"," + Utf8ToCp1251("Поток") + ",");
    EXPECT_EQ(MonitorCsvHeader({"FLOW", "S001_VALUE"}), "TIME,FLOW,S001_VALUE");
}

// The header is written by Open itself, and each Append is read back while the log is still open.
TEST(MonitorCsvLog, NewFileGetsTheHeaderAndEverySampleAtOnce) {
    Folder folder;
    const fs::path file = folder.path / "log.csv";
    TMonitorCsvLog log;
    ASSERT_TRUE(log.Open(file.string(), {"FLOW", "RATE"}, TLogCodePage::Utf8)) << log.Why();
    EXPECT_EQ(ReadText(file), "TIME,FLOW,RATE\n");
    const TMonitorSample first = SampleOf({"1", "2"});
    ASSERT_TRUE(log.Append(first));
    // On the disk before the log is closed.
    EXPECT_EQ(ReadText(file), "TIME,FLOW,RATE\n" + IsoLocalTime(first.Time) + ",1,2\n");
    ASSERT_TRUE(log.Append(SampleOf({std::nullopt, std::nullopt})));
    EXPECT_TRUE(ReadText(file).ends_with(",,\n"));
}

// When the file does not end in a line end, its last line is cut away and reported: TornRow holds
// at most its first 200 characters while TornBytes counts all of it, for example 28 for
// "2026-12-13T05:29:05+00:00,11". A cut header is written whole again, and CR LF lines are kept as
// they are.
TEST(MonitorCsvLog, AnExistingLogIsAppendedToAndACutLastRowIsRemoved) {
    // 26 bytes of time and comma plus 9000 digits, 9026 in all, so the cut row is far longer than
    // what TornRow reports.
    const std::string longCut = "2026-01-01T00:00:01+00:00," + std::string(9000, '7');
    struct Case {
        const char* what;
        std::string before;
        std::string kept; // the file once opened
        std::string torn; // the removed row as reported
        long long tornBytes;
    };
    const Case cases[] = {
        {"whole rows", "TIME,FLOW\n2026-01-01T00:00:00+00:00,4\n",
         "TIME,FLOW\n2026-01-01T00:00:00+00:00,4\n", "", 0},
        {"row cut by a full disk",
         "TIME,FLOW\n2026-01-01T00:00:00+00:00,4\n2026-12-13T05:29:05+00:00,11",
         "TIME,FLOW\n2026-01-01T00:00:00+00:00,4\n", "2026-12-13T05:29:05+00:00,11", 28},
        {"cut row right after the header", "TIME,FLOW\n2026", "TIME,FLOW\n", "2026", 4},
        {"cut row longer than a search step", "TIME,FLOW\n" + longCut, "TIME,FLOW\n",
         longCut.substr(0, 200), static_cast<long long>(longCut.size())},
        {"header cut short", "TIME,FL", "TIME,FLOW\n", "TIME,FL", 7},
        {"header without its line end", "TIME,FLOW", "TIME,FLOW\n", "TIME,FLOW", 9},
        {"CR LF lines", "TIME,FLOW\r\n2026-01-01T00:00:00+00:00,4\r\n",
         "TIME,FLOW\r\n2026-01-01T00:00:00+00:00,4\r\n", "", 0},
    };
    for (const Case& c : cases) {
        Folder folder;
        const fs::path file = folder.path / "log.csv";
        WriteText(file, c.before);
        TMonitorCsvLog log;
        ASSERT_TRUE(log.Open(file.string(), {"FLOW"}, TLogCodePage::Utf8)) << c.what << log.Why();
        EXPECT_EQ(ReadText(file), c.kept) << c.what;
        EXPECT_EQ(log.TornRow(), c.torn) << c.what;
        EXPECT_EQ(log.TornBytes(), c.tornBytes) << c.what;
        const TMonitorSample sample = SampleOf({"5"});
        ASSERT_TRUE(log.Append(sample));
        // The new row follows the kept text directly, so cutting the torn row is what lets it
        // start on a line of its own.
        EXPECT_EQ(ReadText(file), c.kept + IsoLocalTime(sample.Time) + ",5\n") << c.what;
    }
}

// A log refused is left as it was: rows under another run's header would land in the wrong
// columns, and a file that is no log of this run is not cut.
TEST(MonitorCsvLog, ALogOfOtherColumnsOrWithoutWritePermissionIsRefusedUntouched) {
    // mode is applied to the file before Open; found is what FoundHeader must report, empty when
    // the file could not be read.
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string> names;
        mode_t mode;
        TLogRefusal refusal;
        std::string found; // FoundHeader()
    };
    const Case cases[] = {
        {"other variables",
         "TIME,FLOW,RATE\n2026-01-01T00:00:00+00:00,1,2\n",
         {"RATE", "TEMPERATURE", "STATUS"},
         0644,
         TLogRefusal::OtherColumns,
         "TIME,FLOW,RATE"},
        {"same variables in another order",
         "TIME,RATE,FLOW\n",
         {"FLOW", "RATE"},
         0644,
         TLogRefusal::OtherColumns,
         "TIME,RATE,FLOW"},
        {"fewer variables",
         "TIME,FLOW\n2026-01-01T00:00:00+00:00,1\n",
         {"FLOW", "RATE"},
         0644,
         TLogRefusal::OtherColumns,
         "TIME,FLOW"},
        {"one line, no log",
         "a text that is no monitor log",
         {"FLOW"},
         0644,
         TLogRefusal::OtherColumns,
         "a text that is no monitor log"},
        {"short line, no log", "abc", {"FLOW"}, 0644, TLogRefusal::OtherColumns, "abc"},
        {"no write permission", "TIME,FLOW\n", {"FLOW"}, 0444, TLogRefusal::ReadOnly, ""},
        {"no permission at all", "TIME,FLOW\n2026", {"FLOW"}, 0000, TLogRefusal::ReadOnly, ""},
    };
    for (const Case& c : cases) {
        Folder folder;
        const fs::path file = folder.path / "log.csv";
        WriteText(file, c.before);
        // Permissions are set after the text is written, so even a 0000 file holds the case's
        // text.
        fs::permissions(file, static_cast<fs::perms>(c.mode));
        TMonitorCsvLog log;
        EXPECT_FALSE(log.Open(file.string(), c.names, TLogCodePage::Utf8)) << c.what;
        EXPECT_FALSE(log.IsOpen()) << c.what;
        // Root opens any file, so the mode bits are what refuse it; another user is refused
        // by the open itself.
        const TLogRefusal refusal =
            c.refusal == TLogRefusal::ReadOnly && geteuid() != 0 ? TLogRefusal::System : c.refusal;
        EXPECT_EQ(log.Refusal(), refusal) << c.what << ": " << log.Why();
        EXPECT_EQ(log.FoundHeader(), c.found) << c.what;
        // Gives the owner read and write back so that ReadText can check that the refused file was
        // left byte for byte as it was, including a cut last row that an accepted log would have
        // lost.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadText(file), c.before) << c.what;
    }
    // A named pipe has a path but is no regular file, and Open refuses it as NotAFile.
    Folder folder;
    const fs::path fifo = folder.path / "fifo.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    TMonitorCsvLog log;
    EXPECT_FALSE(log.Open(fifo.string(), {"FLOW"}, TLogCodePage::Utf8));
    EXPECT_EQ(log.Refusal(), TLogRefusal::NotAFile) << log.Why();
}

// A missing parent directory yields the system's own error text in Why; a directory in place of
// the file is refused too, and Append on a log that never opened returns false.
TEST(MonitorCsvLog, AFileThatCannotBeWrittenSaysWhy) {
    Folder folder;
    TMonitorCsvLog log;
    EXPECT_FALSE(
        log.Open((folder.path / "missing" / "log.csv").string(), {"FLOW"}, TLogCodePage::Utf8));
    EXPECT_NE(log.Why().find("No such file"), std::string::npos) << log.Why();
    EXPECT_FALSE(log.Open(folder.path.string(), {"FLOW"}, TLogCodePage::Utf8));
    EXPECT_FALSE(log.Why().empty());
    EXPECT_FALSE(log.Append(SampleOf({"1"})));
}

} // namespace
