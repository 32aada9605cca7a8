/*
 * Writes a store as a fixed-width archive file and refuses, with a reason, a store that would not
 * read back the same. WriteDafFile first has Unwritable check the columns and collect their names,
 * then sizes each column to its widest name or value. WithCaptions decides whether a caption
 * section is written, and Head builds that section and the column line. Every record line is then
 * padded to the same length and gathered in a block that goes to a TAtomicFileWriter, which is
 * committed only after the last block is written.
 */
#include "archive/DafWriter.h"

#include "archive/DafFormat.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Record lines are built in a block of this size that is handed to the file whenever it fills.
constexpr size_t BlockSize = 1 << 20;

// Why a store cannot be written as it is (its first such text), or empty.
std::string Unwritable(const TDeviceArchive& store, std::vector<std::string_view>& names) {
    const TOPVarList* titles = store.TitleVarList();
    // A file without columns would not read back.
    if (!titles || titles->Count() == 0) return "the archive has no columns";
    for (const TOPVarListItem& item : titles->Items()) {
        const std::string& name = item.Name;
        // Names are collected before they are checked, so names holds every column once this loop
        // finishes without refusing; the message lookups below rely on that.
        names.push_back(name);
        if (name.empty() || std::ranges::any_of(name, IsDafBlank))
            return "the name of column " + std::to_string(names.size()) +
                   " is empty or holds a space";
    }
    if (const auto text = store.FindUnwritableText()) {
        const std::string column = "column " + std::to_string(text->Column);
        // Column is counted from 1, so it picks its name with Column - 1.
        const std::string named = column + " (" + std::string(names[text->Column - 1]) + ")";
        // Record 0 marks a column's name or caption, and Caption tells the two apart. A positive
        // Record is the 1-based record whose value is faulty.
        return (text->Record > 0
                    ? "the value of record " + std::to_string(text->Record) + ", " + named
                : text->Caption ? "the caption of " + named
                                : "the name of " + column) +
               " holds " + text->Holds + ", which an archive file cannot hold";
    }
    return "";
}

// Captions are written only when there is one a column; each then must read back as it is.
bool WithCaptions(const TDeviceArchive& store, const std::vector<std::string_view>& names,
                  std::string& refusal) {
    const TOPVarList* references = store.ReferenceVarList();
    // When the caption count differs from the column count, the file gets no caption section at
    // all rather than a refusal.
    if (!references || static_cast<size_t>(references->Count()) != names.size()) return false;
    size_t column = 0;
    for (const TOPVarListItem& item : references->Items()) {
        const std::string_view caption = item.Name;
        ++column;
        if (caption.empty() || IsDafBlank(caption.front()) || IsDafBlank(caption.back())) {
            refusal = "the caption of column " + std::to_string(column) + " (" +
                      std::string(names[column - 1]) + ") is empty or starts or ends with a space";
            // refusal is left set and true is still returned; the caller checks refusal first.
            break;
        }
    }
    return true;
}

// The caption section (when written) and the column line; each column as wide as its widest
// text.
std::string Head(const TDeviceArchive& store, bool withCaptions,
                 const std::vector<size_t>& widths) {
    std::string head;
    auto padded = [&head](std::string_view text, size_t width) {
        head.append(text);
        // This never goes negative, because each width is at least as large as the text that fills
        // it.
        head.append(width - text.size(), ' ');
    };
    const TOPVarList& titles = *store.TitleVarList();
    if (withCaptions) {
        size_t nameWidth = 0;
        for (const TOPVarListItem& item : titles.Items())
            nameWidth = std::max(nameWidth, item.Name.size());
        // This walks the captions in step with the column names. WithCaptions has already made
        // their counts equal.
        auto caption = store.ReferenceVarList()->Items().begin();
        for (const TOPVarListItem& item : titles.Items()) {
            padded(item.Name, nameWidth + 2);
            head.append((*caption++).Name).append(DafLineEnd);
        }
        // The two empty lines after the captions let the reader tell the caption section from the
        // column line.
        head.append(DafLineEnd).append(DafLineEnd);
    }
    size_t c = 0;
    for (const TOPVarListItem& item : titles.Items())
        padded(item.Name, widths[c++] + 2);
    head.append(DafLineEnd);
    return head;
}

} // namespace

bool WriteDafFile(const TDeviceArchive& store, const std::string& fileName, std::string* why) {
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    std::vector<std::string_view> names;
    if (const std::string refusal = Unwritable(store, names); !refusal.empty())
        return refuse(refusal);
    const size_t columns = names.size();
    // Widths come from the text lengths alone; a value's own text is looked at as it is
    // written.
    std::vector<size_t> widths;
    for (std::string_view name : names)
        widths.push_back(name.size());
    for (int32_t r = 0; r < store.Count(); ++r) {
        const TDeviceArchive::TValues values = store.Values(r);
        // Fields beyond the column count are not written, and missing fields are left blank.
        const size_t fields = std::min(columns, values.Count());
        for (size_t c = 0; c < fields; ++c)
            widths[c] = std::max(widths[c], values[c].size());
    }
    std::string refusal;
    const bool withCaptions = WithCaptions(store, names, refusal);
    if (!refusal.empty()) return refuse(refusal);
    // For example, with columns "T" and "Pressure" and a widest value "12.5", the widths are 4 and
    // 8, so each line is 2 + 6 + 10 = 18 bytes.
    size_t lineLength = DafLineEnd.size();
    for (size_t width : widths)
        lineLength += width + 2;

    TAtomicFileWriter file(fileName);
    file.Write(Head(store, withCaptions, widths));
    // The block is made at least one line long, so even a line longer than BlockSize fits.
    std::vector<char> block(std::max(BlockSize, lineLength));
    size_t used = 0;
    for (int32_t r = 0; r < store.Count(); ++r) {
        if (used + lineLength > block.size()) {
            file.Write(std::string_view(block.data(), used));
            used = 0;
        }
        char* out = block.data() + used;
        // The whole line except its line end is first filled with spaces. The values are then
        // copied over this, which leaves every field padded.
        std::memset(out, ' ', lineLength - DafLineEnd.size());
        const TDeviceArchive::TValues values = store.Values(r);
        const size_t fields = std::min(columns, values.Count());
        size_t c = 0;
        for (; c < fields; ++c) {
            const std::string_view value = values[c];
            // A trailing space would merge with the padding and be lost on reading. This refusal
            // returns before Commit is called.
            if (!value.empty() && value.back() == ' ')
                return refuse("the value of record " + std::to_string(r + 1) + ", column " +
                              std::to_string(c + 1) + " (" + std::string(names[c]) +
                              ") ends with a space");
            std::memcpy(out, value.data(), value.size());
            out += widths[c] + 2;
        }
        for (; c < columns; ++c)
            out += widths[c] + 2;
        std::memcpy(out, DafLineEnd.data(), DafLineEnd.size());
        used += lineLength;
    }
    // The last, partly filled block is written here, and the file is committed only if that write
    // succeeds.
    if (file.Write(std::string_view(block.data(), used)) && file.Commit()) return true;
    return refuse(file.Why());
}
