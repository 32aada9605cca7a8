#include "archive/DeviceArchive.h"

#include "archive/DafReader.h"
#include "archive/DafWriter.h"

#include <bit>
#include <cstring>
#include <new>

namespace {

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

void TDeviceArchive::StartColumns(std::unique_ptr<TOPVarList> titles,
                                  std::unique_ptr<TOPVarList> references, size_t records,
                                  size_t bytes) {
    Clear();
    titles_ = std::move(titles);
    references_ = std::move(references);
    layouts_.emplace_back();
    for (const TOPVarListItem& item : titles_->Items())
        layouts_.back().push_back(item.Name);
    texts_.reserve(bytes);
    ends_.reserve(records * (layouts_.back().size() + 1));
    records_.reserve(records);
}

void TDeviceArchive::AppendColumnRecord(std::string_view line, const std::vector<size_t>& bounds) {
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

void TDeviceArchive::AppendColumnRecord(const std::vector<std::string_view>& values) {
    static const std::vector<std::string_view> noQualifier(1);
    AppendRecord(0, noQualifier, values);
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

std::string_view TDeviceArchive::Value(int32_t record, int32_t field) const {
    const Record* r = Find(record, field);
    return r ? ValueOf(*r, field) : std::string_view();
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

// ---- Files ----------------------------------------------------------------------------------

bool TDeviceArchive::SaveToFile(const std::string& fileName, std::string* why) const {
    return WriteDafFile(*this, fileName, why);
}

bool TDeviceArchive::LoadFromFile(const std::string& fileName, std::string* why) {
    try {
        TDeviceArchive loaded;
        int32_t cutRecord = 0;
        ReadDafFile(fileName, loaded, cutRecord);
        *this = std::move(loaded);
        cutRecord_ = cutRecord;
        return true;
    } catch (const EFileFormatError& e) {
        if (why) *why = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        if (why) *why = "not enough memory to hold it";
        return false;
    }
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
