#include "archive/DeviceArchive.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr size_t BlockSize = 1 << 20;

// The file's only separator is the space: every other byte, control codes included, is part of
// a name, caption or value and is kept as it is.
bool IsBlank(char c) {
    return c == ' ';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// CR LF, LF or a lone CR ends a line of the file, and a NUL byte marks binary data, so no name,
// caption or value may hold any of them. What it holds of them, or null.
const char* Unwritable(std::string_view s) {
    if (std::memchr(s.data(), '\n', s.size()) || std::memchr(s.data(), '\r', s.size()))
        return "a line break (CR or LF)";
    if (std::memchr(s.data(), '\0', s.size())) return "a NUL byte";
    return nullptr;
}

// The end of a text without its trailing spaces; looks at eight bytes at a time, since the
// padding of every field of a file is made of them.
const char* EndWithoutSpaces(const char* begin, const char* end) {
    constexpr uint64_t Spaces = 0x2020202020202020ULL;
    while (end - begin >= 8) {
        uint64_t word;
        std::memcpy(&word, end - 8, sizeof word);
        if (const uint64_t other = word ^ Spaces; other != 0) {
            const int last = std::endian::native == std::endian::little
                                 ? 7 - std::countl_zero(other) / 8
                                 : 7 - std::countr_zero(other) / 8;
            return end - 8 + last + 1;
        }
        end -= 8;
    }
    while (end > begin && end[-1] == ' ')
        --end;
    return end;
}

// The file's split of a line into fields: each field ends at the first pair of spaces, and the
// next starts after the blanks that follow; the last field is trimmed of blanks.
template <class Emit> void SplitFields(std::string_view rest, Emit emit) {
    while (!rest.empty()) {
        size_t pair = rest.find("  ");
        if (pair == std::string_view::npos) {
            emit(TrimLeft(TrimRight(rest)));
            return;
        }
        emit(rest.substr(0, pair));
        rest = TrimLeft(rest.substr(pair + 2));
    }
}

// The caption of a caption line: the text after the column name and the blanks around it.
std::string_view CaptionOf(std::string_view line) {
    line = TrimLeft(line);
    size_t space = line.find(' ');
    return space == std::string_view::npos ? std::string_view() : TrimLeft(line.substr(space + 1));
}

EFileFormatError TooLarge() {
    return EFileFormatError(TooLargeReason(MaxArchiveFileSize, "archive file"));
}

// Reads a file line by line in large blocks; a line is handed out without its line end (LF,
// CRs and LF, or a lone CR) and stays valid until the next call. A file that turns out to be no
// text (it holds NUL bytes), or larger than an archive file can be, ends the reading with
// EFileFormatError.
class TLineReader {
public:
    explicit TLineReader(int fd) : fd_(fd), buffer_(1 << 20) {}

    bool Next(std::string_view& line) {
        for (;;) {
            const char* begin = buffer_.data() + start_;
            const size_t available = end_ - start_;
            const void* lf = std::memchr(begin, '\n', available);
            const size_t untilLf = lf ? static_cast<const char*>(lf) - begin : available;
            const void* cr = std::memchr(begin, '\r', untilLf);
            if (cr != nullptr || lf != nullptr) {
                const size_t length = cr ? static_cast<const char*>(cr) - begin : untilLf;
                // CRs before an LF belong to it (CR LF, or CR CR LF where line ends were
                // converted twice); CRs that end what was read may have theirs in the next block.
                size_t afterCrs = length;
                while (cr && afterCrs < available && begin[afterCrs] == '\r')
                    ++afterCrs;
                if (cr && afterCrs == available && !eof_) {
                    Fill();
                    continue;
                }
                const bool crLf = cr && afterCrs < available && begin[afterCrs] == '\n';
                start_ += crLf ? afterCrs + 1 : length + 1;
                line = std::string_view(begin, length);
                ended_ = true;
                return true;
            }
            if (eof_) {
                if (start_ == end_) return false;
                line = std::string_view(begin, available);
                start_ = end_;
                ended_ = false;
                return true;
            }
            Fill();
        }
    }

    // Whether the last line handed out had its line end (only the file's last line may lack it).
    bool Ended() const { return ended_; }

    // Starts again at the beginning of the file.
    void Rewind() {
        if (::lseek(fd_, 0, SEEK_SET) != 0) throw EFileFormatError(std::strerror(errno));
        start_ = end_ = 0;
        total_ = 0;
        eof_ = false;
    }

private:
    void Fill() {
        if (start_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
        }
        if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
        ssize_t n;
        do
            n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        while (n < 0 && errno == EINTR);
        if (n < 0) throw EFileFormatError(std::strerror(errno));
        if (n == 0) eof_ = true;
        const char* fresh = buffer_.data() + end_;
        end_ += static_cast<size_t>(n);
        total_ += n;
        if (total_ > MaxArchiveFileSize) throw TooLarge(); // a file that grew while being read
        if (std::memchr(fresh, '\0', static_cast<size_t>(n)) != nullptr)
            throw EFileFormatError("not an archive file: it holds NUL bytes (binary data)");
    }

    int fd_;
    std::vector<char> buffer_;
    size_t start_ = 0;
    size_t end_ = 0;
    int64_t total_ = 0;
    bool eof_ = false;
    bool ended_ = true;
};

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : fd_(fd) {}
    ~TFileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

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

// ---- Store ----------------------------------------------------------------------------------

uint32_t TDeviceArchive::LayoutOf(const TOPVarList& list) {
    auto same = [&](const std::vector<std::string>& names) {
        if (names.size() != static_cast<size_t>(list.Count())) return false;
        size_t i = 0;
        for (const TOPVarListItem& item : list.Items())
            if (names[i++] != item.Name) return false;
        return true;
    };
    if (!records_.empty() && same(layouts_[records_.back().layout])) return records_.back().layout;
    std::vector<std::string> names;
    for (const TOPVarListItem& item : list.Items())
        names.push_back(item.Name);
    layouts_.push_back(std::move(names));
    return static_cast<uint32_t>(layouts_.size() - 1);
}

void TDeviceArchive::AppendRecord(uint32_t layout, const std::vector<std::string_view>& qualifiers,
                                  const std::vector<std::string_view>& values) {
    Record r;
    r.text = texts_.size();
    r.firstEnd = ends_.size();
    r.layout = layout;
    r.oneQualifier = qualifiers.size() == 1;
    uint32_t end = 0;
    auto put = [&](std::string_view text) {
        texts_.append(text);
        end += static_cast<uint32_t>(text.size());
        ends_.push_back(end);
    };
    for (std::string_view q : qualifiers)
        put(q);
    for (std::string_view v : values)
        put(v);
    records_.push_back(r);
}

void TDeviceArchive::AppendPieces(std::string_view line, const std::vector<size_t>& bounds) {
    records_.push_back(Record{texts_.size(), ends_.size(), 0, true});
    ends_.push_back(0);
    uint32_t end = 0;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        const char* begin = line.data() + bounds[i];
        const char* stop = line.data() + bounds[i + 1];
        stop = EndWithoutSpaces(begin, stop);
        texts_.append(begin, static_cast<size_t>(stop - begin));
        end += static_cast<uint32_t>(stop - begin);
        ends_.push_back(end);
    }
}

void TDeviceArchive::AddRecord(const TOPVarList& list) {
    std::vector<std::string_view> qualifiers, values;
    bool shared = true;
    for (const TOPVarListItem& item : list.Items()) {
        qualifiers.push_back(item.Qualifier);
        values.push_back(item.Value);
        shared = shared && item.Qualifier == qualifiers.front();
    }
    if (shared) qualifiers.resize(1);
    AppendRecord(LayoutOf(list), qualifiers, values);
    current_.reset();
    currentIndex_ = -1;
}

void TDeviceArchive::SetTitleVarList(const TOPVarList& list) {
    list.CopyTo(titles_);
}

void TDeviceArchive::SetReferenceVarList(const TOPVarList& list) {
    list.CopyTo(references_);
}

void TDeviceArchive::Clear() {
    cutRecord_ = 0;
    layouts_ = {};
    records_ = {};
    texts_ = {};
    ends_ = {};
    current_.reset();
    currentIndex_ = -1;
}

const TDeviceArchive::Record* TDeviceArchive::Find(int32_t record, int32_t field) const {
    if (record < 0 || record >= Count()) return nullptr;
    const Record& r = records_[record];
    if (field < 0 || static_cast<size_t>(field) >= layouts_[r.layout].size()) return nullptr;
    return &r;
}

std::string_view TDeviceArchive::Text(const Record& r, size_t slot) const {
    uint32_t start = slot == 0 ? 0 : ends_[r.firstEnd + slot - 1];
    return std::string_view(texts_).substr(r.text + start, ends_[r.firstEnd + slot] - start);
}

int32_t TDeviceArchive::FieldCount(int32_t record) const {
    if (record < 0 || record >= Count()) return 0;
    return static_cast<int32_t>(layouts_[records_[record].layout].size());
}

std::string_view TDeviceArchive::Name(int32_t record, int32_t field) const {
    const Record* r = Find(record, field);
    return r ? std::string_view(layouts_[r->layout][field]) : std::string_view();
}

std::string_view TDeviceArchive::Qualifier(int32_t record, int32_t field) const {
    const Record* r = Find(record, field);
    if (r == nullptr) return {};
    return Text(*r, r->oneQualifier ? 0 : field);
}

std::string_view TDeviceArchive::Value(int32_t record, int32_t field) const {
    const Record* r = Find(record, field);
    return r ? ValueOf(*r, field) : std::string_view();
}

const TOPVarList* TDeviceArchive::GetRecord(int32_t index) {
    if (index < 0 || index >= Count()) {
        current_.reset();
        currentIndex_ = -1;
        return nullptr;
    }
    if (index != currentIndex_ || !current_) {
        auto list = std::make_unique<TOPVarList>();
        for (int32_t f = 0; f < FieldCount(index); ++f)
            list->AddVar(std::string(Name(index, f)), std::string(Qualifier(index, f)),
                         std::string(Value(index, f)));
        current_ = std::move(list);
        currentIndex_ = index;
    }
    return current_.get();
}

void TDeviceArchive::CopyTo(std::unique_ptr<TDeviceArchive>& target) const {
    if (!target) target = std::make_unique<TDeviceArchive>();
    CopyTo(*target);
}

void TDeviceArchive::CopyTo(TDeviceArchive& target) const {
    if (&target == this) return;
    target.Clear();
    target.layouts_ = layouts_;
    target.records_ = records_;
    target.texts_ = texts_;
    target.ends_ = ends_;
    target.titles_.reset();
    target.references_.reset();
    if (titles_) titles_->CopyTo(target.titles_);
    if (references_) references_->CopyTo(target.references_);
}

// ---- Writer ---------------------------------------------------------------------------------

bool TDeviceArchive::SaveToFile(const std::string& fileName, std::string* why) const {
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // A file without columns would not read back.
    if (!titles_ || titles_->Count() == 0) return refuse("the archive has no columns");
    const size_t columns = static_cast<size_t>(titles_->Count());

    std::vector<size_t> widths;
    std::vector<std::string_view> names;
    for (const TOPVarListItem& item : titles_->Items()) {
        const std::string& name = item.Name;
        names.push_back(name);
        if (name.empty() || std::ranges::any_of(name, IsBlank))
            return refuse("the name of column " + std::to_string(names.size()) +
                          " is empty or holds a space");
        widths.push_back(name.size());
    }
    if (const std::optional<TUnwritableText> text = FindUnwritableText()) {
        const std::string column = "column " + std::to_string(text->Column);
        const std::string named = column + " (" + std::string(names[text->Column - 1]) + ")";
        return refuse((text->Record > 0
                           ? "the value of record " + std::to_string(text->Record) + ", " + named
                       : text->Caption ? "the caption of " + named
                                       : "the name of " + column) +
                      " holds " + text->Holds + ", which an archive file cannot hold");
    }
    // Widths come from the text lengths alone; a value's own text is looked at as it is
    // written.
    for (const Record& r : records_) {
        const size_t fields = std::min(columns, layouts_[r.layout].size());
        const uint32_t* ends = FirstValueEnd(r) - 1;
        for (size_t c = 0; c < fields; ++c)
            widths[c] = std::max<size_t>(widths[c], ends[c + 1] - ends[c]);
    }

    bool withCaptions = false;
    try {
        if (!references_ || static_cast<size_t>(references_->Count()) != columns)
            throw ECommonError();
        withCaptions = true;
        size_t column = 0;
        for (const TOPVarListItem& item : references_->Items()) {
            std::string_view caption = item.Name;
            const std::string where = "the caption of column " + std::to_string(column + 1) + " (" +
                                      std::string(names[column]) + ")";
            ++column;
            if (caption.empty() || IsBlank(caption.front()) || IsBlank(caption.back()))
                return refuse(where + " is empty or starts or ends with a space");
        }
    } catch (const ECommonError&) {
        withCaptions = false;
    }

    std::string head;
    auto padded = [&head](std::string_view text, size_t width) {
        head.append(text);
        head.append(width - text.size(), ' ');
    };
    if (withCaptions) {
        size_t nameWidth = 0;
        for (const TOPVarListItem& item : titles_->Items())
            nameWidth = std::max(nameWidth, item.Name.size());
        auto caption = references_->Items().begin();
        for (const TOPVarListItem& item : titles_->Items()) {
            padded(item.Name, nameWidth + 2);
            head.append((*caption++).Name).append(LineEnd);
        }
        head.append(LineEnd).append(LineEnd);
    }
    size_t lineLength = LineEnd.size();
    size_t c = 0;
    for (const TOPVarListItem& item : titles_->Items()) {
        padded(item.Name, widths[c] + 2);
        lineLength += widths[c++] + 2;
    }
    head.append(LineEnd);

    // Record lines are built in a block that is handed to the file whenever it fills.
    TAtomicFileWriter file(fileName);
    file.Write(head);
    std::vector<char> block(std::max(BlockSize, lineLength));
    size_t used = 0;
    for (const Record& r : records_) {
        if (used + lineLength > block.size()) {
            file.Write(std::string_view(block.data(), used));
            used = 0;
        }
        char* out = block.data() + used;
        std::memset(out, ' ', lineLength - LineEnd.size());
        const size_t fields = std::min(columns, layouts_[r.layout].size());
        const uint32_t* ends = FirstValueEnd(r) - 1;
        const char* text = texts_.data() + r.text;
        for (c = 0; c < fields; ++c) {
            const size_t length = ends[c + 1] - ends[c];
            const char* value = text + ends[c];
            auto where = [&] {
                return "the value of record " + std::to_string(&r - records_.data() + 1) +
                       ", column " + std::to_string(c + 1) + " (" + std::string(names[c]) + ")";
            };
            if (length > 0 && value[length - 1] == ' ')
                return refuse(where() + " ends with a space");
            std::memcpy(out, value, length);
            out += widths[c] + 2;
        }
        for (; c < columns; ++c)
            out += widths[c] + 2;
        std::memcpy(out, LineEnd.data(), LineEnd.size());
        used += lineLength;
    }
    if (file.Write(std::string_view(block.data(), used)) && file.Commit()) return true;
    if (why) *why = file.Why();
    return false;
}

std::optional<TDeviceArchive::TUnwritableText> TDeviceArchive::FindUnwritableText() const {
    if (!titles_) return std::nullopt;
    const size_t columns = static_cast<size_t>(titles_->Count());
    int32_t column = 0;
    for (const TOPVarListItem& item : titles_->Items()) {
        ++column;
        if (const char* holds = Unwritable(item.Name))
            return TUnwritableText{0, column, false, holds};
    }
    if (references_ && static_cast<size_t>(references_->Count()) == columns) {
        column = 0;
        for (const TOPVarListItem& item : references_->Items()) {
            ++column;
            if (const char* holds = Unwritable(item.Name))
                return TUnwritableText{0, column, true, holds};
        }
    }
    // Rare enough to look for value by value only when the texts hold it.
    if (!Unwritable(texts_)) return std::nullopt;
    for (const Record& r : records_) {
        const size_t fields = std::min(columns, layouts_[r.layout].size());
        for (size_t c = 0; c < fields; ++c)
            if (const char* holds = Unwritable(ValueOf(r, c)))
                return TUnwritableText{static_cast<int32_t>(&r - records_.data() + 1),
                                       static_cast<int32_t>(c + 1), false, holds};
    }
    return std::nullopt;
}

// ---- Reader ---------------------------------------------------------------------------------

bool TDeviceArchive::LoadFromFile(const std::string& fileName, std::string* why) {
    try {
        // Opened without waiting, so that a named pipe cannot block the program; only a regular
        // file is read.
        std::string refusal;
        const int fd = OpenFileToRead(fileName, MaxArchiveFileSize, refusal, "archive file");
        if (fd < 0) throw EFileFormatError(refusal);
        TFileDescriptor guard(fd);
        struct stat info {};
        if (::fstat(fd, &info) != 0) throw EFileFormatError(std::strerror(errno));

        TDeviceArchive loaded;
        loaded.references_ = std::make_unique<TOPVarList>();
        TLineReader reader(fd);
        std::string_view line;
        bool more = reader.Next(line);

        // A file written without its caption section starts with the column line, whose every
        // field is followed by two spaces; a caption line ends with its caption. Captions are
        // taken only when a blank line ends them and either two empty lines follow them (as
        // written) or the column line has as many names; otherwise the first line is the
        // column line.
        auto readColumnLine = [&] {
            loaded.titles_ = std::make_unique<TOPVarList>();
            while (more && TrimLeft(line).empty())
                more = reader.Next(line);
            std::vector<size_t> starts;
            if (more)
                SplitFields(line, [&](std::string_view field) {
                    starts.push_back(static_cast<size_t>(field.data() - line.data()));
                    loaded.titles_->AddVar(std::string(field), "", "");
                });
            return starts;
        };
        std::vector<size_t> starts;
        bool captions = more && !line.ends_with("  ");
        if (captions) {
            bool ended = false, emptyEnd = false;
            while (more && !ended) {
                std::string_view caption = TrimRight(CaptionOf(line));
                ended = caption.empty();
                emptyEnd = line.empty();
                if (!ended) loaded.references_->AddVar(std::string(caption), "", "");
                more = reader.Next(line);
            }
            const bool twoEmptyLines = emptyEnd && more && line.empty();
            starts = readColumnLine();
            captions = ended && (twoEmptyLines ||
                                 starts.size() == static_cast<size_t>(loaded.references_->Count()));
        }
        if (!captions) {
            loaded.references_ = std::make_unique<TOPVarList>();
            reader.Rewind();
            more = reader.Next(line);
            starts = readColumnLine();
        }
        // Column names are the unit's variable names: never empty, never with a blank.
        if (starts.empty()) throw EFileFormatError("not an archive file: no column line");
        for (const TOPVarListItem& item : loaded.titles_->Items())
            if (std::ranges::any_of(item.Name, IsBlank))
                throw EFileFormatError("not an archive file: '" + item.Name.substr(0, 40) +
                                       "' on its column line is not a column name");
        const TColumnPositions positions(line, starts);
        const size_t columns = starts.size();
        more = reader.Next(line);

        loaded.layouts_.emplace_back();
        for (const TOPVarListItem& item : loaded.titles_->Items())
            loaded.layouts_.back().push_back(item.Name);
        // Short lines cost more memory than their bytes (a record's entry and one end per
        // field): records beyond what twice the largest file's size holds are refused.
        const size_t maxRecords =
            std::min<size_t>(std::numeric_limits<int32_t>::max(),
                             2 * MaxArchiveFileSize / (sizeof(Record) + 4 * (columns + 1)));
        // Reserve from the file's size so the store grows without copying itself.
        const size_t lineGuess =
            std::min(static_cast<size_t>(info.st_size) / (positions.Length() + 2) + 1, maxRecords);
        loaded.texts_.reserve(static_cast<size_t>(info.st_size));
        loaded.ends_.reserve(lineGuess * (columns + 1));
        loaded.records_.reserve(lineGuess);

        const std::vector<std::string_view> noQualifier(1);
        std::vector<std::string_view> fields;
        for (; more; more = reader.Next(line)) {
            if (loaded.records_.size() == maxRecords)
                throw EFileFormatError("more than " + std::to_string(maxRecords) +
                                       " records, the most loaded for " + std::to_string(columns) +
                                       " columns");
            if (positions.Fit(line)) {
                loaded.AppendPieces(line, positions.Bounds());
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
                                       std::to_string(loaded.Count() + 1) + " has more than " +
                                       std::to_string(columns) + " fields");
            // The file's last line, without its line end and short of fields (or, in the writer's
            // layout, shorter than the column line): the file was cut in the middle of writing
            // it. It is left out rather than shown with values cut.
            if (!reader.Ended() && (fields.size() < columns ||
                                    (positions.Usable() && line.size() < positions.Length()))) {
                loaded.cutRecord_ = loaded.Count() + 1;
                break;
            }
            fields.resize(columns);
            loaded.AppendRecord(0, noQualifier, fields);
        }

        *this = std::move(loaded);
        return true;
    } catch (const EFileFormatError& e) {
        if (why) *why = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        if (why) *why = "not enough memory to hold it";
        return false;
    }
}
