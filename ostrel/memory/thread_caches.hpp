#pragma once
// The program's operator new and delete put a SmallBlockCache of each thread in front of malloc.
// They are left out under AddressSanitizer, whose own operators find a use after free, which
// reused blocks would hide.
#include <cstddef>

namespace ostrel::memory {

// Whether this build's operator new and delete are the caching ones.
bool thread_caches_enabled();
// How many blocks the calling thread's cache holds.
size_t cached_blocks();
// How many threads have released their cache at their exit so far.
size_t released_thread_caches();

}  // namespace ostrel::memory
