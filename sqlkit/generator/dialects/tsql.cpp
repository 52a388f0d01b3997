// T-SQL's generator tables: flags, type names and the TRANSFORMS entries.
#include "sqlkit/generator/dialects/tsql.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/dialects/tsql_helpers.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::max_or_greatest;
using dialect_common::min_or_least;
using dialect_common::Name;
using dialect_common::renamed;

// DATEADD-like calls: NAME(unit, expression, this).
template <Name N>
std::string date_delta_sql(G& g, Expr* e) {
  // The tree holds the date first and the call takes it last: adding 1 day to d gives DATEADD(DAY,
  // 1, d). For DATEDIFF the same order makes expression the start and this the end, so the result
  // counts from expression to this.
  return g.func(N.view(), {dialect_common::unit_to_var(g, e), e->expression(), e->this_()});
}

std::string ts_or_ds_add_sql(G& g, Expr* e) {
  // Has to run first, because it adjusts the node that the next line reads its arguments from.
  tsql_gen::ts_or_ds_add_cast(g, e);
  return date_delta_sql<"DATEADD">(g, e);
}

// HASHBYTES('ALGORITHM', this).
template <Name N>
std::string hashbytes_sql(G& g, Expr* e) {
  // HASHBYTES takes the algorithm as a string argument, so one template serves several hash
  // classes: MD5 of x is HASHBYTES('MD5', x).
  return g.func("HASHBYTES", {g.string_literal(N.view()), e->this_()});
}

std::string sha2_sql(G& g, Expr* e) {
  std::string length = g.sql(e, key::length);
  // The length becomes part of the algorithm name: 512 gives SHA2_512, and a missing length counts
  // as 256.
  Expr* algorithm = g.string_literal("SHA2_" + (length.empty() ? std::string("256") : length));
  return g.func("HASHBYTES", {algorithm, e->this_()});
}

// The dialects module's trim_sql: TRIM(type chars FROM target) when characters are given.
std::string trim_sql(G& g, Expr* e) {
  std::string remove_chars = g.sql(e, key::expression);
  // Without characters to strip, the generic TRIM is enough; the FROM form is only for an explicit
  // set.
  if (remove_chars.empty()) return g.trim_sql(e);
  std::string target = g.sql(e, key::this_);
  std::string trim_type = g.sql(e, key::position);
  std::string collation = g.sql(e, key::collation);
  // The trim type brings its own trailing space, so leaving it out gives TRIM('x' FROM s) and BOTH
  // gives TRIM(BOTH 'x' FROM s). A collation follows the target, inside the parentheses.
  return "TRIM(" + wrap_if("", trim_type, " ") + remove_chars + " FROM " + target +
         wrap_if(" COLLATE ", collation) + ")";
}

// CHARINDEX(substr, string[, position]).
std::string str_position_sql(G& g, Expr* e) {
  // The occurrence is reported and then left out; the call is still written with the other
  // arguments.
  if (has(e, key::occurrence)) {
    g.unsupported("CHARINDEX does not support the occurrence parameter.");
  }
  // The substring comes first here, the reverse of the tree, where the searched string is this.
  return g.func("CHARINDEX",
                {e->arg(key::substr).node(), e->this_(), e->arg(key::position).node()});
}

// FORMAT(this, format[, culture]) with a time format in T-SQL's terms.
std::string format_sql(G& g, Expr* e) {
  Expr* format = e->arg(key::format).node();
  SqlArg format_sql = format;
  // Number formats pass through untouched; only time formats are translated.
  if (!e->is(exp::NumberToStr)) {
    // A literal format is converted from its own text with the inverse time mapping and quoted
    // again.
    if (format != nullptr && format->is_string()) {
      format_sql = g.sql(
          g.string_literal(convert_time_format(format->name(), g.dialect().inverse_time_mapping)));
    } else {
      // A format that is not a string literal is given to format_time, and is rendered as written
      // when that yields nothing.
      std::optional<std::string> mapped = g.format_time(e);
      format_sql = mapped ? SqlArg(*mapped) : SqlArg(g.sql(format));
    }
  }
  return g.func("FORMAT", {e->this_(), format_sql, e->arg(key::culture).node()});
}

std::string string_agg_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  // DISTINCT is reported and dropped, and aggregation goes on over its first expression. It is
  // detached from the tree so that it does not print again as part of the ordering below.
  if (Expr* distinct = e->find(exp::Distinct)) {
    g.unsupported("T-SQL STRING_AGG doesn't support DISTINCT.");
    distinct->pop();
    this_ = distinct->expressions().empty() ? nullptr : distinct->expressions()[0];
  }
  std::string order;
  Expr* ordered = e->this_();
  if (ordered != nullptr && ordered->is(exp::Order)) {
    // The operand is taken out of the Order so that rendering the Order prints only its ORDER BY.
    // If the operand was the DISTINCT removed above, nothing is left here and the value chosen
    // there stands.
    if (Expr* inner = ordered->this_()) this_ = inner->pop();
    // The rendered ordering starts with a separator character, which substr(1) removes to give
    // WITHIN GROUP (ORDER BY y).
    order = " WITHIN GROUP (" + g.sql(ordered).substr(1) + ")";
  }
  Expr* separator = e->arg(key::separator).node();
  // STRING_AGG requires a separator, so a comma is supplied when the tree has none.
  if (separator == nullptr) separator = g.string_literal(",");
  return "STRING_AGG(" + g.format_args({this_, separator}) + ")" + order;
}

// JSON extraction as ISNULL(JSON_QUERY(...), JSON_VALUE(...)): one of them returns the value.
std::string json_extract_sql(G& g, Expr* e) {
  // JSON_QUERY returns objects and arrays, JSON_VALUE returns scalars, and in the default path
  // mode each gives null for the other's kind. For {"a": 1} and $.a the first is null and the
  // second yields 1. The operand is written twice in the output.
  std::string json_query = g.func("JSON_QUERY", {e->this_(), e->expression()});
  std::string json_value = g.func("JSON_VALUE", {e->this_(), e->expression()});
  return g.func("ISNULL", {json_query, json_value});
}

// With a zone the result has the shape CAST(x AS DATETIMEOFFSET) AT TIME ZONE 'UTC'; without one
// the cast goes to DATETIME2.
std::string time_str_to_time_sql(G& g, Expr* e) {
  bool zone = has(e, key::zone);
  Expr* cast = tsql_gen::cast_unless_same(g, e->this_(), zone ? "TIMESTAMPTZ" : "TIMESTAMP",
                                          &g.cached_tables().type_mapping);
  std::string out = g.sql(cast);
  // Without AT TIME ZONE, a cast back to DATETIME2 would drop the offset.
  if (zone) out += " AT TIME ZONE 'UTC'";
  return out;
}

std::string trunc_sql(G& g, Expr* e) {
  Expr* decimals = e->arg(key::decimals).node();
  if (decimals == nullptr)
    decimals = g.make(exp::Literal, {{key::this_, "0"}, {key::is_string, false}});
  Expr* one = g.make(exp::Literal, {{key::this_, "1"}, {key::is_string, false}});
  // A nonzero third argument makes ROUND truncate instead of round: 12.789 with 2 decimals gives
  // 12.78, not 12.79. With no decimals given, 0 is used and the result is 12.
  return g.func("ROUND", {e->this_(), decimals, one});
}

// Fills in the entries that need no member of the class. Assignment replaces the inherited
// renderer, so the base tables must already be in place.
void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  // ANY_VALUE may return any value of the group, so the largest one is a valid answer.
  tr[exp::AnyValue] = [](G& g, Expr* e) { return g.func("MAX", {e->this_()}); };
  tr[exp::Atan2] = renamed<"ATN2">;
  tr[exp::ArrayToString] = renamed<"STRING_AGG">;
  tr[exp::AutoIncrementColumnConstraint] = [](G&, Expr*) { return std::string("IDENTITY"); };
  tr[exp::Ceil] = renamed<"CEILING">;
  tr[exp::Chr] = renamed<"CHAR">;
  tr[exp::DateAdd] = date_delta_sql<"DATEADD">;
  // T-SQL needs a name for each column of a CTE or derived table, so the outputs are qualified
  // before printing; Subquery below does the same. Calling cte_sql directly keeps this entry from
  // calling itself.
  tr[exp::CTE] = [](G& g, Expr* e) {
    return g.cte_sql(tsql_gen::qualify_derived_table_outputs(g, e));
  };
  tr[exp::CurrentDate] = renamed<"GETDATE">;
  tr[exp::CurrentTimestamp] = renamed<"GETDATE">;
  tr[exp::CurrentTimestampLTZ] = renamed<"SYSDATETIMEOFFSET">;
  tr[exp::DateStrToDate] = [](G& g, Expr* e) {
    return g.sql(tsql_gen::cast_unless_same(g, e->this_(), "DATE", nullptr));
  };
  // T-SQL writes both numbers, so a missing start or increment becomes 1: with neither given the
  // result is IDENTITY(1, 1).
  tr[exp::GeneratedAsIdentityColumnConstraint] = [](G& g, Expr* e) {
    std::string start = g.sql(e, key::start);
    std::string increment = g.sql(e, key::increment);
    return "IDENTITY(" + (start.empty() ? "1" : start) + ", " +
           (increment.empty() ? "1" : increment) + ")";
  };
  tr[exp::GroupConcat] = string_agg_sql;
  tr[exp::If] = renamed<"IIF">;
  tr[exp::JSONExtract] = json_extract_sql;
  tr[exp::JSONExtractScalar] = json_extract_sql;
  tr[exp::LastDay] = [](G& g, Expr* e) { return g.func("EOMONTH", {e->this_()}); };
  // LOG with one argument is the natural logarithm in T-SQL.
  tr[exp::Ln] = renamed<"LOG">;
  tr[exp::Max] = max_or_greatest;
  tr[exp::MD5] = hashbytes_sql<"MD5">;
  tr[exp::Min] = min_or_least;
  tr[exp::NumberToStr] = format_sql;
  tr[exp::Repeat] = renamed<"REPLICATE">;
  tr[exp::CurrentSchema] = renamed<"SCHEMA_NAME">;
  tr[exp::Select] = [](G& g, Expr* e) {
    using namespace dialect_common;
    // The calls run from the inside out, each taking the query that the previous one returned:
    // DISTINCT ON, semi and anti joins, QUALIFY, then generated date arrays. The final query may
    // not be the node passed in, so that result is what gets rendered.
    Expr* query = unnest_generate_date_array_using_recursive_cte(
        eliminate_qualify(eliminate_semi_and_anti_joins(eliminate_distinct_on(e))));
    return rewritten_query_sql(g, query);
  };
  tr[exp::Stddev] = renamed<"STDEV">;
  tr[exp::StrPosition] = str_position_sql;
  tr[exp::Subquery] = [](G& g, Expr* e) {
    return g.subquery_sql(tsql_gen::qualify_derived_table_outputs(g, e));
  };
  tr[exp::SHA] = hashbytes_sql<"SHA1">;
  tr[exp::SHA1Digest] = hashbytes_sql<"SHA1">;
  tr[exp::SHA2] = sha2_sql;
  // Prints nothing, because T-SQL marks a temporary table by a # in its name, not by a keyword.
  tr[exp::TemporaryProperty] = [](G&, Expr*) { return std::string(); };
  tr[exp::TimeStrToTime] = time_str_to_time_sql;
  tr[exp::TimeToStr] = format_sql;
  tr[exp::TimestampAdd] = date_delta_sql<"DATEADD">;
  tr[exp::Trim] = trim_sql;
  tr[exp::TsOrDsAdd] = ts_or_ds_add_sql;
  tr[exp::TsOrDsDiff] = date_delta_sql<"DATEDIFF">;
  tr[exp::TimestampTrunc] = [](G& g, Expr* e) {
    return g.func("DATETRUNC", {e->arg(key::unit).node(), e->this_()});
  };
  tr[exp::Trunc] = trunc_sql;
  tr[exp::Uuid] = [](G&, Expr*) { return std::string("NEWID()"); };
  tr[exp::DateFromParts] = renamed<"DATEFROMPARTS">;
}

}  // namespace

void TSQLGenerator::build_tables(GeneratorTables& t) {
  // Must come first: the code below erases and replaces entries that the base puts in.
  Generator::build_tables(t);
  t.cluster_distribute_sort_after_having = false;
  t.select_kinds = {};
  t.try_supported = false;
  t.supports_uescape = false;
  t.supports_decode_case = false;
  // A plain limit prints as TOP, while limit_fetch below selects the FETCH form used for paging
  // with an offset.
  t.limit_is_top = true;
  t.query_hints = false;
  t.returning_end = false;
  t.nvl2_supported = false;
  t.alter_table_include_column_keyword = false;
  t.limit_fetch = LimitFetch::FETCH;
  t.computed_column_with_type = false;
  t.cte_recursive_keyword_required = false;
  t.ensure_bools = true;
  // An empty optional is a third state here, distinct from both true and false.
  t.null_ordering_supported = std::nullopt;
  t.supports_single_arg_concat = false;
  t.tablesample_seed_keyword = "REPEATABLE";
  t.supports_select_into = true;
  t.json_path_bracketed_key_supported = false;
  t.supports_to_number = false;
  t.set_op_modifiers = false;
  t.copy_params_eq_required = true;
  t.parse_json_name = std::nullopt;
  t.except_intersect_support_all_clause = false;
  t.alter_set_wrapped = true;
  t.alter_set_type = "";

  // T-SQL accepts WITH only at the head of a statement, so these are the classes under which a CTE
  // must not stay nested.
  t.expressions_without_nested_ctes = {exp::Create, exp::Delete, exp::Insert, exp::Intersect,
                                       exp::Except, exp::Merge,  exp::Select, exp::Subquery,
                                       exp::Union,  exp::Update};
  t.supported_json_path_parts = {exp::JSONPathKey, exp::JSONPathRoot, exp::JSONPathSubscript};

  // Removing the inherited mappings lets NCHAR and NVARCHAR print under their own names, which
  // T-SQL has as types.
  t.type_mapping.erase("NCHAR");
  t.type_mapping.erase("NVARCHAR");
  // Some names change meaning and not just spelling. TIMESTAMP in T-SQL is a row version and not a
  // time, so timestamps become DATETIME2. TINYINT there runs from 0 to 255, which is why the
  // unsigned UTINYINT maps to it. Entries that map to themselves keep the name as it is.
  for (const auto& [from, to] : TextMap{{"BOOLEAN", "BIT"},
                                        {"DATETIME2", "DATETIME2"},
                                        {"DECIMAL", "NUMERIC"},
                                        {"DOUBLE", "FLOAT"},
                                        {"INT", "INTEGER"},
                                        {"ROWVERSION", "ROWVERSION"},
                                        {"TEXT", "VARCHAR(MAX)"},
                                        {"TIMESTAMP", "DATETIME2"},
                                        {"TIMESTAMPNTZ", "DATETIME2"},
                                        {"TIMESTAMPTZ", "DATETIMEOFFSET"},
                                        {"SMALLDATETIME", "SMALLDATETIME"},
                                        {"UTINYINT", "TINYINT"},
                                        {"VARIANT", "SQL_VARIANT"},
                                        {"UUID", "UNIQUEIDENTIFIER"}}) {
    t.type_mapping.set(from, to);
  }

  // A volatile property has no place in a T-SQL statement, so it is given no location to print in.
  t.properties_location[exp::VolatileProperty] = PropertyLocation::UNSUPPORTED;

  add_transforms(t);

  using T = TSQLGenerator;
  // The members registered here are declared in this class as new virtuals, so the table entries
  // connect them to their expression classes. Coming after add_transforms, they would win over an
  // entry for the same class there.
  t.transforms[exp::SplitPart] = method<T, &T::splitpart_sql>();
  t.transforms[exp::TimeFromParts] = method<T, &T::timefromparts_sql>();
  t.transforms[exp::TimestampFromParts] = method<T, &T::timestampfromparts_sql>();
  t.transforms[exp::Count] = method<T, &T::count_sql>();
  t.transforms[exp::DateDiff] = method<T, &T::datediff_sql>();
  t.transforms[exp::ReturnsProperty] = method<T, &T::returnsproperty_sql>();
  t.transforms[exp::Length] = method<T, &T::length_sql>();
  t.transforms[exp::Right] = method<T, &T::right_sql>();
  t.transforms[exp::Left] = method<T, &T::left_sql>();
  t.transforms[exp::IsAscii] = method<T, &T::isascii_sql>();
  t.transforms[exp::Coalesce] = method<T, &T::coalesce_sql>();
}

const GeneratorTables& TSQLGenerator::class_tables() {
  // The builder is a template argument, so each dialect's tables come from a separate
  // instantiation and are not mixed with another's.
  return kept_tables<GeneratorTables, &TSQLGenerator::build_tables>();
}

}  // namespace sqlkit
