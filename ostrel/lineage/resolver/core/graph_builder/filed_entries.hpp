#pragma once
// The entries of one list index bucket. Most texts (ids, fqns) are carried by one entry, so the
// first is held in place and only a second one costs a heap block. The capacity of that block
// follows from the size (the power of two at or above it), so that a bucket is one pointer and
// one count, and the bucket table keeps its key in the four bytes beside the count.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ostrel/util/huge_page_allocator.hpp"

namespace ostrel::lineage::resolver {

template <typename Entry>
class FiledEntries {
 public:
  FiledEntries() = default;
  FiledEntries(FiledEntries&& other) noexcept
      : held_(other.held_), size_(other.size_), key(other.key) {
    other.size_ = 0;
  }
  FiledEntries& operator=(FiledEntries&& other) noexcept {
    if (this != &other) {
      release();
      held_ = other.held_;
      size_ = other.size_;
      key = other.key;
      other.size_ = 0;
    }
    return *this;
  }
  FiledEntries(const FiledEntries&) = delete;
  FiledEntries& operator=(const FiledEntries&) = delete;
  ~FiledEntries() { release(); }

  Entry* const* begin() const { return size_ > 1 ? held_.many : &held_.one; }
  Entry* const* end() const { return begin() + size_; }
  std::size_t size() const { return size_; }

  void push_back(Entry* entry) { insert(size_, entry); }

  void insert(std::size_t at, Entry* entry) {
    if (size_ == 0) {
      held_.one = entry;
      size_ = 1;
      return;
    }
    if (size_ == 1) {
      spill(2);
    } else if (std::has_single_bit(size_)) {
      spill(size_ * 2);
    }
    Entry** many = held_.many;
    std::memmove(many + at + 1, many + at, (size_ - at) * sizeof(Entry*));
    many[at] = entry;
    ++size_;
  }

 private:
  void spill(std::uint32_t capacity) {
    Entry** many = new Entry*[capacity];
    std::memcpy(many, begin(), size_ * sizeof(Entry*));
    release();
    held_.many = many;
  }
  void release() {
    if (size_ > 1) delete[] held_.many;
  }

  union Held {
    Entry* one;
    Entry** many;  // from the second entry on
  } held_{nullptr};
  std::uint32_t size_ = 0;

 public:
  // Free for the table holding the bucket, beside the count: FiledBuckets keeps its key here.
  std::uint32_t key = 0;
};

// Buckets by a 32-bit hash of their text, in one open-addressed array of 16-byte buckets. A
// bucket is made on first filing and never emptied, so an empty one marks a free slot.
template <typename Entry>
class FiledBuckets {
  static_assert(sizeof(FiledEntries<Entry>) == 16);
  using Buckets = std::vector<FiledEntries<Entry>, HugePageAllocator<FiledEntries<Entry>>>;

 public:
  const FiledEntries<Entry>* find(std::uint32_t hash) const {
    if (buckets_.empty()) return nullptr;
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const FiledEntries<Entry>& bucket = buckets_[i];
      if (bucket.size() == 0) return nullptr;
      if (bucket.key == hash) return &bucket;
    }
  }

  // The bucket of `hash`, made when new; valid until the next call, which may move the buckets.
  // The caller files an entry into a new bucket at once.
  FiledEntries<Entry>& at(std::uint32_t hash) {
    if ((used_ + 1) * 5 > buckets_.size() * 4) grow();
    FiledEntries<Entry>& bucket = buckets_[place(buckets_, hash)];
    if (bucket.size() == 0) {
      bucket.key = hash;
      ++used_;
    }
    return bucket;
  }

  void clear() {
    buckets_ = Buckets();
    used_ = 0;
  }

 private:
  // The bucket of `hash`, else the free slot where it goes.
  static std::size_t place(const Buckets& buckets, std::uint32_t hash) {
    const std::size_t mask = buckets.size() - 1;
    std::size_t i = hash & mask;
    while (buckets[i].size() != 0 && buckets[i].key != hash) i = (i + 1) & mask;
    return i;
  }

  void grow() {
    Buckets old = std::move(buckets_);
    buckets_ = Buckets(old.empty() ? 1024 : old.size() * 2);
    for (FiledEntries<Entry>& bucket : old) {
      if (bucket.size() != 0) buckets_[place(buckets_, bucket.key)] = std::move(bucket);
    }
  }

  Buckets buckets_;
  std::size_t used_ = 0;
};

}  // namespace ostrel::lineage::resolver
