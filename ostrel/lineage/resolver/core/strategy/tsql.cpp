/*
 * Settles STRING_AGG, in whatever letter case it is written, as an aggregation before the base
 * strategy is asked, and leaves grammar registration to the parser's T-SQL dialect.
 */
#include "ostrel/lineage/resolver/core/strategy/tsql.hpp"

#include "ostrel/lineage/parser/dialects/tsql/grammar.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

std::optional<EdgeType> TSQLStrategy::classify_aggregate(std::string_view func_name) const {
  if (text::upper(func_name) == "STRING_AGG") return EdgeType::AGGREGATION;
  return DialectStrategy::classify_aggregate(func_name);
}

void TSQLStrategy::register_grammar() const { parser::dialects::register_tsql_dialect(); }

}  // namespace ostrel::lineage::resolver
