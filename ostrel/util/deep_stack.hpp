#pragma once
// Work run on a thread of its own whose stack holds the deepest trees the readers and the
// resolver recurse through (thousands of nested blocks), the caller waiting for it. Only the
// pages the work touches take memory.
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace ostrel {

inline constexpr std::size_t DEEP_STACK_BYTES = std::size_t{256} << 20;

// Runs `work` on a thread with a stack of DEEP_STACK_BYTES and rethrows what it throws. Where no
// such thread can be had, `work` runs on the caller's.
void run_on_deep_stack(const std::function<void()>& work);

// The result of `work`, run as run_on_deep_stack runs it.
template <class Work>
std::invoke_result_t<Work&> on_deep_stack(Work&& work) {
  using Result = std::invoke_result_t<Work&>;
  if constexpr (std::is_void_v<Result>) {
    run_on_deep_stack(work);
  } else {
    std::optional<Result> result;
    run_on_deep_stack([&] { result.emplace(work()); });
    return std::move(*result);
  }
}

}  // namespace ostrel
