/*
 * Answers Oracle's name questions by upper-casing the name and comparing it whole, so callers may
 * pass any letter case. Built-in and aggregate names not settled here go on to the shared
 * DialectStrategy answers; the no-source and virtual-table tests are decided here alone.
 */
#include "ostrel/lineage/resolver/core/strategy/oracle.hpp"

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Entries must be upper case, because only the name asked about is folded, not the set.
const std::set<std::string, std::less<>>& oracle_builtins() {
  static const std::set<std::string, std::less<>> names = {"DBTIMEZONE",
                                                           "LEVEL",
                                                           "ORA_INVOKING_ROLE",
                                                           "ORA_INVOKING_ROLEID",
                                                           "ORA_INVOKING_USER",
                                                           "ORA_INVOKING_USERID",
                                                           "ORA_ROWSCN",
                                                           "ROWID",
                                                           "ROWNUM",
                                                           "SESSIONTIMEZONE",
                                                           "UID",
                                                           "USER"};
  return names;
}

}  // namespace

const std::set<std::string, std::less<>>& OracleStrategy::NO_SOURCE_FUNCS() {
  static const std::set<std::string, std::less<>> names = {
      "CURRENT_DATE",   "CURRENT_TIMESTAMP", "DBTIMEZONE", "LOCALTIME",
      "LOCALTIMESTAMP", "SESSIONTIMEZONE",   "SYSDATE",    "SYSTIMESTAMP"};
  return names;
}

bool OracleStrategy::is_builtin(std::string_view name) const {
  return oracle_builtins().contains(text::upper(name)) || DialectStrategy::is_builtin(name);
}

// Separate from is_builtin: SYSDATE is only in this set, ROWNUM only in the other, and DBTIMEZONE
// in both.
bool OracleStrategy::is_no_source_function(std::string_view func_name) const {
  return NO_SOURCE_FUNCS().contains(text::upper(func_name));
}

// Nothing is trimmed or split, so "dual" matches but "SYS.DUAL" does not.
bool OracleStrategy::is_virtual_table(std::string_view table_name) const {
  return text::upper(table_name) == "DUAL";
}

std::optional<EdgeType> OracleStrategy::classify_aggregate(std::string_view func_name) const {
  // Has to come before the shared classification, which counts LISTAGG as an aggregation.
  if (text::upper(func_name) == "LISTAGG") return EdgeType::TRANSFORM;
  return DialectStrategy::classify_aggregate(func_name);
}

void OracleStrategy::register_grammar() const { parser::dialects::register_oracle_dialect(); }

}  // namespace ostrel::lineage::resolver
