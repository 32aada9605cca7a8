// The device model against the simulated unit on a pseudo-terminal, through the real serial
// channel and protocol driver.

#include "device/ZOTzot.h"
#include "text/Convert.h"
#include "text/Cp1251.h"

#include "ModelOnSim.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Item names in list order, so a whole layout can be compared with one vector.
Texts NamesOf(const TOPVarList& list) {
    Texts out;
    for (const TOPVarListItem& item : list.Items())
        out.push_back(item.Name);
    return out;
}

// Item values in list order, for comparing a list before and after an operation.
Texts ValuesOf(const TOPVarList& list) {
    Texts out;
    for (const TOPVarListItem& item : list.Items())
        out.push_back(item.Value);
    return out;
}

// A model built without a driver must already hold every list with its names in this order, and
// every qualifier and value empty. The per-sensor and archive lists start empty. The templates
// hold the name suffixes and the 1251-coded captions from which those lists are built.
TEST(ZOTModel, ListsAfterConstruction) {
    TZOT zot(nullptr);
    struct Expect {
        const TOPVarList& list;
        Texts names;
    };
    const Expect expected[] = {
        {*zot.CommonVarList,
         {"DATETIME", "SERIALN", "STATUS", "DURATIONTIME", "RESOURCE", "FLOW", "RATE",
          "TEMPERATURE", "HUMIDITY"}},
        {*zot.SensorCountVarList, {"NUMOFSENSORS"}},
        {*zot.SensorSetupTemplate,
         {"ACTIVE", "NETADDRESS", "CHANNEL", "PARAMETR", "POSITION", "VALUE", "STATUS"}},
        {*zot.SensorSetupVarList, {}},
        {*zot.SensorCoefTemplate, {"KOEFFICIENT"}},
        {*zot.SensorCoefVarList, {}},
        {*zot.SensorDataTemplate, {"VALUE", "STATUS"}},
        {*zot.SensorDataVarList, {}},
        {*zot.NetSettingsVarList, {"NETADDRESS", "NETBAUDRATE", "ETHERNET", "DURATIONTIME"}},
        {*zot.ArchiveSizeVarList, {"NUMOFRECORDS"}},
        {*zot.ArchiveVarList, {}},
        {*zot.ArchiveHeadTemplate, {"DATETIME", "STATUS", "FLOW", "RATE"}},
        {*zot.ArchiveSensorTemplate, {"VALUE", "STATUS", "KOEFFICIENT"}},
        {*zot.ArchiveReferenceVarList, {}},
        {*zot.ArchiveHeadReferenceTemplate,
         {Utf8ToCp1251("Дата и время измерения"), Utf8ToCp1251("Статус ЗОТ"), Utf8ToCp1251("Поток"),
          Utf8ToCp1251("Скорость потока")}},
        {*zot.ArchiveSensorReferenceTemplate,
         {Utf8ToCp1251("Значение"), Utf8ToCp1251("Статус"), Utf8ToCp1251("Коэффициент")}},
        {*zot.ArchiveDefaultMaskVarList, {"DATETIME"}},
        {*zot.ArchiveSelectedVarList, {}},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(NamesOf(e.list), e.names);
        for (const TOPVarListItem& item : e.list.Items()) {
            EXPECT_EQ(item.Qualifier, "") << item.Name;
            EXPECT_EQ(item.Value, "") << item.Name;
        }
    }
    // Before any read there is no unit number, no record count and no archived record. There is
    // also no title list, since only an archive read sets it.
    EXPECT_EQ(zot.DeviceNumber(), 0);
    EXPECT_EQ(zot.ArchiveRecordCount(), 0);
    EXPECT_EQ(zot.Archive->Count(), 0);
    EXPECT_EQ(zot.Archive->TitleVarList(), nullptr);
}

// Sensor numbers are padded to three digits with an S prefix for variables and an A prefix for
// archive qualifiers. Zero is padded like any other number, and 1000 is kept whole rather than cut
// to three digits.
TEST(ZOTModel, NamesOfSensorVariablesAndArchiveRecords) {
    struct Case {
        int32_t number;
        const char* sensorName;
        const char* qualifier;
    };
    const Case cases[] = {
        {1, "S001_ACTIVE", "A001"}, {12, "S012_ACTIVE", "A012"},     {32, "S032_ACTIVE", "A032"},
        {0, "S000_ACTIVE", "A000"}, {1000, "S1000_ACTIVE", "A1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SensorVarName(c.number, "ACTIVE"), c.sensorName);
        EXPECT_EQ(ArchiveRecordQualifier(c.number), c.qualifier);
    }
}

// SetProgress maps a percentage onto the bar's own range and stores one position per call. For 55%
// of 10..20 it gives 10 + 55 * 10 / 100 = 15, so the half is dropped. For 150% of 0..100 it gives
// 100, so the position never passes the maximum.
TEST(ZOTModel, ProgressMovesTheBarWithinItsRange) {
    struct Case {
        int32_t min, max, percent, position;
    };
    const Case cases[] = {
        {0, 100, 33, 33}, {10, 20, 55, 15}, {0, 100, 150, 100}, {0, 7, 100, 7}, {0, 100, 0, 0},
    };
    TZOT zot(nullptr);
    // The model has no bar yet; this call must neither crash nor leave a position on a later bar.
    zot.SetProgress(50); // no bar: nothing happens
    for (const Case& c : cases) {
        Bar bar(c.min, c.max);
        zot.SetProgressBar(&bar);
        zot.SetProgress(c.percent);
        EXPECT_EQ(bar.positions, std::vector<int32_t>{c.position}) << c.percent;
    }
}

TEST_F(ZOTOnSim, ReadsTheGeneralGroup) {
    Start({"--set", "SERIALN=100777", "--set", "FLOW=12.50"});
    ASSERT_TRUE(zot.ReadCommonParams());
    EXPECT_EQ(ValueOf(*zot.CommonVarList, "SERIALN"), "100777");
    EXPECT_EQ(ValueOf(*zot.CommonVarList, "FLOW"), "12.50");
    EXPECT_TRUE(std::regex_match(ValueOf(*zot.CommonVarList, "DATETIME"),
                                 std::regex(R"(\d\d/\d\d/\d{4} \d\d\.\d\d\.\d\d)")));
    for (const TOPVarListItem& item : zot.CommonVarList->Items())
        EXPECT_FALSE(item.Value.empty()) << item.Name;
    EXPECT_EQ(terminal.Requests().front(), "DATETIME=??;");
    EXPECT_EQ(terminal.Requests().size(), 9u);
}

// The values are written, cleared locally, then read back, so the ones read can only have come
// from the unit.
TEST_F(ZOTOnSim, WritesTheNetworkSettingsAndReadsThemBack) {
    Start({});
    TOPVarList& net = *zot.NetSettingsVarList;
    ValueOf(net, "NETADDRESS") = "7";
    ValueOf(net, "NETBAUDRATE") = "19200";
    ValueOf(net, "ETHERNET") = "1";
    ValueOf(net, "DURATIONTIME") = "30";
    ASSERT_TRUE(zot.WriteNetSettings());
    EXPECT_EQ(terminal.Requests().front(), "NETADDRESS=7;");
    for (TOPVarListItem& item : net.Items())
        item.Value.clear();
    ASSERT_TRUE(zot.ReadNetSettings());
    EXPECT_EQ(ValuesOf(net), (Texts{"7", "19200", "1", "30"}));
}

// WriteCommonParams sends all nine items in list order, including the clock, with DURATIONTIME
// fourth. The clock read back is compared only up to the minute, because the unit's clock keeps
// running between the write and the read.
TEST_F(ZOTOnSim, WritesTheGeneralGroupWholeWithTheClock) {
    Start({});
    ASSERT_TRUE(zot.ReadCommonParams());
    ValueOf(*zot.CommonVarList, "DATETIME") = "05/11/2001 13.07.09";
    ValueOf(*zot.CommonVarList, "DURATIONTIME") = "45";
    terminal.lines.clear();
    zot.WriteCommonParams();
    const Texts requests = terminal.Requests();
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_EQ(requests[0], "DATETIME=05/11/2001 13.07.09;");
    EXPECT_EQ(requests[3], "DURATIONTIME=45;");
    ASSERT_TRUE(zot.ReadCommonParams());
    EXPECT_EQ(ValueOf(*zot.CommonVarList, "DATETIME").substr(0, 16), "05/11/2001 13.07");
    EXPECT_EQ(ValueOf(*zot.CommonVarList, "DURATIONTIME"), "45");
}

// WriteClock sends only the DATETIME request and replaces the caller's string with the unit's
// answer. The general group list is left unchanged.
TEST_F(ZOTOnSim, ClockIsWrittenAloneAndTakesTheUnitsAnswer) {
    Start({});
    std::string clock = "05/11/2001 13.07.09";
    ASSERT_TRUE(zot.WriteClock(clock));
    EXPECT_EQ(terminal.Requests(), (Texts{"DATETIME=05/11/2001 13.07.09;"}));
    EXPECT_EQ(clock.substr(0, 16), "05/11/2001 13.07"); // the unit's clock runs on
    for (const TOPVarListItem& item : zot.CommonVarList->Items())
        EXPECT_EQ(item.Value, "") << item.Name; // the group is not touched

    clock = "not a date"; // the unit keeps its clock and answers with it
    ASSERT_TRUE(zot.WriteClock(clock));
    EXPECT_EQ(clock.substr(0, 16), "05/11/2001 13.07");

    // With the simulator gone there is no answer, so the call fails and the caller's string keeps
    // the value it was given.
    sim->Stop();
    clock = "06/11/2001 00.00.00";
    EXPECT_FALSE(zot.WriteClock(clock));
    EXPECT_EQ(clock, "06/11/2001 00.00.00");
}

// The simulator answers only the unit number it was started with, so a read succeeds for the
// model's own number, 0 included, and fails once the model is set to 1. The channel is closed
// before each next Start opens it on a new simulator.
TEST_F(ZOTOnSim, RequestsGoToTheModelsUnitNumber) {
    for (uint8_t unit : {5, 0}) {
        SCOPED_TRACE(int(unit));
        Start({"--unit", std::to_string(unit)}, unit);
        EXPECT_TRUE(zot.ReadNetSettings());
        zot.SetDeviceNumber(1);
        EXPECT_FALSE(zot.ReadNetSettings());
        channel.Close();
    }
}

// A never-read group holds empty values, and writing it sends each name with nothing after "=".
// The unit accepts these, so the call reports success.
TEST_F(ZOTOnSim, WritingAGroupNeverReadSendsEmptyValues) {
    Start({});
    EXPECT_TRUE(zot.WriteCommonParams());
    EXPECT_EQ(terminal.Requests(),
              (Texts{"DATETIME=;", "SERIALN=;", "STATUS=;", "DURATIONTIME=;", "RESOURCE=;",
                     "FLOW=;", "RATE=;", "TEMPERATURE=;", "HUMIDITY=;"}));
}

// Two answers arrive, then none. The third request, STATUS, is sent three times in all before the
// read gives up and returns false. The two values that arrived stay in place, and every later
// value stays empty.
TEST_F(ZOTOnSim, AReadThatFailsPartWayKeepsWhatArrived) {
    Start({"--fault", "no-reply", "--after", "2"});
    ASSERT_FALSE(zot.ReadCommonParams());
    const Texts values = ValuesOf(*zot.CommonVarList);
    EXPECT_FALSE(values[0].empty());
    EXPECT_FALSE(values[1].empty());
    for (size_t i = 2; i < values.size(); ++i)
        EXPECT_EQ(values[i], "") << i;
    EXPECT_EQ(terminal.Requests(),
              (Texts{"DATETIME=??;", "SERIALN=??;", "STATUS=??;", "STATUS=??;", "STATUS=??;"}));
}

// The setup table is always built for 32 sensors of seven suffixes each, 224 items, whatever count
// the unit reports. Index 65 is 9 * 7 + 2, which is sensor 10's third suffix, CHANNEL. The
// coefficient table likewise has 32 items. The measurement table, by contrast, follows the
// reported count: 3 sensors of two items each give 6.
TEST_F(ZOTOnSim, SensorTablesForThreeSensors) {
    Start({"--sensors", "3"});
    ASSERT_TRUE(zot.ReadSensorSetup());
    const TOPVarList& setup = *zot.SensorSetupVarList;
    ASSERT_EQ(setup.Count(), 224);
    EXPECT_EQ(setup.First()->Name, "S001_ACTIVE");
    EXPECT_EQ(NamesOf(setup).back(), "S032_STATUS");
    EXPECT_EQ(NamesOf(setup)[65], "S010_CHANNEL");
    for (const TOPVarListItem& item : setup.Items())
        EXPECT_FALSE(item.Value.empty()) << item.Name;

    ASSERT_TRUE(zot.ReadSensorCoefs());
    EXPECT_EQ(zot.SensorCoefVarList->Count(), 32);
    EXPECT_EQ(zot.SensorCoefVarList->Locate(31)->Name, "S032_KOEFFICIENT");

    ASSERT_TRUE(zot.ReadSensorData());
    EXPECT_EQ(NamesOf(*zot.SensorDataVarList), (Texts{"S001_VALUE", "S001_STATUS", "S002_VALUE",
                                                      "S002_STATUS", "S003_VALUE", "S003_STATUS"}));
    for (const TOPVarListItem& item : zot.SensorDataVarList->Items())
        EXPECT_FALSE(item.Value.empty()) << item.Name;
}

// A single edited coefficient still sends all 32 in table order, so S002 is the second request. A
// later read replaces any local edit with the unit's own formatting.
TEST_F(ZOTOnSim, EditedCoefficientsAreWrittenWholeAndAReadReplacesEdits) {
    Start({});
    ASSERT_TRUE(zot.ReadSensorCoefs());
    ValueOf(*zot.SensorCoefVarList, "S002_KOEFFICIENT") = "1.25";
    terminal.lines.clear();
    zot.WriteSensorCoefs();
    EXPECT_EQ(terminal.Requests().size(), 32u);
    EXPECT_EQ(terminal.Requests()[1], "S002_KOEFFICIENT=1.25;");

    ValueOf(*zot.SensorCoefVarList, "S002_KOEFFICIENT") = "edited";
    ASSERT_TRUE(zot.ReadSensorCoefs());
    EXPECT_EQ(ValueOf(*zot.SensorCoefVarList, "S002_KOEFFICIENT"), "1.250"); // the unit's form
}

// Before a read the tables are empty, so writing them sends no request at all, not even the sensor
// count, and the terminal shows nothing.
TEST_F(ZOTOnSim, WritingATableNeverReadSendsNothing) {
    Start({});
    zot.WriteSensorCoefs();
    zot.WriteSensorSetup();
    EXPECT_TRUE(terminal.lines.empty());
}

// The second read's count request gets no answer, so that read fails. The values and the 32 names
// from the first read must stay as they were.
TEST_F(ZOTOnSim, FailedCountReadLeavesTheTableAsItWas) {
    // The count and the 32 coefficients are answered, then nothing more.
    Start({"--fault", "no-reply", "--after", "33"});
    ASSERT_TRUE(zot.ReadSensorCoefs());
    const Texts before = ValuesOf(*zot.SensorCoefVarList);
    EXPECT_FALSE(zot.ReadSensorCoefs());
    EXPECT_EQ(ValuesOf(*zot.SensorCoefVarList), before);
    EXPECT_EQ(NamesOf(*zot.SensorCoefVarList).size(), 32u);
}

// The table is still built whole and the read reports success even though only the first ten
// values arrived. Items from index 10 on stay empty.
TEST_F(ZOTOnSim, TableReadFailingPartWayStillOffersTheTable) {
    // The count and the first ten settings are answered.
    Start({"--fault", "no-reply", "--after", "11"});
    ASSERT_TRUE(zot.ReadSensorSetup());
    const Texts values = ValuesOf(*zot.SensorSetupVarList);
    ASSERT_EQ(values.size(), 224u);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i].empty(), i >= 10) << i;
}

// A count answer that is not a decimal count (another unit's firmware, a damaged value): the
// read fails, the table that may hold another unit's values is emptied, and the count is
// named for the caller.
TEST_F(ZOTOnSim, CountThatIsNotADecimalCountEmptiesTheTable) {
    // Each case seeds every sensor table with a leftover item and sets both counts to the same bad
    // answer. "4294967299" lies past the unsigned 32-bit range.
    const struct {
        const char* answer; // what the unit sends
        const char* value;  // the value that arrives ("@@" is a variable without a value)
    } cases[] = {{"three", "three"}, {"@@", ""},  {"0x3", "0x3"}, {"$3", "$3"},
                 {"3.0", "3.0"},     {"+3", "+3"}, {"4294967299", "4294967299"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Start({"--set", std::string("NUMOFSENSORS=") + c.answer, "--set",
               std::string("NUMOFRECORDS=") + c.answer});
        // What an earlier read of another unit left.
        for (auto* table : {&zot.SensorSetupVarList, &zot.SensorCoefVarList,
                            &zot.SensorDataVarList}) {
            *table = std::make_unique<TOPVarList>();
            (*table)->AddVar("S001_KOEFFICIENT", "", "0.5");
        }
        // Each sensor table read fails and empties its table. UnreadableCount names the count and
        // holds the text that arrived, which is empty for "@@".
        EXPECT_FALSE(zot.ReadSensorData());
        EXPECT_EQ(zot.SensorDataVarList->Count(), 0);
        ASSERT_NE(zot.UnreadableCount(), nullptr);
        EXPECT_EQ(zot.UnreadableCount()->Name, "NUMOFSENSORS");
        EXPECT_EQ(zot.UnreadableCount()->Value, c.value);
        EXPECT_FALSE(zot.ReadSensorSetup());
        EXPECT_EQ(zot.SensorSetupVarList->Count(), 0);
        EXPECT_FALSE(zot.ReadSensorCoefs());
        EXPECT_EQ(zot.SensorCoefVarList->Count(), 0);
        // After a bad count no table request goes out, so the count query is the last request.
        EXPECT_EQ(terminal.Requests().back(), "NUMOFSENSORS=??;"); // no table request

        // The archive read also fails on its record count. UnreadableCount is replaced by the most
        // recent failing count.
        EXPECT_FALSE(zot.ReadArchiveInfo());
        EXPECT_EQ(zot.ArchiveRecordCount(), 0);
        ASSERT_NE(zot.UnreadableCount(), nullptr);
        EXPECT_EQ(zot.UnreadableCount()->Name, "NUMOFRECORDS");
        // The channel is closed so that the next case's Start can open it on a fresh simulator.
        channel.Close();
    }
}

// Sensor names carry three digits: a larger count names no variable the unit could have, and
// taken as it stands would build a table of millions of items.
TEST(SensorCount, AtMostTheSensorsThreeDigitsCanName) {
    // TrySensorCount accepts any decimal up to 999, including zero and negative values, and
    // refuses 1000 or more. On refusal it leaves the out value untouched, and the -5 sentinel
    // shows that.
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"0", true},     {"32", true},        {"999", true},
                 {"1000", false}, {"99999999", false}, {"-1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t count = -5;
        EXPECT_EQ(TrySensorCount(c.text, count), c.taken);
        if (c.taken) EXPECT_EQ(count, std::stoi(c.text));
        else EXPECT_EQ(count, -5);
    }
}

// A count that is well-formed but too large fails like malformed text does. ReadArchiveInfo also
// reads the sensor count, so it fails too and names NUMOFSENSORS.
TEST_F(ZOTOnSim, SensorCountBeyondThreeDigitsIsNotACount) {
    Start({"--set", "NUMOFSENSORS=99999999"});
    EXPECT_FALSE(zot.ReadSensorData());
    EXPECT_EQ(zot.SensorDataVarList->Count(), 0);
    ASSERT_NE(zot.UnreadableCount(), nullptr);
    EXPECT_EQ(zot.UnreadableCount()->Value, "99999999");
    EXPECT_FALSE(zot.ReadArchiveInfo());
    ASSERT_NE(zot.UnreadableCount(), nullptr);
    EXPECT_EQ(zot.UnreadableCount()->Name, "NUMOFSENSORS");
}

// A count read that gets no answer names no count and leaves the table as it was.
TEST_F(ZOTOnSim, CountNotAnsweredKeepsTheTable) {
    // The second read's count request gets no answer. With nothing arrived, there is no count to
    // name, and the four items from the first read remain.
    Start({"--sensors", "2", "--fault", "no-reply", "--after", "3"});
    ASSERT_TRUE(zot.ReadSensorData());
    ASSERT_EQ(zot.SensorDataVarList->Count(), 4);
    EXPECT_FALSE(zot.ReadSensorData());
    EXPECT_EQ(zot.UnreadableCount(), nullptr);
    EXPECT_EQ(zot.SensorDataVarList->Count(), 4);
}

TEST_F(ZOTOnSim, NoSensorsGiveAnEmptyMeasurementTableWithoutARequest) {
    // A zero or negative count gives an empty measurement table and a successful read, after only
    // the count request.
    for (const char* count : {"0", "-2"}) {
        SCOPED_TRACE(count);
        Start({"--set", std::string("NUMOFSENSORS=") + count});
        terminal.lines.clear();
        ASSERT_TRUE(zot.ReadSensorData());
        EXPECT_EQ(zot.SensorDataVarList->Count(), 0);
        EXPECT_EQ(terminal.Requests(), Texts{"NUMOFSENSORS=??;"});
        channel.Close();
    }
}

// The archive layout is the head template followed by the sensor template once per sensor, with
// the sensor prefix added. The captions add "Датчик N 001 - " and so on to the template captions,
// and they are compared after conversion from 1251 back to UTF-8.
TEST_F(ZOTOnSim, ArchiveInfoWithTwoSensors) {
    Start({"--sensors", "2", "--records", "10"});
    ASSERT_TRUE(zot.ReadArchiveInfo());
    EXPECT_EQ(zot.ArchiveRecordCount(), 10);
    EXPECT_EQ(NamesOf(*zot.ArchiveVarList),
              (Texts{"DATETIME", "STATUS", "FLOW", "RATE", "S001_VALUE", "S001_STATUS",
                     "S001_KOEFFICIENT", "S002_VALUE", "S002_STATUS", "S002_KOEFFICIENT"}));
    Texts captions;
    for (const std::string& c : NamesOf(*zot.ArchiveReferenceVarList))
        captions.push_back(Cp1251ToUtf8(c));
    EXPECT_EQ(captions, (Texts{"Дата и время измерения", "Статус ЗОТ", "Поток", "Скорость потока",
                               "Датчик N 001 - Значение", "Датчик N 001 - Статус",
                               "Датчик N 001 - Коэффициент", "Датчик N 002 - Значение",
                               "Датчик N 002 - Статус", "Датчик N 002 - Коэффициент"}));
}

// Without an answer the record count stays 0 and no archive layout is built.
TEST_F(ZOTOnSim, ArchiveInfoFailsWhenTheUnitDoesNotAnswer) {
    Start({"--fault", "no-reply"});
    EXPECT_FALSE(zot.ReadArchiveInfo());
    EXPECT_EQ(zot.ArchiveRecordCount(), 0);
    EXPECT_EQ(zot.ArchiveVarList->Count(), 0);
}

// Each column is asked as NAME:A007 with the read marker. The returned list is new and carries the
// qualifier on its items, while the caller's column list keeps its empty qualifiers.
TEST_F(ZOTOnSim, ArchiveRecordIsReadWithItsQualifier) {
    Start({"--records", "10"});
    TOPVarList columns;
    columns.AddVar("DATETIME", "", "");
    columns.AddVar("FLOW", "", "");
    std::unique_ptr<TOPVarList> record;
    ASSERT_TRUE(zot.ReadArchiveRecord(columns, 7, record));
    EXPECT_EQ(terminal.Requests(), (Texts{"DATETIME:A007=??;", "FLOW:A007=??;"}));
    EXPECT_FALSE(ValueOf(*record, "DATETIME").empty());
    EXPECT_EQ(record->Locate(1)->Qualifier, "A007");
    EXPECT_EQ(columns.Locate(0)->Qualifier, ""); // the column list itself is left alone
}

// ReadArchive(step, first, columns, last) reads records first, first + step, and so on. A first
// below 1 becomes 1, a step below 1 becomes 1, and a last past the archive becomes the record
// count. A first past the archive still reads the last record once, and an empty archive asks
// record A000 once. The bar gets one position per record read.
TEST_F(ZOTOnSim, ArchiveRangesAndProgress) {
    struct Case {
        const char* what;
        const char* records;
        int32_t step, first, last;
        Texts qualifiers;
        std::vector<int32_t> positions;
    };
    const Case cases[] = {
        {"step 3 from 2 to 8", "10", 3, 2, 8, {"A002", "A005", "A008"}, {50, 100, 100}},
        {"one record", "10", 1, 5, 5, {"A005"}, {100}},
        {"first beyond the archive", "10", 1, 12, 20, {"A010"}, {100}},
        {"last beyond the archive", "10", 4, 6, 99, {"A006", "A010"}, {100, 100}},
        {"step and first below 1", "10", 0, -3, 3, {"A001", "A002", "A003"}, {50, 100, 100}},
        {"empty archive", "0", 1, 1, 5, {"A000"}, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({"--records", c.records, "--sensors", "1"});
        ASSERT_TRUE(zot.ReadArchiveInfo());
        Bar bar(0, 100);
        zot.SetProgressBar(&bar);
        TOPVarList columns;
        columns.AddVar("DATETIME", "", "");
        columns.AddVar("S001_VALUE", "", "");
        ASSERT_TRUE(zot.ReadArchive(c.step, c.first, columns, c.last));
        Texts qualifiers;
        for (int32_t r = 0; r < zot.Archive->Count(); ++r)
            qualifiers.emplace_back(zot.Archive->Qualifier(r, 1));
        EXPECT_EQ(qualifiers, c.qualifiers);
        // The asked count equals the number of records planned for the range.
        EXPECT_EQ(zot.ArchiveRecordsAsked(), static_cast<int32_t>(c.qualifiers.size()));
        EXPECT_EQ(bar.positions, c.positions);
        // The title list of the read archive repeats the caller's columns.
        EXPECT_EQ(NamesOf(*zot.Archive->TitleVarList()), (Texts{"DATETIME", "S001_VALUE"}));
        channel.Close();
    }
}

// The archive row at index 1 must equal a separate read of record 2, so row r holds record first +
// r * step. Rows 0 and 2 differ, so the rows are not all copies of one answer.
TEST_F(ZOTOnSim, ArchiveRecordsHoldTheUnitsValues) {
    Start({"--records", "10"});
    ASSERT_TRUE(zot.ReadArchiveInfo());
    TOPVarList columns;
    columns.AddVar("DATETIME", "", "");
    ASSERT_TRUE(zot.ReadArchive(1, 1, columns, 3));
    std::unique_ptr<TOPVarList> second;
    ASSERT_TRUE(zot.ReadArchiveRecord(columns, 2, second));
    ASSERT_EQ(zot.Archive->Count(), 3);
    EXPECT_EQ(zot.Archive->Value(1, 0), second->Locate(0)->Value);
    EXPECT_NE(zot.Archive->Value(0, 0), zot.Archive->Value(2, 0));
}

// After the two count answers and three records of two columns, 2 + 3 * 2 = 8 answers, the fourth
// record gets no reply. The read fails, but the three whole records are kept, and the asked count
// still shows the ten planned.
TEST_F(ZOTOnSim, ArchiveRecordFailingPartWayEndsTheRead) {
    // NUMOFRECORDS, NUMOFSENSORS and three records of two columns are answered.
    Start({"--records", "10", "--fault", "no-reply", "--after", "8"});
    ASSERT_TRUE(zot.ReadArchiveInfo());
    TOPVarList columns;
    columns.AddVar("DATETIME", "", "");
    columns.AddVar("FLOW", "", "");
    EXPECT_FALSE(zot.ReadArchive(1, 1, columns, 10));
    EXPECT_EQ(zot.Archive->Count(), 3);
    EXPECT_EQ(zot.ArchiveRecordsAsked(), 10);
}

TEST_F(ZOTOnSim, CancelledArchiveReadKeepsTheRecordsRead) {
    struct Case {
        const char* what;
        int columns;
        int cancelAtPoll;
        int32_t records;
    };
    // One column: the model asks between records only (polls before records 2, 3, 4...).
    // Two columns: the driver also asks inside each record, before its second request, so
    // polls alternate inside and between records; a record stopped inside is dropped.
    const Case cases[] = {
        {"between records", 1, 3, 3},
        {"inside a record", 2, 3, 1},
        {"inside the first record", 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({"--records", "10"});
        ASSERT_TRUE(zot.ReadArchiveInfo());
        CancelAt cancel(c.cancelAtPoll);
        driver.SetCancelButton(&cancel);
        TOPVarList columns;
        columns.AddVar("DATETIME", "", "");
        if (c.columns == 2) columns.AddVar("FLOW", "", "");
        // A cancel is not a failure, so the read returns true. With one column, the third poll
        // comes before record 4, leaving 3 records. With two columns, poll 3 falls inside record
        // 2, leaving 1, and poll 1 falls inside record 1, leaving 0.
        EXPECT_TRUE(zot.ReadArchive(1, 1, columns, 10));
        EXPECT_EQ(zot.Archive->Count(), c.records);
        EXPECT_EQ(zot.ArchiveRecordsAsked(), 10);
        // The CancelAt object dies at the end of this pass, so the driver must not keep pointing
        // at it.
        driver.SetCancelButton(nullptr);
        channel.Close();
    }
}

// SetDriver swaps only the driver, so the lists read earlier survive it. A driver without a
// channel makes reads fail, and restoring the first driver makes them work again.
TEST_F(ZOTOnSim, ReplacingTheDriverKeepsTheLists) {
    Start({});
    ASSERT_TRUE(zot.ReadNetSettings());
    const Texts before = ValuesOf(*zot.NetSettingsVarList);
    TOpenProtocolDriver other(nullptr);
    zot.SetDriver(&other);
    EXPECT_EQ(ValuesOf(*zot.NetSettingsVarList), before);
    EXPECT_FALSE(zot.ReadNetSettings()); // no channel behind the new driver
    zot.SetDriver(&driver);
    EXPECT_TRUE(zot.ReadNetSettings());
}

} // namespace
