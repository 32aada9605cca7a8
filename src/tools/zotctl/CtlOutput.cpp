/*
 * Converts the unit's code page 1251 texts to UTF-8 for zotctl's output and writes them as
 * NAME=VALUE lines, CSV or JSON. PrintPairs picks the form from the context's format and hands CSV
 * tables to PrintCsv, where every field goes through CsvField. SaveArchiveCsv builds the archive's
 * text in blocks, passes each block to an atomic file writer, and commits the writer only after
 * the last block is written.
 */
#include "CtlOutput.h"

#include "text/Cp1251.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <ostream>

std::string Utf8(const std::string& text) {
    return Cp1251ToUtf8(text);
}

std::string Cp1251(const std::string& utf8) {
    return Utf8ToCp1251(utf8);
}

TCtlPairs PairsOf(const TOPVarList& list) {
    TCtlPairs pairs;
    for (const TOPVarListItem& item : list.Items())
        pairs.emplace_back(Utf8(item.Name), Utf8(item.Value));
    return pairs;
}

void PrintCsv(std::ostream& out, const std::vector<std::string>& header,
              const std::vector<std::vector<std::string>>& rows) {
    // Fields are separated by commas, with none before the first, and each line ends in a bare
    // newline, while SaveArchiveCsv ends its lines in CRLF.
    auto line = [&out](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i)
            out << (i ? "," : "") << CsvField(fields[i]);
        out << '\n';
    };
    line(header);
    for (const auto& row : rows)
        line(row);
}

void PrintPairs(TCtlContext& context, const TCtlPairs& pairs,
                const std::pair<std::string, std::string>& csvHeader) {
    std::ostream& out = context.Out;
    switch (context.Format()) {
    case TCtlFormat::Text:
        for (const auto& [name, value] : pairs)
            out << name << '=' << value << '\n';
        break;
    case TCtlFormat::Csv: {
        std::vector<std::vector<std::string>> rows;
        for (const auto& [name, value] : pairs)
            rows.push_back({name, value});
        PrintCsv(out, {csvHeader.first, csvHeader.second}, rows);
        break;
    }
    case TCtlFormat::Json:
        out << '{';
        for (size_t i = 0; i < pairs.size(); ++i)
            out << (i ? ", " : "") << JsonString(pairs[i].first) << ": "
                << JsonString(pairs[i].second);
        out << "}\n";
        break;
    }
}

bool IsCsvName(const std::string& fileName) {
    // A name shorter than four characters cannot hold the extension, and the substr below needs at
    // least four.
    if (fileName.size() < 4) return false;
    std::string end = fileName.substr(fileName.size() - 4);
    // Bytes are passed to tolower as unsigned char, so bytes above 127 stay in its range;
    // "DATA.CSV" gives ".csv" and matches.
    std::ranges::transform(end, end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".csv";
}

bool SaveArchiveCsv(const TDeviceArchive& archive, const std::string& fileName, std::string& why) {
    const TOPVarList* titles = archive.TitleVarList();
    if (titles == nullptr) {
        why = "the archive has no columns";
        return false;
    }
    TAtomicFileWriter file(fileName);
    std::string block;
    for (const TOPVarListItem& item : titles->Items())
        block += (block.empty() ? "" : ",") + CsvField(Utf8(item.Name));
    block += "\r\n";
    bool ok = true;
    for (int32_t r = 0; ok && r < archive.Count(); ++r) {
        for (int32_t c = 0; c < titles->Count(); ++c) {
            if (c) block += ',';
            block += CsvField(Utf8(std::string(archive.Value(r, c))));
        }
        block += "\r\n";
        // When the block reaches 1 MiB (1 << 20 bytes) it is written and emptied, so memory stays
        // near that size for any number of records. A failed write clears ok and ends the row
        // loop.
        if (block.size() >= (1 << 20)) {
            ok = file.Write(block);
            block.clear();
        }
    }
    // Commit is called only after the last block is written. On any failure the reason is taken
    // from the writer.
    if (ok && file.Write(block) && file.Commit()) return true;
    why = file.Why();
    return false;
}
