#pragma once
// What zotctl prints and writes: UTF-8 texts, NAME=VALUE lines, CSV and JSON.

#include "CtlCommand.h"

#include "text/CsvText.h"
#include "text/JsonText.h"

#include <string>
#include <utility>
#include <vector>

using TCtlPairs = std::vector<std::pair<std::string, std::string>>;

// The unit's texts (code page 1251) as UTF-8, and back.
std::string Utf8(const std::string& text);
std::string Cp1251(const std::string& utf8);

// Names and values of a list, as UTF-8.
TCtlPairs PairsOf(const TOPVarList& list);

// NAME=VALUE lines, a CSV table with the header (two columns), or one JSON object.
void PrintPairs(TCtlContext& context, const TCtlPairs& pairs,
                const std::pair<std::string, std::string>& csvHeader = {"NAME", "VALUE"});

// A CSV table: header, then rows.
void PrintCsv(std::ostream& out, const std::vector<std::string>& header,
              const std::vector<std::vector<std::string>>& rows);

// Whether a file name ends in ".csv", in any case.
bool IsCsvName(const std::string& fileName);

// The archive as a CSV file in UTF-8: a header of column names, one line per record. The file
// is replaced atomically; false when it cannot be written, with the reason in why.
bool SaveArchiveCsv(const TDeviceArchive& archive, const std::string& fileName, std::string& why);
