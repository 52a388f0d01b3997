// SQLite's generator tables and its renderers.
#include "sqlkit/generator/dialects/sqlite.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::renamed;
using Exprs = std::vector<Expr*>;

// Returning std::string fixes the return type of the short lambdas below. A bare literal would
// make them return const char*, which does not convert to a function pointer that returns
// std::string.
std::string fixed(std::string_view text) { return std::string(text); }

// CONCAT(a, b, c) as a || b || c.
std::string concat_sql(G& g, Expr* e) {
  const auto& items = e->expressions();
  // With no operands there is nothing to chain, so the plain function form is used. A single
  // operand skips the loop and is rendered alone, without any operator.
  if (items.empty()) return g.function_fallback_sql(e);
  Expr* chain = items[0];
  for (size_t i = 1; i < items.size(); ++i) {
    // The chain grows to the left: after the first step it is a || b, after the second (a || b) ||
    // c.
    chain = g.make(exp::DPipe, {{key::this_, chain}, {key::expression, items[i]}});
  }
  return g.sql(chain);
}

// COUNT_IF(cond) as SUM(IIF(cond, 1, 0)).
std::string count_if_sql(G& g, Expr* e) {
  // SUM adds 1 for each row where the condition holds and 0 otherwise, so a NULL condition counts
  // as 0, as COUNT_IF would have it.
  Expr* cond = e->this_();
  if (cond != nullptr && cond->is(exp::Distinct)) {
    // DISTINCT cannot be carried into the sum, so its first expression becomes the condition and
    // the loss is reported. The SQL is still produced.
    cond = cond->expressions().empty() ? nullptr : cond->expressions()[0];
    g.unsupported("DISTINCT is not supported when converting COUNT_IF to SUM");
  }
  Expr* one = g.make(exp::Literal, {{key::this_, "1"}, {key::is_string, false}});
  Expr* zero = g.make(exp::Literal, {{key::this_, "0"}, {key::is_string, false}});
  Expr* iif = g.make(exp::If, {{key::this_, cond}, {key::true_, one}, {key::false_, zero}});
  return g.func("SUM", {iif});
}

// Both sides are lowered, so a ILIKE b becomes LOWER(a) LIKE LOWER(b).
std::string ilike_sql(G& g, Expr* e) {
  Expr* like =
      g.make(exp::Like, {{key::this_, g.make(exp::Lower, {{key::this_, e->this_()}})},
                         {key::expression, g.make(exp::Lower, {{key::this_, e->expression()}})}});
  // The negation sits on the original node and has to be carried over by hand, or NOT ILIKE would
  // turn into its opposite.
  if (is_set(e, key::negate)) like->set(key::negate, e->arg(key::negate).boolean());
  return g.like_sql(like);
}

// INSTR(string, substr); a start position becomes a SUBSTR of the string.
std::string str_position_sql(G& g, Expr* e) {
  Expr* string = e->this_();
  Expr* substr = e->arg(key::substr).node();
  Expr* position = e->arg(key::position).node();
  // The occurrence is reported and dropped, so the first match is what the SQL finds.
  if (has(e, key::occurrence)) g.unsupported("INSTR does not support the occurrence parameter.");
  if (position == nullptr) return g.func("INSTR", {string, substr});
  // The search runs on the part of the string from the start position, so INSTR's answer counts
  // from there and must be shifted back.
  Expr* tail = g.make(exp::Substring, {{key::this_, string}, {key::start, position}});
  Expr* found = g.make(exp::Anonymous, {{key::this_, "INSTR"}, {key::expressions, {tail, substr}}});
  // The match counted from the string's start, 0 when absent.
  Expr* zero = g.make(exp::Literal, {{key::this_, "0"}, {key::is_string, false}});
  Expr* one = g.make(exp::Literal, {{key::this_, "1"}, {key::is_string, false}});
  // The match is moved by position - 1. Searching 'abcabc' for 'a' from position 3 looks in 'cabc'
  // and finds 2, and 2 + 3 - 1 = 4 is its place in the full string. The search is used twice in
  // the result, so this place gets a copy.
  Expr* shifted = g.make(
      exp::Sub,
      {{key::this_, g.make(exp::Add, {{key::this_, found->copy()}, {key::expression, position}})},
       {key::expression, one}});
  // Without this test a missing substring would be shifted too: 0 + 3 - 1 would report a match at
  // 2.
  Expr* is_zero = g.make(exp::EQ, {{key::this_, found}, {key::expression, zero}});
  return g.sql(
      g.make(exp::If, {{key::this_, is_zero}, {key::true_, zero->copy()}, {key::false_, shifted}}));
}

// SQLite's -> returns JSON and ->> returns an SQL value, so the node type decides the operator.
std::string arrow_json_extract_sql(G& g, Expr* e) {
  return g.binary(e, e->is(exp::JSONExtract) ? "->" : "->>");
}

// The sampling clause is dropped and the table rendered without it, so the query reads all its
// rows.
std::string tablesample_sql(G& g, Expr* e) {
  g.unsupported("TABLESAMPLE unsupported");
  return g.sql(e->this_());
}

// Yields empty text after the report, which leaves the pivoted source in the query without its
// pivot.
std::string pivot_sql(G& g, Expr*) {
  g.unsupported("PIVOT unsupported");
  return {};
}

// A SELECT with OFFSET but no LIMIT gets LIMIT -1, as SQLite has no bare OFFSET.
Expr* offset_to_limit(G& g, Expr* select) {
  // Anything but a SELECT with an offset and no limit is returned unchanged, so a limit the query
  // already has is kept.
  if (!select->is(exp::Select) || !has(select, key::offset) || has(select, key::limit)) {
    return select;
  }
  // A negative limit means no limit in SQLite. OFFSET 5 becomes LIMIT -1 OFFSET 5, set on the node
  // itself.
  Expr* minus_one = g.make(
      exp::Neg, {{key::this_, g.make(exp::Literal, {{key::this_, "1"}, {key::is_string, false}})}});
  select->set(key::limit, g.make(exp::Limit, {{key::expression, minus_one}}));
  return select;
}

std::string select_sql(G& g, Expr* e) {
  using namespace dialect_common;
  // Read from the inside out: the offset is settled first, on the select as it came in, then
  // DISTINCT ON, QUALIFY, and semi and anti joins are rewritten. Each step takes the previous
  // step's result, which may be a different node.
  Expr* query = eliminate_semi_and_anti_joins(
      eliminate_qualify(eliminate_distinct_on(offset_to_limit(g, e))));
  return rewritten_query_sql(g, query);
}

void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  // MAX satisfies ANY_VALUE because any value of the group will do. Only the operand is passed on.
  tr[exp::AnyValue] = [](G& g, Expr* e) { return g.func("MAX", {e->this_()}); };
  tr[exp::Chr] = renamed<"CHAR">;
  tr[exp::Concat] = concat_sql;
  tr[exp::CountIf] = count_if_sql;
  tr[exp::CurrentDate] = [](G&, Expr*) { return fixed("CURRENT_DATE"); };
  tr[exp::CurrentTime] = [](G&, Expr*) { return fixed("CURRENT_TIME"); };
  tr[exp::CurrentTimestamp] = [](G&, Expr*) { return fixed("CURRENT_TIMESTAMP"); };
  tr[exp::CurrentVersion] = [](G&, Expr*) { return fixed("SQLITE_VERSION()"); };
  // Dates are text in SQLite, so the conversion disappears and the operand stands alone.
  // TimeStrToTime and TsOrDsToTimestamp below work the same way.
  tr[exp::DateStrToDate] = [](G& g, Expr* e) { return g.sql(e, key::this_); };
  tr[exp::If] = renamed<"IIF">;
  tr[exp::ILike] = ilike_sql;
  tr[exp::JSONArrayAgg] = [](G& g, Expr* e) {
    // These arguments have no counterpart and are reported before the call is rendered under its
    // SQLite name.
    g.unsupported_args(e, {key::order, key::null_handling, key::return_type, key::strict});
    return dialect_common::rename_func(g, "JSON_GROUP_ARRAY", e);
  };
  tr[exp::JSONExtractScalar] = arrow_json_extract_sql;
  tr[exp::JSONObjectAgg] = [](G& g, Expr* e) {
    return g.jsonobject_sql_impl(e, "JSON_GROUP_OBJECT");
  };
  tr[exp::Levenshtein] = [](G& g, Expr* e) {
    g.unsupported_args(e, {key::ins_cost, key::del_cost, key::sub_cost, key::max_dist});
    return dialect_common::rename_func(g, "EDITDIST3", e);
  };
  // Truth values are the integers 0 and 1 in SQLite, so the largest tells whether one was true and
  // the smallest, used for LogicalAnd, whether all were.
  tr[exp::LogicalOr] = renamed<"MAX">;
  tr[exp::LogicalAnd] = renamed<"MIN">;
  tr[exp::Pivot] = pivot_sql;
  tr[exp::Rand] = renamed<"RANDOM">;
  tr[exp::Select] = select_sql;
  tr[exp::StrPosition] = str_position_sql;
  tr[exp::TableSample] = tablesample_sql;
  tr[exp::TimeStrToTime] = [](G& g, Expr* e) { return g.sql(e, key::this_); };
  // STRFTIME takes the format before the value, the reverse of the node's own order.
  tr[exp::TimeToStr] = [](G& g, Expr* e) {
    return g.func("STRFTIME", {e->arg(key::format).node(), e->this_()});
  };
  // SQLite has no TRY_CAST, so the attempt is written as a plain cast. cast_sql still applies its
  // own handling of DATE.
  tr[exp::TryCast] = [](G& g, Expr* e) { return g.cast_sql(e); };
  tr[exp::TsOrDsToTimestamp] = [](G& g, Expr* e) { return g.sql(e, key::this_); };

  // One function serves the three aggregates and picks the name in the message from the node type.
  // The last branch is reached by elimination, so a fourth type registered here would be reported
  // as BITWISE_XOR.
  std::string (*bitwise_agg)(G&, Expr*) = [](G& g, Expr* e) {
    g.unsupported(std::string(e->is(exp::BitwiseAndAgg)  ? "BITWISE_AND"
                              : e->is(exp::BitwiseOrAgg) ? "BITWISE_OR"
                                                         : "BITWISE_XOR") +
                  " aggregation is not supported in SQLite");
    return g.function_fallback_sql(e);
  };
  tr[exp::BitwiseAndAgg] = bitwise_agg;
  tr[exp::BitwiseOrAgg] = bitwise_agg;
  tr[exp::BitwiseXorAgg] = bitwise_agg;
}

}  // namespace

// The root generator's tables are filled in first and then narrowed. The order within this method
// matters too: later lines replace entries that earlier ones or the base call put there.
void SQLiteGenerator::build_tables(GeneratorTables& t) {
  Generator::build_tables(t);
  t.select_kinds = {};
  t.try_supported = false;
  t.supports_uescape = false;
  t.supports_decode_case = false;
  t.join_hints = false;
  t.table_hints = false;
  t.query_hints = false;
  t.nvl2_supported = false;
  t.json_path_bracketed_key_supported = false;
  t.supports_create_table_like = false;
  t.supports_table_alias_columns = false;
  t.supports_to_number = false;
  t.supports_window_exclude = true;
  t.except_intersect_support_all_clause = false;
  t.supports_median = false;
  // SQLite passes JSON keys and values as alternating arguments, so a pair is joined by a comma
  // and not a colon: JSON_OBJECT('a', 1).
  t.json_key_value_pair_sep = ",";
  t.parse_json_name = std::nullopt;
  t.limit_fetch = LimitFetch::LIMIT;
  t.supported_json_path_parts = {exp::JSONPathKey, exp::JSONPathRoot, exp::JSONPathSubscript};

  // With the base mapping removed BLOB keeps its own name, which is also the target for BINARY and
  // VARBINARY below.
  t.type_mapping.erase("BLOB");
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BOOLEAN", "INTEGER"},
           {"TINYINT", "INTEGER"},
           {"SMALLINT", "INTEGER"},
           {"INT", "INTEGER"},
           {"BIGINT", "INTEGER"},
           {"FLOAT", "REAL"},
           {"DOUBLE", "REAL"},
           {"DECIMAL", "REAL"},
           {"CHAR", "TEXT"},
           {"NCHAR", "TEXT"},
           {"VARCHAR", "TEXT"},
           {"NVARCHAR", "TEXT"},
           {"BINARY", "BLOB"},
           {"VARBINARY", "BLOB"},
       }) {
    // Many source types fold into INTEGER, REAL, TEXT and BLOB, the storage classes SQLite has for
    // values that are not NULL. The original type cannot be read back from the output.
    t.type_mapping.set(from, to);
  }
  t.token_mapping.set("AUTO_INCREMENT", "AUTOINCREMENT");

  // Table properties are unsupported except the few SQLite has.
  for (auto& [cls, location] : t.properties_location) location = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::LikeProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::ModuleProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::TemporaryProperty] = PropertyLocation::POST_CREATE;
  t.properties_location[exp::VirtualProperty] = PropertyLocation::POST_CREATE;

  add_transforms(t);
  using S = SQLiteGenerator;
  // Entries that need the class's member functions are added here, apart from the free functions
  // in add_transforms.
  t.transforms[exp::JSONExtract] = method<S, &S::jsonextract_sql>();
  t.transforms[exp::DateDiff] = method<S, &S::datediff_sql>();
  t.transforms[exp::GroupConcat] = method<S, &S::groupconcat_sql>();
  t.transforms[exp::Least] = method<S, &S::least_sql>();
  t.transforms[exp::Greatest] = method<S, &S::greatest_sql>();
  t.transforms[exp::Trunc] = method<S, &S::trunc_sql>();
  t.transforms[exp::IsAscii] = method<S, &S::isascii_sql>();
  t.transforms[exp::CurrentSchema] = method<S, &S::currentschema_sql>();
  t.transforms[exp::GenerateSeries] = method<S, &S::generateseries_sql>();
}

const GeneratorTables& SQLiteGenerator::class_tables() {
  return kept_tables<GeneratorTables, &SQLiteGenerator::build_tables>();
}

// A single-column table PRIMARY KEY moves onto its column, and AUTOINCREMENT goes after the
// column's PRIMARY KEY, the only place SQLite accepts it.
std::string SQLiteGenerator::create_sql(Expr* e) {
  Expr* schema = e->this_();
  // Without a column list there is nothing to rearrange, as in CREATE TABLE t AS SELECT.
  if (schema == nullptr || !schema->is(exp::Schema)) return Generator::create_sql(e);
  std::vector<Expr*> columns;
  Expr* primary_key = nullptr;
  for (Expr* item : schema->expressions()) {
    if (item->is(exp::ColumnDef)) columns.push_back(item);
    if (item->is(exp::PrimaryKey)) primary_key = item;
  }
  // A key over several columns has no place on a single column and stays a table constraint. Only
  // the one-column case moves.
  if (primary_key != nullptr && primary_key->expressions().size() == 1) {
    std::string_view name = primary_key->expressions()[0]->name();
    Expr* column = nullptr;
    for (Expr* def : columns) {
      if (def->name() == name) column = def;
    }
    // When no column matches the key's name, the table constraint is left where it is. It is
    // removed below only after its replacement has been attached.
    if (column != nullptr) {
      // (id INT, name TEXT, PRIMARY KEY (id)) becomes (id INT PRIMARY KEY, name TEXT). The
      // constraint goes to the end of the column's list, which can leave an AUTOINCREMENT in front
      // of it for the next loop to move.
      column->append(key::constraints, make(exp::ColumnConstraint,
                                            {{key::kind, make(exp::PrimaryKeyColumnConstraint)}}));
      Exprs rest;
      for (Expr* item : schema->expressions()) {
        if (item != primary_key) rest.push_back(item);
      }
      schema->set(key::expressions, rest);
    }
  }
  for (Expr* column : columns) {
    Exprs constraints(column->arg(key::constraints).list().begin(),
                      column->arg(key::constraints).list().end());
    // -1 stands for not found, which is why the positions are signed integers.
    int primary_index = -1;
    int auto_index = -1;
    for (size_t i = 0; i < constraints.size(); ++i) {
      Expr* kind = constraints[i]->arg(key::kind).node();
      if (kind == nullptr) continue;
      if (kind->is(exp::PrimaryKeyColumnConstraint)) primary_index = static_cast<int>(i);
      if (kind->is(exp::AutoIncrementColumnConstraint)) auto_index = static_cast<int>(i);
    }
    // Nothing is done without an AUTOINCREMENT, or when it already comes after the primary key.
    if (auto_index == -1 || (primary_index != -1 && auto_index > primary_index)) continue;
    Expr* auto_increment = constraints[auto_index];
    constraints.erase(constraints.begin() + auto_index);
    if (primary_index != -1) {
      // Erasing the earlier entry moves the primary key down by one, so its old index is now the
      // slot just after it. From [AUTOINCREMENT, NOT NULL, PRIMARY KEY] with positions 0 and 2,
      // the erase leaves the key at 1 and the insert at 2 puts AUTOINCREMENT behind it. On a
      // column without a primary key it is dropped.
      constraints.insert(constraints.begin() + primary_index, auto_increment);
    }
    column->set(key::constraints, constraints);
  }
  return Generator::create_sql(e);
}

// GENERATED ... AS IDENTITY becomes AUTOINCREMENT (dropping NOT NULL with it).
std::string SQLiteGenerator::columndef_sql(Expr* e) {
  Expr* generated = e->find(exp::GeneratedAsIdentityColumnConstraint);
  if (generated != nullptr) {
    Expr* not_null = e->find(exp::NotNullColumnConstraint);
    Exprs constraints;
    for (Expr* constraint : e->arg(key::constraints).list()) {
      Expr* kind = constraint->arg(key::kind).node();
      // The constraints to leave out are recognised by pointer, against the nodes that find
      // returned, and not by type.
      if (kind == generated || (not_null != nullptr && kind == not_null)) continue;
      constraints.push_back(constraint);
    }
    // Added at the end, so it follows a PRIMARY KEY already on the column, including one that
    // create_sql has just moved there.
    constraints.push_back(
        make(exp::ColumnConstraint, {{key::kind, make(exp::AutoIncrementColumnConstraint)}}));
    e->set(key::constraints, constraints);
  }
  return Generator::columndef_sql(e);
}

std::string SQLiteGenerator::insert_sql(Expr* e) {
  if (has(e, key::ignore)) {
    // The flag is cleared as the alternative is set, so the base renderer does not write IGNORE in
    // both places. The result has SQLite's form, INSERT OR IGNORE.
    e->set(key::ignore, false);
    e->set(key::alternative, "IGNORE");
  }
  return Generator::insert_sql(e);
}

std::string SQLiteGenerator::jsonextract_sql(Expr* e) {
  // The arrow operator takes a single path. Further paths are only possible in the function form,
  // so their presence selects it.
  if (!e->expressions().empty()) return function_fallback_sql(e);
  return arrow_json_extract_sql(*this, e);
}

// SQLite adds to a date through a text modifier: 7 with unit DAY gives DATE(x, '7 DAY').
std::string SQLiteGenerator::dateadd_sql(Expr* e) {
  Expr* modifier = e->expression();
  // A string operand contributes its bare text. Its rendered form has quotes of its own, which
  // would end up inside the quotes added below.
  std::string text =
      modifier != nullptr && modifier->is_string() ? std::string(modifier->name()) : sql(modifier);
  Expr* unit = e->arg(key::unit).node();
  std::string quoted =
      unit != nullptr ? "'" + text + " " + std::string(unit->name()) + "'" : "'" + text + "'";
  return func("DATE", {e->this_(), quoted});
}

std::string SQLiteGenerator::cast_sql(Expr* e) {
  Expr* to = e->arg(key::to).node();
  // SQLite has no date type, and CAST('2024-01-15' AS DATE) would convert the text to the number
  // 2024. The DATE function returns the date text instead.
  if (to != nullptr && to->is(exp::DataType) && to->arg(key::this_).text() == "DATE") {
    return func("DATE", {e->this_()});
  }
  return Generator::cast_sql(e);
}

std::string SQLiteGenerator::trunc_sql(Expr* e) {
  // The number of decimals is reported and dropped, because SQLite's TRUNC takes one argument and
  // cuts to a whole number.
  unsupported_args(e, {key::decimals});
  return func("TRUNC", {e->this_()});
}

// SQLite accepts no column names in a table alias, so GENERATE_SERIES(1, 3) AS t(n) is rendered as
// (SELECT value AS n FROM GENERATE_SERIES(1, 3)) AS t.
std::string SQLiteGenerator::generateseries_sql(Expr* e) {
  Expr* parent = e->parent();
  Expr* alias = parent != nullptr ? parent->arg(key::alias).node() : nullptr;
  // Without named columns the plain call is enough. This is also where the recursion ends, since
  // the copy made below sits under a From node that has no alias.
  if (alias == nullptr || !alias->is(exp::TableAlias) || alias->arg(key::columns).list().empty()) {
    return function_fallback_sql(e);
  }
  Expr* column_alias = alias->arg(key::columns).list()[0];
  // The column list is cleared on the parent's alias, which then keeps only the table name. The
  // column's node is fetched beforehand, as it becomes the alias in the projection.
  alias->set(key::columns, Value());
  // The table function names its output column value.
  Expr* value =
      make(exp::Column,
           {{key::this_, make(exp::Identifier, {{key::this_, "value"}, {key::quoted, false}})}});
  Expr* projection = make(exp::Alias, {{key::this_, value}, {key::alias, column_alias}});
  Expr* from = make(exp::From, {{key::this_, e->copy()}});
  Expr* select = make(exp::Select, {{key::expressions, {projection}}, {key::from_, from}});
  return sql(make(exp::Subquery, {{key::this_, select}}));
}

std::string SQLiteGenerator::datediff_sql(Expr* e) {
  Expr* unit_node = e->arg(key::unit).node();
  std::string unit = unit_node != nullptr ? ascii_upper(unit_node->name()) : "DAY";
  // JULIANDAY gives a time as a number of days with a fraction, so the difference is in days and
  // other units are reached by a factor.
  std::string out =
      "(JULIANDAY(" + sql(e, key::this_) + ") - JULIANDAY(" + sql(e, key::expression) + "))";
  // The factors for months and years are averages, not calendar counts. Hours are exact: half a
  // day is 0.5 * 24.0 = 12.
  static const std::pair<const char*, const char*> kScales[] = {
      {"MONTH", " / 30.0"},
      {"YEAR", " / 365.0"},
      {"HOUR", " * 24.0"},
      {"MINUTE", " * 1440.0"},
      {"SECOND", " * 86400.0"},
      {"MILLISECOND", " * 86400000.0"},
      {"MICROSECOND", " * 86400000000.0"},
      {"NANOSECOND", " * 8640000000000.0"},
  };
  bool scaled = false;
  for (const auto& [name, scale] : kScales) {
    if (unit == name) {
      out += scale;
      scaled = true;
    }
  }
  if (!scaled) unsupported("DATEDIFF unsupported for '" + unit + "'.");
  // The cast cuts off the fraction. For MONTH, 45 days give 45 / 30.0 = 1.5 and so 1.
  return "CAST(" + out + " AS INTEGER)";
}

std::string SQLiteGenerator::groupconcat_sql(Expr* e) {
  Expr* this_ = e->this_();
  Expr* distinct = e->find(exp::Distinct);
  std::string distinct_sql;
  if (distinct != nullptr) {
    // The DISTINCT node is unwrapped to its first expression, and the keyword is written back in
    // front of the arguments.
    this_ = distinct->expressions().empty() ? nullptr : distinct->expressions()[0];
    distinct_sql = "DISTINCT ";
  }
  Expr* own = e->this_();
  if (own != nullptr && own->is(exp::Order)) {
    unsupported("SQLite GROUP_CONCAT doesn't support ORDER BY.");
    // An ORDER BY is reported and removed, leaving the value it wrapped. If a DISTINCT was found,
    // the value has already been taken from inside it and must not be replaced by the wrapper.
    if (own->this_() != nullptr && distinct == nullptr) this_ = own->this_();
  }
  return "GROUP_CONCAT(" + distinct_sql + format_args({this_, e->arg(key::separator).node()}) + ")";
}

// SQLite's MIN is a scalar function only with two or more arguments. MIN(x) would be an aggregate
// and collapse the rows, so a lone operand is returned as it is.
std::string SQLiteGenerator::least_sql(Expr* e) {
  if (!e->expressions().empty()) return dialect_common::rename_func(*this, "MIN", e);
  return sql(e, key::this_);
}

// The same rule as in least_sql applies, since MAX with one argument is an aggregate too.
std::string SQLiteGenerator::greatest_sql(Expr* e) {
  if (!e->expressions().empty()) return dialect_common::rename_func(*this, "MAX", e);
  return sql(e, key::this_);
}

// The transaction kind stands between the two words, as in BEGIN IMMEDIATE TRANSACTION. Without a
// kind no extra blank is left.
std::string SQLiteGenerator::transaction_sql(Expr* e) {
  std::string this_ = sql(e, key::this_);
  return "BEGIN" + (this_.empty() ? "" : " " + this_) + " TRANSACTION";
}

std::string SQLiteGenerator::isascii_sql(Expr* e) {
  return "(NOT " + sql(e->this_()) + " GLOB CAST(x'2a5b5e012d7f5d2a' AS TEXT))";
}

std::string SQLiteGenerator::currentschema_sql(Expr* e) {
  // SQLite's primary database is named main, so the answer is a constant and an argument is
  // reported as unsupported.
  unsupported_args(e, {key::this_});
  return "'main'";
}

// The modifier is dropped and the function inside rendered alone, with a report because the result
// can differ.
std::string SQLiteGenerator::ignorenulls_sql(Expr* e) {
  unsupported("SQLite does not support IGNORE NULLS.");
  return sql(e->this_());
}

// No report is needed here: counting NULLs is what SQLite's window functions do anyway, so leaving
// the words out changes nothing.
std::string SQLiteGenerator::respectnulls_sql(Expr* e) { return sql(e->this_()); }

std::string SQLiteGenerator::windowspec_sql(Expr* e) {
  if (ascii_upper(e->text(key::kind)) == "RANGE" &&
      ascii_upper(e->text(key::start)) == "CURRENT ROW") {
    return "RANGE CURRENT ROW";
  }
  return Generator::windowspec_sql(e);
}

}  // namespace sqlkit
