/*
 * Pairs six enumerators with their texts in an EnumTraits specialization, so that catalog records
 * and partition_type_from_string share one spelling of each.
 */
#pragma once
// How a table is partitioned.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class PartitionType {
  RANGE,
  LIST,
  HASH,
  KEY,
  COMPOSITE,
  INTERVAL,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::PartitionType> {
  static constexpr std::string_view name = "PartitionType";
  // The size is part of the type: a seventh row fails to compile until it is raised, and raising
  // it without a row leaves an empty pair.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> members{{
      {"RANGE", "RANGE"},
      {"LIST", "LIST"},
      {"HASH", "HASH"},
      {"KEY", "KEY"},
      {"COMPOSITE", "COMPOSITE"},
      {"INTERVAL", "INTERVAL"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline PartitionType partition_type_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<PartitionType>(text);
}

}  // namespace ostrel::catalog
