#pragma once
// The process's peak resident memory, for benchmarks that report it beside their time.
#include <sys/resource.h>

namespace ostrel::bench {

inline long peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace ostrel::bench
