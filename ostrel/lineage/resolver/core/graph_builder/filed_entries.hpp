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

#include "ostrel/util/open_addressing.hpp"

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
  using Buckets = open_addressing::Slots<FiledEntries<Entry>>;

 public:
  const FiledEntries<Entry>* find(std::uint32_t hash) const {
    if (buckets_.empty()) return nullptr;
    const FiledEntries<Entry>& bucket = buckets_[place(buckets_, hash)];
    return bucket.size() == 0 ? nullptr : &bucket;
  }

  // The bucket of `hash`, made when new; valid until the next call, which may move the buckets.
  // The caller files an entry into a new bucket at once.
  FiledEntries<Entry>& at(std::uint32_t hash) {
    if ((used_ + 1) * 5 > buckets_.size() * 4) {
      open_addressing::double_size(buckets_, is_made,
                                   [](const FiledEntries<Entry>& bucket) { return bucket.key; });
    }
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
  static bool is_made(const FiledEntries<Entry>& bucket) { return bucket.size() != 0; }
  // The bucket of `hash`, else the free slot where it goes.
  static std::size_t place(const Buckets& buckets, std::uint32_t hash) {
    return open_addressing::probe(buckets, hash, [hash](const FiledEntries<Entry>& bucket) {
      return !is_made(bucket) || bucket.key == hash;
    });
  }

  Buckets buckets_;
  std::size_t used_ = 0;
};

}  // namespace ostrel::lineage::resolver
