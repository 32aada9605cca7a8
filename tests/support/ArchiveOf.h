#pragma once
// A small archive for a test: column names, then one row of values a record.

#include "archive/DeviceArchive.h"

#include <string>
#include <vector>

inline TDeviceArchive ArchiveOf(const std::vector<std::string>& columns,
                                const std::vector<std::vector<std::string>>& records) {
    TDeviceArchive archive;
    TOPVarList titles;
    for (const std::string& c : columns)
        titles.AddVar(c, "", "");
    archive.SetTitleVarList(titles);
    archive.SetReferenceVarList(titles);
    for (const auto& record : records) {
        TOPVarList list;
        for (size_t i = 0; i < record.size(); ++i)
            list.AddVar(columns[i], "", record[i]);
        archive.AddRecord(list);
    }
    return archive;
}
