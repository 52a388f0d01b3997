#pragma once
// The closed vocabularies of the lineage model and the one identifier case folding.
//
// Every enumeration is string-valued: its value text is what records hold in JSON, what is stored
// and what is sent. `to_string` gives the value text, `repr` the "EdgeType.DIRECT" form that
// messages show, `values<E>()` the members in declaration order.
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::lineage {

enum class NodeType {
  TABLE,
  VIEW,
  MATERIALIZED_VIEW,
  TEMP_TABLE,
  CTE,
  SUBQUERY,
  CURSOR,
  FILE,
  FUNCTION,
  PROCEDURE,
  PACKAGE,
  TRIGGER,
  BLOCK,
  EVENT,
  TYPE,
  SEQUENCE,
  COLUMN,
  PARAMETER,
  VARIABLE,
  RECORD,
  FIELD,
  DEFAULT,
  LITERAL,
};

enum class EdgeType { DIRECT, TRANSFORM, AGGREGATION, UNION, JOIN, FILTER, RENAME, TRIGGER };

enum class RelationType {
  FOREIGN_KEY,
  SYNONYM_OF,
  PARTITION_OF,
  TRIGGER_ON,
  RECURSIVE_CALL_SUPPRESSED,
};

enum class WarningSeverity { INFO, WARNING, ERROR };

enum class ObjectType {
  TABLE,
  VIEW,
  MATERIALIZED_VIEW,
  EXTERNAL_TABLE,
  TEMP_TABLE,
  STORED_PROCEDURE,
  FUNCTION,
  PACKAGE,
  PACKAGE_BODY,
  TRIGGER,
  SYNONYM,
  ALIAS,
  SEQUENCE,
  INDEX,
  CONSTRAINT,
  USER_DEFINED_TYPE,
  DOMAIN,
  ENUM_TYPE,
  PARTITION,
};

// How a dialect treats the letter case of identifiers; values are lower case.
enum class CaseFolding { LOWER, UPPER, INSENSITIVE, SENSITIVE };

// Member name and value text of every member, indexed by the member's underlying value.
template <class E>
struct EnumTraits;

template <>
struct EnumTraits<NodeType> {
  static constexpr std::string_view name = "NodeType";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 23> members{{
      {"TABLE", "TABLE"},
      {"VIEW", "VIEW"},
      {"MATERIALIZED_VIEW", "MATERIALIZED_VIEW"},
      {"TEMP_TABLE", "TEMP_TABLE"},
      {"CTE", "CTE"},
      {"SUBQUERY", "SUBQUERY"},
      {"CURSOR", "CURSOR"},
      {"FILE", "FILE"},
      {"FUNCTION", "FUNCTION"},
      {"PROCEDURE", "PROCEDURE"},
      {"PACKAGE", "PACKAGE"},
      {"TRIGGER", "TRIGGER"},
      {"BLOCK", "BLOCK"},
      {"EVENT", "EVENT"},
      {"TYPE", "TYPE"},
      {"SEQUENCE", "SEQUENCE"},
      {"COLUMN", "COLUMN"},
      {"PARAMETER", "PARAMETER"},
      {"VARIABLE", "VARIABLE"},
      {"RECORD", "RECORD"},
      {"FIELD", "FIELD"},
      {"DEFAULT", "DEFAULT"},
      {"LITERAL", "LITERAL"},
  }};
};

template <>
struct EnumTraits<EdgeType> {
  static constexpr std::string_view name = "EdgeType";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> members{{
      {"DIRECT", "DIRECT"},
      {"TRANSFORM", "TRANSFORM"},
      {"AGGREGATION", "AGGREGATION"},
      {"UNION", "UNION"},
      {"JOIN", "JOIN"},
      {"FILTER", "FILTER"},
      {"RENAME", "RENAME"},
      {"TRIGGER", "TRIGGER"},
  }};
};

template <>
struct EnumTraits<RelationType> {
  static constexpr std::string_view name = "RelationType";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> members{{
      {"FOREIGN_KEY", "FOREIGN_KEY"},
      {"SYNONYM_OF", "SYNONYM_OF"},
      {"PARTITION_OF", "PARTITION_OF"},
      {"TRIGGER_ON", "TRIGGER_ON"},
      {"RECURSIVE_CALL_SUPPRESSED", "RECURSIVE_CALL_SUPPRESSED"},
  }};
};

template <>
struct EnumTraits<WarningSeverity> {
  static constexpr std::string_view name = "WarningSeverity";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> members{{
      {"INFO", "INFO"},
      {"WARNING", "WARNING"},
      {"ERROR", "ERROR"},
  }};
};

template <>
struct EnumTraits<ObjectType> {
  static constexpr std::string_view name = "ObjectType";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> members{{
      {"TABLE", "TABLE"},
      {"VIEW", "VIEW"},
      {"MATERIALIZED_VIEW", "MATERIALIZED_VIEW"},
      {"EXTERNAL_TABLE", "EXTERNAL_TABLE"},
      {"TEMP_TABLE", "TEMP_TABLE"},
      {"STORED_PROCEDURE", "STORED_PROCEDURE"},
      {"FUNCTION", "FUNCTION"},
      {"PACKAGE", "PACKAGE"},
      {"PACKAGE_BODY", "PACKAGE_BODY"},
      {"TRIGGER", "TRIGGER"},
      {"SYNONYM", "SYNONYM"},
      {"ALIAS", "ALIAS"},
      {"SEQUENCE", "SEQUENCE"},
      {"INDEX", "INDEX"},
      {"CONSTRAINT", "CONSTRAINT"},
      {"USER_DEFINED_TYPE", "USER_DEFINED_TYPE"},
      {"DOMAIN", "DOMAIN"},
      {"ENUM_TYPE", "ENUM_TYPE"},
      {"PARTITION", "PARTITION"},
  }};
};

template <>
struct EnumTraits<CaseFolding> {
  static constexpr std::string_view name = "CaseFolding";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> members{{
      {"LOWER", "lower"},
      {"UPPER", "upper"},
      {"INSENSITIVE", "insensitive"},
      {"SENSITIVE", "sensitive"},
  }};
};

template <class E>
concept LineageEnum = requires {
  EnumTraits<E>::members;
};

// The value text: what JSON holds and what is stored and sent.
template <LineageEnum E>
constexpr std::string_view to_string(E member) {
  return EnumTraits<E>::members[static_cast<std::size_t>(member)].second;
}

// "EdgeType.DIRECT": how a member reads in messages.
template <LineageEnum E>
std::string repr(E member) {
  std::string out(EnumTraits<E>::name);
  out += '.';
  out += EnumTraits<E>::members[static_cast<std::size_t>(member)].first;
  return out;
}

// Every member in declaration order.
template <LineageEnum E>
constexpr auto values() {
  std::array<E, EnumTraits<E>::members.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<E>(i);
  return out;
}

// A member equals its value text, exactly.
template <LineageEnum E>
constexpr bool operator==(E member, std::string_view text) {
  return to_string(member) == text;
}

// Stream output is the message form, "EdgeType.DIRECT".
template <LineageEnum E>
std::ostream& operator<<(std::ostream& out, E member) {
  return out << repr(member);
}

// The field-error message of a text that is none of `values`: "Input should be 'a', 'b' or 'c'".
std::string expected_values_message(const std::vector<std::string_view>& values);

namespace detail {
// Exact, case-sensitive match of a value text; InvalidValue "'x' is not a valid E" otherwise.
[[noreturn]] void throw_not_a_member(std::string_view text, std::string_view enum_name);

template <LineageEnum E>
E enum_from_string(std::string_view text) {
  const auto& members = EnumTraits<E>::members;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].second == text) return static_cast<E>(i);
  }
  throw_not_a_member(text, EnumTraits<E>::name);
}

// The field-error message of a text that names no member: "Input should be 'a', 'b' or 'c'".
template <LineageEnum E>
std::string expected_members_message() {
  std::vector<std::string_view> texts;
  for (const auto& member : EnumTraits<E>::members) texts.emplace_back(member.second);
  return expected_values_message(texts);
}
}  // namespace detail

NodeType node_type_from_string(std::string_view text);
EdgeType edge_type_from_string(std::string_view text);
RelationType relation_type_from_string(std::string_view text);
WarningSeverity warning_severity_from_string(std::string_view text);
ObjectType object_type_from_string(std::string_view text);
CaseFolding case_folding_from_string(std::string_view text);

// Folds one identifier: SENSITIVE keeps it, UPPER upper-cases, LOWER and INSENSITIVE lower-case,
// all by full Unicode case mapping ("Straße" upper-cases to "STRASSE").
std::string apply_case_folding(std::string_view s, CaseFolding folding);

}  // namespace ostrel::lineage
