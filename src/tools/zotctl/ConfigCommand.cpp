// zotctl config save FILE | diff FILE | restore FILE [--dry-run]

#include "CtlOutput.h"
#include "CtlWriteReport.h"

#include "device/ConfigFile.h"

#include <iostream>

namespace {

// Exit status of diff when the unit and the file differ, set apart from 0 (no difference), 1
// (failure) and 2 (usage).
constexpr int ExitDifferent = 4;

// The unit's configuration read fresh (the variables of like when given); ECtlFailure naming
// the group that did not read.
TConfiguration ReadUnit(TCtlContext& context, const std::string& after,
                        const TConfiguration* like = nullptr) {
    // With like given, ReadConfigurationLike reads the variables of that configuration, so diff
    // and restore compare the same set the file holds. after is appended to the failure message to
    // say what did not happen.
    TConfiguration config;
    const TConfigRead read = like ? ReadConfigurationLike(context.Unit(), *like, config)
                                  : ReadConfiguration(context.Unit(), config);
    context.Require(read.Complete,
                    "while reading the configuration group " + read.FailedGroup + after);
    return config;
}

TConfiguration LoadFile(const std::string& path) {
    TConfiguration config;
    TConfigLoadError error;
    if (!LoadConfigFile(path, config, error))
        throw ECtlUsage(path + ": " + Utf8(error.Message()) + "; nothing was written");
    return config;
}

// A file from another unit is allowed (a replacement unit); say so.
void NoteOtherUnit(const TConfiguration& unit, const TConfiguration& file) {
    // Only a note on standard error: the command goes on, and standard output keeps just its
    // result.
    if (file.Head.SerialNumber != unit.Head.SerialNumber)
        std::cerr << "zotctl: note: the file was saved from the unit with serial number '"
                  << Utf8(file.Head.SerialNumber) << "', this unit's is '"
                  << Utf8(unit.Head.SerialNumber) << "'\n";
}

void PrintDifferences(TCtlContext& context, const std::vector<TConfigDifference>& rows) {
    // CSV output gets its header row even when nothing differs, while text prints nothing then.
    // Rows whose Differs is false are left out of both.
    if (context.Format() == TCtlFormat::Csv) {
        std::vector<std::vector<std::string>> lines;
        for (const TConfigDifference& row : rows)
            if (row.Differs) lines.push_back({Utf8(row.Name), Utf8(row.InUnit), Utf8(row.InFile)});
        PrintCsv(context.Out, {"NAME", "UNIT", "FILE"}, lines);
        return;
    }
    for (const TConfigDifference& row : rows)
        if (row.Differs)
            context.Out << Utf8(row.Name) << ": unit '" << Utf8(row.InUnit) << "', file '"
                        << Utf8(row.InFile) << "'\n";
}

int Save(TCtlContext& context, const std::string& path) {
    // Only a complete read reaches the file, because ReadUnit throws otherwise. The head gets the
    // time of saving and the program version before the write.
    TConfiguration config = ReadUnit(context, "; nothing was saved");
    config.Head.SavedAt = ConfigTimeNow();
    config.Head.Version = ZOT_VERSION;
    std::string why;
    if (!SaveConfigFile(path, config, why)) throw ECtlFailure("cannot write " + path + ": " + why);
    context.Out << config.Values.size() << " values of unit " << config.Head.UnitNumber
                << " (serial number " << Utf8(config.Head.SerialNumber) << ") saved to " << path
                << '\n';
    return 0;
}

int Diff(TCtlContext& context, const std::string& path) {
    const TConfiguration file = LoadFile(path);
    // The file is loaded before the unit is read, so a bad file fails without touching the port
    // and the unit is then read like the file. The exit status is 4 when any row differs,
    // otherwise 0.
    const TConfiguration unit = ReadUnit(context, "", &file);
    NoteOtherUnit(unit, file);
    const std::vector<TConfigDifference> rows = CompareConfigurations(unit, file);
    PrintDifferences(context, rows);
    return CountDifferences(rows) == 0 ? 0 : ExitDifferent;
}

int Restore(TCtlContext& context, const std::string& path) {
    const TConfiguration file = LoadFile(path);
    const TConfiguration unit = ReadUnit(context, "; nothing was written", &file);
    NoteOtherUnit(unit, file);
    const std::vector<TConfigDifference> rows = CompareConfigurations(unit, file);
    // With --dry-run the differences are printed, nothing is written, and the exit status is 0
    // whatever they are.
    if (context.Args.Has("dry-run")) {
        PrintDifferences(context, rows);
        return 0;
    }
    if (CountDifferences(rows) == 0) {
        context.Out << "the unit matches " << path << ": nothing was written\n";
        return 0;
    }
    // The file's values for the differences are written. ReportWrite turns the write outcome into
    // the exit status.
    return ReportWrite(context, RestoreConfiguration(context.Unit(), rows),
                       "while restoring the configuration");
}

int RunConfig(TCtlContext& context, const std::vector<std::string>& words) {
    if (words.size() != 2 || (words[0] != "save" && words[0] != "diff" && words[0] != "restore"))
        throw ECtlUsage("config takes save FILE, diff FILE or restore FILE");
    // Called only for its check: a bad --format fails here as a usage error for save too, before
    // any file or port is touched.
    context.Format();
    // The argument parser accepts --dry-run on any line, so its use outside restore is refused
    // here.
    if (context.Args.Has("dry-run") && words[0] != "restore")
        throw ECtlUsage("--dry-run applies to config restore only");
    if (words[0] == "save") return Save(context, words[1]);
    if (words[0] == "diff") return Diff(context, words[1]);
    return Restore(context, words[1]);
}

const TCtlCommandRegistration registration({
    .Name = "config",
    .Usage = "config save FILE | diff FILE | restore FILE [--dry-run] [--format text|csv]",
    .Help = "The unit's configuration (network settings and poll period, sensor settings,\n"
            "coefficients) in a .zcf file. save: reads every group fresh and saves only a\n"
            "complete read. diff: prints each difference between the unit and the file\n"
            "(NAME: unit 'X', file 'Y'); exit 0 none, 4 some. restore: writes the file's\n"
            "value of each difference, in group order, each confirmed (exit statuses of\n"
            "write); --dry-run prints them and writes nothing.",
    .Options = {"format", "dry-run"},
    .Order = 25,
    .Run = RunConfig,
});

} // namespace
