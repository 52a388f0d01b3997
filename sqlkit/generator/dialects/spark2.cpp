// Spark 2's generator tables and renderers.
#include "sqlkit/generator/dialects/spark2.hpp"

#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::renamed;

// Accepts null and answers false for it. A cast to JSON counts the same as an explicit parse, so
// cast_sql can ask this about both its operand and the cast itself.
bool is_parse_json(const Expr* e) {
  return e != nullptr &&
         (e->is(exp::ParseJSON) || (e->is(exp::Cast) && known_type_is(e, {"JSON"})));
}

// Keys and values are kept as two parallel arrays, which is what MAP_FROM_ARRAYS takes. If either
// side is missing the result is an empty MAP().
std::string map_sql(G& g, Expr* e) {
  Expr* keys = e->arg(key::keys).node();
  Expr* values = e->arg(key::values).node();
  if (keys == nullptr || values == nullptr) return g.func("MAP", {});
  return g.func("MAP_FROM_ARRAYS", {keys, values});
}

std::string str_to_date_sql(G& g, Expr* e) {
  std::optional<std::string> format = g.format_time(e);
  // The rendered format includes its quotes, so they are part of the comparison. This pattern is
  // what TO_DATE reads by default and is left out: TO_DATE(x) and not TO_DATE(x, 'yyyy-MM-dd').
  if (format == "'yyyy-MM-dd'") return g.func("TO_DATE", {e->this_()});
  return g.func("TO_DATE", {e->this_(), SqlArg::maybe(format)});
}

// The scale says by which power of ten the number is finer than seconds: 0 for seconds, 3 for
// milliseconds, 6 for microseconds. Those three have functions of their own and other scales are
// divided down to seconds.
std::string unix_to_time_sql(G& g, Expr* e) {
  Expr* scale = e->arg(key::scale).node();
  Expr* timestamp = e->this_();
  if (scale == nullptr) {
    // FROM_UNIXTIME returns a string in Spark, so the result is cast to get a timestamp back.
    Expr* from =
        g.make(exp::Anonymous, {{key::this_, "FROM_UNIXTIME"}, {key::expressions, {timestamp}}});
    return g.sql(g.cast(from, "TIMESTAMP"));
  }
  // A scale that is an expression and not a literal matches none of the three names and takes the
  // general form below.
  std::string_view name = scale->is(exp::Literal) ? scale->name() : std::string_view();
  if (name == "0") return g.func("TIMESTAMP_SECONDS", {timestamp});
  if (name == "3") return g.func("TIMESTAMP_MILLIS", {timestamp});
  if (name == "6") return g.func("TIMESTAMP_MICROS", {timestamp});
  // With scale 9 the value 1700000000000000000 is rendered as
  // TIMESTAMP_SECONDS(1700000000000000000 / POW(10, 9)), which is second 1700000000.
  Expr* pow = g.make(exp::Anonymous, {{key::this_, "POW"},
                                      {key::expressions, {Literal::number(g.arena(), 10), scale}}});
  return g.func("TIMESTAMP_SECONDS",
                {g.make(exp::Div, {{key::this_, timestamp}, {key::expression, pow}})});
}

// Spark allows no PIVOT alias: the pivoted source becomes an aliased subquery.
Expr* unalias_pivot(G& g, Expr* from) {
  // FROM t PIVOT(...) AS p becomes FROM (SELECT * FROM t PIVOT(...)) AS p. A source with no pivot,
  // or whose first pivot has no alias, returns the same node unchanged.
  Expr* source = from->this_();
  if (source == nullptr) return from;
  auto pivots = source->find_arg(key::pivots).list();
  if (pivots.empty()) return from;
  Expr* alias = pivots[0]->arg(key::alias).node();
  if (alias == nullptr) return from;
  // The alias must come off before the source is copied below, or the copy would still carry it.
  // Its absence also ends the recursion: the inner FROM passes through this function again and is
  // then returned as it is.
  alias->pop();
  Expr* inner =
      g.make(exp::Select, {{key::expressions, {g.make(exp::Star)}},
                           {key::from_, g.make(exp::From, {{key::this_, source->copy()}})}});
  Expr* subquery = g.make(exp::Subquery, {{key::this_, inner}, {key::alias, alias}});
  return g.make(exp::From, {{key::this_, subquery}});
}

}  // namespace

// Adds four day and week functions to the ones Hive already answers for.
bool Spark2Generator::reads_ts_or_ds(const Expr* function) const {
  return HiveGenerator::reads_ts_or_ds(function) ||
         function->is({exp::DayOfMonth, exp::DayOfWeek, exp::DayOfYear, exp::WeekOfYear});
}

Expr* Spark2Generator::temporary_storage_provider(Expr* e) {
  // A temporary table needs a storage provider.
  Expr* provider = make(exp::FileFormatProperty, {{key::this_, string_literal("parquet")}});
  // The node must already have a properties list, as this appends to it without a check. The
  // CREATE node is changed in place and returned.
  e->arg(key::properties).node()->append(key::expressions, provider);
  return e;
}

// Hive's tables come first and the lines below replace parts of them. SparkGenerator::build_tables
// starts from this result, so a change here reaches Spark 3 as well unless it is overridden there.
void Spark2Generator::build_tables(GeneratorTables& t) {
  HiveGenerator::build_tables(t);
  t.query_hints = true;
  t.nvl2_supported = true;
  t.can_implement_array_any = true;
  t.alter_set_type = "TYPE";
  t.wrap_derived_values = false;
  t.create_function_return_as = false;

  t.properties_location[exp::EngineProperty] = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::AutoIncrementProperty] = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::CharacterSetProperty] = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::CollateProperty] = PropertyLocation::UNSUPPORTED;

  auto& tr = t.transforms;
  // Hive's renderings that Spark 2 does not keep: the base ones apply again.
  dialect_common::restore_base_transforms(
      t, {exp::ArraySort, exp::ILike, exp::Left, exp::MonthsBetween, exp::Right});
  tr[exp::ApproxDistinct] = renamed<"APPROX_COUNT_DISTINCT">;
  // AGGREGATE folds the array from 0 with the first lambda, and the last one returns the
  // accumulator unchanged. [1, 2, 3] gives 6 and an empty array gives 0.
  tr[exp::ArraySum] = [](G& g, Expr* e) {
    return "AGGREGATE(" + g.sql(e, key::this_) + ", 0, (acc, x) -> acc + x, acc -> acc)";
  };
  tr[exp::ArrayToString] = renamed<"ARRAY_JOIN">;
  tr[exp::ArraySlice] = renamed<"SLICE">;
  // FROM_UTC_TIMESTAMP shifts a UTC time into the zone. FromTimeZone further down uses
  // TO_UTC_TIMESTAMP for the opposite direction.
  tr[exp::AtTimeZone] = [](G& g, Expr* e) {
    return g.func("FROM_UTC_TIMESTAMP", {e->this_(), e->arg(key::zone).node()});
  };
  tr[exp::BitwiseLeftShift] = renamed<"SHIFTLEFT">;
  tr[exp::BitwiseRightShift] = renamed<"SHIFTRIGHT">;
  tr[exp::DateFromParts] = renamed<"MAKE_DATE">;
  // TRUNC takes the value first and the unit second and returns a date. TimestampTrunc uses
  // DATE_TRUNC, which takes the unit first and keeps a timestamp, so the two entries cannot share
  // a renderer.
  tr[exp::DateTrunc] = [](G& g, Expr* e) {
    return g.func("TRUNC", {e->this_(), dialect_common::unit_to_str(g, e)});
  };
  tr[exp::DayOfMonth] = renamed<"DAYOFMONTH">;
  tr[exp::DayOfWeek] = renamed<"DAYOFWEEK">;
  tr[exp::DayOfWeekIso] = [](G& g, Expr* e) {
    return "((" + g.func("DAYOFWEEK", {e->this_()}) + " % 7) + 1)";
  };
  tr[exp::DayOfYear] = renamed<"DAYOFYEAR">;
  tr[exp::Format] = renamed<"FORMAT_STRING">;
  // Calls from_sql directly because g.sql on a From node would look up this same entry again.
  tr[exp::From] = [](G& g, Expr* e) { return g.from_sql(unalias_pivot(g, e)); };
  tr[exp::FromTimeZone] = [](G& g, Expr* e) {
    return g.func("TO_UTC_TIMESTAMP", {e->this_(), e->arg(key::zone).node()});
  };
  tr[exp::LogicalAnd] = renamed<"BOOL_AND">;
  tr[exp::LogicalOr] = renamed<"BOOL_OR">;
  tr[exp::Map] = map_sql;
  tr[exp::Pivot] = [](G& g, Expr* e) {
    // The pivot's fields name unqualified columns.
    for (Expr* field : e->arg(key::fields).list()) {
      // The columns are gathered before any is replaced, so the walk over the field is finished
      // when the tree changes under it. A column t.c is then swapped for a plain c holding the
      // same identifier.
      std::vector<Expr*> columns;
      for (Expr* c : field->find_all(exp::Column)) columns.push_back(c);
      for (Expr* c : columns) {
        if (c->this_() != nullptr && has(c, key::table)) {
          c->replace(g.make(exp::Column, {{key::this_, c->this_()}}));
        }
      }
    }
    return g.pivot_sql(e);
  };
  tr[exp::Reduce] = renamed<"AGGREGATE">;
  // The arguments are listed by hand, so any others the node may hold are not passed on. Their
  // order is subject, pattern, replacement, position.
  tr[exp::RegexpReplace] = [](G& g, Expr* e) {
    return g.func("REGEXP_REPLACE", {e->this_(), e->expression(), e->arg(key::replacement).node(),
                                     e->arg(key::position).node()});
  };
  tr[exp::SHA2Digest] = [](G& g, Expr* e) {
    Expr* length = e->arg(key::length).node();
    // SHA2 needs a bit length, so a node without one gets 256.
    return g.func("SHA2", {e->this_(), length ? length : Literal::number(g.arena(), 256)});
  };
  tr[exp::StrToDate] = str_to_date_sql;
  tr[exp::StrToTime] = [](G& g, Expr* e) {
    return g.func("TO_TIMESTAMP", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  tr[exp::TimestampTrunc] = [](G& g, Expr* e) {
    return g.func("DATE_TRUNC", {dialect_common::unit_to_str(g, e), e->this_()});
  };
  tr[exp::UnixToTime] = unix_to_time_sql;
  tr[exp::VariancePop] = renamed<"VAR_POP">;
  tr[exp::WeekOfYear] = renamed<"WEEKOFYEAR">;
  tr[exp::WithinGroup] = [](G& g, Expr* e) {
    Expr* rewritten = hive_family::remove_within_group_for_percentiles(g, e);
    // Getting the same pointer back means there was nothing to rewrite. That node goes straight to
    // withingroup_sql, since g.sql would come back to this lambda without end. A rewritten node is
    // new and can be rendered normally.
    return rewritten == e ? g.withingroup_sql(e) : g.sql(rewritten);
  };
}

const GeneratorTables& Spark2Generator::class_tables() {
  return kept_tables<GeneratorTables, &Spark2Generator::build_tables>();
}

// Skips Hive's version and uses the root generator's struct rendering.
std::string Spark2Generator::struct_sql(Expr* e) { return Generator::struct_sql(e); }

// Two JSON cases are tried before the ordinary cast: text read into a nested type becomes
// FROM_JSON, and a cast to JSON becomes TO_JSON. The nested test comes first and looks at the
// operand, the second looks at the cast itself.
std::string Spark2Generator::cast_sql(Expr* e, std::string_view safe_prefix) {
  Expr* arg = e->this_();
  Expr* to = e->arg(key::to).node();
  // An extraction from a VARIANT value is excluded, so it keeps the ordinary cast.
  bool is_json_extract = arg != nullptr && arg->is({exp::JSONExtract, exp::JSONExtractScalar}) &&
                         !has(arg, key::variant_extract);
  // A non-nested type (such as STRING) cannot be a schema.
  if (to != nullptr && has(to, key::nested) && (is_parse_json(arg) || is_json_extract)) {
    // Appended piecewise: `"'" + text` trips GCC 12's -Wrestrict.
    std::string schema(1, '\'');
    schema += sql(to);
    schema += '\'';
    // CAST(PARSE_JSON(x) AS ARRAY<INT>) becomes FROM_JSON(x, 'ARRAY<INT>'): the parse is unwrapped
    // because FROM_JSON does the parsing. An extraction is passed whole, as its result is the text
    // to parse.
    return func("FROM_JSON", {is_json_extract ? arg : arg->this_(), schema});
  }
  if (is_parse_json(e)) return func("TO_JSON", {arg});
  return Generator::cast_sql(e, safe_prefix);
}

// A property marked as a Hive format keeps Hive's rendering. Otherwise the name is put in upper
// case, so parquet gives USING PARQUET.
std::string Spark2Generator::fileformatproperty_sql(Expr* e) {
  if (has(e, key::hive_format)) return HiveGenerator::fileformatproperty_sql(e);
  return "USING " + ascii_upper(e->name());
}

// Tells a rename from other changes by comparing the rendered names. With no new name the old one
// stands in, so the two are equal and the comment or the base rendering applies.
std::string Spark2Generator::altercolumn_sql(Expr* e) {
  std::string this_ = sql(e, key::this_);
  std::string new_name = sql(e, key::rename_to);
  if (new_name.empty()) new_name = this_;
  std::string comment = sql(e, key::comment);
  if (new_name == this_) {
    if (!comment.empty()) return "ALTER COLUMN " + this_ + " COMMENT " + comment;
    return Generator::altercolumn_sql(e);
  }
  return "RENAME COLUMN " + this_ + " TO " + new_name;
}

// Goes past Hive's version to the root generator's.
std::string Spark2Generator::renamecolumn_sql(Expr* e) { return Generator::renamecolumn_sql(e); }

// Only a flag that is present and false selects ELEMENT_AT. A bracket without the flag goes on to
// Hive's rendering, so a missing flag and a false one are different cases here.
std::string Spark2Generator::bracket_sql(Expr* e) {
  Arg safe = e->arg(key::safe);
  if (safe.is_bool() && !safe.boolean()) {
    // ELEMENT_AT is one-based.
    std::vector<Expr*> items(e->expressions().begin(), e->expressions().end());
    Expr* index = items.empty() ? nullptr : items[0];
    Arg offset_arg = e->arg(key::offset);
    long long offset = offset_arg.is_text() ? int_from_text(offset_arg.text()) : 0;
    // The distance from the source's first index to one. An offset of 0 gives 1, so literal index
    // 0 becomes 1; an offset of 1 gives 0 and nothing is shifted. A missing offset counts as 0.
    long long delta = 1 - offset;
    if (index != nullptr && delta != 0 && index->is(exp::Literal) && index->is_int()) {
      index = Literal::number(arena(), int_from_text(index->name()) + delta);
    }
    return func("ELEMENT_AT", {e->this_(), index});
  }
  return HiveGenerator::bracket_sql(e);
}

}  // namespace sqlkit
