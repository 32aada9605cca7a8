// The monitor's CSV lines and its log file.

#include "monitor/MonitorCsvLog.h"
#include "protocol/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "zotlogXXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

TMonitorSample SampleOf(std::vector<std::optional<std::string>> values) {
    TMonitorSample sample;
    sample.Time = std::chrono::system_clock::now();
    sample.Values = std::move(values);
    return sample;
}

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

TEST(MonitorCsv, RowHasTheTimeThenValuesAndEmptyFieldsForGaps) {
    const TMonitorSample sample =
        SampleOf({"1.5", std::nullopt, "a,b", Utf8ToCp1251("Поток"), std::nullopt});
    const std::string time = IsoLocalTime(sample.Time);
    EXPECT_EQ(MonitorCsvRow(sample, TLogCodePage::Utf8), time + ",1.5,,\"a,b\",Поток,");
    EXPECT_EQ(MonitorCsvRow(sample, TLogCodePage::Cp1251),
              time + ",1.5,,\"a,b\"," + Utf8ToCp1251("Поток") + ",");
    EXPECT_EQ(MonitorCsvHeader({"FLOW", "S001_VALUE"}), "TIME,FLOW,S001_VALUE");
}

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

TEST(MonitorCsvLog, AnExistingLogIsAppendedToAndACutLastLineIsEnded) {
    struct Case {
        std::string before;
        std::string lead; // what comes between the old text and the new line
    };
    const Case cases[] = {
        {"TIME,FLOW\n2026-01-01T00:00:00+00:00,4\n", ""},
        {"TIME,FLOW\n2026-01-01T00:00:00+00:00,4", "\n"},
    };
    for (const Case& c : cases) {
        Folder folder;
        const fs::path file = folder.path / "log.csv";
        WriteText(file, c.before);
        TMonitorCsvLog log;
        ASSERT_TRUE(log.Open(file.string(), {"FLOW"}, TLogCodePage::Utf8)) << log.Why();
        const TMonitorSample sample = SampleOf({"5"});
        ASSERT_TRUE(log.Append(sample));
        EXPECT_EQ(ReadText(file), c.before + c.lead + IsoLocalTime(sample.Time) + ",5\n");
    }
}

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
