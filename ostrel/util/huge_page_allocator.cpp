#include "ostrel/util/huge_page_allocator.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace ostrel::huge_pages {

namespace {

std::size_t whole_pages(std::size_t bytes) { return (bytes + kPageBytes - 1) & ~(kPageBytes - 1); }

}  // namespace

void* map(std::size_t bytes) {
  const std::size_t size = whole_pages(bytes);
  // Mapped one page over, then trimmed to a page boundary on both sides.
  void* mapped =
      mmap(nullptr, size + kPageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kPageBytes - 1) & ~(kPageBytes - 1);
  const std::uintptr_t head = aligned - start;  // below one page, so the tail is not empty
  if (head > 0) munmap(mapped, head);
  munmap(reinterpret_cast<void*>(aligned + size), kPageBytes - head);
  void* memory = reinterpret_cast<void*>(aligned);
  // Only advice: where the kernel keeps huge pages off, the table works on ordinary pages.
  madvise(memory, size, MADV_HUGEPAGE);
  return memory;
}

void unmap(void* memory, std::size_t bytes) { munmap(memory, whole_pages(bytes)); }

}  // namespace ostrel::huge_pages
