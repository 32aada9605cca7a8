// zotctl read common|net|sensors|coefs|data|archive-info

#include "CtlOutput.h"

namespace {

// A sensor table by sensor: one CSV row per sensor, NAME=VALUE lines or JSON otherwise.
void PrintTable(TCtlContext& context, const TOPVarList& templ, const TOPVarList& table) {
    // Text and JSON print the table as its flat NAME=VALUE list; only CSV regroups it by sensor.
    if (context.Format() != TCtlFormat::Csv) {
        PrintPairs(context, PairsOf(table));
        return;
    }
    std::vector<std::string> header = {"SENSOR"};
    for (const TOPVarListItem& item : templ.Items())
        header.push_back(Utf8(item.Name));
    std::vector<std::vector<std::string>> rows;
    // width is the number of template columns. The table's items are taken to run sensor after
    // sensor, width items each.
    const size_t width = header.size() - 1;
    size_t i = 0;
    for (const TOPVarListItem& item : table.Items()) {
        // Every width items a new row starts with its 1-based sensor number. With width 5, items
        // 0–4 fill row 1 and items 5–9 fill row 2.
        if (i++ % width == 0) rows.push_back({std::to_string(rows.size() + 1)});
        rows.back().push_back(Utf8(item.Value));
    }
    PrintCsv(context.Out, header, rows);
}

void ReadTable(TCtlContext& context, bool (TZOT::*read)(), const TOPVarList& templ,
               const std::unique_ptr<TOPVarList>& table, const std::string& what) {
    TZOT& zot = context.Unit();
    // The read method is called through the member pointer. Its result and TableReadComplete are
    // both checked before anything is printed.
    context.Require((zot.*read)(), "while reading the sensor count");
    context.Require(zot.TableReadComplete(), "while reading " + what);
    // The table is dereferenced only after the read above, which fills zot's list.
    PrintTable(context, templ, *table);
}

int RunRead(TCtlContext& context, const std::vector<std::string>& words) {
    if (words.size() != 1)
        throw ECtlUsage("read takes one of: common, net, sensors, coefs, data, archive-info");
    const std::string& group = words[0];
    context.Format(); // a bad --format is refused before the unit is asked
    if (group == "common") {
        TZOT& zot = context.Unit();
        context.Require(zot.ReadCommonParams(), "while reading the general parameters");
        PrintPairs(context, PairsOf(*zot.CommonVarList));
    } else if (group == "net") {
        TZOT& zot = context.Unit();
        context.Require(zot.ReadNetSettings(), "while reading the network settings");
        PrintPairs(context, PairsOf(*zot.NetSettingsVarList));
    } else if (group == "sensors") {
        TZOT& zot = context.Unit();
        ReadTable(context, &TZOT::ReadSensorSetup, *zot.SensorSetupTemplate, zot.SensorSetupVarList,
                  "the sensor settings");
    } else if (group == "coefs") {
        TZOT& zot = context.Unit();
        ReadTable(context, &TZOT::ReadSensorCoefs, *zot.SensorCoefTemplate, zot.SensorCoefVarList,
                  "the sensor coefficients");
    } else if (group == "data") {
        TZOT& zot = context.Unit();
        ReadTable(context, &TZOT::ReadSensorData, *zot.SensorDataTemplate, zot.SensorDataVarList,
                  "the sensor measurements");
    } else if (group == "archive-info") {
        TZOT& zot = context.Unit();
        context.Require(zot.ReadArchiveInfo(), "while reading the archive size and sensor count");
        // The output joins the archive-size pairs, the sensor-count pairs and then one pair per
        // archive column. Each column's value is the name of the reference item at the same
        // position, so the reference list must have at least as many items as there are columns.
        TCtlPairs pairs = PairsOf(*zot.ArchiveSizeVarList);
        for (const auto& pair : PairsOf(*zot.SensorCountVarList))
            pairs.push_back(pair);
        const TCtlPairs captions = PairsOf(*zot.ArchiveReferenceVarList);
        size_t i = 0;
        for (const TOPVarListItem& column : zot.ArchiveVarList->Items())
            pairs.emplace_back(Utf8(column.Name), captions[i++].first);
        PrintPairs(context, pairs);
    } else {
        throw ECtlUsage("read: unknown group '" + group +
                        "' (common, net, sensors, coefs, data, archive-info)");
    }
    return 0;
}

const TCtlCommandRegistration registration({
    .Name = "read",
    .Usage = "read common|net|sensors|coefs|data|archive-info [--format text|csv|json]",
    .Help = "Reads a group of the unit's variables and prints NAME=VALUE lines (csv: a table,\n"
            "one row per sensor for the sensor tables; json: one object). archive-info gives\n"
            "NUMOFRECORDS, NUMOFSENSORS and each archive column with its caption.",
    .Options = {"format"},
    .Order = 10,
    .Run = RunRead,
});

} // namespace
