#pragma once
// Storage for the large open-addressed tables of a run (the graph builder's key and list indexes,
// the projection index's numbers). A table of tens of megabytes is probed at random, so each
// probe would miss the address translation cache as well as the data cache; backed by 2 MiB
// pages its translations stay cached. Tables under one such page come from the ordinary heap.
#include <cstddef>
#include <memory>

namespace ostrel {

namespace huge_pages {

inline constexpr std::size_t kPageBytes = std::size_t{2} << 20;

// Zero-filled memory of at least `bytes`, aligned to a huge page and advised to use them.
void* map(std::size_t bytes);
void unmap(void* memory, std::size_t bytes);

}  // namespace huge_pages

template <class T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < huge_pages::kPageBytes) return std::allocator<T>().allocate(count);
    return static_cast<T*>(huge_pages::map(bytes));
  }

  void deallocate(T* memory, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < huge_pages::kPageBytes) return std::allocator<T>().deallocate(memory, count);
    huge_pages::unmap(memory, bytes);
  }

  template <class U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace ostrel
