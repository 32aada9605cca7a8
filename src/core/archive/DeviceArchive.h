#pragma once
// The archive store: records read from the unit or loaded from a .daf file, with the column
// names and captions. The .daf reader and writer are DafReader and DafWriter.
//
// Records are kept packed (all texts in one buffer, the column names shared by every record
// with the same names), so that 100 000 records of 40 columns take about the space of their
// values; adding, looking up and copying never walk record by record.

#include "protocol/OpenProtocolVarList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The store's file error: a file that does not exist or cannot be read as an archive; the
// message says why.
class EFileFormatError : public std::runtime_error {
public:
    explicit EFileFormatError(const std::string& why = "") : std::runtime_error(why) {}
};

// The largest archive file loaded: far above a unit's archive (100 000 records of 40 columns
// take about 55 MiB), and a bound on the memory a file can make the program take.
inline constexpr int64_t MaxArchiveFileSize = int64_t{1} << 30;

class TDeviceArchive {
public:
    TDeviceArchive() = default;
    TDeviceArchive(const TDeviceArchive&) = delete;
    TDeviceArchive& operator=(const TDeviceArchive&) = delete;
    TDeviceArchive(TDeviceArchive&&) = default;
    TDeviceArchive& operator=(TDeviceArchive&&) = default;

    int32_t Count() const { return static_cast<int32_t>(records_.size()); }
    // Column names in column order (values unused); null until set.
    const TOPVarList* TitleVarList() const { return titles_.get(); }
    // Column captions (caption text in the item name) in column order; null until set.
    const TOPVarList* ReferenceVarList() const { return references_.get(); }

    // Appends a record holding a copy of the list's names, qualifiers and values.
    void AddRecord(const TOPVarList& list);
    void SetTitleVarList(const TOPVarList& list);
    void SetReferenceVarList(const TOPVarList& list);
    // Drops every record; the two lists stay.
    void Clear();

    // The record with this index (0 is the first added) as a list of its own, or null. The list
    // is a copy owned by the store, valid until the next GetRecord or change of the store.
    const TOPVarList* GetRecord(int32_t index);

    // Direct reading of record texts without building a list; empty outside the record.
    int32_t FieldCount(int32_t record) const;
    std::string_view Name(int32_t record, int32_t field) const;
    std::string_view Qualifier(int32_t record, int32_t field) const;
    std::string_view Value(int32_t record, int32_t field) const;

    // The values of a record, one a field, read in place (the .daf writer reads every value of
    // every record); valid until the store changes.
    class TValues {
    public:
        size_t Count() const { return count_; }
        std::string_view operator[](size_t field) const {
            return std::string_view(text_ + ends_[field], ends_[field + 1] - ends_[field]);
        }

    private:
        friend class TDeviceArchive;
        const char* text_ = nullptr;
        const uint32_t* ends_ = nullptr; // the end of the text before the first value, then each
        size_t count_ = 0;
    };
    // The values of a record that exists (0 <= record < Count()).
    TValues Values(int32_t record) const {
        const Record& r = records_[static_cast<size_t>(record)];
        TValues values;
        values.text_ = texts_.data() + r.text;
        values.ends_ = FirstValueEnd(r) - 1;
        values.count_ = layouts_[r.layout].size();
        return values;
    }

    // Makes target (created when null) a copy of this store: records, then both lists.
    void CopyTo(std::unique_ptr<TDeviceArchive>& target) const;
    void CopyTo(TDeviceArchive& target) const;

    // Replaces the store's contents by the archive file; false (store unchanged), with the
    // reason in why when given, when the file does not exist or cannot be read, is not a
    // regular file, is larger than MaxArchiveFileSize, or is not an archive: it holds NUL bytes
    // (binary data), has no column line, a column name with a space, or a record with more
    // fields than columns. A line ends at CR LF, LF or a lone CR; every other byte is kept.
    // A file whose last line has no line end and fewer fields than the columns was cut while
    // it was written: the load succeeds with the records before that line, and CutRecord
    // tells.
    bool LoadFromFile(const std::string& fileName, std::string* why = nullptr);
    // After LoadFromFile: the number of the record cut at the end of the file (left out), or 0
    // when the file ended with a whole record.
    int32_t CutRecord() const { return cutRecord_; }
    // Writes the archive file, replacing an existing one atomically; false (old file intact),
    // with the reason in why when given (naming the record and column), when it cannot be
    // written or holds a text the file cannot carry back unchanged: no columns, a column name
    // that is empty or has a space, a caption that is empty or starts or ends with a space, a
    // value ending with a space, or a CR, LF or NUL byte in a name, caption or value. Every
    // other byte, control codes included, is written as it is. Values of a record beyond the last
    // column are not written.
    bool SaveToFile(const std::string& fileName, std::string* why = nullptr) const;

    // A text that SaveToFile would write and that an archive file cannot hold: where it stands
    // and what it holds.
    struct TUnwritableText {
        int32_t Record = 0; // from 1; 0 for a column name or caption
        int32_t Column = 0; // from 1
        bool Caption = false;
        std::string Holds; // "a line break (CR or LF)" or "a NUL byte"
    };
    // The first such text (column names, then captions when they are written, then the values
    // of the columns, record by record), or none.
    std::optional<TUnwritableText> FindUnwritableText() const;

    // For a file's reader: empties the store and gives it these columns (names, and captions,
    // an empty list when the file has none), making room for about this many records holding
    // this many bytes of values.
    void StartColumns(std::unique_ptr<TOPVarList> titles, std::unique_ptr<TOPVarList> references,
                      size_t records, size_t bytes);
    // Appends a record of the columns StartColumns gave, without qualifier: its values are the
    // pieces of line between consecutive bounds (one bound more than columns), without their
    // trailing spaces.
    void AppendColumnRecord(std::string_view line, const std::vector<size_t>& bounds);
    // The same with the values given, one a column.
    void AppendColumnRecord(const std::vector<std::string_view>& values);
    // The memory a record of this many columns takes besides its texts.
    static size_t RecordOverhead(size_t columns) {
        return sizeof(Record) + sizeof(uint32_t) * (columns + 1);
    }

private:
    struct Record {
        size_t text = 0;          // start of the record's texts in texts_
        size_t firstEnd = 0;      // its first entry in ends_
        uint32_t layout = 0;      // its column names in layouts_
        bool oneQualifier = true; // one qualifier shared by every item, or one per item
    };

    const Record* Find(int32_t record, int32_t field) const;
    std::string_view Text(const Record& r, size_t slot) const;
    // End of the record's first value in ends_; the entry before it ends its qualifiers.
    const uint32_t* FirstValueEnd(const Record& r) const {
        return ends_.data() + r.firstEnd + (r.oneQualifier ? 1 : layouts_[r.layout].size());
    }
    // Value of a field known to exist.
    std::string_view ValueOf(const Record& r, size_t field) const {
        const uint32_t* end = FirstValueEnd(r) + field;
        return std::string_view(texts_).substr(r.text + end[-1], end[0] - end[-1]);
    }
    uint32_t LayoutOf(const TOPVarList& list);
    void AppendRecord(uint32_t layout, const std::vector<std::string_view>& qualifiers,
                      const std::vector<std::string_view>& values);

    // Column-name sequences shared by the records (usually one).
    std::vector<std::vector<std::string>> layouts_;
    std::vector<Record> records_;
    // Texts of every record: its qualifier(s), then its values, back to back.
    std::string texts_;
    // End of each text, counted from the start of its record's texts.
    std::vector<uint32_t> ends_;
    std::unique_ptr<TOPVarList> titles_;
    std::unique_ptr<TOPVarList> references_;
    std::unique_ptr<TOPVarList> current_;
    int32_t currentIndex_ = -1;
    int32_t cutRecord_ = 0;
};
