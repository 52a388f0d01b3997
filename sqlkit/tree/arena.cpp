#include "sqlkit/tree/arena.hpp"

#include <algorithm>
#include <cstdlib>

namespace sqlkit {

struct Arena::Block {
  Block* next;
  size_t size;
};

Arena::~Arena() {
  for (Cleanup* c = cleanups_; c != nullptr; c = c->next) c->destroy(c->object);
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    std::free(blocks_);
    blocks_ = next;
  }
}

void* Arena::allocate_slow(size_t size, size_t align) {
  // Blocks grow geometrically up to 1 MiB; a large request gets a block of its own.
  size_t header =
      (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  size_t block_size = std::max(next_block_size_, size + align + header);
  next_block_size_ = std::min<size_t>(next_block_size_ * 2, size_t{1} << 20);
  auto* block = static_cast<Block*>(std::malloc(block_size));
  if (block == nullptr) throw std::bad_alloc();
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
