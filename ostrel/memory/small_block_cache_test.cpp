/*
 * Checks the size classes, the list order and the limits on local caches, then the global
 * operators through a thread's own cache. The operator tests each run on a new thread, which keeps
 * the test runner's own blocks out of the counts and lets a thread's exit be observed.
 */
#include "ostrel/memory/small_block_cache.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "ostrel/memory/thread_caches.hpp"

namespace ostrel::memory {
namespace {

// Allocates the full class size, because a block kept as 24 bytes may be taken for 32.
void* block_of(size_t size) { return std::malloc(SmallBlockCache::block_size(size)); }

TEST(SmallBlockCacheTest, SizesRoundUpToTheirClass) {
  // Size 0 is refused because `size - 1` wraps round to the largest size_t.
  const struct {
    size_t size;
    bool cached;
    size_t block;
  } cases[] = {{0, false, 0},  {1, true, 16},    {16, true, 16},
               {17, true, 32}, {512, true, 512}, {513, false, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SmallBlockCache::caches(c.size), c.cached) << c.size;
    if (c.cached) {
      EXPECT_EQ(SmallBlockCache::block_size(c.size), c.block) << c.size;
    }
  }
}

TEST(SmallBlockCacheTest, BlocksComeBackLastFirstWithinTheirClass) {
  SmallBlockCache cache;
  void* first = block_of(24);
  void* second = block_of(30);
  ASSERT_TRUE(cache.keep(first, 24));
  ASSERT_TRUE(cache.keep(second, 30));
  // 8 falls in class 1, while 24 and 30 share class 2, which covers 17 to 32 bytes.
  EXPECT_EQ(cache.take(8), nullptr);  // another class
  EXPECT_EQ(cache.take(17), second);
  EXPECT_EQ(cache.take(32), first);
  EXPECT_EQ(cache.take(20), nullptr);
  std::free(first);
  std::free(second);
}

TEST(SmallBlockCacheTest, AFullClassAndAClosedCacheKeepNothing) {
  SmallBlockCache cache;
  for (uint32_t i = 0; i < SmallBlockCache::kBlocksPerClass; ++i) {
    ASSERT_TRUE(cache.keep(block_of(100), 100));
  }
  void* extra = block_of(100);
  EXPECT_FALSE(cache.keep(extra, 100));
  EXPECT_TRUE(cache.keep(block_of(200), 200));
  // The limit is per class: 100 bytes is class 7, now full at 32, and 200 is class 13, which adds
  // one.
  EXPECT_EQ(cache.held(), SmallBlockCache::kBlocksPerClass + 1);

  cache.release(false);
  EXPECT_EQ(cache.held(), 0u);
  // The cache took `extra` over and frees it in the closing release, so only `late` is left to
  // free here.
  ASSERT_TRUE(cache.keep(extra, 100));
  cache.release(true);
  void* late = block_of(100);
  EXPECT_FALSE(cache.keep(late, 100));
  EXPECT_EQ(cache.held(), 0u);
  std::free(late);
}

TEST(ThreadCachesTest, SizedDeletesFeedTheNextNewOfTheClass) {
  if (!thread_caches_enabled()) GTEST_SKIP() << "the sanitizer's operators are in use";
  std::thread([] {
    // 40 and 33 both round up to 48 bytes, so the second new can reuse this block.
    void* block = ::operator new(40);
    const size_t before = cached_blocks();
    ::operator delete(block, 40);
    EXPECT_EQ(cached_blocks(), before + 1);
    void* again = ::operator new(33);
    EXPECT_EQ(again, block);
    ::operator delete(again);  // unsized: straight back to malloc
    EXPECT_EQ(cached_blocks(), before);
  }).join();
}

TEST(ThreadCachesTest, AThreadsExitReleasesItsCache) {
  if (!thread_caches_enabled()) GTEST_SKIP() << "the sanitizer's operators are in use";
  // The counter covers the whole process, so only its growth is checked.
  const size_t released = released_thread_caches();
  // Blocks made here are freed by the other thread, into its cache.
  std::vector<std::vector<char>*> made;
  for (int i = 0; i < 100; ++i) made.push_back(new std::vector<char>(i + 1));
  std::thread([&made] {
    for (auto* v : made) delete v;
    EXPECT_GT(cached_blocks(), 0u);
  }).join();
  // join() returns after the thread's thread-local destructors have run, so the release is already
  // counted.
  EXPECT_EQ(released_thread_caches(), released + 1);
}

}  // namespace
}  // namespace ostrel::memory
