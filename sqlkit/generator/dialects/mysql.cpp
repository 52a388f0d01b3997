// MySQL's generator tables: flags, type names, reserved words and the TRANSFORMS entries.
#include "sqlkit/generator/dialects/mysql.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::max_or_greatest;
using dialect_common::min_or_least;
using dialect_common::Name;
using dialect_common::renamed;

// The function with its date arguments unwrapped from a bare TsOrDsToDate.
template <Name N>
std::string renamed_on_date(G& g, Expr* e) {
  // The unwrapping has to come first, because the arguments are rendered by the next call.
  // Otherwise an unformatted wrapper would show up as DATE(x) inside the function.
  mysql_family::remove_ts_or_ds_to_date(e);
  return dialect_common::rename_func(g, N.view(), e);
}

// For functions whose default rendering already has the right name, so that only the argument
// needs unwrapping.
std::string fallback_on_date(G& g, Expr* e) {
  mysql_family::remove_ts_or_ds_to_date(e);
  return g.function_fallback_sql(e);
}

// Shared by StrToDate, StrToTime and a TsOrDsToDate with a format. One function will do, as
// MySQL's STR_TO_DATE returns a date or a datetime depending on the format's specifiers.
std::string str_to_date_sql(G& g, Expr* e) {
  return g.func("STR_TO_DATE", {e->this_(), SqlArg::maybe(g.format_time(e))});
}

// MySQL has no DATE_TRUNC, so the first day of the period is spelled as text and parsed back with
// STR_TO_DATE. For 2024-05-17, MONTH builds '2024 5 1', which %Y %c %e reads as 2024-05-01. The
// operand's SQL is repeated for each part taken from it.
std::string date_trunc_sql(G& g, Expr* e) {
  std::string expr = g.sql(e, key::this_);
  std::string unit = ascii_upper(e->text(key::unit));
  std::string concat;
  std::string date_format = "%Y %c %e";
  // Mode 1 of WEEK starts weeks on Monday and is the numbering %u expects, so the two must change
  // together. The final 1 is Monday for %w: 2024-05-17 lies in week 20, and '2024 20 1' gives
  // 2024-05-13.
  if (unit == "WEEK") {
    concat = "CONCAT(YEAR(" + expr + "), ' ', WEEK(" + expr + ", 1), ' 1')";
    date_format = "%Y %u %w";
  } else if (unit == "MONTH") {
    concat = "CONCAT(YEAR(" + expr + "), ' ', MONTH(" + expr + "), ' 1')";
  } else if (unit == "QUARTER") {
    // Turns a quarter into its first month: quarter 2 gives 2 * 3 - 2 = 4, so April.
    concat = "CONCAT(YEAR(" + expr + "), ' ', QUARTER(" + expr + ") * 3 - 2, ' 1')";
  } else if (unit == "YEAR") {
    concat = "CONCAT(YEAR(" + expr + "), ' 1 1')";
  } else {
    // DAY just drops the time with DATE(). Any other unit, a missing one included, is reported and
    // then rendered in that same way, so a statement still comes out.
    if (unit != "DAY") g.unsupported("Unexpected interval unit: " + unit);
    return g.func("DATE", {expr});
  }
  return g.func("STR_TO_DATE", {concat, "'" + date_format + "'"});
}

std::string unix_to_time_sql(G& g, Expr* e) {
  Expr* scale = e->arg(key::scale).node();
  Expr* timestamp = e->this_();
  // No scale, or the numeric literal 0, means the value is already in seconds. A string '0' or a
  // computed scale takes the division below.
  bool seconds =
      scale == nullptr || (scale->is(exp::Literal) && !scale->is_string() && scale->name() == "0");
  if (seconds) return g.func("FROM_UNIXTIME", {timestamp, SqlArg::maybe(g.format_time(e))});
  Expr* ten = g.make(exp::Literal, {{key::this_, "10"}, {key::is_string, false}});
  // FROM_UNIXTIME expects seconds, so the value is divided by 10 to the power of the scale: with
  // scale 3, 1700000000000 becomes 1700000000.
  Expr* pow = g.make(exp::Pow, {{key::this_, ten}, {key::expression, scale}});
  Expr* div = g.make(exp::Div, {{key::this_, timestamp}, {key::expression, pow}});
  return g.func("FROM_UNIXTIME", {div, SqlArg::maybe(g.format_time(e))});
}

// A format means the text has to be parsed; without one DATE() is enough. Callers that feed a date
// function can drop the second form with remove_ts_or_ds_to_date.
std::string ts_or_ds_to_date_sql(G& g, Expr* e) {
  if (has(e, key::format)) return str_to_date_sql(g, e);
  return g.func("DATE", {e->this_()});
}

std::string group_concat_sql(G& g, Expr* e) {
  std::string separator = g.sql(e, key::separator);
  // The fallback is a quoted SQL literal, so a call without a separator is written out as
  // SEPARATOR ','.
  return "GROUP_CONCAT(" + g.sql(e, key::this_) + " SEPARATOR " +
         (separator.empty() ? "','" : separator) + ")";
}

std::string json_extract_scalar_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  // MySQL's JSON operators want a JSON value, which a bare string literal is not, so it is wrapped
  // in CAST(... AS JSON). The cast takes a copy because the original must stay in the tree until
  // replace swaps it. Other operands are left as they are.
  if (this_ != nullptr && this_->is(exp::Literal) && this_->is_string()) {
    this_->replace(g.cast(this_->copy(), "JSON"));
  }
  return g.binary(e, "->>");
}

// LOCATE(substr, string[, position]).
std::string str_position_sql(G& g, Expr* e) {
  if (has(e, key::occurrence)) g.unsupported("LOCATE does not support the occurrence parameter.");
  return g.func("LOCATE", {e->arg(key::substr).node(), e->this_(), e->arg(key::position).node()});
}

// DATE_ADD/DATE_SUB with the interval spelled out.
template <Name Kind>
std::string timestamp_add_sql(G& g, Expr* e) {
  // The amount and unit are joined in an Interval node so that the generator's own interval rules
  // apply, giving DATE_ADD(x, INTERVAL 1 DAY) for an amount of 1 and unit DAY.
  Expr* interval = g.make(exp::Interval, {{key::this_, e->expression()},
                                          {key::unit, dialect_common::unit_to_var(g, e)}});
  return "DATE_" + std::string(Kind.view()) + "(" + g.sql(e, key::this_) + ", " + g.sql(interval) +
         ")";
}

template <Name Kind>
std::string date_add_on_date_sql(G& g, Expr* e) {
  // DateAdd and DateSub unwrap their argument first; TsOrDsAdd calls date_add_sql directly and
  // skips this step.
  mysql_family::remove_ts_or_ds_to_date(e);
  return mysql_family::date_add_sql(g, e, Kind.view());
}

// The reference's subsecond_precision: 3 or 6 digits by how many the fraction really uses.
int subsecond_precision(std::string_view timestamp) {
  // The text is searched for its first dot, and 0 tells the caller to write no precision.
  size_t dot = timestamp.find('.');
  if (dot == std::string_view::npos) return 0;
  std::string fraction;
  // Stops at the first character that is not a digit, so an offset such as +00:00 after the
  // fraction is not counted.
  for (size_t i = dot + 1; i < timestamp.size() && is_ascii_digit(timestamp[i]); ++i) {
    fraction += timestamp[i];
  }
  if (fraction.empty()) return 0;
  // Pads or cuts to microseconds, so .5 becomes 500000 and a seventh digit is dropped.
  fraction.resize(6, '0');
  // str(microsecond) without its trailing zeros: leading zeros vanish in the integer.
  std::string micro = std::to_string(int_from_text(fraction));
  while (!micro.empty() && micro.back() == '0') micro.pop_back();
  // With .5 the stripped text is "5", one digit, giving 3. With .1234 it is "1234", four digits,
  // giving 6. A fraction of zeros strips to nothing and gives 0.
  return micro.size() > 3 ? 6 : (micro.empty() ? 0 : 3);
}

std::string time_str_to_time_sql(G& g, Expr* e) {
  bool zone = has(e, key::zone);
  Expr* this_ = e->this_();
  // These are the generic type names; the type mapping in build_tables turns TIMESTAMP into
  // DATETIME and TIMESTAMPTZ into TIMESTAMP.
  Expr* type =
      g.make(exp::DataType, {{key::this_, ValueRef::member(zone ? "TIMESTAMPTZ" : "TIMESTAMP")}});
  // Just a literal shows its digits while the SQL is being written; a column or expression gets
  // the type without a precision, and so does a value with a zone.
  if (!zone && this_ != nullptr && this_->is(exp::Literal)) {
    int precision = subsecond_precision(this_->name());
    if (precision > 0) {
      Expr* digits =
          g.make(exp::Literal, {{key::this_, std::to_string(precision)}, {key::is_string, false}});
      // A literal ending in .5 asks for precision 3, because MySQL's DATETIME without one keeps no
      // fraction.
      type->set(key::expressions, {g.make(exp::DataTypeParam, {{key::this_, digits}})});
    }
  }
  return g.sql(g.make(exp::Cast, {{key::this_, this_}, {key::to, type}}));
}

std::string trim_sql(G& g, Expr* e) {
  std::string remove_chars = g.sql(e, key::expression);
  // Without characters to remove, the generator's standard rendering applies; the FROM form below
  // is needed only to name them.
  if (remove_chars.empty()) return g.trim_sql(e);
  std::string target = g.sql(e, key::this_);
  std::string trim_type = g.sql(e, key::position);
  std::string collation = g.sql(e, key::collation);
  std::string out = "TRIM(";
  // Direction and collation are added when present, as in TRIM(LEADING 'x' FROM a COLLATE c).
  if (!trim_type.empty()) out += trim_type + " ";
  out += remove_chars + " FROM " + target;
  if (!collation.empty()) out += " COLLATE " + collation;
  return out + ")";
}

// Fills the map from node type to renderer. Assigning replaces an entry the base tables may have
// set, so this has to run after Generator::build_tables.
void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr[exp::ArrayAgg] = renamed<"GROUP_CONCAT">;
  tr[exp::BitwiseAndAgg] = renamed<"BIT_AND">;
  tr[exp::BitwiseOrAgg] = renamed<"BIT_OR">;
  tr[exp::BitwiseXorAgg] = renamed<"BIT_XOR">;
  tr[exp::BitwiseCount] = renamed<"BIT_COUNT">;
  tr[exp::Chr] = [](G& g, Expr* e) { return g.chr_sql(e, "CHAR"); };
  tr[exp::CurrentDate] = [](G& g, Expr* e) {
    std::string zone = g.sql(e, key::this_);
    return zone.empty() ? std::string("CURRENT_DATE") : "CURRENT_DATE AT TIME ZONE " + zone;
  };
  tr[exp::CurrentVersion] = renamed<"VERSION">;
  tr[exp::DateDiff] = [](G& g, Expr* e) {
    // Both operands are named because either side of a difference may be wrapped. DATEDIFF uses
    // the date part alone, so the inner DATE() adds nothing.
    mysql_family::remove_ts_or_ds_to_date(e, {key::this_, key::expression});
    return g.func("DATEDIFF", {e->this_(), e->expression()});
  };
  tr[exp::DateAdd] = date_add_on_date_sql<"ADD">;
  tr[exp::DateStrToDate] = [](G& g, Expr* e) { return g.sql(g.cast(e->this_(), "DATE")); };
  tr[exp::DateSub] = date_add_on_date_sql<"SUB">;
  tr[exp::DateTrunc] = date_trunc_sql;
  tr[exp::Day] = fallback_on_date;
  tr[exp::DayOfMonth] = renamed_on_date<"DAYOFMONTH">;
  tr[exp::DayOfWeek] = renamed_on_date<"DAYOFWEEK">;
  tr[exp::DayOfYear] = renamed_on_date<"DAYOFYEAR">;
  tr[exp::GroupConcat] = group_concat_sql;
  // There is no ILIKE in MySQL, so both sides are lowered and compared with LIKE. The negation
  // must be carried to the new node, or NOT ILIKE would lose its NOT.
  tr[exp::ILike] = [](G& g, Expr* e) {
    Expr* left = g.make(exp::Lower, {{key::this_, e->this_()}});
    Expr* right = g.make(exp::Lower, {{key::this_, e->expression()}});
    Arg negate = e->arg(key::negate);
    return g.like_sql(
        g.make(exp::Like, {{key::this_, left},
                           {key::expression, right},
                           {key::negate, negate.is_bool() ? Value(negate.boolean()) : Value()}}));
  };
  tr[exp::JSONExtractScalar] = json_extract_scalar_sql;
  tr[exp::Length] = [](G& g, Expr* e) {
    // In MySQL LENGTH counts bytes and CHAR_LENGTH counts characters: 'é' in utf8mb4 is 2 by the
    // first and 1 by the second. The binary flag asks for bytes.
    return g.func(has(e, key::binary) ? "LENGTH" : "CHAR_LENGTH", {e->this_()});
  };
  // MySQL's truth values are the numbers 1 and 0, so the maximum is 1 as soon as one row is true,
  // and the minimum in the next entry is 1 only when no row is false.
  tr[exp::LogicalOr] = renamed<"MAX">;
  tr[exp::LogicalAnd] = renamed<"MIN">;
  tr[exp::Max] = max_or_greatest;
  tr[exp::Min] = min_or_least;
  tr[exp::Month] = fallback_on_date;
  tr[exp::NullSafeEQ] = [](G& g, Expr* e) { return g.binary(e, "<=>"); };
  // NOT binds more loosely than <=> in MySQL's default mode, so it negates the whole comparison
  // without parentheses.
  tr[exp::NullSafeNEQ] = [](G& g, Expr* e) { return "NOT " + g.binary(e, "<=>"); };
  tr[exp::NumberToStr] = renamed<"FORMAT">;
  tr[exp::Pivot] = [](G& g, Expr*) {
    // The clause is reported and rendered as nothing, so the rest of the query still comes out.
    g.unsupported("PIVOT unsupported");
    return std::string();
  };
  tr[exp::Select] = [](G& g, Expr* e) {
    using namespace dialect_common;
    // The calls run from the inside out: DISTINCT ON first, then semi and anti joins, QUALIFY and
    // full outer joins. Each step receives the tree the previous one returned, so the result must
    // be passed along and not `e`.
    Expr* query = eliminate_full_outer_join(
        eliminate_qualify(eliminate_semi_and_anti_joins(eliminate_distinct_on(e))));
    query = unnest_generate_date_array_using_recursive_cte(query);
    // Renders the node the rewrites returned, which need not be the select this entry was called
    // with.
    return rewritten_query_sql(g, query);
  };
  tr[exp::StrPosition] = str_position_sql;
  tr[exp::StrToDate] = str_to_date_sql;
  tr[exp::StrToTime] = str_to_date_sql;
  // The arguments pass through in order, since MySQL's INSERT also takes string, position, length
  // and replacement.
  tr[exp::Stuff] = renamed<"INSERT">;
  tr[exp::SessionUser] = [](G&, Expr*) { return std::string("SESSION_USER()"); };
  tr[exp::TableSample] = [](G& g, Expr* e) {
    g.unsupported("TABLESAMPLE unsupported");
    // Renders the sampled table alone, so the query reads the full table once the loss has been
    // reported.
    return g.sql(e->this_());
  };
  tr[exp::TimeFromParts] = renamed<"MAKETIME">;
  tr[exp::TimestampAdd] = timestamp_add_sql<"ADD">;
  tr[exp::TimestampDiff] = [](G& g, Expr* e) {
    // MySQL subtracts the second argument from the third, while the node holds the later value
    // first, so the operands swap: this b and expression a give TIMESTAMPDIFF(DAY, a, b).
    return g.func("TIMESTAMPDIFF",
                  {dialect_common::unit_to_var(g, e), e->expression(), e->this_()});
  };
  tr[exp::TimestampSub] = timestamp_add_sql<"SUB">;
  tr[exp::TimeStrToUnix] = renamed<"UNIX_TIMESTAMP">;
  tr[exp::TimeStrToTime] = time_str_to_time_sql;
  tr[exp::TimeToStr] = [](G& g, Expr* e) {
    mysql_family::remove_ts_or_ds_to_date(e);
    return g.func("DATE_FORMAT", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  tr[exp::Trim] = trim_sql;
  tr[exp::Trunc] = renamed<"TRUNCATE">;
  // MySQL has no TRY_CAST, so the node is written as an ordinary cast.
  tr[exp::TryCast] = [](G& g, Expr* e) { return g.cast_sql(e); };
  tr[exp::TsOrDsAdd] = [](G& g, Expr* e) { return mysql_family::date_add_sql(g, e, "ADD"); };
  tr[exp::TsOrDsDiff] = [](G& g, Expr* e) {
    // Keeps the node's order, unlike TIMESTAMPDIFF above, because DATEDIFF(a, b) is a minus b.
    return g.func("DATEDIFF", {e->this_(), e->expression()});
  };
  tr[exp::TsOrDsToDate] = ts_or_ds_to_date_sql;
  tr[exp::Unicode] = [](G& g, Expr* e) {
    // ORD builds its number from the bytes of the first character, so the character set matters.
    // In utf32 those bytes are the code point: 'é' gives 233, where its utf8 bytes would give
    // 50089.
    return "ORD(CONVERT(" + g.sql(e->this_()) + " USING utf32))";
  };
  tr[exp::UnixToTime] = unix_to_time_sql;
  tr[exp::Week] = fallback_on_date;
  tr[exp::WeekOfYear] = renamed_on_date<"WEEKOFYEAR">;
  tr[exp::Year] = fallback_on_date;
  tr[exp::UtcTimestamp] = renamed<"UTC_TIMESTAMP">;
  tr[exp::UtcTime] = renamed<"UTC_TIME">;
}

void add_reserved_keywords(GeneratorTables& t) {
  // Assigns the whole set, so words from the base tables do not carry over. Entries are in lower
  // case, and a new one should be too.
  t.reserved_keywords = {
      "accessible",
      "add",
      "all",
      "alter",
      "analyze",
      "and",
      "as",
      "asc",
      "asensitive",
      "before",
      "between",
      "bigint",
      "binary",
      "blob",
      "both",
      "by",
      "call",
      "cascade",
      "case",
      "change",
      "char",
      "character",
      "check",
      "collate",
      "column",
      "condition",
      "constraint",
      "continue",
      "convert",
      "create",
      "cross",
      "cube",
      "cume_dist",
      "current_date",
      "current_time",
      "current_timestamp",
      "current_user",
      "cursor",
      "database",
      "databases",
      "day_hour",
      "day_microsecond",
      "day_minute",
      "day_second",
      "dec",
      "decimal",
      "declare",
      "default",
      "delayed",
      "delete",
      "dense_rank",
      "desc",
      "describe",
      "deterministic",
      "distinct",
      "distinctrow",
      "div",
      "double",
      "drop",
      "dual",
      "each",
      "else",
      "elseif",
      "empty",
      "enclosed",
      "escaped",
      "except",
      "exists",
      "exit",
      "explain",
      "false",
      "fetch",
      "first_value",
      "float",
      "float4",
      "float8",
      "for",
      "force",
      "foreign",
      "from",
      "fulltext",
      "function",
      "generated",
      "get",
      "grant",
      "group",
      "grouping",
      "groups",
      "having",
      "high_priority",
      "hour_microsecond",
      "hour_minute",
      "hour_second",
      "if",
      "ignore",
      "in",
      "index",
      "infile",
      "inner",
      "inout",
      "insensitive",
      "insert",
      "int",
      "int1",
      "int2",
      "int3",
      "int4",
      "int8",
      "integer",
      "intersect",
      "interval",
      "into",
      "io_after_gtids",
      "io_before_gtids",
      "is",
      "iterate",
      "join",
      "json_table",
      "key",
      "keys",
      "kill",
      "lag",
      "last_value",
      "lateral",
      "lead",
      "leading",
      "leave",
      "left",
      "like",
      "limit",
      "linear",
      "lines",
      "load",
      "localtime",
      "localtimestamp",
      "lock",
      "long",
      "longblob",
      "longtext",
      "loop",
      "low_priority",
      "master_bind",
      "master_ssl_verify_server_cert",
      "match",
      "maxvalue",
      "mediumblob",
      "mediumint",
      "mediumtext",
      "middleint",
      "minute_microsecond",
      "minute_second",
      "mod",
      "modifies",
      "natural",
      "not",
      "no_write_to_binlog",
      "nth_value",
      "ntile",
      "null",
      "numeric",
      "of",
      "on",
      "optimize",
      "optimizer_costs",
      "option",
      "optionally",
      "or",
      "order",
      "out",
      "outer",
      "outfile",
      "over",
      "partition",
      "percent_rank",
      "precision",
      "primary",
      "procedure",
      "purge",
      "range",
      "rank",
      "read",
      "reads",
      "read_write",
      "real",
      "recursive",
      "references",
      "regexp",
      "release",
      "rename",
      "repeat",
      "replace",
      "require",
      "resignal",
      "restrict",
      "return",
      "revoke",
      "right",
      "rlike",
      "row",
      "rows",
      "row_number",
      "schema",
      "schemas",
      "second_microsecond",
      "select",
      "sensitive",
      "separator",
      "set",
      "show",
      "signal",
      "smallint",
      "spatial",
      "specific",
      "sql",
      "sqlexception",
      "sqlstate",
      "sqlwarning",
      "sql_big_result",
      "sql_calc_found_rows",
      "sql_small_result",
      "ssl",
      "starting",
      "stored",
      "straight_join",
      "system",
      "table",
      "terminated",
      "then",
      "tinyblob",
      "tinyint",
      "tinytext",
      "to",
      "trailing",
      "trigger",
      "true",
      "undo",
      "union",
      "unique",
      "unlock",
      "unsigned",
      "update",
      "usage",
      "use",
      "using",
      "utc_date",
      "utc_time",
      "utc_timestamp",
      "values",
      "varbinary",
      "varchar",
      "varcharacter",
      "varying",
      "virtual",
      "when",
      "where",
      "while",
      "window",
      "with",
      "write",
      "xor",
      "year_month",
      "zerofill",
  };
}

}  // namespace

namespace mysql_family {

// Builds the call through g.func with the interval as second argument; `kind` is the bare suffix,
// ADD or SUB.
std::string date_add_sql(Generator& g, Expr* e, std::string_view kind) {
  Expr* interval = g.make(exp::Interval, {{key::this_, e->expression()},
                                          {key::unit, dialect_common::unit_to_var(g, e)}});
  return g.func("DATE_" + std::string(kind), {e->this_(), interval});
}

// Changes the node in place and peels one wrapper from each named argument: DAYOFMONTH over an
// unformatted TsOrDsToDate(x) is then written DAYOFMONTH(x). This works because MySQL's date
// functions read date strings themselves.
void remove_ts_or_ds_to_date(Expr* e, std::initializer_list<ArgKey> keys) {
  for (ArgKey k : keys) {
    Expr* arg = e->arg(k).node();
    // A missing argument is skipped. A wrapper with a format stays, since dropping it would lose
    // the instruction for parsing the text.
    if (arg != nullptr && arg->is({exp::TsOrDsToDate, exp::TsOrDsToTimestamp}) &&
        !has(arg, key::format)) {
      e->set(k, Value(arg->this_()));
    }
  }
}

}  // namespace mysql_family

// The base tables are filled first and then overridden, so a setting not named here keeps the base
// value. Moving the base call further down would overwrite MySQL's choices.
void MySQLGenerator::build_tables(GeneratorTables& t) {
  Generator::build_tables(t);
  t.cluster_distribute_sort_after_having = false;
  t.select_kinds = {};
  t.try_supported = false;
  t.supports_uescape = false;
  t.supports_decode_case = false;
  t.supports_modify_column = true;
  t.supports_change_column = true;
  t.interval_allows_plural_form = false;
  t.locking_reads_supported = true;
  // An empty optional, not false: MySQL has no NULLS FIRST or NULLS LAST syntax at all.
  t.null_ordering_supported = std::nullopt;
  t.join_hints = false;
  t.table_hints = true;
  // MySQL writes ON DUPLICATE KEY UPDATE a = 1, with no SET before the assignments.
  t.duplicate_key_update_with_set = false;
  t.query_hint_sep = " ";
  t.values_as_table = false;
  t.nvl2_supported = false;
  t.last_day_supports_date_part = false;
  t.json_type_required_for_extraction = true;
  t.json_path_bracketed_key_supported = false;
  // JSON_OBJECT takes keys and values as plain arguments, so a pair is written 'k', v and not with
  // a colon.
  t.json_key_value_pair_sep = ",";
  t.supports_to_number = false;
  t.parse_json_name = std::nullopt;
  t.pad_fill_pattern_is_required = true;
  t.wrap_derived_values = false;
  t.supports_median = false;
  t.update_statement_supports_from = false;
  t.limit_fetch = LimitFetch::LIMIT;
  // MySQL's LIMIT takes no expressions, so an amount such as 5 + 5 cannot be written there as it
  // stands.
  t.limit_only_literals = true;

  // MySQL's type names replace the base generator's (BLOB stays BLOB, LONGTEXT LONGTEXT).
  t.type_mapping = TextMap();
  // Unsigned names map to their signed counterparts here. TIMESTAMP goes to DATETIME because
  // MySQL's DATETIME ignores time zones, while its own TIMESTAMP converts by the session zone and
  // so fits the zoned types.
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"NCHAR", "CHAR"},
           {"NVARCHAR", "VARCHAR"},
           {"INET", "INET"},
           {"ROWVERSION", "VARBINARY"},
           {"UBIGINT", "BIGINT"},
           {"UINT", "INT"},
           {"UMEDIUMINT", "MEDIUMINT"},
           {"USMALLINT", "SMALLINT"},
           {"UTINYINT", "TINYINT"},
           {"UDECIMAL", "DECIMAL"},
           {"UDOUBLE", "DOUBLE"},
           {"DATETIME2", "DATETIME"},
           {"SMALLDATETIME", "DATETIME"},
           {"TIMESTAMP", "DATETIME"},
           {"TIMESTAMPNTZ", "DATETIME"},
           {"TIMESTAMPTZ", "TIMESTAMP"},
           {"TIMESTAMPLTZ", "TIMESTAMP"},
       }) {
    t.type_mapping.set(from, to);
  }

  t.properties_location[exp::TransientProperty] = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::VolatileProperty] = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::PartitionedByProperty] = PropertyLocation::UNSUPPORTED;
  // MySQL puts partitioning after the column list, as in CREATE TABLE t (...) PARTITION BY RANGE
  // (...), hence the position after the schema.
  t.properties_location[exp::PartitionByRangeProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::PartitionByListProperty] = PropertyLocation::POST_SCHEMA;

  add_reserved_keywords(t);
  add_transforms(t);

  using M = MySQLGenerator;
  // These renderers are members of MySQLGenerator, so they go through method<> and not as free
  // functions on Generator. None of their node types appears in add_transforms; if one did, the
  // entry set here would win, being assigned later.
  t.transforms[exp::MakeInterval] = method<M, &M::makeinterval_sql>();
  t.transforms[exp::Array] = method<M, &M::array_sql>();
  t.transforms[exp::ArrayContainsAll] = method<M, &M::arraycontainsall_sql>();
  t.transforms[exp::JSONArrayContains] = method<M, &M::jsonarraycontains_sql>();
  t.transforms[exp::TimestampTrunc] = method<M, &M::timestamptrunc_sql>();
  t.transforms[exp::IsAscii] = method<M, &M::isascii_sql>();
  t.transforms[exp::CurrentSchema] = method<M, &M::currentschema_sql>();
  t.transforms[exp::PartitionByListProperty] = method<M, &M::partitionbylistproperty_sql>();
  t.transforms[exp::PartitionList] = method<M, &M::partitionlist_sql>();
}

// Hands out a const reference to tables filled by build_tables, so each change to them belongs in
// that function.
const GeneratorTables& MySQLGenerator::class_tables() {
  return kept_tables<GeneratorTables, &MySQLGenerator::build_tables>();
}

}  // namespace sqlkit
