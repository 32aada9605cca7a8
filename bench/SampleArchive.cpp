/*
 * Builds a synthetic archive in memory: a name list of four unit columns plus three per sensor
 * serves as both title and reference lists. Each record is then filled column by column from
 * formulas of the record index r and column index c.
 */
#include "SampleArchive.h"

#include <cstdio>

void FillSampleArchive(TDeviceArchive& archive, int records, int sensors) {
    TOPVarList names;
    for (const char* n : {"DATETIME", "STATUS", "FLOW", "RATE"})
        names.AddVar(n, "", "");
    for (int s = 1; s <= sensors; ++s)
        for (const char* n : {"VALUE", "STATUS", "KOEFFICIENT"}) {
            char name[32];
            std::snprintf(name, sizeof name, "S%03d_%s", s, n);
            names.AddVar(name, "", "");
        }
    archive.SetTitleVarList(names);
    archive.SetReferenceVarList(names);
    for (int r = 0; r < records; ++r) {
        TOPVarList record;
        int c = 0;
        for (const TOPVarListItem& item : names.Items()) {
            char value[32];
            // Column 0 gets a date from r. For example, r = 30 gives day 3, month 2, time
            // 00.00.30. Columns with c % 3 == 2 (FLOW, then each sensor's STATUS) get an integer
            // 0..255. All others get a three-decimal number.
            if (c == 0)
                std::snprintf(value, sizeof value, "%02d/%02d/2024 %02d.%02d.%02d", 1 + r % 28,
                              1 + r / 28 % 12, r / 3600 % 24, r / 60 % 60, r % 60);
            else if (c % 3 == 2)
                std::snprintf(value, sizeof value, "%d", (r * 7 + c) % 256);
            else
                std::snprintf(value, sizeof value, "%.3f", ((r * 31 + c * 17) % 100000) / 7.0);
            record.AddVar(item.Name, "A001", value);
            ++c;
        }
        archive.AddRecord(record);
    }
}
