// Archive save then load: the writer refuses a store only for what the file cannot hold (no
// columns, a column name empty or with a space, a caption empty or with a space at either end,
// a value ending with a space, a CR, LF or NUL byte anywhere), and every store it accepts loads
// back with the same column names, captions (when written) and values, every other byte (control
// codes included) as it was; a store it refuses leaves the old file in place.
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

bool Unwritable(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool EndsWithSpace(const std::string& text) {
    return !text.empty() && text.back() == ' ';
}

// Whether the file cannot hold the store.
bool Refusable(const TArchiveContents& store, const std::vector<std::string>& captions) {
    if (store.Names.empty()) return true;
    for (const std::string& name : store.Names)
        if (name.empty() || name.find(' ') != std::string::npos || Unwritable(name)) return true;
    if (captions.size() == store.Names.size())
        for (const std::string& caption : captions)
            if (caption.empty() || caption.front() == ' ' || EndsWithSpace(caption) ||
                Unwritable(caption))
                return true;
    for (const std::vector<std::string>& values : store.Records)
        for (const std::string& value : values)
            if (EndsWithSpace(value) || Unwritable(value)) return true;
    return false;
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
    const bool saved = archive.SaveToFile(path);
    FUZZ_REQUIRE(saved == !Refusable(expected, captions ? rows[1] : std::vector<std::string>()));
    if (!saved) {
        FUZZ_REQUIRE(ReadWholeFile(path) == old);
        return 0;
    }
    TDeviceArchive loaded;
    FUZZ_REQUIRE(loaded.LoadFromFile(path));
    FUZZ_REQUIRE(loaded.CutRecord() == 0);
    FUZZ_REQUIRE(ContentsOf(loaded) == expected);
    return 0;
}
