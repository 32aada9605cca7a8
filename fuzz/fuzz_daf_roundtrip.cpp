// Archive save then load: every store that the writer accepts loads back with the same column
// names, captions (when written) and values; a store it refuses leaves the old file in place.
//
// The input is rows separated by byte 0x1E, each of fields separated by byte 0x1F (an empty row
// has no fields): row 1 the column names, row 2 the captions (none set when the row is empty
// or missing), every further row one record, its items named after the columns.
#include "FuzzSupport.h"
#include "archive/DeviceArchive.h"

namespace {

std::vector<std::string> Fields(std::string_view row) {
    std::vector<std::string> fields;
    if (row.empty()) return fields;
    for (size_t end = row.find('\x1F');; end = row.find('\x1F')) {
        fields.emplace_back(row.substr(0, end));
        if (end == std::string_view::npos) return fields;
        row.remove_prefix(end + 1);
    }
}

std::vector<std::vector<std::string>> Rows(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    for (size_t end = text.find('\x1E');; end = text.find('\x1E')) {
        rows.push_back(Fields(text.substr(0, end)));
        if (end == std::string_view::npos) return rows;
        text.remove_prefix(end + 1);
    }
}

TOPVarList NameList(const std::vector<std::string>& names) {
    TOPVarList list;
    for (const std::string& name : names)
        list.AddVar(name, "", "");
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::vector<std::string>> rows = Rows(InputText(data, size));
    const std::vector<std::string>& names = rows[0];
    TDeviceArchive archive;
    archive.SetTitleVarList(NameList(names));
    TArchiveContents expected{names, {}, {}};
    const bool captions = rows.size() > 1 && !rows[1].empty();
    if (captions) {
        archive.SetReferenceVarList(NameList(rows[1]));
        if (rows[1].size() == names.size()) expected.Captions = rows[1];
    }
    for (size_t r = 2; r < rows.size(); ++r) {
        TOPVarList record;
        for (size_t f = 0; f < rows[r].size(); ++f)
            record.AddVar(f < names.size() ? names[f] : "EXTRA", "A001", rows[r][f]);
        archive.AddRecord(record);
        // Values beyond the last column are not kept; missing ones load empty.
        std::vector<std::string> values = rows[r];
        values.resize(names.size());
        expected.Records.push_back(values);
    }

    const std::string old = "not replaced";
    const std::string path = WriteScratchFile("roundtrip.daf", old);
    if (!archive.SaveToFile(path)) {
        FUZZ_REQUIRE(ReadWholeFile(path) == old);
        return 0;
    }
    TDeviceArchive loaded;
    FUZZ_REQUIRE(loaded.LoadFromFile(path));
    FUZZ_REQUIRE(ContentsOf(loaded) == expected);
    return 0;
}
