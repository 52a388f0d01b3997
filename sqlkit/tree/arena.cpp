#include "sqlkit/tree/arena.hpp"

#include <algorithm>
#include <cstdlib>

namespace sqlkit {

struct Arena::Block {
  Block* next;
  size_t size;
};

namespace {

// A parse makes an arena per statement, each starting with one block of the first size: a few
// blocks of that size freed on a thread are kept for the thread's next arenas, which then start
// without a malloc. Trivially destructible, so that arenas dying after the thread's cleanup (static
// objects at exit) still find it, closed.
struct FirstBlockCache {
  static constexpr size_t kCapacity = 4;
  void* blocks[kCapacity];
  size_t count;
  bool armed;   // the release below is registered for this thread
  bool closed;  // the thread is ending: free blocks at once
};
constinit thread_local FirstBlockCache t_first_blocks{};

// Frees the thread's cached blocks when the thread ends.
struct FirstBlockRelease {
  void arm() {}
  ~FirstBlockRelease() {
    FirstBlockCache& cache = t_first_blocks;
    for (size_t i = 0; i < cache.count; ++i) std::free(cache.blocks[i]);
    cache.count = 0;
    cache.closed = true;
  }
};
thread_local FirstBlockRelease t_first_block_release;

void* take_first_block() {
  FirstBlockCache& cache = t_first_blocks;
  return cache.count == 0 ? nullptr : cache.blocks[--cache.count];
}

// False when the block is the caller's to free.
bool keep_first_block(void* block) {
  FirstBlockCache& cache = t_first_blocks;
  if (cache.closed || cache.count == FirstBlockCache::kCapacity) return false;
  if (!cache.armed) {
    t_first_block_release.arm();  // the first use on a thread registers its destructor
    cache.armed = true;
  }
  cache.blocks[cache.count++] = block;
  return true;
}

}  // namespace

Arena::~Arena() {
  for (Cleanup* c = cleanups_; c != nullptr; c = c->next) c->destroy(c->object);
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    if (blocks_->size != kFirstBlockSize || !keep_first_block(blocks_)) {
      std::free(blocks_);
    }
    blocks_ = next;
  }
}

void* Arena::allocate_slow(size_t size, size_t align) {
  // Blocks grow geometrically up to 1 MiB; a large request gets a block of its own.
  size_t header =
      (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  size_t block_size = std::max(next_block_size_, size + align + header);
  next_block_size_ = std::min<size_t>(next_block_size_ * 2, size_t{1} << 20);
  void* memory = block_size == kFirstBlockSize ? take_first_block() : nullptr;
  if (memory == nullptr) memory = std::malloc(block_size);
  if (memory == nullptr) throw std::bad_alloc();
  auto* block = static_cast<Block*>(memory);
  block->next = blocks_;
  block->size = block_size;
  blocks_ = block;
  bytes_reserved_ += block_size;
  cursor_ = reinterpret_cast<char*>(block) + header;
  end_ = reinterpret_cast<char*>(block) + block_size;
  return allocate(size, align);
}

void Arena::add_cleanup(void* object, void (*destroy)(void*)) {
  auto* c = static_cast<Cleanup*>(allocate(sizeof(Cleanup), alignof(Cleanup)));
  *c = Cleanup{object, destroy, cleanups_};
  cleanups_ = c;
}

}  // namespace sqlkit
