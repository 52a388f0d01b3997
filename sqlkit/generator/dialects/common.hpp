#pragma once
// Renderers and SELECT rewrites that several dialects' generators share (the reference's dialect
// helpers and transforms module).
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit::dialect_common {

// NAME(every argument), the reference's rename_func.
std::string rename_func(Generator& g, std::string_view name, Expr* e);

// A function name as a template argument, so that each renamed class gets its own entry.
template <size_t N>
struct Name {
  constexpr Name(const char (&text)[N]) { std::copy_n(text, N, chars); }  // NOLINT
  constexpr std::string_view view() const { return {chars, N - 1}; }
  char chars[N];
};

// A TRANSFORMS entry rendering the node as NAME(every argument).
template <Name N>
std::string renamed(Generator& g, Expr* e) {
  return rename_func(g, N.view(), e);
}

// Puts back the base generator's renderings of `classes`, where a parent dialect replaced them.
void restore_base_transforms(GeneratorTables& t, std::initializer_list<const NodeClass*> classes);

// MAX/MIN of one argument, GREATEST/LEAST of several.
std::string max_or_greatest(Generator& g, Expr* e);
std::string min_or_least(Generator& g, Expr* e);

// TRIM([position] chars FROM target [COLLATE c]), the reference's trim_sql; the plain form
// without characters.
std::string trim_sql(Generator& g, Expr* e);

// The value of integer literal arithmetic (+, -, *, parentheses, unary minus), if that is what
// `e` is: the part of the reference's simplify that LIMIT values and date arithmetic meet.
std::optional<long long> folded_integer(const Expr* e);

// unit_to_str: the unit as a string literal (DAY when absent); other nodes as they are.
Expr* unit_to_str(Generator& g, Expr* e, std::string_view default_unit = "DAY");
// unit_to_var: the node's unit as a Var (DAY when absent).
Expr* unit_to_var(Generator& g, Expr* e, std::string_view default_unit = "DAY");

// An aggregate's argument with its ORDER BY and LIMIT taken out of the tree, for the aggregates
// that write them in places of their own (LISTAGG, STRING_AGG).
struct OrderAndLimit {
  Expr* this_;  // what is aggregated
  Expr* order;  // null when none
  Expr* limit;  // null when none
};
OrderAndLimit unwrap_order_and_limit(Expr* this_);

// SELECT rewrites for what a dialect cannot express; each returns the node to render (the same
// one when there is nothing to rewrite).
Expr* eliminate_distinct_on(Expr* expression);
Expr* eliminate_qualify(Expr* expression);
Expr* eliminate_semi_and_anti_joins(Expr* expression);
Expr* eliminate_full_outer_join(Expr* expression);
// UNNEST(GENERATE_DATE_ARRAY(...)) in FROM or JOIN becomes a recursive CTE of the dates.
Expr* unnest_generate_date_array_using_recursive_cte(Expr* expression);
// WINDOW w AS (...) inlined into the windows that name it.
Expr* eliminate_window_clause(Expr* expression);
// The reference's find_all_in_scope: nodes of `cls` under `root`, not inside nested queries.
std::vector<Expr*> find_all_in_scope(Expr* root, const NodeClass* cls);
// Renders a query the rewrites produced (a SELECT or a UNION) with its own renderer.
std::string rewritten_query_sql(Generator& g, Expr* query);

}  // namespace sqlkit::dialect_common
