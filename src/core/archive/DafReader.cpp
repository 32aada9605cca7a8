#include "archive/DafReader.h"

#include "archive/DafFormat.h"
#include "archive/DafLineReader.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The file's split of a line into fields: each field ends at the first pair of spaces, and the
// next starts after the blanks that follow; the last field is trimmed of blanks.
template <class Emit> void SplitFields(std::string_view rest, Emit emit) {
    while (!rest.empty()) {
        size_t pair = rest.find("  ");
        if (pair == std::string_view::npos) {
            emit(TrimDafLeft(TrimDafRight(rest)));
            return;
        }
        emit(rest.substr(0, pair));
        rest = TrimDafLeft(rest.substr(pair + 2));
    }
}

// The caption of a caption line: the text after the column name and the blanks around it.
std::string_view CaptionOf(std::string_view line) {
    line = TrimDafLeft(line);
    size_t space = line.find(' ');
    return space == std::string_view::npos ? std::string_view()
                                           : TrimDafLeft(line.substr(space + 1));
}

// Where the fields of the column line start; record lines written by SaveToFile have their
// fields at the same positions and the same length as the column line.
class TColumnPositions {
public:
    TColumnPositions(std::string_view columnLine, const std::vector<size_t>& starts)
        : starts_(starts), length_(columnLine.size()) {
        usable_ = !starts_.empty() && starts_.front() == 0 && EndsWithPair(columnLine, length_);
        starts_.push_back(length_);
    }

    size_t Length() const { return length_; }
    // Whether the column line is laid out as the writer lays it, every record line then as
    // long as it.
    bool Usable() const { return usable_; }

    // Field starts and the line's end.
    const std::vector<size_t>& Bounds() const { return starts_; }

    // Whether the line has its fields at the positions: as long as the column line, and two
    // spaces before every field start and at the end.
    bool Fit(std::string_view line) const {
        if (!usable_ || line.size() != length_) return false;
        for (size_t i = 1; i < starts_.size(); ++i)
            if (!EndsWithPair(line, starts_[i])) return false;
        return true;
    }

private:
    static bool EndsWithPair(std::string_view line, size_t end) {
        return end >= 2 && line[end - 2] == ' ' && line[end - 1] == ' ';
    }

    std::vector<size_t> starts_;
    size_t length_;
    bool usable_ = false;
};

} // namespace

void ReadDafFile(const std::string& fileName, TDeviceArchive& store, int32_t& cutRecord) {
    cutRecord = 0;
    // Opened without waiting, so that a named pipe cannot block the program; only a regular
    // file is read.
    TRegularFileReader file;
    std::string refusal;
    if (!file.Open(fileName, MaxArchiveFileSize, refusal, "archive file"))
        throw EFileFormatError(refusal);
    TDafLineReader reader(file);
    std::string_view line;
    bool more = reader.Next(line);

    // A file written without its caption section starts with the column line, whose every
    // field is followed by two spaces; a caption line ends with its caption. Captions are
    // taken only when a blank line ends them and either two empty lines follow them (as
    // written) or the column line has as many names; otherwise the first line is the
    // column line.
    auto titles = std::make_unique<TOPVarList>();
    auto references = std::make_unique<TOPVarList>();
    auto readColumnLine = [&] {
        titles = std::make_unique<TOPVarList>();
        while (more && TrimDafLeft(line).empty())
            more = reader.Next(line);
        std::vector<size_t> starts;
        if (more)
            SplitFields(line, [&](std::string_view field) {
                starts.push_back(static_cast<size_t>(field.data() - line.data()));
                titles->AddVar(std::string(field), "", "");
            });
        return starts;
    };
    std::vector<size_t> starts;
    bool captions = more && !line.ends_with("  ");
    if (captions) {
        bool ended = false, emptyEnd = false;
        while (more && !ended) {
            std::string_view caption = TrimDafRight(CaptionOf(line));
            ended = caption.empty();
            emptyEnd = line.empty();
            if (!ended) references->AddVar(std::string(caption), "", "");
            more = reader.Next(line);
        }
        const bool twoEmptyLines = emptyEnd && more && line.empty();
        starts = readColumnLine();
        captions =
            ended && (twoEmptyLines || starts.size() == static_cast<size_t>(references->Count()));
    }
    if (!captions) {
        references = std::make_unique<TOPVarList>();
        reader.Rewind();
        more = reader.Next(line);
        starts = readColumnLine();
    }
    // Column names are the unit's variable names: never empty, never with a blank.
    if (starts.empty()) throw EFileFormatError("not an archive file: no column line");
    for (const TOPVarListItem& item : titles->Items())
        if (std::ranges::any_of(item.Name, IsDafBlank))
            throw EFileFormatError("not an archive file: '" + item.Name.substr(0, 40) +
                                   "' on its column line is not a column name");
    const TColumnPositions positions(line, starts);
    const size_t columns = starts.size();
    more = reader.Next(line);

    // Short lines cost more memory than their bytes (a record's entry and one end per field):
    // records beyond what twice the largest file's size holds are refused.
    const size_t maxRecords =
        std::min<size_t>(std::numeric_limits<int32_t>::max(),
                         2 * MaxArchiveFileSize / TDeviceArchive::RecordOverhead(columns));
    // Reserve from the file's size so the store grows without copying itself.
    const size_t size = static_cast<size_t>(file.Size());
    const size_t lineGuess = std::min(size / (positions.Length() + 2) + 1, maxRecords);
    store.StartColumns(std::move(titles), std::move(references), lineGuess, size);

    std::vector<std::string_view> fields;
    for (; more; more = reader.Next(line)) {
        if (static_cast<size_t>(store.Count()) == maxRecords)
            throw EFileFormatError("more than " + std::to_string(maxRecords) +
                                   " records, the most loaded for " + std::to_string(columns) +
                                   " columns");
        if (positions.Fit(line)) {
            store.AppendColumnRecord(line, positions.Bounds());
            continue;
        }
        fields.clear();
        bool tooMany = false;
        SplitFields(line, [&](std::string_view field) {
            if (fields.size() == columns)
                tooMany = true;
            else
                fields.push_back(field);
        });
        if (tooMany)
            throw EFileFormatError("not an archive file: record " +
                                   std::to_string(store.Count() + 1) + " has more than " +
                                   std::to_string(columns) + " fields");
        // The file's last line, without its line end and short of fields (or, in the writer's
        // layout, shorter than the column line): the file was cut in the middle of writing it.
        // It is left out rather than shown with values cut.
        if (!reader.Ended() &&
            (fields.size() < columns || (positions.Usable() && line.size() < positions.Length()))) {
            cutRecord = store.Count() + 1;
            break;
        }
        fields.resize(columns);
        store.AppendColumnRecord(fields);
    }
}
