// zotctl convert IN.daf OUT.csv

#include "CtlOutput.h"

namespace {

// Reads an archive file and writes it as CSV without opening the unit. Both words are needed, and
// the second must be a .csv name, otherwise the exit status is 2.
int RunConvert(TCtlContext& context, const std::vector<std::string>& words) {
    if (words.size() != 2 || !IsCsvName(words[1]))
        throw ECtlUsage("convert takes an archive file and a CSV file name: IN.daf OUT.csv");
    TDeviceArchive archive;
    std::string why;
    // An unreadable input file is bad input (exit 2), while a CSV that cannot be written is a
    // failure (exit 1).
    if (!archive.LoadFromFile(words[0], &why))
        throw ECtlUsage("cannot read the archive file " + words[0] + ": " + Utf8(why));
    if (!SaveArchiveCsv(archive, words[1], why))
        throw ECtlFailure("cannot write " + words[1] + ": " + why);
    // The count is printed before the cut-record check, so the output says what was written even
    // when the exit status is then 1.
    context.Out << archive.Count() << " records written to " << words[1] << '\n';
    // The whole records of a cut file are written, but the conversion did not get everything.
    if (archive.CutRecord() > 0)
        throw ECtlFailure(words[0] + " ends in a cut record (record " +
                          std::to_string(archive.CutRecord()) + "), which was not converted");
    return 0;
}

const TCtlCommandRegistration registration({
    .Name = "convert",
    .Usage = "convert IN.daf OUT.csv",
    .Help = "Writes an archive file as CSV in UTF-8: a header of column names, one line per\n"
            "record. IN must be an archive file: a regular file of text of at most 1 GiB.\n"
            "A file that ends in a cut record (its last line without a line end and short\n"
            "of fields) has its whole records written, and the exit status is 1.\n"
            "Needs no unit.",
    .Options = {},
    .NeedsUnit = false,
    .Order = 50,
    .Run = RunConvert,
});

} // namespace
