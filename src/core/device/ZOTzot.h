#pragma once
// The program's model of the unit: one variable list per group of the unit's variables, the
// sensor tables expanded from their templates, the archive columns, and the archive last read.
// Every read or write of a group is one transaction of the protocol driver on that group's list.

#include "archive/DeviceArchive.h"
#include "protocol/OpenProtocolDriver.h"
#include "protocol/OpenProtocolVarList.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// The model's own failures (a count that could not be read, a record request that failed);
// always caught inside the model.
class EZOTError : public std::runtime_error {
public:
    EZOTError() : std::runtime_error("") {}
};

// Name of a per-sensor variable: "S", the sensor number padded with zeros to three digits, "_"
// and the template name (S001_ACTIVE, S1000_VALUE).
std::string SensorVarName(int32_t sensor, const std::string& name);
// Qualifier that selects archive record k: "A" and k padded with zeros to three digits.
std::string ArchiveRecordQualifier(int32_t record);
// Sensor numbers the settings and coefficient tables always cover (1 to 32).
inline constexpr int32_t TableSensors = 32;
// The most sensors a unit may report: sensor names carry three digits (S001..S999). A larger
// NUMOFSENSORS is no count this program can name variables for.
inline constexpr int32_t MaxSensorCount = 999;
// NUMOFSENSORS as a count: strict decimal, at most MaxSensorCount; false for anything else.
bool TrySensorCount(const std::string& text, int32_t& count);

class TZOT {
public:
    explicit TZOT(TOpenProtocolDriver* driver);
    TZOT(const TZOT&) = delete;
    TZOT& operator=(const TZOT&) = delete;

    void SetDriver(TOpenProtocolDriver* driver) { driver_ = driver; }
    TOpenProtocolDriver* Driver() const { return driver_; }
    void SetDeviceNumber(uint8_t number) { deviceNumber_ = number; }
    void SetProgressBar(IProgressBar* bar) { progressBar_ = bar; }
    // Moves the progress bar to min + trunc((max - min) x percent / 100), no further than its
    // maximum; nothing without a bar.
    void SetProgress(int32_t percent);

    uint8_t DeviceNumber() const { return deviceNumber_; }
    // Records in the unit's archive as last read by ReadArchiveInfo.
    int32_t ArchiveRecordCount() const { return archiveRecordCount_; }

    // General and network groups. Exceptions from below (a failing channel, say) pass through.
    bool ReadCommonParams();
    // The main window does not use the result; the command-line client reports it.
    bool WriteCommonParams();
    bool ReadNetSettings();
    bool WriteNetSettings();
    // Sets the unit's clock: DATETIME alone is sent, and dateTime becomes the text the unit
    // answered with. The general group is left as it is.
    bool WriteClock(std::string& dateTime);

    // Sensor tables: each read reads NUMOFSENSORS first, rebuilds its table and reads it, and
    // is true whatever that read gave. False when the count is not read, the table left as it
    // was; false with the table emptied when the answer is not a decimal count
    // (UnreadableCount). Writing an empty table sends nothing; a write is true when the unit
    // confirmed every value.
    bool ReadSensorSetup();
    bool ReadSensorCoefs();
    bool ReadSensorData();
    bool WriteSensorSetup();
    bool WriteSensorCoefs();
    // Whether the last table read that got its count also got every value of the table.
    bool TableReadComplete() const { return tableReadComplete_; }
    // The count (NUMOFSENSORS, or NUMOFRECORDS) whose answer the last sensor table or archive
    // information read could not take as a decimal count, its Value the text answered; null
    // when there was none.
    const TOPVarListItem* UnreadableCount() const { return unreadableCount_; }

    // Reads NUMOFRECORDS and NUMOFSENSORS and rebuilds the archive columns and captions;
    // false (ArchiveRecordCount 0) on any failure, a count that is not decimal included.
    bool ReadArchiveInfo();
    // Replaces record by a copy of columns qualified for archive record number and reads it.
    bool ReadArchiveRecord(const TOPVarList& columns, int32_t number,
                           std::unique_ptr<TOPVarList>& record);
    // Reads records first, first + step, ... up to last (range brought within the archive)
    // into Archive. A failed record ends the read with false, the records before it kept. A
    // read the operator cancels through the driver's cancel control ends with true and the
    // records read so far.
    bool ReadArchive(int32_t step, int32_t first, const TOPVarList& columns, int32_t last);
    // Records the last ReadArchive set out to read; Archive holds fewer after a failed or
    // cancelled read.
    int32_t ArchiveRecordsAsked() const { return archiveRecordsAsked_; }

    // The lists, in the order the pages address them; the expanded ones are replaced, never
    // left absent, when a read rebuilds them.
    const std::unique_ptr<TOPVarList> CommonVarList;
    const std::unique_ptr<TOPVarList> SensorCountVarList;
    const std::unique_ptr<TOPVarList> SensorSetupTemplate;
    std::unique_ptr<TOPVarList> SensorSetupVarList;
    const std::unique_ptr<TOPVarList> SensorCoefTemplate;
    std::unique_ptr<TOPVarList> SensorCoefVarList;
    const std::unique_ptr<TOPVarList> SensorDataTemplate;
    std::unique_ptr<TOPVarList> SensorDataVarList;
    const std::unique_ptr<TOPVarList> NetSettingsVarList;
    const std::unique_ptr<TOPVarList> ArchiveSizeVarList;
    std::unique_ptr<TOPVarList> ArchiveVarList;
    const std::unique_ptr<TOPVarList> ArchiveHeadTemplate;
    const std::unique_ptr<TOPVarList> ArchiveSensorTemplate;
    std::unique_ptr<TOPVarList> ArchiveReferenceVarList;
    const std::unique_ptr<TOPVarList> ArchiveHeadReferenceTemplate;
    const std::unique_ptr<TOPVarList> ArchiveSensorReferenceTemplate;
    const std::unique_ptr<TOPVarList> ArchiveDefaultMaskVarList;
    std::unique_ptr<TOPVarList> ArchiveSelectedVarList;
    const std::unique_ptr<TDeviceArchive> Archive;

private:
    // One read or write transaction on the list for the unit; false without a driver.
    bool Read(TOPVarList& list);
    bool Write(TOPVarList& list);
    // Reads a list of one count (NUMOFSENSORS, NUMOFRECORDS): EZOTError when the read fails
    // or the answer is not a decimal count (UnreadableCount then names it).
    int32_t ReadCount(TOPVarList& list, bool (*convert)(const std::string&, int32_t&));
    // Reads the count, then rebuilds table from the template for sensors 1..sensors (the
    // count when sensors is negative) and reads it.
    bool ReadSensorTable(const TOPVarList& templ, std::unique_ptr<TOPVarList>& table,
                         int32_t sensors);
    bool WriteSensorTable(TOPVarList& table);
    // Records read of those asked, on the progress bar.
    void ShowRecordCount();

    TOpenProtocolDriver* driver_;
    IProgressBar* progressBar_ = nullptr;
    uint8_t deviceNumber_ = 0;
    int32_t archiveRecordCount_ = 0;
    int32_t archiveRecordsAsked_ = 0;
    bool tableReadComplete_ = false;
    const TOPVarListItem* unreadableCount_ = nullptr;
};
