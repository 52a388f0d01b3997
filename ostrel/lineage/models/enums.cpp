/*
 * Holds the text conversions of the lineage enumerations that are not templates themselves. The
 * functions from text to member instantiate one shared search over EnumTraits, which ends in
 * throw_not_a_member when nothing matches.
 */
#include "ostrel/lineage/models/enums.hpp"

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage {

namespace detail {
void throw_not_a_member(std::string_view text, std::string_view enum_name) {
  std::string message = "'";
  message += text;
  message += "' is not a valid ";
  message += enum_name;
  throw InvalidValue(message);
}
}  // namespace detail

std::string expected_values_message(const std::vector<std::string_view>& values) {
  std::string out = "Input should be ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // With three values, i = 1 adds a comma and i = 2, the last, adds " or ". A single value gets
    // no separator, and an empty list leaves the bare opening words.
    if (i > 0) out += i + 1 == values.size() ? " or " : ", ";
    out += '\'';
    out += values[i];
    out += '\'';
  }
  return out;
}

NodeType node_type_from_string(std::string_view text) {
  return detail::enum_from_string<NodeType>(text);
}

EdgeType edge_type_from_string(std::string_view text) {
  return detail::enum_from_string<EdgeType>(text);
}

RelationType relation_type_from_string(std::string_view text) {
  return detail::enum_from_string<RelationType>(text);
}

WarningSeverity warning_severity_from_string(std::string_view text) {
  return detail::enum_from_string<WarningSeverity>(text);
}

ObjectType object_type_from_string(std::string_view text) {
  return detail::enum_from_string<ObjectType>(text);
}

// The value texts here are lower case, so "upper" is accepted while the member name "UPPER" throws
// InvalidValue.
CaseFolding case_folding_from_string(std::string_view text) {
  return detail::enum_from_string<CaseFolding>(text);
}

std::string apply_case_folding(std::string_view s, CaseFolding folding) {
  switch (folding) {
    case CaseFolding::SENSITIVE:
      return std::string(s);
    case CaseFolding::UPPER:
      return text::upper(s);
    case CaseFolding::LOWER:
    // Sharing the lower-case form makes names that differ only in ASCII letter case fold to the
    // same text.
    case CaseFolding::INSENSITIVE:
      break;
  }
  return text::lower(s);
}

}  // namespace ostrel::lineage
