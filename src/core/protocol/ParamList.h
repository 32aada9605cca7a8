#pragma once
// Append-only list of numbered items, the pattern shared by the parameter list and the
// protocol variable list. Items are kept in order with Index 0, 1, 2 ...; Locate and appending
// take constant time. Item records stay where they are while the list grows, so a pointer from
// Locate remains valid until the list is destroyed.

#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Walks the owned item records of a list, giving the records themselves.
template <class Item, class Base> class TItemIterator {
public:
    using value_type = std::remove_const_t<Item>;
    using difference_type = std::ptrdiff_t;
    using reference = Item&;
    using pointer = Item*;
    using iterator_category = std::forward_iterator_tag;

    TItemIterator() = default;
    explicit TItemIterator(Base at) : at_(at) {}
    Item& operator*() const { return **at_; }
    Item* operator->() const { return at_->get(); }
    TItemIterator& operator++() {
        ++at_;
        return *this;
    }
    TItemIterator operator++(int) {
        TItemIterator before = *this;
        ++at_;
        return before;
    }
    bool operator==(const TItemIterator& other) const { return at_ == other.at_; }
    TItemIterator operator+(std::ptrdiff_t n) const { return TItemIterator(at_ + n); }
    std::ptrdiff_t operator-(const TItemIterator& other) const { return at_ - other.at_; }

private:
    Base at_{};
};

// The items of a list in order: range-for, size and indexing by position.
template <class It> struct TItemRange {
    It first, last;
    It begin() const { return first; }
    It end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
    auto& operator[](size_t i) const { return *(first + static_cast<std::ptrdiff_t>(i)); }
};

template <class Item> class TIndexedList {
public:
    TIndexedList() = default;
    TIndexedList(const TIndexedList&) = delete;
    TIndexedList& operator=(const TIndexedList&) = delete;
    // A moved list keeps its item records, Current included; the source is left empty.
    TIndexedList(TIndexedList&& other) noexcept
        : items_(std::move(other.items_)), current_(std::exchange(other.current_, nullptr)) {}
    TIndexedList& operator=(TIndexedList&& other) noexcept {
        items_ = std::move(other.items_);
        current_ = std::exchange(other.current_, nullptr);
        other.items_.clear();
        return *this;
    }

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // The first item added; null while the list is empty.
    Item* First() const { return items_.empty() ? nullptr : items_.front().get(); }
    // The item found by the last Locate, or the first item if Locate was never called.
    Item* Current() const { return current_; }

    // The item with this Index, or null when out of range; the result also becomes Current.
    Item* Locate(int32_t index) {
        current_ = index >= 0 && index < Count() ? items_[index].get() : nullptr;
        return current_;
    }

    // The items in order, for range-for.
    auto Items() const {
        using It = TItemIterator<const Item, typename Storage::const_iterator>;
        return TItemRange<It>{It(items_.begin()), It(items_.end())};
    }
    auto Items() {
        using It = TItemIterator<Item, typename Storage::iterator>;
        return TItemRange<It>{It(items_.begin()), It(items_.end())};
    }

protected:
    // Appends the item with the next Index; the first item added also becomes Current.
    Item& Append(std::unique_ptr<Item> item) {
        item->Index = Count();
        items_.push_back(std::move(item));
        if (items_.size() == 1) current_ = items_.front().get();
        return *items_.back();
    }

private:
    using Storage = std::vector<std::unique_ptr<Item>>;
    Storage items_;
    Item* current_ = nullptr;
};

// Raised by no operation of the list; declared for callers that report list faults.
class EParamListError : public std::runtime_error {
public:
    EParamListError() : std::runtime_error("") {}
};

struct TParamListItem {
    void* Data = nullptr; // caller's data, neither owned nor freed by the list
    int32_t Extra = 0;
    int32_t Number = 0;
    uint16_t Code = 0;
    std::string Name;
    int32_t Index = 0;
};

class TParamList : public TIndexedList<TParamListItem> {
public:
    void Add(void* data, const std::string& name, uint16_t code, int32_t number, int32_t extra);
    void AddPointer(void* data);
    void AddString(const std::string& name);
    // Index of the first item whose Name equals name byte for byte; -1 when none.
    int32_t IndexOf(const std::string& name) const;
};
