/*
 * Compares the current frame's address with a floor computed once per thread, counting on a stack
 * that grows downwards.
 */
#include "sqlkit/tree/stack_room.hpp"

#include <pthread.h>

#include <algorithm>
#include <cstddef>

namespace sqlkit {
namespace {

// The lowest address frames may reach on this thread.
const char* stack_floor() {
  thread_local const char* const floor = [] {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
      // With a null floor the check never reports a full stack.
      return static_cast<const char*>(nullptr);
    }
    void* lowest = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    // An 8 MB stack keeps 1 MB free, a 256 KB one 64 KB.
    return static_cast<const char*>(lowest) + std::min<size_t>(size / 4, size_t{1} << 20);
  }();
  return floor;
}

}  // namespace

[[gnu::noinline]] bool stack_nearly_full() {
  return static_cast<const char*>(__builtin_frame_address(0)) < stack_floor();
}

}  // namespace sqlkit
