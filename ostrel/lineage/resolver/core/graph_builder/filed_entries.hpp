#pragma once
// The entries of one list index bucket. Most texts (ids, fqns) are carried by one entry, so the
// first is held in place and only a second one costs a heap block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ostrel::lineage::resolver {

template <typename Entry>
class FiledEntries {
 public:
  FiledEntries() = default;
  FiledEntries(FiledEntries&& other) noexcept
      : held_(other.held_), size_(other.size_), capacity_(other.capacity_) {
    other.size_ = 0;
    other.capacity_ = 0;
  }
  FiledEntries& operator=(FiledEntries&& other) noexcept {
    if (this != &other) {
      release();
      held_ = other.held_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.size_ = 0;
      other.capacity_ = 0;
    }
    return *this;
  }
  FiledEntries(const FiledEntries&) = delete;
  FiledEntries& operator=(const FiledEntries&) = delete;
  ~FiledEntries() { release(); }

  Entry* const* begin() const { return capacity_ ? held_.many : &held_.one; }
  Entry* const* end() const { return begin() + size_; }
  std::size_t size() const { return size_; }

  void push_back(Entry* entry) { insert(size_, entry); }

  void insert(std::size_t at, Entry* entry) {
    if (size_ == 0 && capacity_ == 0) {
      held_.one = entry;
      size_ = 1;
      return;
    }
    if (capacity_ == 0) {
      spill(kFirstCapacity);
    } else if (size_ == capacity_) {
      spill(capacity_ * 2);
    }
    Entry** many = held_.many;
    std::memmove(many + at + 1, many + at, (size_ - at) * sizeof(Entry*));
    many[at] = entry;
    ++size_;
  }

 private:
  // Three pointers fill the smallest heap block the allocator hands out.
  static constexpr std::uint32_t kFirstCapacity = 3;

  void spill(std::uint32_t capacity) {
    Entry** many = new Entry*[capacity];
    std::memcpy(many, begin(), size_ * sizeof(Entry*));
    release();
    held_.many = many;
    capacity_ = capacity;
  }
  void release() {
    if (capacity_) delete[] held_.many;
  }

  union Held {
    Entry* one;
    Entry** many;
  } held_{nullptr};
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;  // 0 while the one entry is held in place
};

}  // namespace ostrel::lineage::resolver
