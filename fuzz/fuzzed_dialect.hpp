#pragma once
// The convention of the fuzz targets over the front end: the first byte of an input picks the
// dialect, an index into the default registry's names with "auto" appended; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::fuzzing {

inline const std::string& fuzzed_dialect(std::uint8_t pick) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = lineage::parser::get_default_registry()->available();
    all.push_back("auto");
    return all;
  }();
  return names[pick % names.size()];
}

}  // namespace ostrel::fuzzing
