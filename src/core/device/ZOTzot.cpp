/*
 * Keeps the unit's variable groups as lists and turns each read or write of a group into one
 * driver transaction for the set device number. Sensor tables and archive columns are rebuilt from
 * templates after a count is read from the unit. ReadCount, ReadSensorTable and ReadArchiveInfo
 * share unreadableCount_ to tell a count that was not read from one that was read but not
 * understood. ReadArchive clamps its range to archiveRecordCount_, so it depends on what the last
 * ReadArchiveInfo left.
 */
#include "device/ZOTzot.h"

#include "text/Convert.h"
#include "text/Cp1251.h"
#include "text/Filters.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Each name is stored in code page 1251 with an empty qualifier and value; the Cyrillic captions
// go through the same conversion.
std::unique_ptr<TOPVarList> ListOf(std::initializer_list<const char*> names) {
    auto list = std::make_unique<TOPVarList>();
    for (const char* name : names)
        list->AddVar(Utf8ToCp1251(name), "", "");
    return list;
}

} // namespace

std::string SensorVarName(int32_t sensor, const std::string& name) {
    // Sensor 7 with CHANNEL gives S007_CHANNEL; a number past 999 takes more digits and is not cut
    // to three.
    return "S" + PadLeftInt(sensor, "0", 3) + "_" + name;
}

bool TrySensorCount(const std::string& text, int32_t& count) {
    int32_t value = 0;
    // count is assigned only on success, so the caller's value survives a refused answer such as
    // 1000.
    if (!TryDecimalToInt(text, value) || value > MaxSensorCount) return false;
    count = value;
    return true;
}

std::string ArchiveRecordQualifier(int32_t record) {
    return "A" + PadLeftInt(record, "0", 3);
}

// The expanded lists start empty, not null. DATETIME must stay first in CommonVarList, because
// WriteClock takes its name from item 0.
TZOT::TZOT(TOpenProtocolDriver* driver)
    : CommonVarList(ListOf({"DATETIME", "SERIALN", "STATUS", "DURATIONTIME", "RESOURCE", "FLOW",
                            "RATE", "TEMPERATURE", "HUMIDITY"})),
      SensorCountVarList(ListOf({"NUMOFSENSORS"})),
      SensorSetupTemplate(
          ListOf({"ACTIVE", "NETADDRESS", "CHANNEL", "PARAMETR", "POSITION", "VALUE", "STATUS"})),
      SensorSetupVarList(ListOf({})), SensorCoefTemplate(ListOf({"KOEFFICIENT"})),
      SensorCoefVarList(ListOf({})), SensorDataTemplate(ListOf({"VALUE", "STATUS"})),
      SensorDataVarList(ListOf({})),
      NetSettingsVarList(ListOf({"NETADDRESS", "NETBAUDRATE", "ETHERNET", "DURATIONTIME"})),
      ArchiveSizeVarList(ListOf({"NUMOFRECORDS"})), ArchiveVarList(ListOf({})),
      ArchiveHeadTemplate(ListOf({"DATETIME", "STATUS", "FLOW", "RATE"})),
      ArchiveSensorTemplate(ListOf({"VALUE", "STATUS", "KOEFFICIENT"})),
      ArchiveReferenceVarList(ListOf({})),
      ArchiveHeadReferenceTemplate(
          ListOf({"Дата и время измерения", "Статус ЗОТ", "Поток", "Скорость потока"})),
      ArchiveSensorReferenceTemplate(ListOf({"Значение", "Статус", "Коэффициент"})),
      ArchiveDefaultMaskVarList(ListOf({"DATETIME"})), ArchiveSelectedVarList(ListOf({})),
      Archive(std::make_unique<TDeviceArchive>()), driver_(driver) {}

void TZOT::SetProgress(int32_t percent) {
    if (progressBar_ == nullptr) return;
    const int64_t min = progressBar_->Min(), max = progressBar_->Max();
    percent = std::clamp(percent, 0, 100);
    // Worked in 64 bits: with a bar from 0 to 200, 37 percent gives position 74.
    progressBar_->SetPosition(static_cast<int32_t>(min + (max - min) * percent / 100));
    progressBar_->RepaintNow();
}

bool TZOT::Read(TOPVarList& list) {
    return driver_ != nullptr && driver_->ReadVars(deviceNumber_, list);
}

bool TZOT::Write(TOPVarList& list) {
    return driver_ != nullptr && driver_->WriteVars(deviceNumber_, list);
}

// ---- General and network groups ----

bool TZOT::ReadCommonParams() {
    return Read(*CommonVarList);
}

bool TZOT::WriteCommonParams() {
    return Write(*CommonVarList);
}

bool TZOT::ReadNetSettings() {
    return Read(*NetSettingsVarList);
}

bool TZOT::WriteNetSettings() {
    return Write(*NetSettingsVarList);
}

bool TZOT::WriteClock(std::string& dateTime) {
    TOPVarList clock;
    // A one-item list keeps the other values of the general group out of the request.
    clock.AddVar(CommonVarList->Locate(0)->Name, "", dateTime); // DATETIME
    if (!Write(clock)) return false;
    dateTime = clock.Locate(0)->Value;
    return true;
}

// ---- Sensor tables ----

int32_t TZOT::ReadCount(TOPVarList& list, bool (*convert)(const std::string&, int32_t&)) {
    if (!Read(list)) throw EZOTError();
    int32_t count = 0;
    // unreadableCount_ is set only when the read succeeded but its text is no count; it points at
    // the item inside list.
    if (!convert(list.Locate(0)->Value, count)) {
        unreadableCount_ = list.Locate(0);
        throw EZOTError();
    }
    return count;
}

bool TZOT::ReadSensorTable(const TOPVarList& templ, std::unique_ptr<TOPVarList>& table,
                           int32_t sensors) {
    // Cleared first, so an item from an earlier call is not reported for this one.
    unreadableCount_ = nullptr;
    int32_t count;
    try {
        count = ReadCount(*SensorCountVarList, TrySensorCount);
    } catch (const EZOTError&) {
        // A count that is not one may come from another unit than the table: the table goes.
        if (unreadableCount_ != nullptr) table = std::make_unique<TOPVarList>();
        return false;
    }
    // The data table follows the unit's count (-1); the setup and coefficient tables always cover
    // 32 sensors.
    if (sensors < 0) sensors = count;
    auto expanded = std::make_unique<TOPVarList>();
    // Names run sensor by sensor: 2 sensors with the template VALUE, STATUS give S001_VALUE,
    // S001_STATUS, S002_VALUE, S002_STATUS.
    for (int32_t s = 1; s <= sensors; ++s)
        for (const TOPVarListItem& item : templ.Items())
            expanded->AddVar(SensorVarName(s, item.Name), item.Qualifier, item.Value);
    // The table is replaced before its read, so a failed read still leaves the rebuilt table; the
    // result stays true and only tableReadComplete_ records the failure.
    table = std::move(expanded);
    tableReadComplete_ = Read(*table);
    return true;
}

bool TZOT::ReadSensorSetup() {
    return ReadSensorTable(*SensorSetupTemplate, SensorSetupVarList, TableSensors);
}

bool TZOT::ReadSensorCoefs() {
    return ReadSensorTable(*SensorCoefTemplate, SensorCoefVarList, TableSensors);
}

bool TZOT::ReadSensorData() {
    return ReadSensorTable(*SensorDataTemplate, SensorDataVarList, -1);
}

bool TZOT::WriteSensorTable(TOPVarList& table) {
    try {
        // An empty table is refused without any exchange with the unit.
        if (table.Count() == 0) throw EZOTError();
        return Write(table);
    } catch (const EZOTError&) {
        return false;
    }
}

bool TZOT::WriteSensorSetup() {
    return WriteSensorTable(*SensorSetupVarList);
}

bool TZOT::WriteSensorCoefs() {
    return WriteSensorTable(*SensorCoefVarList);
}

// ---- Archive ----

bool TZOT::ReadArchiveInfo() {
    unreadableCount_ = nullptr;
    try {
        // Columns and captions are replaced only at the end, so a failure at either count leaves
        // the old ones.
        archiveRecordCount_ = ReadCount(*ArchiveSizeVarList, TryDecimalToInt);
        const int32_t sensors = ReadCount(*SensorCountVarList, TrySensorCount);

        auto names = std::make_unique<TOPVarList>();
        auto captions = std::make_unique<TOPVarList>();
        ArchiveHeadTemplate->CopyTo(names);
        ArchiveHeadReferenceTemplate->CopyTo(captions);
        // Names and captions grow in step, 4 head items and then 3 per sensor, so item i of the
        // captions names column i: 2 sensors give 10 of each.
        for (int32_t s = 1; s <= sensors; ++s) {
            for (const TOPVarListItem& item : ArchiveSensorTemplate->Items())
                names->AddVar(SensorVarName(s, item.Name), item.Qualifier, item.Value);
            for (const TOPVarListItem& item : ArchiveSensorReferenceTemplate->Items())
                captions->AddVar(
                    Utf8ToCp1251("Датчик N ") + PadLeftInt(s, "0", 3) + " - " + item.Name, "", "");
        }
        ArchiveVarList = std::move(names);
        ArchiveReferenceVarList = std::move(captions);
        return true;
    } catch (...) {
        archiveRecordCount_ = 0;
        return false;
    }
}

bool TZOT::ReadArchiveRecord(const TOPVarList& columns, int32_t number,
                             std::unique_ptr<TOPVarList>& record) {
    try {
        // Record 5 gives A005, and every column of the copy carries it.
        const std::string qualifier = ArchiveRecordQualifier(number);
        columns.CopyTo(record);
        for (TOPVarListItem& item : record->Items())
            item.Qualifier = qualifier;
        return Read(*record);
    } catch (...) {
        return false;
    }
}

void TZOT::ShowRecordCount() {
    if (progressBar_ != nullptr) progressBar_->ShowCount(Archive->Count(), archiveRecordsAsked_);
}

bool TZOT::ReadArchive(int32_t step, int32_t first, const TOPVarList& columns, int32_t last) {
    archiveRecordsAsked_ = 0;
    try {
        Archive->Clear();
        Archive->SetTitleVarList(columns);

        // With 100 records, first 0, last 500 and step 10, the range becomes 1..100 and 10 records
        // are asked: 1, 11, ..., 91.
        step = std::max(step, 1);
        first = std::max(first, 1);
        first = std::min(first, archiveRecordCount_);
        last = std::max(last, first);
        last = std::min(last, archiveRecordCount_);
        archiveRecordsAsked_ = static_cast<int32_t>((int64_t{last} - first) / step + 1);

        std::unique_ptr<TOPVarList> record;
        ShowRecordCount();
        // The first record is always asked; a cancel is honoured only from the second record on.
        for (int64_t k = first; k <= last; k += step) {
            // The operator may stop the read between two records, or inside one (the driver
            // then ends that record's transaction); what was read so far is kept.
            if (k != first && driver_ != nullptr && driver_->CancelRequested()) break;
            if (!ReadArchiveRecord(columns, static_cast<int32_t>(k), record)) {
                // A failure that came with a cancel ends with true; any other failure throws to
                // the false below, and the records already added stay.
                if (driver_ != nullptr && driver_->Cancelled()) break;
                throw EZOTError();
            }
            Archive->AddRecord(*record);
            ShowRecordCount();
            // In the example above, record 1 gives 10 percent (10 x 100 / 99) and record 91 gives
            // 101, held at 100.
            SetProgress(last == first ? 100
                                      : static_cast<int32_t>(std::min<int64_t>(
                                            (k + step - first) * 100 / (last - first), 100)));
        }
        return true;
    } catch (...) {
        return false;
    }
}
