// Teradata's generator tables and its renderers.
#include "sqlkit/generator/dialects/teradata.hpp"

#include <optional>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::folded_integer;
using dialect_common::renamed;

// Renders expression trees as Teradata SQL. build_tables starts from the base generator's tables,
// changes flags, type names and property positions, and then registers a renderer for each
// expression class that needs its own text. Renderers are free functions and lambdas, members
// registered through method, or overrides of base members. Several of them build new nodes and
// render those, so one rule serves several inputs: QUARTER(d) becomes an Extract, which
// extract_sql turns into a cast ToChar. Some also change the node they are given, so the tree may
// differ after rendering.
Expr* number(G& g, std::string_view text) {
  return g.make(exp::Literal, {{key::this_, std::string(text)}, {key::is_string, false}});
}

// INSTR(string, substr[, position[, occurrence]]); an occurrence needs a position.
std::string str_position_sql(G& g, Expr* e) {
  Expr* position = e->arg(key::position).node();
  Expr* occurrence = e->arg(key::occurrence).node();
  // The arguments are positional and a null one is left out of the call, so an occurrence alone
  // would be read as the position. With occurrence 2 and no position this gives INSTR(s, x, 1, 2),
  // where 1 is the start of the string.
  if (occurrence != nullptr && position == nullptr) position = number(g, "1");
  return g.func("INSTR", {e->this_(), e->arg(key::substr).node(), position, occurrence});
}

// `this + INTERVAL 'n' unit` (or `-`): the amount is folded to a literal, a negative one flipping
// the operator.
template <char Op>
std::string date_add_sql(G& g, Expr* e) {
  std::string this_sql = g.sql(e, key::this_);
  Expr* value = e->expression();
  char op = Op;
  // An amount that is not a literal is replaced only if it folds to an integer. Otherwise it is
  // reported and goes into the interval as it stands.
  if (value == nullptr || !value->is(exp::Literal)) {
    std::optional<long long> folded = folded_integer(value);
    // A negative amount folds to a negation, not a literal, so it is reported too.
    if (!folded || *folded < 0) g.unsupported("Cannot add non literal");
    // The sign moves from the amount to the operator, because the literal holds only digits. A
    // DateAdd of 1 * -1 folds to -1 and gives x - INTERVAL '1' DAY; a DateSub of -1 gives d +
    // INTERVAL '1' DAY.
    if (folded) {
      if (*folded < 0) op = Op == '+' ? '-' : '+';
      value = g.make(exp::Literal, {{key::this_, std::to_string(*folded < 0 ? -*folded : *folded)},
                                    {key::is_string, true}});
    }
  } else {
    // The literal is marked as a string in place, so that the number 1 prints as INTERVAL '1' DAY.
    value->set(key::is_string, true);
  }
  // Rendering the node instead of writing the text here lets interval_sql handle units such as
  // WEEK: one week added to d comes out as d + (7 * INTERVAL '1' DAY).
  Expr* interval =
      g.make(exp::Interval, {{key::this_, value}, {key::unit, e->arg(key::unit).node()}});
  return this_sql + " " + op + " " + g.sql(interval);
}

// An assignment here replaces the entry inherited for the same class, so this has to run after the
// base tables are built.
void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr[exp::ArgMax] = renamed<"MAX_BY">;
  tr[exp::ArgMin] = renamed<"MIN_BY">;
  tr[exp::Max] = dialect_common::max_or_greatest;
  tr[exp::Min] = dialect_common::min_or_least;
  tr[exp::Pow] = [](G& g, Expr* e) { return g.binary(e, "**"); };
  tr[exp::Rand] = [](G& g, Expr* e) {
    return g.func("RANDOM", {e->arg(key::lower).node(), e->arg(key::upper).node()});
  };
  tr[exp::Select] = [](G& g, Expr* e) {
    using namespace dialect_common;
    // The innermost rewrite runs first: DISTINCT ON is removed, then semi and anti joins, and the
    // resulting query is what gets rendered.
    return rewritten_query_sql(g, eliminate_semi_and_anti_joins(eliminate_distinct_on(e)));
  };
  tr[exp::StrPosition] = str_position_sql;
  tr[exp::StrToDate] = [](G& g, Expr* e) {
    return "CAST(" + g.sql(e, key::this_) + " AS DATE FORMAT " + g.format_time(e).value_or("") +
           ")";
  };
  // ToChar prints as an ordinary function call. The node that extract_sql builds for quarters also
  // comes through here.
  tr[exp::ToChar] = [](G& g, Expr* e) { return g.function_fallback_sql(e); };
  tr[exp::ToNumber] = [](G& g, Expr* e) {
    return g.func("TO_NUMBER",
                  {e->this_(), e->arg(key::format).node(), e->arg(key::nlsparam).node()});
  };
  tr[exp::Use] = [](G& g, Expr* e) { return "DATABASE " + g.sql(e, key::this_); };
  tr[exp::DateAdd] = date_add_sql<'+'>;
  tr[exp::DateSub] = date_add_sql<'-'>;
  // Built as EXTRACT(QUARTER FROM d) so that extract_sql holds the only quarter rule; both
  // spellings give CAST(TO_CHAR(d, 'Q') AS INT).
  tr[exp::Quarter] = [](G& g, Expr* e) {
    return g.sql(g.make(exp::Extract, {{key::this_, g.make(exp::Var, {{key::this_, "QUARTER"}})},
                                       {key::expression, e->this_()}}));
  };
}

ExpressionsOptions flat_list() {
  ExpressionsOptions options;
  options.flat = true;
  return options;
}

}  // namespace

void TeradataGenerator::build_tables(GeneratorTables& t) {
  // The base fills the tables first; run later, it would overwrite the settings below.
  Generator::build_tables(t);
  t.select_kinds = {};
  t.try_supported = false;
  t.supports_uescape = false;
  t.supports_decode_case = false;
  // A row limit is written after SELECT: LIMIT 5 becomes SELECT TOP 5 a FROM t.
  t.limit_is_top = true;
  t.join_hints = false;
  t.table_hints = false;
  t.query_hints = false;
  t.tablesample_keywords = "SAMPLE";
  t.last_day_supports_date_part = false;
  t.can_implement_array_any = true;
  t.tz_to_with_time_zone = true;
  t.array_size_name = "CARDINALITY";

  t.type_mapping.set("GEOMETRY", "ST_GEOMETRY");
  t.type_mapping.set("DOUBLE", "DOUBLE PRECISION");
  // Only the base name is mapped here. With tz_to_with_time_zone set above, the type prints as
  // TIMESTAMP WITH TIME ZONE.
  t.type_mapping.set("TIMESTAMPTZ", "TIMESTAMP");

  t.properties_location[exp::OnCommitProperty] = PropertyLocation::POST_INDEX;
  // Puts the partitioning after the index clause, as in CREATE TABLE t (a INT) PRIMARY INDEX (a)
  // PARTITION BY RANGE_N(...).
  t.properties_location[exp::PartitionedByProperty] = PropertyLocation::POST_EXPRESSION;
  t.properties_location[exp::StabilityProperty] = PropertyLocation::POST_CREATE;

  add_transforms(t);
  using T = TeradataGenerator;
  // These four members are new virtuals of this class, not overrides, so they are reached through
  // their table entries.
  t.transforms[exp::CurrentTimestamp] = method<T, &T::currenttimestamp_sql>();
  t.transforms[exp::PartitionedByProperty] = method<T, &T::partitionedbyproperty_sql>();
  t.transforms[exp::RangeN] = method<T, &T::rangen_sql>();
  t.transforms[exp::LockingStatement] = method<T, &T::lockingstatement_sql>();
}

const GeneratorTables& TeradataGenerator::class_tables() {
  return kept_tables<GeneratorTables, &TeradataGenerator::build_tables>();
}

std::string TeradataGenerator::currenttimestamp_sql(Expr* e) {
  // Without a precision the parentheses must go too: the call prints as CURRENT_TIMESTAMP, and
  // with 6 as CURRENT_TIMESTAMP(6).
  bool wrapped = e->this_() != nullptr;
  return func("CURRENT_TIMESTAMP", {e->this_()}, wrapped ? "(" : "", wrapped ? ")" : "");
}

std::string TeradataGenerator::cast_sql(Expr* e) {
  // CAST(x AS FORMAT 'f'): the unknown type is not printed.
  Expr* to = e->arg(key::to).node();
  // Both conditions are needed: without a format, dropping the type would leave nothing after AS.
  // The type is removed from the node itself, not from a copy.
  if (to != nullptr && to->arg(key::this_).text() == "UNKNOWN" && has(e, key::format)) {
    e->set(key::to, Value());
  }
  return Generator::cast_sql(e, "");
}

std::string TeradataGenerator::trycast_sql(Expr* e) {
  Expr* to = e->arg(key::to).node();
  if (to != nullptr && to->arg(key::this_).text() == "UNKNOWN" && has(e, key::format)) {
    e->set(key::to, Value());
  }
  // The prefix is joined straight to CAST, giving Teradata's TRYCAST without an underscore.
  return Generator::cast_sql(e, "TRY");
}

std::string TeradataGenerator::tablesample_sql(Expr* e) {
  // Writes the sampled source and then the expression list, so SAMPLE 5 takes its 5 from the
  // expressions.
  return sql(e, key::this_) + " SAMPLE " + expressions(e);
}

std::string TeradataGenerator::partitionedbyproperty_sql(Expr* e) {
  return "PARTITION BY " + sql(e, key::this_);
}

std::string TeradataGenerator::update_sql(Expr* e) {
  // FROM comes before SET here. No space is added around the FROM and WHERE texts, so each has to
  // bring its own leading separator and be empty when the clause is absent.
  std::string out = "UPDATE " + sql(e, key::this_) + sql(e, key::from_) + " SET " +
                    expressions(e, flat_list()) + sql(e, key::where);
  return prepend_ctes(e, out);
}

std::string TeradataGenerator::mod_sql(Expr* e) { return binary(e, "MOD"); }

std::string TeradataGenerator::rangen_sql(Expr* e) {
  // EACH is optional: with it the result is RANGE_N(a BETWEEN 1 AND 10 EACH 1), without it the
  // text closes after the upper bound.
  std::string each = sql(e, key::each);
  return "RANGE_N(" + sql(e, key::this_) + " BETWEEN " + expressions(e) +
         (each.empty() ? "" : " EACH " + each) + ")";
}

std::string TeradataGenerator::lockingstatement_sql(Expr* e) {
  return sql(e, key::this_) + " " + sql(e, key::expression);
}

std::string TeradataGenerator::createable_sql(Expr* e, const PropertiesByLocation& locations) {
  auto post_name = locations.find(PropertyLocation::POST_NAME);
  // Teradata lists table options between the name and the columns, as in CREATE TABLE t, NO
  // FALLBACK (a INT). The schema is therefore split into its name and its columns with the
  // properties written between them. Other kinds, and tables without such properties, take the
  // base form.
  if (ascii_upper(sql(e, key::kind)) == "TABLE" && post_name != locations.end() &&
      !post_name->second.empty()) {
    Expr* schema = e->this_();
    return sql(schema, key::this_) + properties_of(post_name->second, ",", ", ", "", false) +
           sep() + schema_columns_sql(schema);
  }
  return Generator::createable_sql(e, locations);
}

std::string TeradataGenerator::extract_sql(Expr* e) {
  std::string this_ = sql(e, key::this_);
  // The part name is compared without regard to case; parts other than QUARTER keep the base
  // EXTRACT.
  if (ascii_upper(this_) != "QUARTER") return Generator::extract_sql(e);
  // TO_CHAR with 'Q' yields the quarter as text, so the cast is needed to keep the result a
  // number, as EXTRACT would give.
  Expr* to_char =
      make(exp::ToChar, {{key::this_, e->expression()}, {key::format, string_literal("Q")}});
  return sql(cast(to_char, "INT"));
}

std::string TeradataGenerator::interval_sql(Expr* e) {
  std::string unit(e->text(key::unit));
  // The prefix match also takes plurals such as WEEKS. A quarter counts as 90 days, which is an
  // approximation, and 0 means that the unit needs no rewriting.
  int multiplier = unit.starts_with("WEEK") ? 7 : unit.starts_with("QUARTER") ? 90 : 0;
  if (multiplier == 0) return Generator::interval_sql(e);
  Expr* days = make(exp::Interval,
                    {{key::this_, e->this_()}, {key::unit, make(exp::Var, {{key::this_, "DAY"}})}});
  // The factor stays outside the interval: INTERVAL '2' WEEK becomes (7 * INTERVAL '2' DAY). The
  // parentheses keep the product together when it is added to or subtracted from a date.
  return "(" + std::to_string(multiplier) + " * " + Generator::interval_sql(days) + ")";
}

}  // namespace sqlkit
