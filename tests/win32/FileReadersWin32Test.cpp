// The program's files on Windows: every reader refuses what is not a regular file in the same
// words and reads bytes as they are (no CR LF translation), the monitor's log appends and cuts
// a torn row, and civil time turns both ways.
#include "ScratchFolder.h"
#include "access/Passwords.h"
#include "archive/DeviceArchive.h"
#include "device/ConfigFile.h"
#include "monitor/MonitorCsvLog.h"
#include "platform/CivilTime.h"
#include "platform/RegularFile.h"
#include "serial/ComResourceSetup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// A reader: false with its reason for a path it refuses.
using TRead = std::function<bool(const std::string& path, std::string& why)>;

// Each reader is wrapped to TRead so one loop can hand every one the same path; the label marks
// which one failed.
const struct {
    const char* what;
    TRead read;
} Readers[] = {
    {"archive",
     [](const std::string& p, std::string& why) {
         TDeviceArchive archive;
         return archive.LoadFromFile(p, &why);
     }},
    {"settings",
     [](const std::string& p, std::string& why) {
         TComPropertiesDialog dialog;
         return dialog.LoadCompleteSettingsFile(p, why);
     }},
    {"configuration",
     [](const std::string& p, std::string& why) {
         // This loader reports through TConfigLoadError, so its Detail is copied into why on
         // success and failure alike.
         TConfiguration config;
         TConfigLoadError error;
         const bool ok = LoadConfigFile(p, config, error);
         why = error.Detail;
         return ok;
     }},
    {"passwords",
     [](const std::string& p, std::string& why) {
         TPasswords passwords(false);
         return passwords.LoadSourcePasswordsList(p, &why);
     }},
    {"whole file",
     [](const std::string& p, std::string& why) {
         std::string text;
         return ReadWholeRegularFile(p, 1 << 20, text, why);
     }},
};

// Each reader must fail on a folder and give the same reason.
TEST(FileReadersWin32, AFolderIsRefusedInTheSameWordsByEveryReader) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir.File("folder"));
    for (const auto& reader : Readers) {
        std::string why;
        EXPECT_FALSE(reader.read(dir.File("folder"), why)) << reader.what;
        EXPECT_EQ(why, "not a regular file but a folder") << reader.what;
    }
}

TEST(FileReadersWin32, BytesAreReadAsTheyAre) {
    ScratchFolder dir;
    // The length 11 takes in the literal's closing null, so the file holds a lone CR, a CR LF, a
    // bare LF, a Ctrl-Z (end of file to the C runtime's text mode) and a zero byte; any
    // translation changes them.
    const std::string bytes = std::string("a\r\nb\rc\n\x1a d", 11);
    dir.Put("f.txt", bytes);
    std::string text, why;
    ASSERT_TRUE(ReadWholeRegularFile(dir.File("f.txt"), 1 << 20, text, why)) << why;
    EXPECT_EQ(text, bytes);
    // The 11-byte file is over a limit of 10, and the reason gives that limit as 0 KiB.
    EXPECT_FALSE(ReadWholeRegularFile(dir.File("f.txt"), 10, text, why));
    EXPECT_EQ(why, "larger than 0 KiB, the largest file read");
}

TEST(FileReadersWin32, ArchiveFileRoundTrip) {
    ScratchFolder dir;
    // Fixed-width columns padded with spaces and CR LF line ends, which saving must reproduce byte
    // for byte.
    const std::string file = "NAME  FLOW  \r\nn1    1.5   \r\nn2    2.25  \r\n";
    dir.Put("a.daf", file);
    TDeviceArchive archive;
    std::string why;
    ASSERT_TRUE(archive.LoadFromFile(dir.File("a.daf"), &why)) << why;
    ASSERT_EQ(archive.Count(), 2);
    EXPECT_EQ(archive.Value(1, 1), "2.25");
    ASSERT_TRUE(archive.SaveToFile(dir.File("b.daf"), &why)) << why;
    EXPECT_EQ(dir.Get("b.daf"), file);
}

TEST(MonitorLogWin32, AppendsThenCutsATornRowWhenOpenedAgain) {
    ScratchFolder dir;
    const std::string name = dir.File("log.csv");
    TMonitorSample sample;
    sample.Values = {std::string("1.5"), std::nullopt};
    {
        TMonitorCsvLog log;
        ASSERT_TRUE(log.Open(name, {"FLOW", "RATE"}, TLogCodePage::Utf8)) << log.Why();
        ASSERT_TRUE(log.Append(sample)) << log.Why();
    }
    const std::string written = dir.Get("log.csv");
    EXPECT_EQ(written, "TIME,FLOW,RATE\n" + MonitorCsvRow(sample, TLogCodePage::Utf8) + "\n");
    // A row with no line end, as a write cut off midway leaves it.
    std::ofstream(name, std::ios::binary | std::ios::app) << "2026-01-01T00:00";
    TMonitorCsvLog log;
    ASSERT_TRUE(log.Open(name, {"FLOW", "RATE"}, TLogCodePage::Utf8)) << log.Why();
    // Reopening reports the unfinished text and cuts it, so after Close the file again holds only
    // what was written.
    EXPECT_EQ(log.TornRow(), "2026-01-01T00:00");
    log.Close();
    EXPECT_EQ(dir.Get("log.csv"), written);

    // A read-only file must make Open fail with a reason and keep its bytes; the scratch folder
    // clears the attribute before removing itself.
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(log.Open(name, {"FLOW", "RATE"}, TLogCodePage::Utf8));
    EXPECT_NE(log.Refusal(), TLogRefusal::None);
    EXPECT_EQ(dir.Get("log.csv"), written);
}

TEST(CivilTimeWin32, TurnsBothWays) {
    for (const std::time_t t : {std::time_t{0}, std::time_t{951782400}, std::time_t{1767225599}}) {
        const std::tm civil = UtcCivilTime(t);
        EXPECT_EQ(UtcSeconds(civil), t) << t;
    }
    const std::tm leap = UtcCivilTime(951782400); // 2000-02-29 00:00:00
    // tm_year counts from 1900 and tm_mon from zero: 100 and 1 are 2000 and February.
    EXPECT_EQ(leap.tm_year, 100);
    EXPECT_EQ(leap.tm_mon, 1);
    EXPECT_EQ(leap.tm_mday, 29);
    std::tm carried = leap;
    carried.tm_mday = 30; // the 30th of February is the 1st of March
    // One day past the 29th must carry into March, 86400 seconds later.
    EXPECT_EQ(UtcSeconds(carried), 951782400 + 86400);
    const std::tm local = LocalCivilTime(951782400);
    // Local fields read back as UTC differ from the instant by the zone's offset, which is never
    // over 14 hours.
    EXPECT_LE(std::abs(UtcSeconds(local) - 951782400), 14 * 3600);
}

} // namespace
