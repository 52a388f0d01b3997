/*
 * Defines the constraint kinds and, through the lineage EnumTraits template, the text each one is
 * written as. The from-string function delegates to the shared lineage helper.
 */
#pragma once
// The kinds of table constraint; values are the SQL words, with blanks.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class ConstraintType {
  PRIMARY_KEY,
  FOREIGN_KEY,
  UNIQUE,
  CHECK,
  NOT_NULL,
  DEFAULT,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::ConstraintType> {
  static constexpr std::string_view name = "ConstraintType";
  // Name first, then value: NOT_NULL pairs with "NOT NULL", so the two columns are not
  // interchangeable. Rows follow the enumerator order.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> members{{
      {"PRIMARY_KEY", "PRIMARY KEY"},
      {"FOREIGN_KEY", "FOREIGN KEY"},
      {"UNIQUE", "UNIQUE"},
      {"CHECK", "CHECK"},
      {"NOT_NULL", "NOT NULL"},
      {"DEFAULT", "DEFAULT"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline ConstraintType constraint_type_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<ConstraintType>(text);
}

}  // namespace ostrel::catalog
