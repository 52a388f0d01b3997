#include "ostrel/util/deep_stack.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

// Frames of about a kilobyte each: 100,000 of them are far more than a default stack of 8 MB
// holds.
[[gnu::noinline]] int depth_reached(int levels) {
  char frame[1024];
  frame[0] = static_cast<char>(levels);
  asm volatile("" : : "r"(frame) : "memory");  // the frame stays on the stack
  return levels == 0 ? 0 : 1 + depth_reached(levels - 1) + (frame[0] & 0);
}

TEST(DeepStack, HoldsRecursionADefaultStackDoesNot) {
  EXPECT_EQ(on_deep_stack([] { return depth_reached(100'000); }), 100'000);
}

TEST(DeepStack, HandsBackResultsAndFailures) {
  EXPECT_EQ(on_deep_stack([] { return std::string("read"); }), "read");
  EXPECT_THROW(on_deep_stack([]() -> int { throw std::invalid_argument("bad"); }),
               std::invalid_argument);
  int runs = 0;
  on_deep_stack([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace ostrel
