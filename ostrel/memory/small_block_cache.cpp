/*
 * Hands the cached blocks back to malloc and counts those held, without taking a lock.
 */
#include "ostrel/memory/small_block_cache.hpp"

#include <cstdlib>

namespace ostrel::memory {

void SmallBlockCache::release(bool close) {
  closed_ = closed_ || close;
  for (Bin& bin : bins_) {
    while (FreeBlock* block = bin.head) {
      // The link lies inside the block itself, so it is read before the block is freed.
      bin.head = block->next;
      std::free(block);
    }
    bin.count = 0;
  }
}

size_t SmallBlockCache::held() const {
  size_t total = 0;
  for (const Bin& bin : bins_) total += bin.count;
  return total;
}

}  // namespace ostrel::memory
