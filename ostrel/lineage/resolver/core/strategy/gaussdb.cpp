/*
 * Adds GaussDB's own built-in names to the shared ones, classifies NTH_VALUE as a transform and
 * registers the custom grammar. Each lookup tries the GaussDB case first and hands any other name
 * to DialectStrategy. The inherited parse and tokenize methods call register_grammar before they
 * use the grammar.
 */
#include "ostrel/lineage/resolver/core/strategy/gaussdb.hpp"

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Entries must be upper-case, because is_builtin upper-cases the name before looking it up.
const std::set<std::string, std::less<>>& gauss_builtins() {
  static const std::set<std::string, std::less<>> names = {"ANALYZE",
                                                           "CONNECT_BY_ISCYCLE",
                                                           "CONNECT_BY_ISLEAF",
                                                           "CURRENT_DATE",
                                                           "CURRENT_ROLE",
                                                           "CURRENT_TIME",
                                                           "CURRENT_TIMESTAMP",
                                                           "CURRVAL",
                                                           "DBTIMEZONE",
                                                           "LEVEL",
                                                           "LOCALTIME",
                                                           "LOCALTIMESTAMP",
                                                           "NEXTVAL",
                                                           "ROWNUM",
                                                           "SESSIONTIMEZONE",
                                                           "SYSDATE",
                                                           "SYSTIMESTAMP",
                                                           "USER",
                                                           "VACUUM"};
  return names;
}

}  // namespace

bool GaussDBStrategy::is_builtin(std::string_view name) const {
  // A name found here never reaches the base, which gets the name in its original case.
  return gauss_builtins().contains(text::upper(name)) || DialectStrategy::is_builtin(name);
}

std::optional<EdgeType> GaussDBStrategy::classify_aggregate(std::string_view func_name) const {
  // The shared aggregate set holds NTH_VALUE, so the base would answer AGGREGATION.
  if (text::upper(func_name) == "NTH_VALUE") return EdgeType::TRANSFORM;
  return DialectStrategy::classify_aggregate(func_name);
}

std::optional<EdgeType> GaussDBStrategy::classify_window_function(
    std::string_view func_name) const {
  // Overriding classify_aggregate alone would not be enough: the base finds NTH_VALUE in its
  // window set and returns before asking it. Keep both overrides in step.
  if (text::upper(func_name) == "NTH_VALUE") return EdgeType::TRANSFORM;
  return DialectStrategy::classify_window_function(func_name);
}

void GaussDBStrategy::register_grammar() const { parser::dialects::register_gaussdb_dialect(); }

}  // namespace ostrel::lineage::resolver
