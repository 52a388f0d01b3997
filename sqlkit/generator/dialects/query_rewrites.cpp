// Rewrites of SELECT that some dialects cannot express, as the reference's transforms module does
// them: DISTINCT ON, QUALIFY, SEMI/ANTI joins, a single FULL OUTER join and date-array UNNESTs.
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "sqlkit/dialect_settings/unicode_case.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit::dialect_common {
namespace {

using Names = std::set<std::string, std::less<>>;

// find_new_name: `base`, or `base_2`, `base_3`, ... whichever is free.
std::string find_new_name(const Names& taken, std::string_view base) {
  // The result is not added to `taken`; a caller that hands out several names has to insert each
  // one itself before asking again.
  if (!taken.contains(base)) return std::string(base);
  for (int i = 2;; ++i) {
    std::string candidate = std::string(base) + "_" + std::to_string(i);
    if (!taken.contains(candidate)) return candidate;
  }
}

// Output names of the projections as they stand at the moment of the call. Projections without a
// name are skipped. eliminate_qualify calls this again after every append, so helper columns it
// has just added count as taken too.
Names named_selects(const Expr* select) {
  Names names;
  for (Expr* e : select->expressions()) {
    if (!e->alias_or_name().empty()) names.emplace(e->output_name());
  }
  return names;
}

Expr* number(Arena& arena, std::string_view digits) { return Literal::number(arena, digits); }

// select(*projections).from_(from).where(condition), each part used as is.
Expr* select_from(Arena& arena, std::vector<Expr*> projections, Expr* from_this, Expr* condition) {
  // A caller may pass a whole FROM node, as the full join rewrite does, or a bare table or
  // subquery, which gets wrapped here.
  Expr* from =
      from_this->is(exp::From) ? from_this : arena.make(exp::From, {{key::this_, from_this}});
  // A null condition leaves the new SELECT without a WHERE.
  Expr* where = condition != nullptr ? arena.make(exp::Where, {{key::this_, condition}}) : nullptr;
  return arena.make(exp::Select,
                    {{key::expressions, projections}, {key::from_, from}, {key::where, where}});
}

Expr* subquery(Arena& arena, Expr* query, std::string_view alias) {
  Expr* table_alias = arena.make(exp::TableAlias, {{key::this_, to_identifier(arena, alias)}});
  return arena.make(exp::Subquery, {{key::this_, query}, {key::alias, table_alias}});
}

// expression.where(condition): ANDed with the condition already there.
void add_where(Arena& arena, Expr* select, Expr* condition) {
  // A WHERE node that carries no condition is treated like a missing one, so the AND is built from
  // two real operands.
  Expr* where = select->arg(key::where).node();
  Expr* combined = where != nullptr && where->this_() != nullptr
                       ? and_(arena, {where->this_(), condition})
                       : condition;
  select->set(key::where, arena.make(exp::Where, {{key::this_, combined}}));
}

Expr* eq_one(Arena& arena, std::string_view name) {
  return arena.make(exp::EQ,
                    {{key::this_, column(arena, name)}, {key::expression, number(arena, "1")}});
}

}  // namespace

// Numbers the rows of each DISTINCT ON group and keeps the first. SELECT DISTINCT ON (a) a, b FROM
// t ORDER BY a, b becomes SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY
// a ORDER BY a, b) AS _row_number FROM t) AS _t WHERE _row_number = 1. A plain DISTINCT comes back
// unchanged.
Expr* eliminate_distinct_on(Expr* expression) {
  Expr* distinct = expression->arg(key::distinct).node();
  Expr* on = distinct != nullptr ? distinct->arg(key::on).node() : nullptr;
  if (!expression->is(exp::Select) || on == nullptr || !on->is(exp::Tuple)) return expression;

  Arena& arena = expression->arena();
  std::string row_number_alias = find_new_name(named_selects(expression), "_row_number");
  // Detached from the SELECT, but `on` still points into it and its columns are reused for the
  // window just below.
  distinct->pop();
  std::vector<Expr*> distinct_cols(on->expressions().begin(), on->expressions().end());
  Expr* window = arena.make(
      exp::Window, {{key::this_, arena.make(exp::RowNumber)}, {key::partition_by, distinct_cols}});
  // The query's ORDER BY decides which row of a group survives, so it moves into the window
  // instead of staying on the inner query.
  Expr* order = expression->arg(key::order).node();
  if (order != nullptr) {
    window->set(key::order, order->pop());
  } else {
    // Without an ORDER BY the window sorts by the partition columns themselves. They already sit
    // under the PARTITION BY, so the ordering needs nodes of its own.
    std::vector<Expr*> copies;
    for (Expr* col : distinct_cols) copies.push_back(col->copy());
    window->set(key::order, arena.make(exp::Order, {{key::expressions, copies}}));
  }
  expression->append(key::expressions, alias_(arena, window, row_number_alias));

  // Aliased projections, so that the outer query can name them.
  std::vector<Expr*> new_selects;
  Names taken{row_number_alias};
  // A separate vector, because replace() below edits the projection list. The ROW_NUMBER
  // projection was appended last, and the pop_back keeps it out of the outer query's list.
  std::vector<Expr*> selects(expression->expressions().begin(), expression->expressions().end());
  selects.pop_back();
  for (Expr* select : selects) {
    // A star's columns cannot be listed here, so the outer query selects a lone * and the names
    // gathered so far are discarded.
    if (select->is_star()) {
      new_selects = {arena.make(exp::Star)};
      break;
    }
    if (!select->is(exp::Alias)) {
      // Repeated names get a suffix: projections a, a become a AS a, a AS a_2. Unnamed expressions
      // become _col, _col_2 and so on. Projections that already have an alias keep it.
      std::string_view output = select->output_name();
      std::string alias = find_new_name(taken, output.empty() ? "_col" : output);
      // The column's own quoting carries over to its alias, so that a quoted, case-sensitive name
      // still matches when the outer query selects it.
      std::optional<bool> quoted;
      if (select->is(exp::Column) && select->this_() != nullptr) {
        Arg q = select->this_()->arg(key::quoted);
        if (q.is_bool()) quoted = q.boolean();
      }
      Expr* aliased = alias_(arena, select->copy(), alias, false, quoted);
      // The alias wraps a copy, so the original node keeps its place in the list until it is
      // swapped out here.
      select->replace(aliased);
      select = aliased;
    }
    taken.emplace(select->output_name());
    new_selects.push_back(select->arg(key::alias).node()->copy());
  }
  return select_from(arena, new_selects, subquery(arena, expression, "_t"),
                     eq_one(arena, row_number_alias));
}

// Moves the QUALIFY condition to the WHERE of an outer query, with its windows computed as inner
// columns. SELECT a + 1 AS x FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY x) = 1 becomes SELECT x
// FROM (SELECT a + 1 AS x, ROW_NUMBER() OVER (ORDER BY a + 1) AS _w FROM t) AS _t WHERE _w = 1.
Expr* eliminate_qualify(Expr* expression) {
  if (!expression->is(exp::Select) || !has(expression, key::qualify)) return expression;
  Arena& arena = expression->arena();

  Names taken = named_selects(expression);
  std::vector<Expr*> selects(expression->expressions().begin(), expression->expressions().end());
  for (Expr* select : selects) {
    // The outer query refers to projections by name, so unnamed ones become _c, _c_2 and so on.
    if (select->alias_or_name().empty()) {
      std::string alias = find_new_name(taken, "_c");
      select->replace(alias_(arena, select->copy(), alias));
      taken.insert(alias);
    }
  }

  // Collected before any helper column is appended, so an explicit projection list comes out of
  // the outer query with the columns it had.
  std::vector<Expr*> outer_selects;
  bool is_star = false;
  for (Expr* select : expression->expressions()) {
    std::string name(select->alias_or_name());
    // For an aliased projection this is the alias, for a plain column its own identifier; either
    // way its quoting is kept in the outer reference.
    Expr* identifier = select->find_arg(key::alias).node();
    if (identifier == nullptr) identifier = select->this_();
    if (select->is_star()) is_star = true;
    if (identifier != nullptr && identifier->is(exp::Identifier)) {
      Arg q = identifier->arg(key::quoted);
      outer_selects.push_back(column(
          arena, name, {}, {}, {}, q.is_bool() ? std::optional<bool>(q.boolean()) : std::nullopt));
    } else if (name == "*") {
      outer_selects.push_back(arena.make(exp::Star));
    } else {
      outer_selects.push_back(to_column(arena, name));
    }
  }

  Expr* qualify_filters = expression->arg(key::qualify).node()->pop()->this_();
  // A QUALIFY without a condition (parsed at IGNORE) fails as in the reference.
  if (qualify_filters == nullptr) {
    throw AttributeError("'NoneType' object has no attribute 'find_all'");
  }
  // A vector keeps projection order, so when two projections share an alias the first one is used.
  std::vector<std::pair<std::string, Expr*>> expression_by_alias;
  for (Expr* select : expression->expressions()) {
    if (select->is(exp::Alias)) expression_by_alias.emplace_back(select->alias(), select->this_());
  }

  // A star already passes the table's columns through, so then just the windows need handling.
  // Otherwise plain columns in the filter must be exposed by the inner query as well. The vector
  // is taken up front because the loop changes the tree being searched.
  std::vector<Expr*> candidates =
      is_star ? qualify_filters->find_all(exp::Window).to_vector()
              : qualify_filters->find_all({exp::Window, exp::Column}).to_vector();
  for (Expr* candidate : candidates) {
    if (candidate->is(exp::Window)) {
      // The window becomes a projection of the inner SELECT, next to the aliases it mentions,
      // where it cannot refer to them by name; each such column is replaced by a copy of the
      // aliased expression.
      for (Expr* col : candidate->find_all(exp::Column).to_vector()) {
        for (const auto& [alias, aliased] : expression_by_alias) {
          if (alias == col->name()) {
            col->replace(aliased->copy());
            break;
          }
        }
      }
      std::string alias = find_new_name(named_selects(expression), "_w");
      expression->append(key::expressions, alias_(arena, candidate->copy(), alias));
      Expr* col = column(arena, alias);
      // When the window is the entire condition, `qualify_filters` points at that very node.
      // Replacing it in the tree would leave the pointer on the old window, so the pointer itself
      // is changed.
      if (candidate->parent() != nullptr && candidate->parent()->is(exp::Qualify)) {
        qualify_filters = col;
      } else {
        candidate->replace(col);
      }
    } else if (!named_selects(expression).contains(candidate->name())) {
      // A column used by the filter but not selected is added to the inner query, where the outer
      // WHERE can read it.
      expression->append(key::expressions, candidate->copy());
    }
  }
  return select_from(arena, outer_selects, subquery(arena, expression, "_t"), qualify_filters);
}

// Turns each SEMI or ANTI join that has an ON into a correlated subquery: FROM a SEMI JOIN b ON
// a.id = b.id becomes FROM a WHERE EXISTS(SELECT 1 FROM b WHERE a.id = b.id), and ANTI gives NOT
// EXISTS. The SELECT is edited in place, and several such joins are ANDed together.
Expr* eliminate_semi_and_anti_joins(Expr* expression) {
  if (!expression->is(exp::Select)) return expression;
  Arena& arena = expression->arena();
  // Copied because join->pop() below shortens the list being walked.
  std::vector<Expr*> joins(expression->arg(key::joins).list().begin(),
                           expression->arg(key::joins).list().end());
  for (Expr* join : joins) {
    Expr* on = join->arg(key::on).node();
    std::string kind = upper_text(join, key::kind);
    if (on == nullptr || (kind != "SEMI" && kind != "ANTI")) continue;
    Expr* query = select_from(arena, {number(arena, "1")}, join->this_(), on);
    Expr* exists = arena.make(exp::Exists, {{key::this_, query}});
    if (kind == "ANTI") exists = arena.make(exp::Not, {{key::this_, exists}});
    join->pop();
    add_where(arena, expression, exists);
  }
  return expression;
}

// Splits a FULL join in two: a LEFT JOIN for the matched rows and the left-only rows, then UNION
// ALL with a RIGHT JOIN filtered by NOT EXISTS, which adds the right-only rows. Matched rows thus
// come from the first half alone and are not doubled.
Expr* eliminate_full_outer_join(Expr* expression) {
  if (!expression->is(exp::Select)) return expression;
  Arena& arena = expression->arena();
  std::span<Expr* const> joins = expression->arg(key::joins).list();
  int index = -1;
  int full_joins = 0;
  // `index` is meaningful when exactly one FULL join is counted; with two or more the query is
  // returned as it came.
  for (size_t i = 0; i < joins.size(); ++i) {
    if (upper_text(joins[i], key::side) == "FULL") {
      index = static_cast<int>(i);
      ++full_joins;
    }
  }
  // Without a FROM there is no left side to keep apart: the join is written as it stands.
  Expr* from = expression->arg(key::from_).node();
  if (full_joins != 1 || from == nullptr) return expression;

  // The copy must be taken before the edits: it keeps LIMIT and ORDER BY, which the left half
  // loses, while WITH stays on the left half and is removed from the copy. Each clause then
  // appears once in the union.
  Expr* expression_copy = expression->copy();
  expression->set(key::limit, nullptr);
  Expr* full_outer_join = joins[index];
  std::string left_table(from->alias_or_name());
  std::string right_table(full_outer_join->alias_or_name());

  Expr* join_conditions = full_outer_join->arg(key::on).node();
  if (join_conditions == nullptr) {
    std::vector<Expr*> equalities;
    // USING (id) between a and b is spelled out as a.id = b.id, since the NOT EXISTS subquery
    // needs an ordinary condition.
    for (Expr* col : full_outer_join->arg(key::using_).list()) {
      equalities.push_back(
          arena.make(exp::EQ, {{key::this_, column(arena, col->name(), left_table)},
                               {key::expression, column(arena, col->name(), right_table)}}));
    }
    join_conditions = and_(arena, equalities);
  }

  full_outer_join->set(key::side, "left");
  // Looks for a left-side row that matches the current right-side row. FROM and the condition are
  // copied, as the originals remain in the left half.
  Expr* anti_join_clause =
      select_from(arena, {number(arena, "1")}, from->copy(),
                  join_conditions != nullptr ? join_conditions->copy() : nullptr);
  // The copy was made before any join changed, so the same index finds the same join in it.
  expression_copy->arg(key::joins).list()[index]->set(key::side, "right");
  Expr* not_exists = arena.make(
      exp::Not, {{key::this_, arena.make(exp::Exists, {{key::this_, anti_join_clause}})}});
  add_where(arena, expression_copy, not_exists);
  expression_copy->set(key::with_, nullptr);
  expression->set(key::order, nullptr);
  return arena.make(
      exp::Union,
      {{key::this_, expression}, {key::expression, expression_copy}, {key::distinct, false}});
}

// exp.cast(x, "date"): a cast, unless x already is one to DATE.
Expr* cast_to_date(Arena& arena, Expr* e) {
  // `e` itself goes under the new cast or is returned, so callers pass a node that has no other
  // place in the tree.
  if (e->is(exp::Cast)) {
    Expr* to = e->arg(key::to).node();
    if (to != nullptr && to->arg(key::this_).text() == "DATE") return e;
  }
  Expr* type = arena.make(exp::DataType, {{key::this_, Value::member("DATE")}});
  return arena.make(exp::Cast, {{key::this_, e}, {key::to, type}});
}

// Replaces each eligible UNNEST(GENERATE_DATE_ARRAY(...)) with a subquery over a recursive CTE
// that counts up from the start date. An UNNEST qualifies when it stands in a FROM or JOIN, has
// that one argument, and the array has a start, an end and an interval step; others are left
// alone.
Expr* unnest_generate_date_array_using_recursive_cte(Expr* expression) {
  if (!expression->is(exp::Select) || expression->find(exp::GenerateDateArray) == nullptr) {
    return expression;
  }
  Arena& arena = expression->arena();
  int count = 0;
  std::vector<Expr*> recursive_ctes;

  for (Expr* unnest : expression->find_all(exp::Unnest).to_vector()) {
    Expr* parent = unnest->parent();
    std::span<Expr* const> args = unnest->expressions();
    if (parent == nullptr || !parent->is({exp::From, exp::Join}) || args.size() != 1 ||
        !args[0]->is(exp::GenerateDateArray)) {
      continue;
    }
    Expr* generate_date_array = args[0];
    Expr* start = generate_date_array->arg(key::start).node();
    Expr* end = generate_date_array->arg(key::end).node();
    Expr* step = generate_date_array->arg(key::step).node();
    if (start == nullptr || end == nullptr || step == nullptr || !step->is(exp::Interval)) continue;

    Expr* alias = unnest->arg(key::alias).node();
    std::span<Expr* const> alias_columns = alias != nullptr && alias->is(exp::TableAlias)
                                               ? alias->arg(key::columns).list()
                                               : std::span<Expr* const>();
    // The date column: the alias's first column (an Identifier), else "date_value" as a Column.
    Expr* column_name = !alias_columns.empty() ? alias_columns[0] : nullptr;
    std::string column_text =
        column_name != nullptr ? std::string(column_name->name()) : std::string("date_value");
    std::optional<bool> quoted;
    if (column_name != nullptr && column_name->arg(key::quoted).is_bool()) {
      quoted = column_name->arg(key::quoted).boolean();
    }
    // Builds a fresh node per call, because the date addition is needed in both the projection and
    // the bound.
    auto date_column = [&]() -> Expr* {
      return column_name != nullptr ? column_name->copy() : column(arena, column_text);
    };

    Expr* start_date = cast_to_date(arena, start->copy());
    Expr* unit = step->arg(key::unit).node();
    auto cast_date_add = [&]() {
      Expr* date_add =
          arena.make(exp::DateAdd, {{key::this_, date_column()},
                                    {key::expression, number(arena, step->name())},
                                    {key::unit, unit != nullptr ? unit->copy() : nullptr}});
      return cast_to_date(arena, date_add);
    };
    std::string cte_name = "_generated_dates";
    // The first CTE is _generated_dates, the next _generated_dates_1, then _generated_dates_2.
    if (count > 0) cte_name.append("_").append(std::to_string(count));

    Expr* base_query = arena.make(
        exp::Select, {{key::expressions, {alias_(arena, start_date, column_text, false, quoted)}}});
    // The bound tests the next date, not the current one. From day 1 to day 3 in steps of one day,
    // day 2 and day 3 pass, and day 4 fails and ends the recursion with day 3 as the last row.
    Expr* bound = arena.make(exp::LTE, {{key::this_, cast_date_add()},
                                        {key::expression, cast_to_date(arena, end->copy())}});
    Expr* recursive_query = select_from(arena, {cast_date_add()}, to_table(arena, cte_name), bound);
    Expr* cte_query = arena.make(
        exp::Union,
        {{key::this_, base_query}, {key::expression, recursive_query}, {key::distinct, false}});

    Expr* generate_dates_query =
        select_from(arena, {column(arena, column_text, {}, {}, {}, quoted)},
                    to_table(arena, cte_name), nullptr);
    unnest->replace(subquery(arena, generate_dates_query, cte_name));

    std::string_view columns[] = {column_text};
    // The column is named on the CTE because the recursive half's projection has no alias.
    recursive_ctes.push_back(alias_(arena, arena.make(exp::CTE, {{key::this_, cte_query}}),
                                    cte_name, true, std::nullopt, columns));
    ++count;
  }

  if (!recursive_ctes.empty()) {
    Expr* with = expression->arg(key::with_).node();
    if (with == nullptr) with = arena.make(exp::With);
    with->set(key::recursive, true);
    // Generated CTEs go ahead of the query's own, which may themselves have held a replaced UNNEST
    // and now read from them.
    std::vector<Expr*> ctes = recursive_ctes;
    for (Expr* cte : with->expressions()) ctes.push_back(cte);
    with->set(key::expressions, ctes);
    expression->set(key::with_, with);
  }
  return expression;
}

// The reference's find_all_in_scope: nodes of `cls` under `root`, not inside nested queries.
std::vector<Expr*> find_all_in_scope(Expr* root, const NodeClass* cls) {
  std::vector<Expr*> found;
  // The root is exempt from pruning; otherwise a SELECT passed as root would stop the walk at
  // once.
  Prune nested = [root](Expr* node) {
    return node != root && node->is({exp::Subquery, exp::Query, exp::CTE});
  };
  for (Expr* node : root->walk(true, nested)) {
    if (node != root && node->is(cls) && !node->is({exp::Subquery, exp::Query})) {
      found.push_back(node);
    }
  }
  return found;
}

// Copies each named window's parts into the windows that refer to it, then drops the WINDOW
// clause. With w AS (PARTITION BY a) and w2 AS (w ORDER BY b), SUM(x) OVER w2 becomes SUM(x) OVER
// (PARTITION BY a ORDER BY b).
Expr* eliminate_window_clause(Expr* expression) {
  if (!expression->is(exp::Select) || !has(expression, key::windows)) return expression;
  std::vector<Expr*> windows(expression->arg(key::windows).list().begin(),
                             expression->arg(key::windows).list().end());
  expression->set(key::windows, nullptr);
  std::unordered_map<std::string, Expr*> named;
  auto inline_inherited = [&named](Expr* window) {
    auto it = named.find(unicode::lower(window->alias()));
    // A reference to an unknown name is left as written. Lookup ignores case, as both sides are
    // lowered.
    if (it == named.end()) return;
    window->set(key::alias, nullptr);
    // Parts the named window lacks leave the referring window's own untouched. Copies are needed
    // because several windows may share one definition.
    for (ArgKey k : {key::partition_by, key::order, key::spec}) {
      Arg inherited = it->second->arg(k);
      if (inherited.is_node()) {
        window->set(k, inherited.node()->copy());
      } else if (inherited.is_list() && !inherited.list().empty()) {
        std::vector<Expr*> copies;
        for (Expr* x : inherited.list()) copies.push_back(x->copy());
        window->set(k, copies);
      }
    }
  };
  // Definitions are resolved in written order, each before it is registered, so a later one
  // inherits what an earlier one had already inherited.
  for (Expr* window : windows) {
    inline_inherited(window);
    named[unicode::lower(window->name())] = window;
  }
  for (Expr* window : find_all_in_scope(expression, exp::Window)) inline_inherited(window);
  return expression;
}

// Calls the SELECT or UNION renderer directly: a dialect's own Select entry ends up here, and
// dispatching the node again would enter that entry a second time. Anything but a SELECT is taken
// to be the UNION made by the full join rewrite.
std::string rewritten_query_sql(Generator& g, Expr* query) {
  if (query->is(exp::Select)) return g.select_sql(query);
  return g.union_sql(query);
}

}  // namespace sqlkit::dialect_common
