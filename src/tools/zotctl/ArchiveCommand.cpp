// zotctl archive [--step S] [--from A] [--to B] [--columns NAME,...] --out FILE

#include "CtlOutput.h"

#include <limits>

namespace {

// The columns asked for by --columns (names as the unit offers them), or every column offered.
void ChooseColumns(const TCtlContext& context, const TZOT& zot, TOPVarList& columns,
                   TOPVarList& captions) {
    // offered and ArchiveReferenceVarList are indexed alike: index i gives a column's name in the
    // first and its caption in the second. This is how add keeps columns and captions in step.
    TOPVarList& offered = *zot.ArchiveVarList;
    auto add = [&](int32_t index) {
        columns.AddVar(offered.Locate(index)->Name, "", "");
        captions.AddVar(zot.ArchiveReferenceVarList->Locate(index)->Name, "", "");
    };
    if (!context.Args.Has("columns")) {
        for (int32_t i = 0; i < offered.Count(); ++i)
            add(i);
        return;
    }
    // A comma is appended so the loop finds one after every name, the last included. For example,
    // 'a,b' becomes 'a,b,' and yields 'a', then 'b'.
    const std::string list = context.Args.Get("columns") + ",";
    size_t start = 0;
    for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
        const std::string name = list.substr(start, comma - start);
        // Typed names are UTF-8 while the unit's names are CP1251, so each name is converted
        // before the lookup. The error message converts every offered name back.
        const int32_t index = offered.IndexOfName(Cp1251(name));
        if (index < 0) {
            std::string names;
            for (const TOPVarListItem& item : offered.Items())
                names += (names.empty() ? "" : ",") + Utf8(item.Name);
            throw ECtlUsage("--columns: the unit offers no column '" + name + "' (it offers " +
                            names + ")");
        }
        // Duplicates are checked against the columns already chosen, by the unit's own name, so a
        // column is refused the second time it appears.
        if (columns.IndexOfName(offered.Locate(index)->Name) >= 0)
            throw ECtlUsage("--columns: '" + name + "' is named twice");
        add(index);
    }
}

// Every option is checked before the unit is opened, so a usage error never touches the port. The
// defaults are step 1, from 1, and to the largest int32. For example, --from 10 --to 5 fails here
// because the range ends before it starts.
int RunArchive(TCtlContext& context, const std::vector<std::string>& words) {
    if (!words.empty()) throw ECtlUsage("archive takes options only (see zotctl --help)");
    const std::string out = context.Args.Get("out");
    if (out.empty()) throw ECtlUsage("archive needs --out FILE (.daf, or .csv for CSV)");
    const int32_t step = context.Args.GetInt("step", 1);
    if (step < 1) throw ECtlUsage("--step: the step is a whole number from 1 up");
    const int32_t from = context.Args.GetInt("from", 1);
    const int32_t to = context.Args.GetInt("to", std::numeric_limits<int32_t>::max());
    if (to < from)
        throw ECtlUsage("--from " + std::to_string(from) + " --to " + std::to_string(to) +
                        ": the range ends before it starts");

    TZOT& zot = context.Unit();
    // Require ends the command here with exit status 1 when the unit gives no valid answer for the
    // archive size and sensor count.
    context.Require(zot.ReadArchiveInfo(), "while reading the archive size and sensor count");
    TOPVarList columns, captions;
    ChooseColumns(context, zot, columns, captions);

    // The bar follows the whole read rather than each record's requests.
    context.Driver().SetProgressBar(nullptr);
    // The driver's own bar is detached and the model's attached, so a single bar runs over the
    // whole read.
    zot.SetProgressBar(context.Progress());
    // An empty archive has no record to ask for: the file gets the columns alone.
    bool read = true;
    if (zot.ArchiveRecordCount() > 0) {
        read = zot.ReadArchive(step, from, columns, to);
        zot.SetProgress(0);
    } else {
        // The archive is emptied and given the chosen columns as its titles, so the saved file
        // still has its header.
        zot.Archive->Clear();
        zot.Archive->SetTitleVarList(columns);
    }

    // A read that fails part-way still writes the records read so far, named as partial.
    const int32_t records = zot.Archive->Count();
    zot.Archive->SetReferenceVarList(captions);
    std::string why;
    // A name ending in .csv selects CSV; any other name is written as an archive file.
    const bool saved = IsCsvName(out) ? SaveArchiveCsv(*zot.Archive, out, why)
                                      : zot.Archive->SaveToFile(out, &why);
    const std::string written = saved ? "the partial archive of " + std::to_string(records) +
                                            " records was written to " + out
                                      : "cannot write " + out + ": " + why;
    // Require runs only after the save, so a partial file already exists when the failure is
    // reported. Its message says how many records were read of how many asked, and what became of
    // the file. When the read succeeded but the save failed, the next line gives exit status 1.
    context.Require(read, "after " + std::to_string(records) + " of " +
                              std::to_string(zot.ArchiveRecordsAsked()) + " archive records; " +
                              written);
    if (!saved) throw ECtlFailure(written);
    context.Out << records << " records of " << columns.Count() << " columns written to " << out
                << '\n';
    return 0;
}

// Registered at namespace scope, so the command is known before main runs; Order 40 places it in
// --help.
const TCtlCommandRegistration registration({
    .Name = "archive",
    .Usage = "archive [--step S] [--from A] [--to B] [--columns NAME,...] --out FILE",
    .Help = "Reads archive records A, A+S, ... up to B (default: every record; the range is\n"
            "brought within the archive; S is 1 or more, B not below A) into FILE: a .daf\n"
            "archive file with the captions of the columns, or CSV when FILE ends in .csv.\n"
            "Without --columns every column the unit offers is read (see read archive-info).\n"
            "An empty archive gives a FILE with the columns alone and 0 records. When the unit\n"
            "stops answering part-way, FILE gets the records read so far and the exit status\n"
            "is 1, with a line saying how many of how many were read.",
    .Options = {"step", "from", "to", "columns", "out"},
    .Order = 40,
    .Run = RunArchive,
});

} // namespace
