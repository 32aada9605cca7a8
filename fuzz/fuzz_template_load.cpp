// Selection template reader on arbitrary files: it reads every regular file up to its size bound,
// the three numbers are those of the first three lines or their defaults, every name is a
// trimmed line, checking rows by the names checks exactly the rows named, and saving what was
// read and reading it again gives it back.
#include "FuzzSupport.h"
#include "archive/DeviceArchiveParamSelector.h"
#include "text/Convert.h"
#include "text/Filters.h"

namespace {

class TNoScreen : public TArchiveParamSelectorScreen {
public:
    void ShowRows(const TOPVarList&) override {}
    void ShowRowChecked(int32_t, bool) override {}
    void ShowNumberFields(const TNumberField&, const TNumberField&, const TNumberField&) override {}
    void ShowGroupCaption(const std::string&) override {}
    void ShowReference(const std::string&) override {}
    bool RunModal() override { return false; }
    std::string AskOpenFileName(const std::string&, const std::string&) override { return {}; }
    std::string AskSaveFileName(const std::string&, const std::string&) override { return {}; }
};

constexpr int32_t kArchiveSize = 250;

// Line `index` (from 0) of the text, ended by LF, by CRs and LF or by a lone CR; empty past
// the end.
std::string_view Line(std::string_view text, int index) {
    for (; index > 0 && !text.empty(); --index) {
        const size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) return {};
        const size_t afterCrs = text.find_first_not_of('\r', end);
        const bool crsAndLf = afterCrs != std::string_view::npos && text[afterCrs] == '\n';
        text.remove_prefix((crsAndLf ? afterCrs : end) + 1);
    }
    return text.substr(0, text.find_first_of("\r\n"));
}

int32_t NumberOr(std::string_view line, int32_t fallback) {
    int32_t value = fallback;
    return TryStrToInt(TrimBlanks(std::string(line)), value) ? value : fallback;
}

bool Blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::vector<std::string> NamesOf(const TOPVarList& list) {
    std::vector<std::string> names;
    for (const TOPVarListItem& item : list.Items())
        names.push_back(item.Name);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = InputText(data, size);
    const std::string path = WriteScratchFile("input.ash", text);
    TNoScreen screen;
    TArchiveParamSelector selector(screen);
    selector.SetTotalArchSize(kArchiveSize);

    std::unique_ptr<TOPVarList> names;
    int32_t high = 0, low = 0, step = 0;
    const bool loaded = selector.LoadTemplate(path, names, high, low, step);
    FUZZ_REQUIRE(loaded == (static_cast<int64_t>(size) <= MaxTemplateFileSize));
    if (!loaded) return 0;
    FUZZ_REQUIRE(names != nullptr);
    FUZZ_REQUIRE(step == NumberOr(Line(text, 0), 1));
    FUZZ_REQUIRE(low == NumberOr(Line(text, 1), 1));
    FUZZ_REQUIRE(high == NumberOr(Line(text, 2), kArchiveSize));
    for (const TOPVarListItem& item : names->Items()) {
        const std::string& name = item.Name;
        FUZZ_REQUIRE(name.find_first_of("\r\n") == std::string::npos);
        FUZZ_REQUIRE(name.empty() || (!Blank(name.front()) && !Blank(name.back())));
    }

    TOPVarList all;
    for (const char* name : {"DATETIME", "STATUS", "FLOW", "RATE", "S001_VALUE"})
        all.AddVar(name, "", "");
    selector.SetVarLists(all, TOPVarList(), TOPVarList());
    selector.ApplyMask(*names);
    for (const TOPVarListItem& row : all.Items())
        FUZZ_REQUIRE(selector.IsRowChecked(row.Index) == (names->IndexOfName(row.Name) >= 0));

    const std::string saved = ScratchDir() + "saved.ash";
    FUZZ_REQUIRE(TArchiveParamSelector::SaveTemplate(saved, names.get(), high, low, step));
    std::unique_ptr<TOPVarList> namesAgain;
    int32_t highAgain = 0, lowAgain = 0, stepAgain = 0;
    FUZZ_REQUIRE(selector.LoadTemplate(saved, namesAgain, highAgain, lowAgain, stepAgain));
    FUZZ_REQUIRE(highAgain == high && lowAgain == low && stepAgain == step);
    FUZZ_REQUIRE(NamesOf(*namesAgain) == NamesOf(*names));
    return 0;
}
