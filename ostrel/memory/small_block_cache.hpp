#pragma once
// Freed small blocks kept by size class, to be handed out again before malloc is asked: parsing
// and generating SQL allocate and free thousands of short strings and vectors per statement, and
// taking a block off a list costs a fraction of a malloc and free. Every block is malloc's own,
// so free() can take any of them, cached or not.
#include <cstddef>
#include <cstdint>

namespace ostrel::memory {

class SmallBlockCache {
 public:
  static constexpr size_t kGrain = 16;
  static constexpr size_t kClasses = 32;  // sizes up to 512 bytes
  static constexpr size_t kLargest = kGrain * kClasses;
  static constexpr uint32_t kBlocksPerClass = 32;

  // Whether blocks of `size` bytes are cached; for them, `block_size` is what malloc is asked for.
  static constexpr bool caches(size_t size) { return size - 1 < kLargest; }
  static constexpr size_t block_size(size_t size) { return class_of(size) * kGrain; }

  // A cached block of `size` bytes (one that `caches`), or nullptr when there is none.
  void* take(size_t size) {
    Bin& bin = bins_[class_of(size)];
    FreeBlock* block = bin.head;
    if (block == nullptr) return nullptr;
    bin.head = block->next;
    --bin.count;
    return block;
  }
  // Keeps the block of `size` bytes (one that `caches`); false when the class is full or the
  // cache is closed, and the caller frees it.
  bool keep(void* block, size_t size) {
    Bin& bin = bins_[class_of(size)];
    if (bin.count == kBlocksPerClass || closed_) return false;
    auto* free_block = static_cast<FreeBlock*>(block);
    free_block->next = bin.head;
    bin.head = free_block;
    ++bin.count;
    return true;
  }
  // Frees every cached block; a closed cache keeps none from then on.
  void release(bool close);
  size_t held() const;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Bin {
    FreeBlock* head = nullptr;
    uint32_t count = 0;
  };
  static constexpr size_t class_of(size_t size) { return (size + kGrain - 1) / kGrain; }

  Bin bins_[kClasses + 1] = {};  // by class; 0 is unused
  bool closed_ = false;
};

}  // namespace ostrel::memory
