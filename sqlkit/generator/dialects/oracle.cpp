// Oracle's generator tables: flags, type names and the TRANSFORMS entries, and its renderers.
#include "sqlkit/generator/dialects/oracle.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/dialects/mysql.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::renamed;

// Builds a numeric literal from its digits: is_string is false, so "1" prints as 1 and not as '1'.
Expr* number(G& g, std::string_view text) {
  return g.make(exp::Literal, {{key::this_, text}, {key::is_string, false}});
}

// LISTAGG(x, sep [ON OVERFLOW ...]) [WITHIN GROUP (ORDER BY ...)].
std::string group_concat_sql(G& g, Expr* e) {
  // With no separator node the text falls back to a quoted comma, so LISTAGG still gets its second
  // argument.
  Expr* separator_node = e->arg(key::separator).node();
  std::string separator = separator_node != nullptr ? g.sql(separator_node) : "','";
  // The overflow clause belongs to the separator argument. It is glued to the separator's text
  // below, because passing it as an argument of its own would put a comma in front of it.
  std::string on_overflow = g.sql(e, key::on_overflow);
  if (!on_overflow.empty()) on_overflow = " ON OVERFLOW " + on_overflow;

  // Takes the ORDER BY and LIMIT that wrap the aggregated value off it, since Oracle wants the
  // order after the call. MySQL's GROUP_CONCAT(a ORDER BY b SEPARATOR '-') ends as LISTAGG(a, '-')
  // WITHIN GROUP (ORDER BY b NULLS FIRST).
  auto [this_, order, limit] = dialect_common::unwrap_order_and_limit(e->this_());

  std::string args = g.format_args({this_, separator + on_overflow});
  if (order == nullptr) return g.func("LISTAGG", {args + g.sql(limit)});
  // Under WITHIN GROUP the reference drops a LIMIT.
  std::string order_sql = g.sql(order);
  // Drops the first character, the blank that sets the clause off from text before it, as the
  // clause now follows an opening parenthesis.
  if (!order_sql.empty()) order_sql = order_sql.substr(1);
  return g.func("LISTAGG", {args}) + " WITHIN GROUP (" + order_sql + ")";
}

// Both sides are lowered and compared with a plain LIKE: a ILIKE 'x%' becomes LOWER(a) LIKE
// LOWER('x%'). The negate flag is carried over, or a negated match would print as a positive one.
std::string ilike_sql(G& g, Expr* e) {
  Expr* like =
      g.make(exp::Like, {{key::this_, g.make(exp::Lower, {{key::this_, e->this_()}})},
                         {key::expression, g.make(exp::Lower, {{key::this_, e->expression()}})},
                         {key::negate, e->arg(key::negate).boolean()}});
  return g.like_sql(like);
}

// INSTR(string, substr[, position[, occurrence]]).
std::string str_position_sql(G& g, Expr* e) {
  Expr* position = e->arg(key::position).node();
  Expr* occurrence = e->arg(key::occurrence).node();
  // INSTR's arguments are positional, so an occurrence without a start needs a filler. Occurrence
  // 2 alone gives INSTR(s, 'a', 1, 2); without the 1, the 2 would be read as the start position.
  if (occurrence != nullptr && position == nullptr) position = number(g, "1");
  return g.func("INSTR", {e->this_(), e->arg(key::substr).node(), position, occurrence});
}

// TRIM(LEADING/TRAILING ...) keeps the generic form; other trims name their characters first.
std::string trim_sql(G& g, Expr* e) {
  std::string position = ascii_upper(e->text(key::position));
  std::string remove_chars = g.sql(e, key::expression);
  // The position is compared in upper case, so its spelling in the tree does not matter. With no
  // characters to remove there is nothing to put before FROM, and the generic renderer takes over
  // as well.
  if (position == "LEADING" || position == "TRAILING" || remove_chars.empty()) {
    return g.trim_sql(e);
  }
  std::string trim_type = g.sql(e, key::position);
  std::string collation = g.sql(e, key::collation);
  std::string out = "TRIM(";
  if (!trim_type.empty()) out += trim_type + " ";
  out += remove_chars + " FROM " + g.sql(e, key::this_);
  if (!collation.empty()) out += " COLLATE " + collation;
  return out + ")";
}

// Shared by TO_DATE, TO_TIMESTAMP and TO_CHAR: the value, then the node's format as format_time
// translates it. A node without a format yields a one-argument call such as TO_TIMESTAMP('x').
std::string formatted_sql(G& g, std::string_view name, Expr* e) {
  return g.func(name, {e->this_(), SqlArg::maybe(g.format_time(e))});
}

void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr[exp::GroupConcat] = group_concat_sql;
  tr[exp::DateStrToDate] = [](G& g, Expr* e) {
    return g.func("TO_DATE", {e->this_(), g.string_literal("YYYY-MM-DD")});
  };
  // The operands change places against DATE_TRUNC: DATE_TRUNC('month', d) becomes TRUNC(d,
  // 'MONTH').
  tr[exp::DateTrunc] = [](G& g, Expr* e) {
    return g.func("TRUNC", {e->this_(), e->arg(key::unit).node()});
  };
  tr[exp::EuclideanDistance] = renamed<"L2_DISTANCE">;
  tr[exp::ILike] = ilike_sql;
  // BOOL_OR and BOOL_AND turn into MAX and MIN: one true row makes the maximum true, one false row
  // makes the minimum false.
  tr[exp::LogicalOr] = renamed<"MAX">;
  tr[exp::LogicalAnd] = renamed<"MIN">;
  tr[exp::Mod] = renamed<"MOD">;
  tr[exp::Rand] = renamed<"DBMS_RANDOM.VALUE">;
  tr[exp::Select] = [](G& g, Expr* e) {
    using namespace dialect_common;
    // DISTINCT ON is rewritten before QUALIFY. Both become a filter outside a subquery: DISTINCT
    // ON (a) numbers its rows with ROW_NUMBER and keeps those WHERE _row_number = 1.
    return rewritten_query_sql(g, eliminate_qualify(eliminate_distinct_on(e)));
  };
  tr[exp::StrPosition] = str_position_sql;
  tr[exp::StrToTime] = [](G& g, Expr* e) { return formatted_sql(g, "TO_TIMESTAMP", e); };
  tr[exp::StrToDate] = [](G& g, Expr* e) { return formatted_sql(g, "TO_DATE", e); };
  tr[exp::Substring] = renamed<"SUBSTR">;
  // A temporary table whose kind is not named becomes GLOBAL TEMPORARY; a named kind is kept, as
  // in PRIVATE TEMPORARY.
  tr[exp::TemporaryProperty] = [](G&, Expr* e) {
    std::string_view name = e->name();
    return std::string(name.empty() ? "GLOBAL" : name) + " TEMPORARY";
  };
  tr[exp::TimeToStr] = [](G& g, Expr* e) { return formatted_sql(g, "TO_CHAR", e); };
  tr[exp::ToChar] = [](G& g, Expr* e) { return g.function_fallback_sql(e); };
  tr[exp::Trim] = trim_sql;
  tr[exp::Unicode] = [](G& g, Expr* e) { return "ASCII(UNISTR(" + g.sql(e->this_()) + "))"; };
  // Adding a number to an Oracle DATE adds days, so the seconds are divided by 86400: 172800 /
  // 86400 = 2 gives 1970-01-03. The parentheses keep the division together as one operand.
  tr[exp::UnixToTime] = [](G& g, Expr* e) {
    return "TO_DATE('1970-01-01', 'YYYY-MM-DD') + (" + g.sql(e, key::this_) + " / 86400)";
  };
  tr[exp::UtcTimestamp] = renamed<"UTC_TIMESTAMP">;
  tr[exp::UtcTime] = renamed<"UTC_TIME">;
  tr[exp::Systimestamp] = [](G&, Expr*) { return std::string("SYSTIMESTAMP"); };
}

}  // namespace

// The base tables must be filled first, because the lines after that call overwrite or extend what
// it set. Running it later would put the generic values back.
void OracleGenerator::build_tables(GeneratorTables& t) {
  Generator::build_tables(t);
  t.cluster_distribute_sort_after_having = false;
  t.select_kinds = {};
  t.try_supported = false;
  t.supports_uescape = false;
  t.locking_reads_supported = true;
  t.supports_merge_where = true;
  t.join_hints = false;
  t.table_hints = false;
  t.data_type_specifiers_allowed = true;
  t.alter_table_include_column_keyword = false;
  // Row limits come out as FETCH: LIMIT 10 OFFSET 5 is written OFFSET 5 ROWS FETCH FIRST 10 ROWS
  // ONLY, with ROWS after the offset supplied by offset_sql.
  t.limit_fetch = LimitFetch::FETCH;
  t.tablesample_keywords = "SAMPLE";
  t.last_day_supports_date_part = false;
  t.supports_select_into = true;
  // Works together with the type table below, where TIMESTAMPTZ maps to plain TIMESTAMP: the
  // column type is still written TIMESTAMP WITH TIME ZONE.
  t.tz_to_with_time_zone = true;
  t.supports_window_exclude = true;
  // hint_sql reads this separator to put blanks between hints.
  t.query_hint_sep = " ";
  t.supports_decode_case = true;

  // Maps tree type names to Oracle's; sizes stay with the type, so DECIMAL(10, 2) prints as
  // NUMBER(10, 2). BIGINT can share INT because Oracle's INT is a 38-digit NUMBER.
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BLOB", "BLOB"},
           {"TINYINT", "SMALLINT"},
           {"SMALLINT", "SMALLINT"},
           {"INT", "INT"},
           {"BIGINT", "INT"},
           {"DECIMAL", "NUMBER"},
           {"DOUBLE", "DOUBLE PRECISION"},
           {"VARCHAR", "VARCHAR2"},
           {"NVARCHAR", "NVARCHAR2"},
           {"NCHAR", "NCHAR"},
           {"TEXT", "CLOB"},
           {"TIMETZ", "TIME"},
           {"TIMESTAMPNTZ", "TIMESTAMP"},
           {"TIMESTAMPTZ", "TIMESTAMP"},
           {"BINARY", "BLOB"},
           {"VARBINARY", "BLOB"},
           {"ROWVERSION", "BLOB"},
       }) {
    t.type_mapping.set(from, to);
  }

  t.properties_location[exp::VolatileProperty] = PropertyLocation::UNSUPPORTED;

  add_transforms(t);

  using O = OracleGenerator;
  t.transforms[exp::CurrentTimestamp] = method<O, &O::currenttimestamp_sql>();
  t.transforms[exp::Coalesce] = method<O, &O::coalesce_sql>();
  t.transforms[exp::IsAscii] = method<O, &O::isascii_sql>();
}

const GeneratorTables& OracleGenerator::class_tables() {
  return kept_tables<GeneratorTables, &OracleGenerator::build_tables>();
}

// SYSDATE and CURRENT_TIMESTAMP share one node type, told apart by the sysdate flag. Without that
// flag an operand, if there is one, is kept in parentheses.
std::string OracleGenerator::currenttimestamp_sql(Expr* e) {
  if (has(e, key::sysdate)) return "SYSDATE";
  Expr* this_ = e->this_();
  return this_ != nullptr ? func("CURRENT_TIMESTAMP", {this_}) : "CURRENT_TIMESTAMP";
}

std::string OracleGenerator::offset_sql(Expr* e) { return Generator::offset_sql(e) + " ROWS"; }

std::string OracleGenerator::add_column_sql(Expr* e) { return "ADD " + sql(e); }

// The expression is the constraint's name: WITH CHECK OPTION with the name c gives WITH CHECK
// OPTION CONSTRAINT c.
std::string OracleGenerator::queryoption_sql(Expr* e) {
  std::string option = sql(e, key::this_);
  std::string value = sql(e, key::expression);
  return value.empty() ? option : option + " CONSTRAINT " + value;
}

// NVL is held as a Coalesce node with is_nvl set, so NVL(a, b) read from Oracle is written as NVL
// again and other calls as COALESCE.
std::string OracleGenerator::coalesce_sql(Expr* e) {
  return dialect_common::rename_func(*this, has(e, key::is_nvl) ? "NVL" : "COALESCE", e);
}

// A single target is held in this_, several in the expressions list, as in BULK COLLECT INTO x, y.
std::string OracleGenerator::into_sql(Expr* e) {
  std::string into = seg(has(e, key::bulk_collect) ? "BULK COLLECT INTO" : "INTO");
  if (e->this_() != nullptr) return into + " " + sql(e, key::this_);
  return into + " " + expressions(e);
}

std::string OracleGenerator::hint_sql(Expr* e) {
  SqlArgs hints;
  Arg list = e->arg(key::expressions);
  for (std::string_view text : list.texts()) hints.emplace_back(text);
  for (Expr* hint : list.list()) {
    if (hint->is(exp::Anonymous)) {
      // A hint's own arguments are joined with blanks and not commas: USE_NL(a b).
      SqlArgs args(hint->expressions().begin(), hint->expressions().end());
      hints.emplace_back(sql(hint, key::this_) + "(" + format_args(args, " ") + ")");
    } else {
      hints.emplace_back(sql(hint));
    }
  }
  ExpressionsOptions o;
  o.sep = cached_tables().query_hint_sep;
  return " /*+ " + std::string(strip(expressions(hints, o))) + " */";
}

std::string OracleGenerator::isascii_sql(Expr* e) {
  // REGEXP_LIKE on NULL gives NULL, and Oracle treats an empty string as NULL, so NVL turns that
  // result into TRUE. The character range is put together from CHR calls, which keeps control
  // characters out of the SQL text.
  return "NVL(REGEXP_LIKE(" + sql(e->this_()) +
         ", '^[' || CHR(1) || '-' || CHR(127) || ']*$'), TRUE)";
}

std::string OracleGenerator::interval_sql(Expr* e) {
  Expr* this_ = e->this_();
  // The INTERVAL keyword goes before a literal. Another operand takes just the unit after it, as
  // in (a - b) DAY(9) TO SECOND(3).
  std::string prefix = this_ != nullptr && this_->is(exp::Literal) ? "INTERVAL " : "";
  return prefix + sql(e, key::this_) + " " + sql(e, key::unit);
}

std::string OracleGenerator::tonumber_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string default_sql = sql(e, key::default_);
  // The clause is appended to the first argument's text, so no comma comes between them:
  // TO_NUMBER('1' DEFAULT 0 ON CONVERSION ERROR, '9', 'x').
  if (!default_sql.empty()) this_sql += " DEFAULT " + default_sql + " ON CONVERSION ERROR";
  return func("TO_NUMBER", {this_sql, e->arg(key::format).node(), e->arg(key::nlsparam).node()});
}

std::string OracleGenerator::columndef_sql(Expr* e, std::string_view s) {
  // A procedure parameter's IN/OUT goes between its name and its type.
  if (Expr* param_constraint = e->find(exp::InOutColumnConstraint)) {
    // Rendered before the pop below, and used in place of the separator passed in. Once popped,
    // the constraint is not printed a second time among the column's other constraints.
    std::string separator = " " + sql(param_constraint) + " ";
    param_constraint->pop();
    return Generator::columndef_sql(e, separator);
  }
  return Generator::columndef_sql(e, s);
}

// Passes a blank as the separator before the alias, so the alias follows without AS: u AS v
// becomes u v. subquery_sql does the same for derived tables.
std::string OracleGenerator::table_sql(Expr* e) { return table_sql(e, " "); }

std::string OracleGenerator::subquery_sql(Expr* e) { return subquery_sql(e, " "); }

}  // namespace sqlkit
