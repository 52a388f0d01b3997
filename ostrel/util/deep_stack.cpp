/*
 * Starts a POSIX thread with a large stack, waits for it and hands any exception back through a
 * record on the caller's stack.
 */
#include "ostrel/util/deep_stack.hpp"

#include <pthread.h>

#include <exception>

namespace ostrel {
namespace {

struct DeepRun {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* run_deep(void* argument) {
  auto* run = static_cast<DeepRun*>(argument);
  try {
    (*run->work)();
  } catch (...) {
    // An exception leaving the thread's function would end the program, so it is kept for the
    // caller.
    run->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void run_on_deep_stack(const std::function<void()>& work) {
  DeepRun run{.work = &work, .failure = nullptr};
  pthread_attr_t attributes;
  bool started = false;
  pthread_t thread{};
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstacksize(&attributes, DEEP_STACK_BYTES) == 0 &&
              pthread_create(&thread, &attributes, run_deep, &run) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) return work();
  // The thread uses run and work until it ends, so neither may go out of scope earlier.
  pthread_join(thread, nullptr);
  if (run.failure) std::rethrow_exception(run.failure);
}

}  // namespace ostrel
