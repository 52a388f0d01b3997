#pragma once
// Hashes texts of any string kind alike, so that a lookup by a view builds no string: use with
// std::equal_to<> in unordered containers keyed by std::string.
#include <cstddef>
#include <functional>
#include <string_view>

namespace ostrel {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

}  // namespace ostrel
