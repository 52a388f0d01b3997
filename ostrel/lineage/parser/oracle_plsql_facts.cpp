/*
 * Recognises a PL/SQL type declaration at the start of a fragment and returns the declared name in
 * lower case.
 */
#include "ostrel/lineage/parser/oracle_plsql_facts.hpp"

#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::oracle_text {

std::string declared_type_name(const std::string& fragment) {
  static const Regex kTypeDeclaration(R"(type\s+(\w+)\s+is\b)", RE_IGNORECASE);
  // The pattern has to match from the first character, so leading white space is removed: "  TYPE
  // T_Ids IS TABLE" gives t_ids.
  const std::string stripped = text::strip(fragment);
  std::optional<Match> match = kTypeDeclaration.match(stripped);
  return match ? text::lower(match->group(1)) : "";
}

}  // namespace ostrel::lineage::parser::oracle_text
