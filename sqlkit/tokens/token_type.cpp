/*
 * Maps token types to names and back from a single list: the enum and `kNames` include the same
 * .def file, so a name's index is its type's value.
 */
#include "sqlkit/tokens/token_type.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace sqlkit {
namespace {

constexpr std::array<std::string_view, kTokenTypeCount> kNames = {
#define SQLKIT_TOKEN_TYPE(enumerator, name) name,
#include "sqlkit/tokens/token_type.def"
#undef SQLKIT_TOKEN_TYPE
    "NONE",
};

// Names sorted once so that lookups by name are a binary search.
const std::array<std::pair<std::string_view, TokenType>, kTokenTypeCount>& sorted_names() {
  static const auto sorted = [] {
    std::array<std::pair<std::string_view, TokenType>, kTokenTypeCount> entries{};
    for (size_t i = 0; i < kTokenTypeCount; ++i) {
      entries[i] = {kNames[i], static_cast<TokenType>(i)};
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  return sorted;
}

}  // namespace

std::string_view to_string(TokenType type) {
  auto index = static_cast<size_t>(type);
  // A value cast from beyond the enum reads as "NONE" rather than indexing past the array.
  return index < kTokenTypeCount ? kNames[index] : std::string_view("NONE");
}

std::optional<TokenType> token_type_from_name(std::string_view name) {
  const auto& entries = sorted_names();
  auto it =
      std::lower_bound(entries.begin(), entries.end(), name,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  // lower_bound gives the first name not below the key, so an absent name lands on a neighbour or
  // the end; only equality proves a match.
  if (it == entries.end() || it->first != name) return std::nullopt;
  return it->second;
}

}  // namespace sqlkit
