/*
 * Defines the index kinds and their text values, with the conversion from text left to the shared
 * lineage helper.
 */
#pragma once
// The access methods of an index.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class IndexType {
  BTREE,
  HASH,
  GIN,
  GIST,
  BRIN,
  BITMAP,
  FULLTEXT,
  SPATIAL,
  CLUSTERED,
  NONCLUSTERED,
  // A kind of its own, separate from the is_unique flag of IndexAsset; nothing here links the two.
  UNIQUE,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::IndexType> {
  static constexpr std::string_view name = "IndexType";
  // Name and value are the same upper-case word in each row, unlike the lower-case values of
  // AssetType.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> members{{
      {"BTREE", "BTREE"},
      {"HASH", "HASH"},
      {"GIN", "GIN"},
      {"GIST", "GIST"},
      {"BRIN", "BRIN"},
      {"BITMAP", "BITMAP"},
      {"FULLTEXT", "FULLTEXT"},
      {"SPATIAL", "SPATIAL"},
      {"CLUSTERED", "CLUSTERED"},
      {"NONCLUSTERED", "NONCLUSTERED"},
      {"UNIQUE", "UNIQUE"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline IndexType index_type_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<IndexType>(text);
}

}  // namespace ostrel::catalog
