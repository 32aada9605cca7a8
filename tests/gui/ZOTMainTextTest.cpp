// The main window's text routines: status word, the unit's date and time text, and the counts
// written over the progress bars.
#include "gui/shell/DriverBindings.h"
#include "gui/common/ZOTMainText.h"

#include <gtest/gtest.h>

namespace {

struct TStatusCase {
    const char* Value;
    const char* Text;
    bool Fault;
};

const TStatusCase StatusCases[] = {
    {"0", "OK", false},
    {"1", "Датчики  ", true},
    {"5", "EEPROM  Датчики  ", true},
    {"6", "EEPROM  Архив  ", true},
    {"8", "  ", true},
    {"7", "EEPROM  Архив  Датчики  ", true},
    {"256", "OK", false},       // bits above 7 are ignored
    {"257", "Датчики  ", true}, // ... and the low ones still count
    {" 2 ", "Архив  ", true},   // trimmed before the conversion
    {"abc", "OK", false},
    {"", "", false}, // not read: nothing decoded
    {"  ", "", false},
    {"-1", "          EEPROM  Архив  Датчики  ", true}, // every bit set
};

TEST(StatusWord, DecodesBitsFromTheHighestDown) {
    for (const TStatusCase& c : StatusCases) {
        TStatusWord word = DecodeStatusWord(c.Value);
        EXPECT_EQ(word.Text, c.Text) << "value '" << c.Value << "'";
        EXPECT_EQ(word.Fault, c.Fault) << "value '" << c.Value << "'";
    }
}

struct TSplitCase {
    const char* Value;
    std::optional<TDeviceDate> Date;
    std::optional<TDeviceTime> Time;
};

const TSplitCase SplitCases[] = {
    {"05/11/2001 13.07.09", TDeviceDate{2001, 11, 5}, TDeviceTime{13, 7, 9}},
    {"05-11-2001 13:07:09", TDeviceDate{2001, 11, 5}, TDeviceTime{13, 7, 9}},
    {"  29/02/2004   23.59.59 extra", TDeviceDate{2004, 2, 29}, TDeviceTime{23, 59, 59}},
    {"05112001", std::nullopt, std::nullopt},                        // no blank
    {"29/02/2003 10.00.00", std::nullopt, std::nullopt},             // not a valid date
    {"aa/11/2001 10.00.00", std::nullopt, std::nullopt},             // not a number
    {"05/11/2001 25.00.00", TDeviceDate{2001, 11, 5}, std::nullopt}, // the date stays
    {"05/11/2001 1x.00.00", TDeviceDate{2001, 11, 5}, std::nullopt},
    {"05/11/2001 ", TDeviceDate{2001, 11, 5}, std::nullopt},
    {"", std::nullopt, std::nullopt},
};

TEST(DeviceDateTime, SplitsByPosition) {
    for (const TSplitCase& c : SplitCases) {
        TDeviceDateTime parts = SplitDeviceDateTime(c.Value);
        EXPECT_EQ(parts.Date, c.Date) << "value '" << c.Value << "'";
        EXPECT_EQ(parts.Time, c.Time) << "value '" << c.Value << "'";
    }
}

TEST(DeviceDateTime, FormatsWithZeroPadding) {
    EXPECT_EQ(FormatDeviceDateTime({2002, 12, 24}, {8, 5, 0}), "24/12/2002 08.05.00");
    EXPECT_EQ(FormatDeviceDateTime({987, 1, 2}, {0, 0, 7}), "02/01/0987 00.00.07");
}

struct TReplaceCase {
    const char* Text;
    const char* WithDate; // after ReplaceDatePart with 24 December 2002
    const char* WithTime; // after ReplaceTimePart with 08:05:00
};

const TReplaceCase ReplaceCases[] = {
    {"05/11/2001 13.07.09", "24/12/2002 13.07.09", "05/11/2001 08.05.00"},
    {"05112001", "05112001", "05112001"}, // no blank: unchanged
    {"05/11/2001 13.07.09 tail", "24/12/2002 13.07.09", "05/11/2001 08.05.00"},
    {"  05/11/2001  13.07.09", "24/12/2002 13.07.09", "05/11/2001 08.05.00"},
    {"05/11/2001 ", "24/12/2002 ", "05/11/2001 08.05.00"},
};

TEST(DeviceDateTime, ReplacesOnePart) {
    for (const TReplaceCase& c : ReplaceCases) {
        EXPECT_EQ(ReplaceDatePart(c.Text, {2002, 12, 24}), c.WithDate) << c.Text;
        EXPECT_EQ(ReplaceTimePart(c.Text, {8, 5, 0}), c.WithTime) << c.Text;
    }
}

// The time left is the pace so far over the records still to come, rounded up to a second.
TEST(ProgressCountText, ItemsAndRecordsWithTheTimeLeft) {
    const struct {
        TCountShown shown;
        int32_t done, total;
        qint64 elapsedMs;
        const char* text;
    } cases[] = {
        {TCountShown::Items, 3, 32, 5000, "3 из 32"},
        {TCountShown::Records, 0, 10, 0, "записей 0 из 10"},
        {TCountShown::Records, 2, 10, 4000, "записей 2 из 10, осталось 0:16"},
        {TCountShown::Records, 3, 10, 1000, "записей 3 из 10, осталось 0:03"}, // 2.33 s
        {TCountShown::Records, 1, 100, 61000, "записей 1 из 100, осталось 1:40:39"},
        {TCountShown::Records, 10, 10, 9000, "записей 10 из 10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountText(c.shown, c.done, c.total, c.elapsedMs).toStdString(), c.text)
            << c.done << " of " << c.total;
}

} // namespace
