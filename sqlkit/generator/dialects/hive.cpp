// Hive's generator tables: flags, type names and the TRANSFORMS entries.
#include "sqlkit/generator/dialects/hive.hpp"

#include <cctype>
#include <set>
#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::max_or_greatest;
using dialect_common::min_or_least;
using dialect_common::renamed;

// The single quotes are part of these constants because format_time's result is compared with them
// as SQL text, quotes included. Dropping them would make each comparison below fail.
constexpr std::string_view kHiveTimeFormat = "'yyyy-MM-dd HH:mm:ss'";
constexpr std::string_view kHiveDateFormat = "'yyyy-MM-dd'";
constexpr std::string_view kHiveDateintFormat = "'yyyyMMdd'";

// Table entries receive a plain Generator&, so those that need Hive methods downcast here. The
// cast is unchecked: an entry that calls self must run on a HiveGenerator or a class derived from
// it.
HiveGenerator& self(G& g) { return static_cast<HiveGenerator&>(g); }

Expr* number(G& g, long long value) { return Literal::number(g.arena(), value); }

// DATE_ADD-like units: the function that adds them and the unit's size in its terms.
std::pair<std::string_view, long long> date_delta_interval(std::string_view unit) {
  // Units must arrive in upper case. An unlisted unit gives an empty name and a zero multiplier,
  // and each caller picks its own fallback: add_date_sql tests the name, date_diff_sql tests the
  // zero.
  if (unit == "YEAR") return {"ADD_MONTHS", 12};
  if (unit == "MONTH") return {"ADD_MONTHS", 1};
  if (unit == "QUARTER") return {"ADD_MONTHS", 3};
  if (unit == "WEEK") return {"DATE_ADD", 7};
  if (unit == "DAY") return {"DATE_ADD", 1};
  return {{}, 0};
}

// Serves DateAdd, DateSub and TsOrDsAdd by scaling the increment into the days or months the
// chosen function counts. DateSub with QUARTER and 2 takes multiplier 3, negated to -3, and gives
// ADD_MONTHS(x, -6).
std::string add_date_sql(G& g, Expr* e) {
  // With no unit on TsOrDsAdd the increment is already in days, so it is passed on as it stands,
  // without scaling or folding.
  if (e->is(exp::TsOrDsAdd) && !has(e, key::unit)) {
    return g.func("DATE_ADD", {e->this_(), e->expression()});
  }
  std::string unit = upper_text(e, key::unit);
  auto [func, multiplier] = date_delta_interval(unit);
  // A missing or unlisted unit counts as days. This must come before the sign change below, or a
  // DateSub with such a unit would negate zero and lose its increment.
  if (func.empty()) func = "DATE_ADD", multiplier = 1;
  if (e->is(exp::DateSub)) multiplier = -multiplier;

  Expr* increment = e->expression();
  // A literal increment is folded here so the SQL shows one number: WEEK with 2 prints DATE_ADD(x,
  // 14), not 2 * 7.
  if (increment != nullptr && increment->is(exp::Literal)) {
    long long value = int_from_text(increment->name());
    increment = number(g, value * multiplier);
  } else if (multiplier != 1 && increment != nullptr) {
    // The multiplier binds tighter than + or -, so a binary increment needs parentheses: a + b in
    // weeks becomes (a + b) * 7. Other operands are multiplied bare.
    Expr* left =
        increment->is(exp::Binary) ? g.make(exp::Paren, {{key::this_, increment}}) : increment;
    increment = g.make(exp::Mul, {{key::this_, left}, {key::expression, number(g, multiplier)}});
  }
  return g.func(func, {e->this_(), increment});
}

// Takes one of two routes. Units from hours down subtract UNIX_TIMESTAMP values and scale the
// seconds. Other units use MONTHS_BETWEEN or DATEDIFF, divided by the multiplier from
// date_delta_interval.
std::string date_diff_sql(G& g, Expr* e) {
  std::string unit = upper_text(e, key::unit);
  // Null and empty mean different things here: null means the unit is not a time-of-day unit and
  // the code goes on to the date functions, while the empty string of SECOND means seconds need no
  // scaling.
  const char* factor = nullptr;
  if (unit == "MILLISECOND") factor = " * 1000";
  if (unit == "SECOND") factor = "";
  if (unit == "MINUTE") factor = " / 60";
  if (unit == "HOUR") factor = " / 3600";
  if (factor != nullptr) {
    std::string sec_diff = "UNIX_TIMESTAMP(" + g.sql(e, key::this_) + ") - UNIX_TIMESTAMP(" +
                           g.sql(e, key::expression) + ")";
    // The subtraction is parenthesised before scaling, since " / 60" would otherwise divide just
    // the second timestamp. MINUTE gives (UNIX_TIMESTAMP(a) - UNIX_TIMESTAMP(b)) / 60.
    return *factor ? "(" + sec_diff + ")" + factor : sec_diff;
  }
  bool months_between = unit == "YEAR" || unit == "QUARTER" || unit == "MONTH";
  // QUARTER yields 3 and WEEK yields 7, so they print MONTHS_BETWEEN(a, b) / 3 and DATEDIFF(a, b)
  // / 7. An unlisted unit yields 0, which is raised to 1 so it is treated as days.
  long long multiplier = date_delta_interval(unit).second;
  if (multiplier == 0) multiplier = 1;
  std::string multiplier_sql = multiplier > 1 ? " / " + std::to_string(multiplier) : "";
  std::string diff_sql = std::string(months_between ? "MONTHS_BETWEEN" : "DATEDIFF") + "(" +
                         g.format_args({e->this_(), e->expression()}) + ")";
  // MONTHS_BETWEEN and the / operator can return fractions, so those results are cut to whole
  // units with a cast. A plain DATEDIFF is already an integer and stays uncast.
  if (months_between || !multiplier_sql.empty()) {
    diff_sql = "CAST(" + diff_sql + multiplier_sql + " AS INT)";
  }
  return diff_sql;
}

// A cast to JSON counts as parsing too, so both spellings take the same path in json_format_sql.
// Null is accepted and gives false.
bool is_parse_json(const Expr* e) {
  return e != nullptr &&
         (e->is(exp::ParseJSON) || (e->is(exp::Cast) && known_type_is(e, {"JSON"})));
}

// Formatting a parsed string literal goes through a round trip that normalises the text,
// formatting any other parse prints just the parse, and everything else becomes TO_JSON with its
// options.
std::string json_format_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  if (is_parse_json(this_)) {
    Expr* inner = this_->this_();
    if (inner != nullptr && inner->is_string()) {
      // FROM_JSON needs a nested type: the text is wrapped in an array and unwrapped after.
      std::string wrapped = "'[" + std::string(inner->name()) + "]'";
      // For the literal {"a":1} the wrapped text is '[{"a":1}]'. SCHEMA_OF_JSON derives the type
      // from that same text, so FROM_JSON can read it without a declared schema.
      std::string from_json = g.func("FROM_JSON", {wrapped, g.func("SCHEMA_OF_JSON", {wrapped})});
      // TO_JSON gives the array back as text, and group 1 of the pattern leaves out the first and
      // last characters, which are the brackets added above.
      return g.func("REGEXP_EXTRACT", {g.func("TO_JSON", {from_json}), "'^.(.*).$'", "1"});
    }
    return g.sql(this_);
  }
  return g.func("TO_JSON", {this_, e->arg(key::options).node()});
}

std::string str_to_unix_sql(G& g, Expr* e) {
  return g.func("UNIX_TIMESTAMP", {e->this_(), hive_family::non_default_time_format(g, e)});
}

// A missing scale or a literal 0 means the value is in seconds already. Otherwise it is brought
// down to seconds first: scale 3, for milliseconds, gives FROM_UNIXTIME(x / POW(10, 3)).
std::string unix_to_time_sql(G& g, Expr* e) {
  Expr* scale = e->arg(key::scale).node();
  if (scale == nullptr || (scale->is(exp::Literal) && scale->name() == "0")) {
    return dialect_common::rename_func(g, "FROM_UNIXTIME", e);
  }
  return "FROM_UNIXTIME(" + g.sql(e, key::this_) + " / POW(10, " + g.sql(scale) + "))";
}

// Shared by StrToDate and StrToTime, which differ in the target type. Text in Hive's two default
// layouts can be cast directly, while another format is parsed first: 'dd/MM/yyyy' to DATE gives
// CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(x, 'dd/MM/yyyy')) AS DATE).
std::string str_to_datetime_sql(G& g, Expr* e, std::string_view type) {
  std::string this_ = g.sql(e, key::this_);
  std::string time_format = g.format_time(e).value_or("");
  if (time_format != kHiveTimeFormat && time_format != kHiveDateFormat) {
    this_ = "FROM_UNIXTIME(UNIX_TIMESTAMP(" + this_ + ", " + time_format + "))";
  }
  return "CAST(" + this_ + " AS " + std::string(type) + ")";
}

std::string to_date_sql(G& g, Expr* e) {
  std::optional<std::string> time_format = g.format_time(e);
  // A custom format is handled before the parent is looked at, so such text is still parsed inside
  // DAY or DATEDIFF, which could not read it unaided.
  if (time_format && !time_format->empty() && *time_format != kHiveTimeFormat &&
      *time_format != kHiveDateFormat) {
    return g.func("TO_DATE", {e->this_(), *time_format});
  }
  // When the enclosing function accepts date strings itself, the conversion is redundant and the
  // bare argument is printed: YEAR(x), not YEAR(TO_DATE(x)).
  if (e->parent() != nullptr && self(g).reads_ts_or_ds(e->parent())) return g.sql(e, key::this_);
  return g.func("TO_DATE", {e->this_()});
}

// Interleaves two array literals into MAP arguments: keys ['a', 'b'] with values [1, 2] give
// MAP('a', 1, 'b', 2). The elements must be visible in the tree, so arrays held in columns are
// reported as unsupported and passed whole.
std::string var_map_sql(G& g, Expr* e) {
  Expr* keys = e->arg(key::keys).node();
  Expr* values = e->arg(key::values).node();
  if (keys == nullptr || values == nullptr || !keys->is(exp::Array) || !values->is(exp::Array)) {
    g.unsupported("Cannot convert array columns into map.");
    return g.func("MAP", {keys, values});
  }
  SqlArgs args;
  auto ks = keys->expressions();
  auto vs = values->expressions();
  // Pairing stops at the end of the shorter array, so vs is not read past its end when the lengths
  // differ.
  for (size_t i = 0; i < ks.size() && i < vs.size(); ++i) {
    args.emplace_back(g.sql(ks[i]));
    args.emplace_back(g.sql(vs[i]));
  }
  return g.func("MAP", args);
}

std::string regexp_extract_sql(G& g, Expr* e) {
  Expr* group = e->arg(key::group).node();
  // The group is compared by its text with the dialect's default index, and one that merely
  // repeats the default is replaced by null. With a default of 1, an explicit group 1 is treated
  // as if it had not been written.
  if (group != nullptr &&
      group->name() == std::to_string(g.dialect().regexp_extract_default_group)) {
    group = nullptr;
  }
  std::string name = e->is(exp::RegexpExtractAll) ? "REGEXP_EXTRACT_ALL" : "REGEXP_EXTRACT";
  return g.func(name, {e->this_(), e->expression(), group});
}

// LOCATE takes the text being searched for first and the text searched second, so the node's
// operands are swapped here.
std::string str_position_sql(G& g, Expr* e) {
  return g.func("LOCATE", {e->arg(key::substr).node(), e->this_(), e->arg(key::position).node()});
}

// Emulates case-insensitive matching by lowering both sides: a ILIKE 'X%' becomes LOWER(a) LIKE
// LOWER('X%').
std::string no_ilike_sql(G& g, Expr* e) {
  Expr* like =
      g.make(exp::Like, {{key::this_, g.make(exp::Lower, {{key::this_, e->this_()}})},
                         {key::expression, g.make(exp::Lower, {{key::this_, e->expression()}})}});
  // The Like node is new and knows nothing of the original's flags, so a negated match would turn
  // positive if negate were not copied over.
  if (is_set(e, key::negate)) like->set(key::negate, e->arg(key::negate).boolean());
  return g.like_sql(like);
}

std::string no_recursive_cte_sql(G& g, Expr* e) {
  if (has(e, key::recursive)) {
    g.unsupported("Recursive CTEs are unsupported");
    // The flag is cleared on the node itself so that with_sql prints an ordinary WITH after the
    // problem has been reported.
    e->set(key::recursive, false);
  }
  return g.with_sql(e);
}

// Renders GenerateSeries and GenerateDateArray. It first gives both ends the same date type where
// one of them is cast, then turns an exclusive end into SEQUENCE's inclusive one.
std::string sequence_sql(G& g, Expr* e) {
  Expr* start = e->arg(key::start).node();
  Expr* end = e->arg(key::end).node();
  Expr* step = e->arg(key::step).node();
  // The type comes from the start when that is a cast, otherwise from the end. With neither cast
  // there is no target and both ends are left as written.
  Expr* target = start && start->is(exp::Cast) ? start->arg(key::to).node()
                 : end && end->is(exp::Cast)   ? end->arg(key::to).node()
                                               : nullptr;
  if (start != nullptr && end != nullptr) {
    if (target != nullptr && known_type_is(target, {"DATE", "TIMESTAMP"})) {
      std::string type(target->arg(key::this_).text());
      // Whichever end supplied the type keeps it, and the other is cast to match unless it is
      // already known to have it. For CAST(a AS DATE) and b, the end becomes CAST(b AS DATE).
      if (start->is(exp::Cast) && start->arg(key::to).node() == target) {
        if (!known_type_is(end, {type})) end = g.cast(end, type);
      } else if (!known_type_is(start, {type})) {
        start = g.cast(start, type);
      }
    }
    // SEQUENCE includes its end, so an exclusive end is moved back by one step: 0 to 5 by 1 prints
    // SEQUENCE(0, (5 - 1)), which stops at 4.
    if (has(e, key::is_end_exclusive)) {
      Expr* step_value = step != nullptr ? step : number(g, 1);
      end =
          g.make(exp::Paren,
                 {{key::this_,
                   g.make(exp::Sub, {{key::this_, end}, {key::expression, step_value->copy()}})}});
      Arena& arena = g.arena();
      // Both operands are copied because start, end and the step each occur in several comparisons
      // and again in the call. A tree node has a single parent, so it cannot sit in all those
      // places.
      auto compare = [&](const NodeClass* cls, Expr* left, Expr* right) {
        return g.make(cls, {{key::this_, left->copy()}, {key::expression, right->copy()}});
      };
      Expr* zero = number(g, 0);
      // An empty range: a zero step, or a step away from the end. The reference also simplifies
      // this condition, which is not done here.
      Expr* empty = or_(
          arena, {compare(exp::EQ, step_value, zero),
                  and_(arena, {compare(exp::GT, step_value, zero), compare(exp::GT, start, end)}),
                  and_(arena, {compare(exp::LT, step_value, zero), compare(exp::LT, start, end)})});
      std::vector<Expr*> bounds;
      // The implied step of 1 is used in the arithmetic above but not added to the call, so
      // SEQUENCE gets a step argument just when the query gave one.
      for (Expr* bound : {start, end, step}) {
        if (bound != nullptr) bounds.push_back(bound);
      }
      Expr* sequence =
          g.make(exp::Anonymous, {{key::this_, "SEQUENCE"}, {key::expressions, bounds}});
      return g.sql(
          g.make(exp::If,
                 {{key::this_, empty}, {key::true_, g.make(exp::Array)}, {key::false_, sequence}}));
    }
  }
  return g.func("SEQUENCE", {start, end, step});
}

// Prints the node's own list in parentheses after the prefix. The clustered constraints pass an
// empty prefix, which leaves the column list without the keyword.
std::string add_prefix_keyword(G& g, Expr* e, std::string_view prefix) {
  ExpressionsOptions o;
  o.key = key::this_;
  o.indent = false;
  return std::string(prefix) + "(" + g.expressions(e, o) + ")";
}

}  // namespace

namespace hive_family {

// Returns null when there is no format or it is Hive's full timestamp layout, which UNIX_TIMESTAMP
// and FROM_UNIXTIME assume by themselves. The date-only layout is not a default for them, so it is
// still returned, unlike in to_date_sql, which drops both.
SqlArg non_default_time_format(Generator& g, Expr* e) {
  std::optional<std::string> format = g.format_time(e);
  if (!format || *format == kHiveTimeFormat) return nullptr;
  return *format;
}

}  // namespace hive_family

// Lists the functions that read a date or timestamp string directly. to_date_sql asks this about
// the parent node before it drops a TO_DATE, so adding a class here removes the conversion from
// that function's arguments.
bool HiveGenerator::reads_ts_or_ds(const Expr* function) const {
  return function->is({exp::DateDiff, exp::Day, exp::Month, exp::Year});
}

void HiveGenerator::build_tables(GeneratorTables& t) {
  // The base tables are filled in first and then overridden. Calling this later would overwrite
  // the Hive settings below.
  Generator::build_tables(t);
  t.select_kinds = {};
  t.try_supported = false;
  t.supports_uescape = false;
  t.supports_decode_case = false;
  t.limit_fetch = LimitFetch::LIMIT;
  t.tablesample_with_method = false;
  t.join_hints = false;
  t.table_hints = false;
  t.query_hints = false;
  t.index_on = "ON TABLE";
  t.extract_allows_quotes = false;
  t.nvl2_supported = false;
  t.last_day_supports_date_part = false;
  t.json_path_single_quote_escape = true;
  t.supports_to_number = false;
  t.with_properties_prefix = "TBLPROPERTIES";
  t.parse_json_name = std::nullopt;
  t.pad_fill_pattern_is_required = true;
  t.supports_median = false;
  t.array_size_name = "SIZE";
  t.alter_set_type = "";
  t.string_escape = "\\";
  t.expressions_without_nested_ctes = {exp::Insert, exp::Select, exp::Subquery, exp::SetOperation};
  t.supported_json_path_parts = {exp::JSONPathKey, exp::JSONPathRoot, exp::JSONPathSubscript,
                                 exp::JSONPathWildcard};

  // Several source types share one Hive type, so the mapping cannot be undone: TIMESTAMPTZ,
  // TIMESTAMPNTZ, DATETIME and TIME all print as TIMESTAMP, and the zone distinction is lost.
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BIT", "BOOLEAN"},
           {"BLOB", "BINARY"},
           {"DATETIME", "TIMESTAMP"},
           {"ROWVERSION", "BINARY"},
           {"TEXT", "STRING"},
           {"TIME", "TIMESTAMP"},
           {"TIMESTAMPNTZ", "TIMESTAMP"},
           {"TIMESTAMPTZ", "TIMESTAMP"},
           {"UTINYINT", "SMALLINT"},
           {"VARBINARY", "BINARY"},
       }) {
    t.type_mapping.set(from, to);
  }

  // Entries are keyed by node class and take the generator as a parameter instead of capturing
  // one, so the table does not depend on a particular instance.
  auto& tr = t.transforms;
  tr[exp::Property] = [](G& g, Expr* e) {
    return g.property_name(e, true) + "=" + g.sql(e, key::value);
  };
  tr[exp::AnyValue] = renamed<"FIRST">;
  tr[exp::ApproxDistinct] = [](G& g, Expr* e) {
    return g.func("APPROX_COUNT_DISTINCT", {e->this_()});
  };
  // MAX_BY and MIN_BY return a single value, so a count argument, which asks for several, is
  // reported and left out.
  tr[exp::ArgMax] = [](G& g, Expr* e) {
    g.unsupported_args(e, {key::count});
    return g.func("MAX_BY", {e->this_(), e->expression()});
  };
  tr[exp::ArgMin] = [](G& g, Expr* e) {
    g.unsupported_args(e, {key::count});
    return g.func("MIN_BY", {e->this_(), e->expression()});
  };
  tr[exp::Array] = [](G& g, Expr* e) {
    return g.function_fallback_sql(hive_family::inherit_struct_field_names(e));
  };
  tr[exp::ArrayConcat] = renamed<"CONCAT">;
  // CONCAT_WS takes the separator before the array, the reverse of the node's order.
  tr[exp::ArrayToString] = [](G& g, Expr* e) {
    return g.func("CONCAT_WS", {e->expression(), e->this_()});
  };
  tr[exp::ArraySort] = [](G& g, Expr* e) {
    if (has(e, key::expression)) {
      g.unsupported("Hive's SORT_ARRAY does not support a comparator.");
    }
    return g.func("SORT_ARRAY", {e->this_()});
  };
  tr[exp::With] = no_recursive_cte_sql;
  tr[exp::DateAdd] = add_date_sql;
  tr[exp::DateDiff] = date_diff_sql;
  tr[exp::DateStrToDate] = [](G& g, Expr* e) { return g.sql(g.cast(e->this_(), "DATE")); };
  tr[exp::DateSub] = add_date_sql;
  // Turns a date into an integer of its digits: 2024-03-05 formats as 20240305 and is then cast to
  // INT. DiToDate below goes the other way through a string.
  tr[exp::DateToDi] = [](G& g, Expr* e) {
    return "CAST(DATE_FORMAT(" + g.sql(e, key::this_) + ", " + std::string(kHiveDateintFormat) +
           ") AS INT)";
  };
  tr[exp::DiToDate] = [](G& g, Expr* e) {
    return "TO_DATE(CAST(" + g.sql(e, key::this_) + " AS STRING), " +
           std::string(kHiveDateintFormat) + ")";
  };
  tr[exp::StorageHandlerProperty] = [](G& g, Expr* e) {
    return "STORED BY " + g.sql(e, key::this_);
  };
  tr[exp::FromBase64] = renamed<"UNBASE64">;
  tr[exp::GenerateSeries] = sequence_sql;
  tr[exp::GenerateDateArray] = sequence_sql;
  tr[exp::If] = [](G& g, Expr* e) {
    return g.func("IF", {e->this_(), e->arg(key::true_).node(), e->arg(key::false_).node()});
  };
  tr[exp::ILike] = no_ilike_sql;
  tr[exp::IntDiv] = [](G& g, Expr* e) { return g.binary(e, "DIV"); };
  tr[exp::IsNan] = renamed<"ISNAN">;
  tr[exp::JSONExtract] = [](G& g, Expr* e) {
    return g.func("GET_JSON_OBJECT", {e->this_(), e->expression()});
  };
  // This copies the entry assigned just above, so it has to stay after it. A later change to
  // JSONExtract's entry would not carry over.
  tr[exp::JSONExtractScalar] = tr[exp::JSONExtract];
  tr[exp::JSONFormat] = json_format_sql;
  tr[exp::Left] = [](G& g, Expr* e) {
    return g.sql(g.make(
        exp::Substring,
        {{key::this_, e->this_()}, {key::start, number(g, 1)}, {key::length, e->expression()}}));
  };
  tr[exp::Map] = var_map_sql;
  tr[exp::Max] = max_or_greatest;
  // MD5 returns hexadecimal text while the digest node stands for raw bytes, so UNHEX converts it.
  tr[exp::MD5Digest] = [](G& g, Expr* e) { return g.func("UNHEX", {g.func("MD5", {e->this_()})}); };
  tr[exp::Min] = min_or_least;
  tr[exp::MonthsBetween] = [](G& g, Expr* e) {
    return g.func("MONTHS_BETWEEN", {e->this_(), e->expression()});
  };
  // Columns are nullable unless told otherwise, so an explicit "NULL" constraint prints nothing.
  tr[exp::NotNullColumnConstraint] = [](G&, Expr* e) {
    return std::string(has(e, key::allow_null) ? "" : "NOT NULL");
  };
  tr[exp::VarMap] = var_map_sql;
  // create_sql is called directly because preprocess_create may hand back the same node, and
  // sending a Create through g.sql would lead to this entry again.
  tr[exp::Create] = [](G& g, Expr* e) {
    Expr* create = self(g).preprocess_create(e);
    return g.create_sql(create);
  };
  tr[exp::Quantile] = renamed<"PERCENTILE">;
  tr[exp::ApproxQuantile] = renamed<"PERCENTILE_APPROX">;
  tr[exp::RegexpExtract] = regexp_extract_sql;
  tr[exp::RegexpExtractAll] = regexp_extract_sql;
  tr[exp::RegexpReplace] = [](G& g, Expr* e) {
    return g.func("REGEXP_REPLACE", {e->this_(), e->expression(), e->arg(key::replacement).node()});
  };
  tr[exp::RegexpLike] = [](G& g, Expr* e) { return g.binary(e, "RLIKE"); };
  tr[exp::RegexpSplit] = renamed<"SPLIT">;
  // Builds SUBSTRING(x, LENGTH(x) - (n - 1)). For five characters and n = 2 the start is 5 - (2 -
  // 1) = 4, which yields characters 4 and 5. Without the parentheses it would be 5 - 2 - 1 = 2.
  // The operands used for the arithmetic are copied, since x is needed in two places.
  tr[exp::Right] = [](G& g, Expr* e) {
    Expr* minus_one = g.make(
        exp::Sub, {{key::this_, copy_operand(e->expression())}, {key::expression, number(g, 1)}});
    Expr* start = g.make(
        exp::Sub, {{key::this_, g.make(exp::Length, {{key::this_, copy_operand(e->this_())}})},
                   {key::expression, g.make(exp::Paren, {{key::this_, minus_one}})}});
    return g.sql(g.make(exp::Substring, {{key::this_, e->this_()}, {key::start, start}}));
  };
  tr[exp::SchemaCommentProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  tr[exp::ArrayUniqueAgg] = renamed<"COLLECT_SET">;
  // Hive's SPLIT reads its second argument as a regular expression, so a literal delimiter is
  // enclosed in \Q and \E. Otherwise splitting on '.' would match every character. The backslashes
  // are doubled once for C++ and once for the SQL string. RegexpSplit above passes its pattern
  // unquoted.
  tr[exp::Split] = [](G& g, Expr* e) {
    return g.func("SPLIT", {e->this_(), g.func("CONCAT", {"'\\\\Q'", e->expression(), "'\\\\E'"})});
  };
  tr[exp::Select] = [](G& g, Expr* e) {
    return dialect_common::rewritten_query_sql(g, self(g).preprocess_select(e));
  };
  tr[exp::StrPosition] = str_position_sql;
  tr[exp::StrToDate] = [](G& g, Expr* e) { return str_to_datetime_sql(g, e, "DATE"); };
  tr[exp::StrToTime] = [](G& g, Expr* e) { return str_to_datetime_sql(g, e, "TIMESTAMP"); };
  tr[exp::StrToUnix] = str_to_unix_sql;
  // The field name is rebuilt as an identifier, so a field given as the string 'a' prints as x.a
  // and not with string quotes.
  tr[exp::StructExtract] = [](G& g, Expr* e) {
    Expr* name = to_identifier(g.arena(), e->expression()->name());
    return g.sql(e, key::this_) + "." + g.sql(name);
  };
  tr[exp::StarMap] = renamed<"MAP">;
  tr[exp::Table] = [](G& g, Expr* e) {
    Expr* rewritten = hive_family::unnest_generate_series(g, e);
    // An unchanged node goes straight to table_sql, since g.sql would bring it back to this entry.
    // A replacement is a different node and needs normal dispatch.
    return rewritten == e ? g.table_sql(e) : g.sql(rewritten);
  };
  tr[exp::TimeStrToDate] = renamed<"TO_DATE">;
  tr[exp::TimeStrToTime] = [](G& g, Expr* e) {
    return g.sql(g.cast(e->this_(), has(e, key::zone) ? "TIMESTAMPTZ" : "TIMESTAMP"));
  };
  tr[exp::TimeStrToUnix] = renamed<"UNIX_TIMESTAMP">;
  tr[exp::TimestampTrunc] = [](G& g, Expr* e) {
    return g.func("TRUNC", {e->this_(), dialect_common::unit_to_str(g, e)});
  };
  tr[exp::TimeToUnix] = renamed<"UNIX_TIMESTAMP">;
  tr[exp::ToBase64] = renamed<"BASE64">;
  // Accepts a date, a timestamp or an integer of digits. '2024-03-05 10:00:00' loses its dashes,
  // is cut to eight characters and becomes 20240305, and the integer 20240305 comes through
  // unchanged.
  tr[exp::TsOrDiToDi] = [](G& g, Expr* e) {
    return "CAST(SUBSTR(REPLACE(CAST(" + g.sql(e, key::this_) +
           " AS STRING), '-', ''), 1, 8) AS INT)";
  };
  tr[exp::TsOrDsAdd] = add_date_sql;
  tr[exp::TsOrDsDiff] = date_diff_sql;
  tr[exp::TsOrDsToDate] = to_date_sql;
  // Prints a plain CAST, which in Hive returns NULL for a value it cannot convert.
  tr[exp::TryCast] = [](G& g, Expr* e) { return g.cast_sql(e); };
  tr[exp::Trim] = dialect_common::trim_sql;
  tr[exp::Unicode] = renamed<"ASCII">;
  tr[exp::UnixToStr] = [](G& g, Expr* e) {
    return g.func("FROM_UNIXTIME", {e->this_(), hive_family::non_default_time_format(g, e)});
  };
  tr[exp::UnixToTime] = unix_to_time_sql;
  tr[exp::UnixToTimeStr] = renamed<"FROM_UNIXTIME">;
  tr[exp::Unnest] = renamed<"EXPLODE">;
  tr[exp::PartitionedByProperty] = [](G& g, Expr* e) {
    return "PARTITIONED BY " + g.sql(e, key::this_);
  };
  tr[exp::NumberToStr] = renamed<"FORMAT_NUMBER">;
  tr[exp::National] = [](G& g, Expr* e) { return g.national_sql(e, ""); };
  tr[exp::ClusteredColumnConstraint] = [](G& g, Expr* e) { return add_prefix_keyword(g, e, ""); };
  tr[exp::NonClusteredColumnConstraint] = tr[exp::ClusteredColumnConstraint];
  // This entry and OnProperty below return empty text, so these clauses vanish from the output
  // without an unsupported report.
  tr[exp::NotForReplicationColumnConstraint] = [](G&, Expr*) { return std::string(); };
  tr[exp::OnProperty] = [](G&, Expr*) { return std::string(); };
  // BUCKET and, below, TRUNCATE print the node's second operand first.
  tr[exp::PartitionedByBucket] = [](G& g, Expr* e) {
    return g.func("BUCKET", {e->expression(), e->this_()});
  };
  tr[exp::PartitionByTruncate] = [](G& g, Expr* e) {
    return g.func("TRUNCATE", {e->expression(), e->this_()});
  };
  tr[exp::PrimaryKeyColumnConstraint] = [](G&, Expr*) { return std::string("PRIMARY KEY"); };
  tr[exp::WeekOfYear] = renamed<"WEEKOFYEAR">;
  tr[exp::DayOfMonth] = renamed<"DAYOFMONTH">;
  tr[exp::DayOfWeek] = renamed<"DAYOFWEEK">;
  tr[exp::Levenshtein] = [](G& g, Expr* e) {
    g.unsupported_args(e, {key::ins_cost, key::del_cost, key::sub_cost, key::max_dist});
    return dialect_common::rename_func(g, "LEVENSHTEIN", e);
  };
  tr[exp::RowFormatSerdeProperty] =
      method<HiveGenerator, &HiveGenerator::rowformatserdeproperty_sql>();
  tr[exp::SerdeProperties] = method<HiveGenerator, &HiveGenerator::serdeproperties_sql>();
  tr[exp::Trunc] = method<HiveGenerator, &HiveGenerator::trunc_sql>();
  tr[exp::TimeToStr] = method<HiveGenerator, &HiveGenerator::timetostr_sql>();
  tr[exp::FileFormatProperty] = method<HiveGenerator, &HiveGenerator::fileformatproperty_sql>();

  t.properties_location[exp::FileFormatProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::PartitionedByProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::VolatileProperty] = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::WithDataProperty] = PropertyLocation::UNSUPPORTED;
}

const GeneratorTables& HiveGenerator::class_tables() {
  return kept_tables<GeneratorTables, &HiveGenerator::build_tables>();
}

// QUALIFY is removed first and DISTINCT ON second, then the array rewrites run on that result. The
// steps may return a different node, so callers must go on with the returned pointer and not with
// e.
Expr* HiveGenerator::preprocess_select(Expr* e) {
  Expr* select = dialect_common::eliminate_distinct_on(dialect_common::eliminate_qualify(e));
  select = hive_family::unnest_to_explode(*this, select, unnest_using_arrays_zip());
  return hive_family::any_to_exists(*this, select);
}

// Returns a replacement for temporary tables, or null to tell preprocess_create to carry on with
// e. The UNIQUE constraints are removed from e in either case, because that happens before the
// null return.
Expr* HiveGenerator::preprocess_temporary_create(Expr* e) {
  // UNIQUE column constraints do not exist here.
  std::vector<Expr*> uniques;
  // Matches are collected before anything is removed, so the tree is not changed while find_all is
  // walking it. The constraint's parent is popped rather than the constraint, so no empty wrapper
  // stays behind.
  for (Expr* c : e->find_all(exp::UniqueColumnConstraint)) uniques.push_back(c);
  for (Expr* c : uniques) {
    if (c->parent() != nullptr) c->parent()->pop();
  }

  // A temporary CTAS is a temporary view.
  Expr* properties = e->arg(key::properties).node();
  bool temporary = false;
  if (properties != nullptr) {
    for (Expr* prop : properties->expressions()) temporary |= prop->is(exp::TemporaryProperty);
  }
  if (e->text(key::kind) != "TABLE" || !temporary) return nullptr;
  if (e->expression() != nullptr) {
    // The new node takes over the name and the query but not the properties, so the TEMPORARY
    // property is not carried along beside the "TEMPORARY VIEW" kind.
    return make(exp::Create, {{key::this_, e->this_()},
                              {key::kind, "TEMPORARY VIEW"},
                              {key::expression, e->expression()}});
  }
  return temporary_storage_provider(e);
}

// Hive declares partition columns, with their types, in PARTITIONED BY and not in the main column
// list. So t (a INT, ds STRING) PARTITIONED BY (ds) becomes t (a INT) PARTITIONED BY (ds STRING).
// The change is made in place on e.
Expr* HiveGenerator::preprocess_create(Expr* e) {
  if (Expr* temporary = preprocess_temporary_create(e)) return temporary;

  // PARTITIONED BY (names) takes the named columns out of the schema.
  Expr* schema = e->this_();
  std::string_view kind = e->text(key::kind);
  if (schema != nullptr && schema->is(exp::Schema) && (kind == "TABLE" || kind == "VIEW")) {
    Expr* prop = e->find(exp::PartitionedByProperty);
    // A Schema here means the clause already holds full column definitions, so there is nothing to
    // move.
    if (prop != nullptr && prop->this_() != nullptr && !prop->this_()->is(exp::Schema)) {
      std::set<std::string> columns;
      // Names are compared in upper case, so PARTITIONED BY (DS) still finds a column declared as
      // ds.
      for (Expr* v : prop->this_()->expressions()) columns.insert(ascii_upper(v->name()));
      std::vector<Expr*> kept, partitions;
      // Columns are split in schema order, so the partition columns come out in the order of the
      // table's column list, not in that of the PARTITIONED BY names.
      for (Expr* col : schema->expressions()) {
        (columns.count(ascii_upper(col->name())) ? partitions : kept).push_back(col);
      }
      schema->set(key::expressions, kept);
      prop->replace(make(exp::PartitionedByProperty,
                         {{key::this_, make(exp::Schema, {{key::expressions, partitions}})}}));
    }
  }
  return e;
}

// For these functions the null handling becomes a second argument: FIRST(x) IGNORE NULLS prints
// FIRST(x, TRUE). Other functions keep the base form.
std::string HiveGenerator::ignorenulls_sql(Expr* e) {
  Expr* this_ = e->this_();
  if (this_ != nullptr && this_->is({exp::First, exp::Last, exp::FirstValue, exp::LastValue})) {
    return func(this_->cls()->sql_name(), {this_->this_(), "TRUE"});
  }
  return Generator::ignorenulls_sql(e);
}

std::string HiveGenerator::unnest_sql(Expr* e) {
  return dialect_common::rename_func(*this, "EXPLODE", e);
}

// Prints a substitution variable, with an optional part after a colon: hiveconf and x give
// ${hiveconf:x}.
std::string HiveGenerator::parameter_sql(Expr* e) {
  std::string this_ = sql(e, key::this_);
  std::string expression_sql = sql(e, key::expression);
  Expr* parent = e->parent();
  if (!expression_sql.empty()) this_ += ":" + expression_sql;
  // SET key = value names the variable without ${...}.
  if (parent != nullptr && parent->is(exp::EQ) && parent->parent() != nullptr &&
      parent->parent()->is(exp::SetItem)) {
    return this_;
  }
  return "${" + this_ + "}";
}

std::string HiveGenerator::schema_sql(Expr* e) {
  for (Expr* ordered : e->find_all(exp::Ordered)) {
    // An explicit "not descending" flag is reset to unset on the node before the base class prints
    // the schema, so the two cases look the same to it.
    if (is_false(ordered, key::desc)) ordered->set(key::desc, Value());
  }
  return Generator::schema_sql(e);
}

std::string HiveGenerator::constraint_sql(Expr* e) {
  std::vector<Expr*> props;
  // Nested property lists are removed from the constraint before it is printed. They are gathered
  // first because popping during the search would alter the tree being walked.
  for (Expr* prop : e->find_all(exp::Properties)) props.push_back(prop);
  for (Expr* prop : props) prop->pop();
  ExpressionsOptions o;
  o.sep = " ";
  o.flat = true;
  return "CONSTRAINT " + sql(e, key::this_) + " " + expressions(e, o);
}

std::string HiveGenerator::rowformatserdeproperty_sql(Expr* e) {
  return "ROW FORMAT SERDE " + sql(e, key::this_) + wrap_if(" ", sql(e, key::serde_properties));
}

std::string HiveGenerator::arrayagg_sql(Expr* e) {
  Expr* this_ = e->this_();
  // COLLECT_LIST takes no ORDER BY inside its parentheses, so an ordered operand is reduced to the
  // expression being ordered.
  return func("COLLECT_LIST", {this_ != nullptr && this_->is(exp::Order) ? this_->this_() : this_});
}

std::string HiveGenerator::trunc_sql(Expr* e) {
  // No numeric TRUNC: a cast to BIGINT truncates toward zero.
  unsupported_args(e, {key::decimals});
  return sql(cast(e->this_(), "BIGINT"));
}

// Rewrites the type node in place into a form Hive accepts and lets the base class print it. The
// branches exclude one another, so at most one rewrite applies.
std::string HiveGenerator::datatype_sql(Expr* e) {
  Arg this_arg = e->arg(key::this_);
  std::string type(this_arg.text());
  auto params = e->expressions();
  if (this_arg.is_member()) {
    if (cached_tables().parameterizable_text_types.count(type) &&
        (params.empty() || params[0]->name() == "MAX")) {
      // A text type with no length, or with MAX, becomes TEXT, which the type mapping prints as
      // STRING. The length is cleared because STRING takes none.
      e->set(key::this_, dtype::TEXT);
      e->set(key::expressions, Value());
    } else if (type == dtype::TEXT && !params.empty()) {
      // The opposite case: TEXT(20) has a length that STRING cannot hold, so it turns into
      // VARCHAR(20).
      e->set(key::this_, dtype::VARCHAR);
    } else if (in_data_type_set(DataTypeSet::TEMPORAL_TYPES, type)) {
      // Hive's date and time types take no precision, so TIMESTAMP(6) prints as TIMESTAMP.
      e->set(key::expressions, Value());
    } else if (type == dtype::FLOAT) {
      if (Expr* size = e->find(exp::DataTypeParam)) {
        // The size is read as a number of bits and then dropped: FLOAT(24) stays FLOAT, while
        // FLOAT(53) becomes DOUBLE.
        int bits = int_from_text(size->name());
        e->set(key::this_, bits <= 32 ? dtype::FLOAT : dtype::DOUBLE);
        e->set(key::expressions, Value());
      }
    }
  }
  return Generator::datatype_sql(e);
}

std::string HiveGenerator::version_sql(Expr* e) {
  std::string out = Generator::version_sql(e);
  // Hive writes the time-travel clause without the leading FOR, so "FOR VERSION AS OF 3" becomes
  // "VERSION AS OF 3". The first occurrence is erased, and text without one is returned unchanged.
  size_t at = out.find("FOR ");
  if (at != std::string::npos) out.erase(at, 4);
  return out;
}

std::string HiveGenerator::struct_sql(Expr* e) {
  SqlArgs values;
  for (Expr* item : e->expressions()) {
    // A named field keeps its value and loses its name, with a report, since STRUCT takes
    // positional values.
    if (item->is(exp::PropertyEQ)) {
      unsupported("Hive does not support named structs.");
      values.emplace_back(item->expression());
    } else {
      values.emplace_back(item);
    }
  }
  return func("STRUCT", values);
}

std::string HiveGenerator::columndef_sql(Expr* e, std::string_view sep) {
  Expr* parent = e->parent();
  // Fields inside a struct type need a colon, as in STRUCT<a: INT>, while table columns keep the
  // caller's separator.
  bool in_struct = parent != nullptr && parent->is(exp::DataType) &&
                   parent->arg(key::this_).text() == dtype::STRUCT;
  return Generator::columndef_sql(e, in_struct ? ": " : sep);
}

// CHANGE COLUMN needs the old name, the new name and the type every time, so a change of type
// alone repeats the name: CHANGE COLUMN a a BIGINT. Unsupported parts are reported, yet the
// statement is still produced.
std::string HiveGenerator::altercolumn_sql(Expr* e) {
  std::string this_ = sql(e, key::this_);
  std::string new_name = sql(e, key::rename_to);
  if (new_name.empty()) new_name = this_;
  std::string dtype = sql(e, key::dtype);
  std::string comment = wrap_if(" COMMENT ", sql(e, key::comment));
  if (!sql(e, key::default_).empty() || has(e, key::drop) || has(e, key::visible) ||
      has(e, key::allow_null)) {
    unsupported("Unsupported CHANGE COLUMN syntax");
  }
  if (dtype.empty()) unsupported("CHANGE COLUMN without a type is not supported");
  return "CHANGE COLUMN " + this_ + " " + new_name + " " + dtype + comment;
}

std::string HiveGenerator::renamecolumn_sql(Expr*) {
  unsupported("Cannot rename columns without data type defined in Hive");
  return "";
}

// Each clause comes with its own leading keyword through wrap_if and disappears when empty. The
// clauses print in a fixed order whatever the input's order was.
std::string HiveGenerator::alterset_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if(" ", expressions(e, flat));
  std::string location = wrap_if(" LOCATION ", sql(e, key::location));
  ExpressionsOptions spaced = flat;
  spaced.key = key::file_format;
  spaced.sep = " ";
  std::string file_format = wrap_if(" FILEFORMAT ", expressions(e, spaced));
  std::string serde = wrap_if(" SERDE ", sql(e, key::serde));
  // Starts again from the flat options, so the key and separator set for the file format do not
  // carry over to the tags.
  ExpressionsOptions tags_options = flat;
  tags_options.key = key::tag;
  tags_options.sep = "";
  std::string tags = wrap_if(" TAGS ", expressions(e, tags_options));
  return "SET" + serde + exprs + location + file_format + tags;
}

std::string HiveGenerator::serdeproperties_sql(Expr* e) {
  ExpressionsOptions o;
  o.flat = true;
  return std::string(has(e, key::with_) ? "WITH " : "") + "SERDEPROPERTIES (" + expressions(e, o) +
         ")";
}

std::string HiveGenerator::exists_sql(Expr* e) {
  // A second operand marks the array form, EXISTS(array, lambda), which prints as a function call.
  // Without one, it is the usual subquery test.
  if (e->expression() != nullptr) return function_fallback_sql(e);
  return Generator::exists_sql(e);
}

std::string HiveGenerator::timetostr_sql(Expr* e) {
  Expr* this_ = e->this_();
  // DATE_FORMAT reads timestamp strings itself, so a string-to-time conversion around the argument
  // is peeled off and the inner value is used.
  if (this_ != nullptr && this_->is(exp::TimeStrToTime)) this_ = this_->this_();
  return func("DATE_FORMAT", {this_, SqlArg::maybe(format_time(e))});
}

std::string HiveGenerator::usingproperty_sql(Expr* e) {
  return "USING " + std::string(e->text(key::kind)) + " " + sql(e, key::this_);
}

bool HiveGenerator::json_path_key_is_safe(std::string_view key) const {
  // The cast to unsigned char matters because std::isalpha and std::isdigit are undefined for
  // negative values, which non-ASCII bytes can be where char is signed.
  auto word = [](char c) {
    return c == '_' || c == '-' || std::isalpha(static_cast<unsigned char>(c));
  };
  // The empty test comes first so that key[0] exists. A digit may not lead, but may follow: a-1
  // passes and 1a does not.
  if (key.empty() || !word(key[0])) return false;
  for (char c : key) {
    if (!word(c) && !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Plain keys use the dot form, so name prints as .name. Keys that fail the check above go to the
// base class. A wildcard key is reported and adds nothing to the path.
std::string HiveGenerator::jsonpathkey_sql(Expr* e) {
  Arg this_arg = e->arg(key::this_);
  if (this_arg.is_node() && this_arg.node()->is(exp::JSONPathWildcard)) {
    unsupported("Unsupported wildcard in JSONPathKey expression");
    return "";
  }
  if (this_arg.is_text() && json_path_key_is_safe(this_arg.text())) {
    return "." + std::string(this_arg.text());
  }
  return Generator::jsonpathkey_sql(e);
}

std::string HiveGenerator::fileformatproperty_sql(Expr* e) {
  Expr* this_ = e->this_();
  // An explicit input and output format pair is rendered as it stands, because upper-casing would
  // damage the class names in it. A simple name is upper-cased, so parquet gives STORED AS
  // PARQUET.
  std::string format = this_ != nullptr && this_->is(exp::InputOutputFormat)
                           ? sql(e, key::this_)
                           : ascii_upper(e->name());
  return "STORED AS " + format;
}

}  // namespace sqlkit
