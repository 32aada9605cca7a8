// Archive file reader on arbitrary files: a load that fails leaves the store as it was; one that
// succeeds gives every record the columns of the column line and captions without outer spaces,
// no text holds a line break or NUL byte, and when the writer accepts what was loaded, its file
// loads back the same, whole.
#include "FuzzSupport.h"
#include "archive/DeviceArchive.h"

namespace {

// The file's separator; every other byte is part of a text.
bool Blank(char c) {
    return c == ' ';
}

// A store with content of its own, to see that a failed load keeps it.
void FillBefore(TDeviceArchive& archive) {
    TOPVarList names, captions, record;
    names.AddVar("FLOW", "", "");
    captions.AddVar("Flow", "", "");
    record.AddVar("FLOW", "A001", "1.5");
    archive.SetTitleVarList(names);
    archive.SetReferenceVarList(captions);
    archive.AddRecord(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteScratchFile("input.daf", InputText(data, size));
    TDeviceArchive archive;
    FillBefore(archive);
    const TArchiveContents before = ContentsOf(archive);
    if (!archive.LoadFromFile(path)) {
        FUZZ_REQUIRE(ContentsOf(archive) == before);
        return 0;
    }
    FUZZ_REQUIRE(archive.TitleVarList() != nullptr && archive.ReferenceVarList() != nullptr);
    const TArchiveContents loaded = ContentsOf(archive);
    for (const std::string& caption : loaded.Captions)
        FUZZ_REQUIRE(!caption.empty() && !Blank(caption.front()) && !Blank(caption.back()));
    for (int32_t r = 0; r < archive.Count(); ++r) {
        FUZZ_REQUIRE(loaded.Records[r].size() == loaded.Names.size());
        for (size_t f = 0; f < loaded.Names.size(); ++f)
            FUZZ_REQUIRE(archive.Name(r, static_cast<int32_t>(f)) == loaded.Names[f]);
        for (const std::string& value : loaded.Records[r])
            FUZZ_REQUIRE(value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos &&
                         !value.ends_with(' '));
    }

    const std::string saved = ScratchDir() + "saved.daf";
    if (!archive.SaveToFile(saved)) return 0;
    TDeviceArchive reloaded;
    FUZZ_REQUIRE(reloaded.LoadFromFile(saved));
    FUZZ_REQUIRE(reloaded.CutRecord() == 0);
    TArchiveContents expected = loaded;
    // Captions of another number than the columns are not written.
    if (expected.Captions.size() != expected.Names.size()) expected.Captions.clear();
    FUZZ_REQUIRE(ContentsOf(reloaded) == expected);
    return 0;
}
