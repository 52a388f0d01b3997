// Rewrites Presto's and Trino's renderers share, as the reference's transforms and dialect
// helpers do them.
#include "sqlkit/generator/dialects/presto_transforms.hpp"

#include <algorithm>
#include <set>

#include "sqlkit/dialect_settings/unicode_case.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit::presto_family {
namespace {

using G = Generator;

// Rewrites syntax trees into forms Presto and Trino accept and lets the generator g turn them into
// text. A SELECT passes through a chain of rewrites in select_sql, the longest of which replaces
// exploding projections with joins; lateral views, series used as tables, recursive CTEs and
// percentiles have renderers of their own, which fall back on g's usual method when their pattern
// is absent. New nodes are made through g and its arena, and nothing here frees them. Many
// functions edit the tree in place, so subtrees needed twice are copied first. cast_once is the
// shared guard against stacking equal casts.
std::string_view type_name(const Expr* data_type) {
  Arg this_arg = data_type != nullptr ? data_type->arg(key::this_) : Arg();
  return this_arg.is_member() ? this_arg.text() : std::string_view();
}

// The generic dialect's SQL name of a data type.
std::string generic_type_sql(std::string_view name) {
  // A name without a mapping stands for itself. cast_once relies on this to treat two type names
  // as equal when they map to the same SQL name.
  const std::string* mapped = Generator::class_tables().type_mapping.get(name);
  return mapped != nullptr ? *mapped : std::string(name);
}

// The empty name, which type_name gives for a missing type or one that is not a plain member,
// counts as not an integer.
bool is_integer_type(std::string_view name) {
  return !name.empty() && in_data_type_set(DataTypeSet::INTEGER_TYPES, name);
}

// Functions Presto's typing gives an integer type whatever their arguments.
bool returns_integer(const Expr* e) {
  // A function left out of this list makes is_integer_typed answer false, so adding one here
  // changes the answer for whole expressions that contain it.
  return e->is({exp::ApproxDistinct,
                exp::ArraySize,
                exp::Ascii,
                exp::BitLength,
                exp::BitwiseAnd,
                exp::BitwiseNot,
                exp::BitwiseOr,
                exp::BitwiseXor,
                exp::Count,
                exp::CountIf,
                exp::DateToDi,
                exp::DatetimeDiff,
                exp::Day,
                exp::DayOfMonth,
                exp::DayOfWeek,
                exp::DayOfWeekIso,
                exp::DayOfYear,
                exp::DenseRank,
                exp::Extract,
                exp::Getbit,
                exp::Hour,
                exp::Int64,
                exp::Length,
                exp::Levenshtein,
                exp::Month,
                exp::Ntile,
                exp::Quarter,
                exp::Rank,
                exp::RowNumber,
                exp::StrPosition,
                exp::TimeDiff,
                exp::TimestampDiff,
                exp::TsOrDiToDi,
                exp::Unicode,
                exp::UnixDate,
                exp::UnixMicros,
                exp::UnixMillis,
                exp::UnixSeconds,
                exp::Week,
                exp::WeekOfYear,
                exp::WidthBucket,
                exp::Year,
                exp::YearOfWeek,
                exp::YearOfWeekIso});
}

Expr* number(G& g, long long value) { return Literal::number(g.arena(), value); }

using Names = std::set<std::string, std::less<>>;

// find_new_name: `base`, or the first free of `base_2`, `base_3`, ...; the name is then taken.
std::string new_name(Names& taken, std::string_view base) {
  std::string name(base);
  for (int i = 2; taken.contains(name); ++i) name = std::string(base) + "_" + std::to_string(i);
  // Recording the name is what keeps later calls apart: the first request for _u gets _u, the next
  // gets _u_2.
  taken.insert(name);
  return name;
}

// The names the query's sources go by (its FROM and JOIN tables, subqueries and functions).
Names source_names(const Expr* select) {
  Names names;
  auto add = [&names](const Expr* source) {
    if (source == nullptr) return;
    // A table without an alias is known by its own name, so FROM t reserves t. Other sources count
    // by alias alone, and nameless ones reserve nothing.
    std::string_view name = source->is(exp::Table) ? source->alias_or_name() : source->alias();
    if (!name.empty()) names.emplace(name);
  };
  Expr* from = select->arg(key::from_).node();
  if (from != nullptr) add(from->this_());
  for (Expr* join : select->arg(key::joins).list()) add(join->this_());
  return names;
}

Expr* qualified(G& g, std::string_view name, std::string_view table) {
  return column(g.arena(), name, table);
}

Expr* eq(G& g, Expr* a, Expr* b) {
  return g.make(exp::EQ, {{key::this_, a}, {key::expression, b}});
}

// Appends after the existing joins, so an UNNEST added this way can refer to columns of the
// sources before it.
void add_join(G& g, Expr* select, Expr* source) {
  select->append(key::joins, g.make(exp::Join, {{key::this_, source}, {key::kind, "CROSS"}}));
}

// Extends an existing filter instead of replacing it: WHERE y > 0 becomes y > 0 AND (the new
// condition). It runs once per exploded projection, so the conditions add up.
void add_where(G& g, Expr* select, Expr* condition) {
  Expr* where = select->arg(key::where).node();
  if (where != nullptr && where->this_() != nullptr) {
    condition = and_(g.arena(), {where->this_(), condition});
  }
  select->set(key::where, g.make(exp::Where, {{key::this_, condition}}));
}

// explode_projection_to_unnest: [POS]EXPLODE projections become a CROSS JOIN of UNNEST WITH
// ORDINALITY, lined up with a SEQUENCE over the longest array so rows pair by position.
Expr* explode_projection_to_unnest(G& g, Expr* expression, int index_offset) {
  if (!expression->is(exp::Select)) return expression;
  Arena& arena = g.arena();
  // Two sets, because column aliases and source names do not clash with each other. Both are
  // filled from the query before a new name is chosen.
  Names taken_selects;
  for (Expr* e : expression->expressions()) {
    if (!e->alias_or_name().empty()) taken_selects.emplace(e->output_name());
  }
  Names taken_sources = source_names(expression);

  // The series takes its names before the loop, so it normally gets _u(pos), and the first
  // exploded array gets _u_2 with the position pos_2.
  std::string series_alias = new_name(taken_selects, "pos");
  std::string series_table = new_name(taken_sources, "_u");
  // Only the start is known here. The end is set after the loop, once the sizes of the arrays have
  // been collected.
  Expr* series_call =
      g.make(exp::GenerateSeries, {{key::start, Literal::number(arena, index_offset)}});
  Expr* series = g.make(exp::Unnest, {{key::expressions, {series_call}}});
  series->set(key::alias,
              g.make(exp::TableAlias, {{key::this_, to_identifier(arena, series_table)},
                                       {key::columns, {to_identifier(arena, series_alias)}}}));
  std::vector<Expr*> arrays;

  const std::span<Expr* const> projections = expression->expressions();
  // Works on a copy of the list, since the loop replaces projections and may set a new list on the
  // query, which could leave a span over the old one invalid.
  std::vector<Expr*> selects(projections.begin(), projections.end());
  for (Expr* select : selects) {
    // Looks inside the projection too, so an EXPLODE nested in a larger expression is found. The
    // checks for Posexplode and ExplodeOuter below rely on this search matching those kinds as
    // well.
    Expr* explode = select->find(exp::Explode);
    if (explode == nullptr) continue;
    std::string pos_alias;
    std::string explode_alias;
    Expr* alias = select;
    if (select->is(exp::Alias)) {
      explode_alias = std::string(select->alias());
    } else if (select->is(exp::Aliases)) {
      std::span<Expr* const> aliases = select->arg(key::expressions).list();
      // In AS (p, v) the first name is the position and the second the value. With fewer than two
      // names both stay empty and are generated further down.
      if (aliases.size() >= 2) {
        pos_alias = std::string(aliases[0]->name());
        explode_alias = std::string(aliases[1]->name());
      }
      alias = g.make(exp::Alias, {{key::this_, select->this_()}});
      select->replace(alias);
    } else {
      alias = g.make(exp::Alias, {{key::this_, select->copy()}});
      select->replace(alias);
      // The tree now holds a copy of the projection. The pointer found earlier leads into the
      // detached original, and replacing that node would leave the query unchanged.
      explode = alias->find(exp::Explode);
    }

    bool is_posexplode = explode->is(exp::Posexplode);
    Expr* explode_arg = explode->this_();
    if (explode->is(exp::ExplodeOuter)) {
      // An empty array still yields one (NULL) row.
      Expr* first = g.make(exp::Bracket, {{key::this_, explode_arg->copy()},
                                          {key::expressions, {Literal::number(arena, 0LL)}},
                                          {key::safe, true},
                                          {key::offset, "1"}});
      // COALESCE makes a NULL array count as empty, so the size comparison yields true for it
      // instead of NULL.
      Expr* coalesced = g.make(exp::Coalesce, {{key::this_, explode_arg->copy()},
                                               {key::expressions, {g.make(exp::Array)}}});
      Expr* is_empty =
          eq(g, g.make(exp::ArraySize, {{key::this_, coalesced}}), Literal::number(arena, 0LL));
      explode_arg =
          g.make(exp::If, {{key::this_, is_empty},
                           {key::true_, g.make(exp::Array, {{key::expressions, {first}}})},
                           {key::false_, explode_arg->copy()}});
    }
    // Keeps the argument's name from being taken by a new projection.
    if (explode_arg->is(exp::Column)) taken_selects.emplace(explode_arg->output_name());

    std::string unnest_alias = new_name(taken_sources, "_u");
    if (explode_alias.empty()) {
      explode_alias = new_name(taken_selects, "col");
      if (is_posexplode) pos_alias = new_name(taken_selects, "pos");
    }
    // A plain EXPLODE needs a position as well. It is not projected, but it pairs the element with
    // the series.
    if (pos_alias.empty()) pos_alias = new_name(taken_selects, "pos");
    alias->set(key::alias, to_identifier(arena, explode_alias));

    Expr* same_position =
        eq(g, qualified(g, series_alias, series_table), qualified(g, pos_alias, unnest_alias));
    // IF without a third argument gives NULL, which is what a shorter array must show on rows that
    // exist because of a longer one.
    explode->replace(g.make(exp::If, {{key::this_, same_position},
                                      {key::true_, qualified(g, explode_alias, unnest_alias)}}));
    if (is_posexplode) {
      std::vector<Expr*> projections(expression->expressions().begin(),
                                     expression->expressions().end());
      auto at = std::find(projections.begin(), projections.end(), alias);
      Expr* position = g.make(exp::If, {{key::this_, same_position->copy()},
                                        {key::true_, qualified(g, pos_alias, unnest_alias)}});
      // The position goes directly after its value, so POSEXPLODE(x) AS (p, v), y yields v, p, y.
      projections.insert(at == projections.end() ? at : at + 1, alias_(arena, position, pos_alias));
      expression->set(key::expressions, projections);
    }

    // True for the first exploded projection alone, so the series is added once and stands before
    // the arrays. A query without FROM gets the series as its FROM.
    if (arrays.empty()) {
      if (has(expression, key::from_)) {
        add_join(g, expression, series);
      } else {
        expression->set(key::from_, g.make(exp::From, {{key::this_, series}}));
      }
    }
    Expr* size = g.make(exp::ArraySize, {{key::this_, explode_arg->copy()}});
    arrays.push_back(size);

    Expr* unnest = g.make(exp::Unnest, {{key::expressions, {explode_arg->copy()}},
                                        {key::offset, to_identifier(arena, pos_alias)}});
    unnest->set(key::alias,
                g.make(exp::TableAlias, {{key::this_, to_identifier(arena, unnest_alias)},
                                         {key::columns, {to_identifier(arena, explode_alias)}}}));
    add_join(g, expression, unnest);

    Expr* bound = size->copy();
    // With offset 1 the last position equals the size: three elements have positions 1 to 3.
    // Counted from 0 the last one is 2, hence the subtraction.
    if (index_offset != 1) {
      bound =
          g.make(exp::Sub, {{key::this_, bound}, {key::expression, Literal::number(arena, 1LL)}});
    }
    // Keeps the last element's row once the series has passed the end of this array. For sizes 2
    // and 3, series value 3 pairs with position 2 of the shorter array (3 > 2 and 2 = 2); the IF
    // above then shows NULL. Without it the join would drop the third row.
    Expr* past_end =
        and_(arena, {g.make(exp::GT, {{key::this_, qualified(g, series_alias, series_table)},
                                      {key::expression, bound}}),
                     eq(g, qualified(g, pos_alias, unnest_alias), bound->copy())});
    add_where(g, expression,
              or_(arena, {eq(g, qualified(g, series_alias, series_table),
                             qualified(g, pos_alias, unnest_alias)),
                          past_end}));
  }

  // If no projection explodes, the series built above is never attached and the query comes back
  // unchanged. A single array still goes through GREATEST, with one argument.
  if (!arrays.empty()) {
    std::vector<Expr*> rest(arrays.begin() + 1, arrays.end());
    Expr* end = g.make(exp::Greatest, {{key::this_, arrays[0]}, {key::expressions, rest}});
    if (index_offset != 1) {
      end = g.make(exp::Sub, {{key::this_, end},
                              {key::expression, Literal::number(arena, 1 - index_offset)}});
    }
    series_call->set(key::end, end);
  }
  return expression;
}

}  // namespace

Expr* cast_once(G& g, Expr* expression, Expr* data_type) {
  if (expression != nullptr && expression->is(exp::Cast)) {
    Expr* existing = expression->arg(key::to).node();
    std::string_view existing_name = type_name(existing);
    std::string_view new_name = type_name(data_type);
    // data_type must not be null: it is dereferenced whenever the existing cast has a type.
    bool same = existing != nullptr && existing->equals(*data_type);
    // The name comparison ignores type parameters, so a cast to DECIMAL(10, 2) is kept when
    // DECIMAL is asked for. Requiring a non-empty name stops two unnamed types from counting as
    // equal.
    if (same ||
        (!existing_name.empty() && generic_type_sql(existing_name) == generic_type_sql(new_name))) {
      return expression;
    }
  }
  return g.make(exp::Cast, {{key::this_, expression}, {key::to, data_type}});
}

Expr* cast_once(G& g, Expr* expression, std::string_view type) {
  return cast_once(g, expression, g.make(exp::DataType, {{key::this_, ValueRef::member(type)}}));
}

bool is_integer_typed(const Expr* e) {
  // Every operand of the arithmetic must be an integer; a stack of its own serves long chains.
  thread_local std::vector<const Expr*> pending;
  // The vector outlives the call, and an early return may leave nodes in it. assign discards them
  // while keeping the storage.
  pending.assign(1, e);
  while (!pending.empty()) {
    const Expr* node = pending.back();
    pending.pop_back();
    if (node == nullptr) return false;
    if (node->is(exp::Literal)) {
      if (node->is_string() || !node->is_int()) return false;
    } else if (node->is({exp::Cast, exp::TryCast})) {
      // The target type settles it, so the operand of a cast is not visited.
      if (!is_integer_type(type_name(node->arg(key::to).node()))) return false;
    } else if (node->is({exp::Paren, exp::Neg, exp::Alias, exp::Floor, exp::Ceil, exp::Round,
                         exp::Sign})) {
      pending.push_back(node->this_());
    } else if (node->is({exp::Add, exp::Sub, exp::Mul, exp::Mod, exp::IntDiv, exp::Div})) {
      // Division counts as well, since Presto's / on two integers gives an integer. Both operands
      // must pass: 5 % 2.5 fails because of 2.5.
      pending.push_back(node->expression());
      pending.push_back(node->this_());
    } else if (!returns_integer(node)) {
      // Anything unrecognised is taken as not an integer, a bare column included, since its type
      // is not known here.
      return false;
    }
  }
  return true;
}

std::string str_to_time_sql(G& g, Expr* e) {
  return g.func("DATE_PARSE", {e->this_(), SqlArg::maybe(g.format_time(e))});
}

std::string sequence_sql(G& g, Expr* e) {
  Expr* start = e->arg(key::start).node();
  Expr* end = e->arg(key::end).node();
  Expr* step = e->arg(key::step).node();
  Expr* target = nullptr;
  // The bounds of SEQUENCE must agree in type. If both are casts, the type of the start wins.
  if (start != nullptr && start->is(exp::Cast)) {
    target = start->arg(key::to).node();
  } else if (end != nullptr && end->is(exp::Cast)) {
    target = end->arg(key::to).node();
  }
  if (start != nullptr && end != nullptr && target != nullptr &&
      (type_name(target) == "DATE" || type_name(target) == "TIMESTAMP")) {
    // Casts whichever bound did not supply the type: a start cast to DATE with a plain end d gives
    // CAST(d AS DATE). Numeric bounds never get here.
    if (start->is(exp::Cast) && start->arg(key::to).node() == target) {
      end = cast_once(g, end, target->copy());
    } else {
      start = cast_once(g, start, target->copy());
    }
  }
  return g.func("SEQUENCE", {start, end, step});
}

std::string explode_to_unnest_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  Expr* alias = e->arg(key::alias).node();
  if (this_ != nullptr && this_->is(exp::Inline)) {
    // INLINE is handled as EXPLODE from here on, with its operand copied into the new node.
    Expr* explode = g.make(exp::Explode, {{key::this_, copy_operand(this_->this_())}});
    this_->replace(explode);
    this_ = explode;
  }
  Expr* cross_join = nullptr;
  if (this_ != nullptr && this_->is(exp::Posexplode) && alias != nullptr) {
    // POSEXPLODE's position is 0-based and comes first; WITH ORDINALITY's is 1-based and last.
    std::span<Expr* const> columns = alias->arg(key::columns).list();
    // The position is the alias's first column: an alias naming none has no place for it.
    if (columns.empty()) throw IndexError("list index out of range");
    Expr* pos = columns[0];
    std::vector<Expr*> cols(columns.begin() + 1, columns.end());
    Expr* pos_minus_one =
        g.make(exp::Sub, {{key::this_, pos->copy()}, {key::expression, number(g, 1)}});
    std::vector<Expr*> projections{
        g.make(exp::Alias, {{key::this_, pos_minus_one}, {key::alias, pos->copy()}})};
    // For columns pos, col the subquery selects pos - 1 AS pos, col, while the UNNEST alias lists
    // col, pos. The two lists differ in order on purpose.
    std::vector<Expr*> alias_columns;
    for (Expr* c : cols) {
      projections.push_back(c->copy());
      alias_columns.push_back(c->copy());
    }
    alias_columns.push_back(pos->copy());
    Expr* table_alias =
        g.make(exp::TableAlias, {{key::this_, alias->this_()}, {key::columns, alias_columns}});
    Expr* unnest = g.make(
        exp::Unnest,
        {{key::expressions, {this_->this_()}}, {key::offset, true}, {key::alias, table_alias}});
    // The subtraction needs a SELECT around the UNNEST, so this form becomes CROSS JOIN LATERAL
    // (SELECT ...), whereas plain EXPLODE joins the UNNEST directly.
    Expr* select = g.make(exp::Select, {{key::expressions, projections},
                                        {key::from_, g.make(exp::From, {{key::this_, unnest}})}});
    cross_join =
        g.make(exp::Lateral, {{key::this_, g.make(exp::Subquery, {{key::this_, select}})}});
  } else if (this_ != nullptr && this_->is(exp::Explode)) {
    cross_join = g.make(exp::Unnest, {{key::expressions, {this_->this_()}}, {key::alias, alias}});
  }
  if (cross_join != nullptr) {
    return g.sql(g.make(exp::Join, {{key::this_, cross_join}, {key::kind, "CROSS"}}));
  }
  // Laterals over anything else leave cross_join null and are written the usual way.
  return g.lateral_sql(e);
}

void ts_or_ds_add_cast(G& g, Expr* e) {
  Expr* return_type = e->arg(key::return_type).node();
  if (return_type == nullptr) {
    return_type = g.make(exp::DataType, {{key::this_, Value::member("DATE")}});
  }
  Expr* this_ = copy_operand(e->this_());
  // For a DATE result the value goes through TIMESTAMP first, giving CAST(CAST(x AS TIMESTAMP) AS
  // DATE), so text with a time of day can be cut to its date.
  if (type_name(return_type) == "DATE") this_ = cast_once(g, this_, "TIMESTAMP");
  // Changes e in place and returns nothing, so the caller has to run this before rendering e.
  e->this_()->replace(cast_once(g, this_, return_type->copy()));
}

void epoch_cast_to_ts(G& g, Expr* e) {
  Expr* this_ = e->this_();
  // Applies to temporal targets alone, in any letter case; 'epoch' cast to VARCHAR keeps its text.
  if (this_ != nullptr && unicode::lower(this_->name()) == "epoch" &&
      in_data_type_set(DataTypeSet::TEMPORAL_TYPES, type_name(e->arg(key::to).node()))) {
    this_->replace(g.string_literal("1970-01-01 00:00:00"));
  }
}

// InlineWindows decides whether named windows are written out where they are used, turning OVER w
// into OVER (PARTITION BY b ...). That step comes first, so the later rewrites work on the full
// window definitions.
template <bool InlineWindows>
std::string select_sql(G& g, Expr* e) {
  using namespace dialect_common;
  Expr* query = e;
  if constexpr (InlineWindows) query = eliminate_window_clause(query);
  query = eliminate_distinct_on(eliminate_qualify(query));
  // Passes 1 because WITH ORDINALITY counts from 1.
  query = eliminate_semi_and_anti_joins(explode_projection_to_unnest(g, query, 1));
  return rewritten_query_sql(g, query);
}

// The template's body is in this source file, so other files can link only against the two
// versions instantiated here.
template std::string select_sql<true>(G& g, Expr* e);
template std::string select_sql<false>(G& g, Expr* e);

std::string table_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  if (this_ == nullptr || !this_->is(exp::GenerateSeries)) return g.table_sql(e);
  Expr* unnest = g.make(exp::Unnest, {{key::expressions, {this_}}});
  std::string_view alias = e->alias();
  if (alias.empty()) return g.sql(unnest);
  // The alias names the value, not the table: GENERATE_SERIES(1, 3) AS s becomes
  // UNNEST(SEQUENCE(1, 3)) AS _u(s), so references to s still reach the numbers.
  Expr* table_alias = g.make(exp::TableAlias, {{key::this_, to_identifier(g.arena(), "_u")},
                                               {key::columns, {to_identifier(g.arena(), alias)}}});
  unnest->set(key::alias, table_alias);
  return g.sql(unnest);
}

std::string with_sql(G& g, Expr* e) {
  if (has(e, key::recursive)) {
    // One counter serves all CTEs of the clause, so unnamed columns continue from _c_0 to _c_1
    // across them.
    int next = 0;
    for (Expr* cte : e->expressions()) {
      Expr* alias = cte->arg(key::alias).node();
      // A column list already given is kept; a CTE without an alias node has nowhere to put one.
      if (alias == nullptr || has(alias, key::columns)) continue;
      Expr* query = cte->this_();
      // The first branch of a union names the columns of the whole, so the names are read from
      // there.
      if (query != nullptr && query->is(exp::SetOperation)) query = query->this_();
      if (query == nullptr || !query->is(exp::Select)) continue;
      std::vector<Expr*> columns;
      for (Expr* s : query->expressions()) {
        std::string_view name = s->alias_or_name();
        std::string generated = name.empty() ? "_c_" + std::to_string(next++) : std::string(name);
        columns.push_back(to_identifier(g.arena(), generated));
      }
      alias->set(key::columns, columns);
    }
  }
  return g.with_sql(e);
}

std::string within_group_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  Expr* order = e->expression();
  if (this_ != nullptr && this_->is({exp::PercentileCont, exp::PercentileDisc}) &&
      order != nullptr && order->is(exp::Order)) {
    // PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) becomes APPROX_PERCENTILE(x, 0.5): the sort
    // key turns into the argument. The Order must hold an Ordered node, as the result is used
    // without a null check.
    Expr* ordered = e->find(exp::Ordered);
    Expr* quantile = g.make(exp::ApproxQuantile,
                            {{key::this_, ordered->this_()}, {key::quantile, this_->this_()}});
    return g.sql(quantile);
  }
  return g.withingroup_sql(e);
}

}  // namespace sqlkit::presto_family
