#include "ostrel/lineage/parser/dialects/oracle/plsql_facts.hpp"

#include <algorithm>
#include <cctype>

#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::oracle_text {

namespace {

// A routine's first declaration shares its fragment with the routine's header
// (CREATE PROCEDURE p IS TYPE t IS RECORD ...).
std::string type_behind_header(const std::string& stripped) {
  static const Regex kHeaderThenType(
      R"(^(?:CREATE\b|PROCEDURE\b|FUNCTION\b)[^;]*?\b(?:IS|AS)\s+TYPE\s+(\w+)\s+IS\b)",
      RE_IGNORECASE | RE_DOTALL);
  std::optional<Match> match = kHeaderThenType.match(stripped);
  return match ? text::lower(match->group(1)) : "";
}

}  // namespace

std::string declared_type_name(const std::string& fragment) {
  static const Regex kTypeDeclaration(R"(type\s+(\w+)\s+is\b)", RE_IGNORECASE);
  const std::string stripped = text::strip(fragment);
  // The pattern's first letters match ASCII letters only: a different ASCII start is no match.
  constexpr std::string_view kType = "type";
  const std::string_view start = std::string_view(stripped).substr(0, kType.size());
  if (std::all_of(start.begin(), start.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
      !std::equal(start.begin(), start.end(), kType.begin(), kType.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
      })) {
    return type_behind_header(stripped);
  }
  std::optional<Match> match = kTypeDeclaration.match(stripped);
  return match ? text::lower(match->group(1)) : "";
}

}  // namespace ostrel::lineage::parser::oracle_text
