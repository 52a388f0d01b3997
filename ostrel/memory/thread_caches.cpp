#include "ostrel/memory/thread_caches.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

#include "ostrel/memory/small_block_cache.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_SANITIZER_OPERATORS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_SANITIZER_OPERATORS 1
#endif
#endif

namespace ostrel::memory {
namespace {

std::atomic<size_t> g_released_at_exit{0};

#ifndef OSTREL_SANITIZER_OPERATORS
constinit thread_local SmallBlockCache t_cache;
constinit thread_local bool t_release_armed = false;

// Destroyed at its thread's exit, once armed: the cache goes back to malloc, closed to the
// deletes of thread-local objects destroyed later.
struct ReleaseAtExit {
  void arm() {}
  ~ReleaseAtExit() {
    t_cache.release(true);
    g_released_at_exit.fetch_add(1, std::memory_order_relaxed);
  }
};
thread_local ReleaseAtExit t_release_at_exit;

void* allocate(size_t size) {
  for (;;) {
    if (void* block = std::malloc(size)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* cached_new(size_t size) {
  if (!SmallBlockCache::caches(size)) return allocate(size == 0 ? 1 : size);
  if (void* block = t_cache.take(size)) return block;
  return allocate(SmallBlockCache::block_size(size));
}

void cached_delete(void* block, size_t size) noexcept {
  if (block != nullptr && SmallBlockCache::caches(size)) {
    if (!t_release_armed) {
      t_release_armed = true;
      t_release_at_exit.arm();  // the first use registers its destruction at the thread's exit
    }
    if (t_cache.keep(block, size)) return;
  }
  std::free(block);
}
#endif

}  // namespace

#ifndef OSTREL_SANITIZER_OPERATORS
bool thread_caches_enabled() { return true; }
size_t cached_blocks() { return t_cache.held(); }
#else
bool thread_caches_enabled() { return false; }
size_t cached_blocks() { return 0; }
#endif
size_t released_thread_caches() { return g_released_at_exit.load(std::memory_order_relaxed); }

}  // namespace ostrel::memory

#ifndef OSTREL_SANITIZER_OPERATORS
// Blocks freed without their size go straight back to malloc; all blocks are malloc's.
void* operator new(size_t size) { return ostrel::memory::cached_new(size); }
void* operator new[](size_t size) { return ostrel::memory::cached_new(size); }
void operator delete(void* block, size_t size) noexcept {
  ostrel::memory::cached_delete(block, size);
}
void operator delete[](void* block, size_t size) noexcept {
  ostrel::memory::cached_delete(block, size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
#endif
