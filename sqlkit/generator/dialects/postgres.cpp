// PostgreSQL's generator tables: flags, type names and the TRANSFORMS entries.
#include "sqlkit/generator/dialects/postgres.hpp"

#include <map>
#include <optional>

#include "sqlkit/dialect_settings/identifiers.hpp"
#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using Exprs = std::vector<Expr*>;
using dialect_common::folded_integer;
using dialect_common::max_or_greatest;
using dialect_common::min_or_least;
using dialect_common::Name;
using dialect_common::renamed;

// Takes an integer, where Oracle's helper of the same name takes text; the node is allocated in
// the generator's arena.
Expr* number(G& g, long long value) { return Literal::number(g.arena(), value); }

// The operator is a template argument, so each instance is a plain function that can be stored in
// the TRANSFORMS table, as in binary_op<"~">.
template <Name Op>
std::string binary_op(G& g, Expr* e) {
  return g.binary(e, std::string(Op.view()));
}

// Writes the same text whatever the node holds; its operands are not looked at.
template <Name Text>
std::string fixed(G&, Expr*) {
  return std::string(Text.view());
}

// ts_or_ds_add_cast: the operand cast to the return type (through TIMESTAMP for DATE).
Expr* ts_or_ds_add_cast(G& g, Expr* e) {
  // The operand is copied before it is wrapped, because the cast built around it then replaces the
  // original in the tree; wrapping the original itself would put the node inside its own
  // replacement.
  Expr* this_ = e->this_()->copy(g.arena());
  Expr* return_type = e->arg(key::return_type).node();
  // A node without a return type counts as DATE, which gives CAST(CAST(x AS TIMESTAMP) AS DATE).
  // Another return type gets the single cast.
  std::string type = return_type != nullptr ? std::string(return_type->arg(key::this_).text())
                                            : std::string("DATE");
  if (type == "DATE") this_ = postgres_family::cast(g, this_, "TIMESTAMP");
  e->this_()->replace(postgres_family::cast(g, this_, type));
  return e;
}

// _simplify_unless_literal: constant integer arithmetic folded, an interval's value included.
Expr* simplify_unless_literal(G& g, Expr* e) {
  if (e == nullptr || e->is(exp::Literal)) return e;
  if (std::optional<long long> value = folded_integer(e)) return number(g, *value);
  if (e->is(exp::Interval) && e->this_() != nullptr && !e->this_()->is(exp::Literal)) {
    if (std::optional<long long> value = folded_integer(e->this_())) {
      e->set(key::this_, number(g, *value));
    }
  }
  return e;
}

// `this + INTERVAL 'n unit'` (or `-`); a non-constant amount multiplies a one-unit interval.
template <Name Kind>
std::string date_add_sql(G& g, Expr* e) {
  // This node type also fixes the type of its result, so its operand is cast first. The cast
  // changes the tree, and has to come before this_sql is rendered below.
  if (e->is(exp::TsOrDsAdd)) e = ts_or_ds_add_cast(g, e);
  std::string this_sql = g.sql(e, key::this_);
  std::string kind(Kind.view());
  Expr* unit = e->arg(key::unit).node();
  Expr* amount = simplify_unless_literal(g, e->expression());
  // An amount that is already an interval brings its own unit, so it is written straight after the
  // operator and the node's unit is not used.
  if (amount != nullptr && amount->is(exp::Interval)) {
    return this_sql + " " + kind + " " + g.sql(amount);
  }
  if (amount != nullptr && amount->is(exp::Literal)) {
    // The number becomes a string so that value and unit can share one quoted text: adding 3 days
    // gives + INTERVAL '3 day'.
    amount->set(key::is_string, true);
  } else if (amount != nullptr && amount->is(exp::Neg) && amount->this_() != nullptr &&
             amount->this_()->is(exp::Literal) && !amount->this_()->is_string()) {
    // A negated numeric literal moves its sign into the string, giving INTERVAL '-3 day' and not a
    // minus before a quoted value.
    amount = g.string_literal("-" + std::string(amount->this_()->name()));
  } else {
    // A quoted interval cannot hold a column or an expression, so the amount multiplies one unit:
    // n days becomes INTERVAL '1 day' * n.
    Expr* one = g.make(exp::Interval, {{key::this_, number(g, 1)}, {key::unit, unit}});
    // `interval * amount` parenthesizes an operand that is another binary operation.
    if (amount != nullptr && amount->is(exp::Binary) && !amount->is(exp::Mul)) {
      // For an amount of n + 1 the parentheses are needed: INTERVAL '1 day' * n + 1 would multiply
      // n alone. A product needs none, as it binds equally.
      amount = paren(g.arena(), amount);
    }
    Expr* product = g.make(exp::Mul, {{key::this_, one}, {key::expression, amount}});
    return this_sql + " " + kind + " " + g.sql(product);
  }
  Expr* interval = g.make(exp::Interval, {{key::this_, amount}, {key::unit, unit}});
  return this_sql + " " + kind + " " + g.sql(interval);
}

// DATEDIFF through EXTRACT(epoch ...) or AGE(...), by unit.
std::string date_diff_sql(G& g, Expr* e) {
  // Units of fixed length, with the text that turns seconds into them. For DAY, two midnights two
  // days apart differ by 172800 seconds, and 172800 / 86400 = 2.
  static const std::map<std::string, std::string> kFactor = {
      {"MICROSECOND", " * 1000000"}, {"MILLISECOND", " * 1000"}, {"SECOND", ""},
      {"MINUTE", " / 60"},           {"HOUR", " / 3600"},        {"DAY", " / 86400"},
  };
  std::string unit = upper_text(e, key::unit);
  // The node's first operand is the end and the second the start, so the result is positive when
  // the first is later. Both are cast, so that subtracting them gives an interval and not the
  // integer that two dates would give.
  std::string end = "CAST(" + g.sql(e, key::this_) + " AS TIMESTAMP)";
  std::string start = "CAST(" + g.sql(e, key::expression) + " AS TIMESTAMP)";
  auto factor = kFactor.find(unit);
  if (factor != kFactor.end()) {
    return "CAST(EXTRACT(epoch FROM " + end + " - " + start + ")" + factor->second + " AS BIGINT)";
  }
  // Months and years vary in length, so they are counted by AGE, which splits the distance into
  // calendar fields.
  std::string age = "AGE(" + end + ", " + start + ")";
  std::string value;
  if (unit == "WEEK") {
    value = "EXTRACT(days FROM (" + end + " - " + start + ")) / 7";
  } else if (unit == "MONTH") {
    // AGE gives years and remaining months as separate fields. From 2023-01-15 to 2024-03-15 it is
    // 1 year and 2 months, so 1 * 12 + 2 = 14; the month field alone would give 2.
    value = "EXTRACT(year FROM " + age + ") * 12 + EXTRACT(month FROM " + age + ")";
  } else if (unit == "QUARTER") {
    // Four quarters for each full year, plus the remaining months in threes: 1 year and 6 months
    // give 1 * 4 + 6 / 3 = 6.
    value = "EXTRACT(year FROM " + age + ") * 4 + EXTRACT(month FROM " + age + ") / 3";
  } else if (unit == "YEAR") {
    value = "EXTRACT(year FROM " + age + ")";
  } else {
    value = age;
  }
  return "CAST(" + value + " AS BIGINT)";
}

// Uses the keyword form, where a missing start or length leaves its part out: SUBSTRING(s FROM 2
// FOR 3), or SUBSTRING(s FOR 3) without a start.
std::string substring_sql(G& g, Expr* e) {
  std::string start = wrap_if(" FROM ", g.sql(e, key::start));
  std::string length = wrap_if(" FOR ", g.sql(e, key::length));
  return "SUBSTRING(" + g.sql(e, key::this_) + start + length + ")";
}

// AUTO_INCREMENT on an integer column becomes the matching SERIAL type.
void auto_increment_to_serial(G& g, Expr* column_def) {
  Expr* autoinc = column_def->find(exp::AutoIncrementColumnConstraint);
  if (autoinc == nullptr) return;
  // The found node is the inner kind of a ColumnConstraint, so it is the wrapper that is removed;
  // popping the inner node would leave an empty constraint in the list.
  if (autoinc->parent() != nullptr) autoinc->parent()->pop();
  Expr* kind = column_def->arg(key::kind).node();
  if (kind == nullptr) return;
  static const std::map<std::string_view, std::string_view> kSerial = {
      {"INT", "SERIAL"}, {"SMALLINT", "SMALLSERIAL"}, {"BIGINT", "BIGSERIAL"}};
  // Works on the type's tree name. For a type outside the table the type stays as it is, though
  // the auto-increment constraint is already gone.
  auto it = kSerial.find(kind->arg(key::this_).text());
  if (it == kSerial.end()) return;
  kind->replace(g.make(exp::DataType, {{key::this_, ValueRef::member(it->second)}}));
}

// SERIAL types become integers GENERATED BY DEFAULT AS IDENTITY NOT NULL.
void serial_to_generated(G& g, Expr* column_def) {
  Expr* kind = column_def->arg(key::kind).node();
  if (kind == nullptr) return;
  static const std::map<std::string_view, std::string_view> kInteger = {
      {"SERIAL", "INT"}, {"SMALLSERIAL", "SMALLINT"}, {"BIGSERIAL", "BIGINT"}};
  // Types other than the three SERIAL ones leave the column untouched, so an ordinary INT gets no
  // identity.
  auto it = kInteger.find(kind->arg(key::this_).text());
  if (it == kInteger.end()) return;
  kind->replace(g.make(exp::DataType, {{key::this_, ValueRef::member(it->second)}}));
  Expr* generated = g.make(
      exp::ColumnConstraint,
      {{key::kind, g.make(exp::GeneratedAsIdentityColumnConstraint, {{key::this_, false}})}});
  Expr* notnull =
      g.make(exp::ColumnConstraint, {{key::kind, g.make(exp::NotNullColumnConstraint)}});
  // The constraints are copied into a vector of their own, to be extended there and then set back
  // on the column as a whole.
  Exprs constraints(column_def->arg(key::constraints).list().begin(),
                    column_def->arg(key::constraints).list().end());
  // Compares by structure and not by address, so a NOT NULL already written on the column is found
  // and not added twice.
  auto contains = [&](Expr* c) {
    for (Expr* x : constraints) {
      if (x != nullptr && x->equals(*c)) return true;
    }
    return false;
  };
  // Both insertions go to the front, so the one made last prints first: NOT NULL goes in, then the
  // identity before it, giving GENERATED ... NOT NULL ahead of the column's other constraints.
  if (!contains(notnull)) constraints.insert(constraints.begin(), notnull);
  if (!contains(generated)) constraints.insert(constraints.begin(), generated);
  column_def->set(key::constraints, constraints);
}

std::string json_extract_sql_impl(G& g, Expr* e, std::string_view name, std::string_view op) {
  // With only_json_types set the path is written as a chain of operators, such as a -> 'x' -> 0.
  // The false keeps the index unquoted: in Postgres -> with an integer picks an array element,
  // with a text it looks up a key. Otherwise the path becomes the arguments of one function call.
  if (has(e, key::only_json_types)) {
    return postgres_family::json_extract_segments(g, e, name, false, op);
  }
  return postgres_family::json_extract_segments(g, e, name);
}

template <Name FuncName, Name Op>
std::string json_extract_sql(G& g, Expr* e) {
  return json_extract_sql_impl(g, e, FuncName.view(), Op.view());
}

std::string unix_to_time_sql(G& g, Expr* e) {
  Expr* scale = e->arg(key::scale).node();
  Expr* timestamp = e->this_();
  SqlArg format = SqlArg::maybe(g.format_time(e));
  // Without a scale, or with the number 0, the value is already in seconds and needs no division.
  bool seconds =
      scale == nullptr || (scale->is(exp::Literal) && !scale->is_string() && scale->name() == "0");
  if (seconds) return g.func("TO_TIMESTAMP", {timestamp, format});
  // The scale is the power of ten between the stored unit and seconds. Milliseconds have scale 3,
  // so the value is divided by 10 to the power 3: 5000 becomes 5 seconds.
  Expr* pow = g.make(exp::Pow, {{key::this_, number(g, 10)}, {key::expression, scale}});
  Expr* div = g.make(exp::Div, {{key::this_, timestamp}, {key::expression, pow}});
  return g.func("TO_TIMESTAMP", {div, format});
}

std::string levenshtein_sql(G& g, Expr* e) {
  // A max_dist operand chooses the bounded variant; rename_func then writes the node's arguments
  // under the chosen name.
  return dialect_common::rename_func(
      g, has(e, key::max_dist) ? "LEVENSHTEIN_LESS_EQUAL" : "LEVENSHTEIN", e);
}

std::string any_value_sql(G& g, Expr* e) {
  // ANY_VALUE came with PostgreSQL 16. For a lower major version MAX stands in, as the maximum of
  // a group is one of its values.
  if (g.dialect().version[0] < 16) return g.func("MAX", {e->this_()});
  return dialect_common::rename_func(g, "ANY_VALUE", e);
}

// The numeric type a node has without a schema, as the reference's type annotation finds it:
// "INT", "DOUBLE" or "" (another or unknown type).
std::string_view leaf_numeric_type(const Expr* e);

// Folds the leaf types: 1 + 2.5 is DOUBLE and 1 + 2 is INT, while x + 2.5 is unknown because a
// bare column has no known type here. An unknown leaf ends the walk at once, so a DOUBLE elsewhere
// does not outweigh it.
std::string_view numeric_type(const Expr* e) {
  // Arithmetic is INT when all its operands are, DOUBLE when one is a DOUBLE, and unknown when
  // one is: a fold over the operands, taken with a stack of its own for long chains of terms.
  thread_local std::vector<const Expr*> pending;
  // assign drops whatever an earlier call left behind when it returned on an unknown type. The
  // buffer can be shared within a thread because leaf_numeric_type does not call back into this
  // function.
  pending.assign(1, e);
  bool is_double = false;
  while (!pending.empty()) {
    const Expr* node = pending.back();
    pending.pop_back();
    if (node != nullptr && node->is({exp::Paren, exp::Neg})) {
      // Parentheses and a minus sign do not change the type, so just their operand is looked at.
      pending.push_back(node->this_());
    } else if (node != nullptr && node->is({exp::Add, exp::Sub, exp::Mul, exp::Div, exp::Mod})) {
      pending.push_back(node->expression());
      pending.push_back(node->this_());
    } else {
      std::string_view type = leaf_numeric_type(node);
      if (type.empty()) return "";
      is_double = is_double || type == "DOUBLE";
    }
  }
  return is_double ? "DOUBLE" : "INT";
}

// The numeric type of a node that is no arithmetic.
std::string_view leaf_numeric_type(const Expr* e) {
  if (e == nullptr) return "";
  if (e->is(exp::Literal)) {
    // A quoted literal has no numeric type even when it holds digits: '1' is unknown, 1 is INT and
    // 1.5 is DOUBLE.
    if (e->is_string()) return "";
    return e->is_int() ? "INT" : "DOUBLE";
  }
  if (e->is(exp::Cast) || e->is(exp::TryCast)) {
    const Expr* to = e->arg(key::to).node();
    // The cast's target decides and its operand is not examined, so CAST(x AS DOUBLE) is DOUBLE
    // although x itself is unknown.
    std::string_view type = to != nullptr ? to->arg(key::this_).text() : "";
    if (type == "DOUBLE") return "DOUBLE";
    return in_data_type_set(DataTypeSet::INTEGER_TYPES, type) ? "INT" : "";
  }
  // Functions whose result is DOUBLE whatever their arguments are. round_sql relies on this list:
  // a function added here gets a DECIMAL cast when it is rounded to a number of places.
  if (e->is(
          {exp::Acos,        exp::CovarPop, exp::CovarSamp,   exp::Acosh,      exp::ApproxQuantile,
           exp::Atan,        exp::Atanh,    exp::Avg,         exp::Cbrt,       exp::Cos,
           exp::Cosh,        exp::Cot,      exp::Degrees,     exp::Exp,        exp::Kurtosis,
           exp::Ln,          exp::Log,      exp::Pi,          exp::Pow,        exp::PercentileCont,
           exp::Quantile,    exp::Radians,  exp::Round,       exp::SafeDivide, exp::Sin,
           exp::Sinh,        exp::Sqrt,     exp::Stddev,      exp::StddevPop,  exp::StddevSamp,
           exp::Rand,        exp::Tan,      exp::Tanh,        exp::ToDouble,   exp::CumeDist,
           exp::PercentRank, exp::Variance, exp::VariancePop, exp::Skewness})) {
    return "DOUBLE";
  }
  if (e->is({exp::Ascii, exp::BitLength, exp::Ceil, exp::DayOfMonth, exp::DayOfWeek, exp::DayOfYear,
             exp::Getbit, exp::Hour, exp::Unicode, exp::Levenshtein, exp::Length, exp::Sign,
             exp::StrPosition, exp::Quarter})) {
    return "INT";
  }
  return "";
}

// ROUND(double precision, n) does not exist: the value goes through DECIMAL.
std::string round_sql(G& g, Expr* e) {
  std::string this_sql = g.sql(e, key::this_);
  std::string decimals = g.sql(e, key::decimals);
  // One-argument ROUND does exist for double precision, so no cast is needed.
  if (decimals.empty()) return g.func("ROUND", {this_sql});
  // ROUND(AVG(x), 2) becomes ROUND(CAST(AVG(x) AS DECIMAL), 2). A value of unknown type, such as a
  // bare column, is left without a cast.
  if (numeric_type(e->this_()) == "DOUBLE") this_sql = "CAST(" + this_sql + " AS DECIMAL)";
  return g.func("ROUND", {this_sql, decimals});
}

// LISTAGG-like aggregation as STRING_AGG(x, sep ORDER BY ...).
std::string group_concat_sql(G& g, Expr* e) {
  Expr* separator_node = e->arg(key::separator).node();
  std::string separator =
      separator_node != nullptr ? g.sql(separator_node) : g.sql(g.string_literal(","));
  // ORDER BY and LIMIT wrap the aggregated value in the tree; they are taken off so that the
  // separator can come before them.
  auto [this_, order, limit] = dialect_common::unwrap_order_and_limit(e->this_());
  std::string args = g.format_args(
      {this_, SqlArg::maybe(separator.empty() ? std::nullopt : std::optional(separator))});
  // The modifiers follow the last argument without a comma and inside the parentheses, the order
  // before the limit: STRING_AGG(x, ',' ORDER BY b).
  std::string modifiers = g.sql(limit);
  if (order != nullptr) modifiers = g.sql(order) + modifiers;
  return g.func("STRING_AGG", {args + modifiers});
}

std::string json_array_agg_sql(G& g, Expr* e) {
  // The order is made part of the closing text, so it stands inside the call after the argument,
  // with no comma between them.
  return g.func("JSON_AGG", {e->this_()}, "(", g.sql(e, key::order) + ")");
}

// The reference's regexp_replace_global_modifier: a replace-all without flags gets 'g'.
Expr* regexp_replace_global_modifier(G& g, Expr* e) {
  Expr* modifiers = e->arg(key::modifiers).node();
  Expr* occurrence = e->arg(key::occurrence).node();
  bool occurrence_zero =
      occurrence == nullptr || (occurrence->is_int() && occurrence->name() == "0");
  // Three conditions must hold: the node is not marked as a single replacement, no particular
  // occurrence is asked for (absent or 0), and the flags are absent or a string literal that can
  // be extended. Then 'i' becomes 'ig'. Flags given by a column or another expression pass
  // unchanged.
  if (!has(e, key::single_replace) && occurrence_zero &&
      (modifiers == nullptr || modifiers->is_string())) {
    std::string value = modifiers == nullptr ? "" : std::string(modifiers->name());
    modifiers = g.string_literal(value + "g");
  }
  return modifiers;
}

std::string regexp_replace_sql(G& g, Expr* e) {
  return g.func("REGEXP_REPLACE", {e->this_(), e->expression(), e->arg(key::replacement).node(),
                                   e->arg(key::position).node(), e->arg(key::occurrence).node(),
                                   regexp_replace_global_modifier(g, e)});
}

std::string sha_sql(G& g, Expr* e) {
  std::string length(e->text(key::length));
  // The length is part of the function's name: 512 gives SHA512, and a node without a length gives
  // SHA256.
  return g.func("SHA" + (length.empty() ? std::string("256") : length), {e->this_()});
}

// POSITION(substr IN string); a start position goes through SUBSTRING.
std::string str_position_sql(G& g, Expr* e) {
  Expr* string = e->this_();
  Expr* substr = e->arg(key::substr).node();
  Expr* position = e->arg(key::position).node();
  if (position != nullptr) {
    // The search runs on the rest of the string from the start position, so its result counts from
    // there and has to be shifted back below.
    string = g.make(exp::Substring, {{key::this_, string}, {key::start, position}});
  }
  Expr* in = g.make(exp::In, {{key::this_, substr}, {key::field, string}});
  Expr* func = g.make(exp::Anonymous, {{key::this_, "POSITION"}, {key::expressions, {in}}});
  if (position == nullptr) return g.sql(func);
  // Searching 'c' in 'abcabc' from 4 looks at 'abc' and finds 3; 3 + 4 - 1 = 6 is the place in the
  // whole string. The position is copied because the original node already sits in the Substring.
  Expr* plus = g.make(exp::Add, {{key::this_, func}, {key::expression, position->copy(g.arena())}});
  Expr* with_offset = g.make(exp::Sub, {{key::this_, plus}, {key::expression, number(g, 1)}});
  // A failed search gives 0, which must stay 0: shifting it from start 4 would give 3 and look
  // like a match. The call appears twice in the result, hence the copy.
  Expr* is_zero =
      g.make(exp::EQ, {{key::this_, func->copy(g.arena())}, {key::expression, number(g, 0)}});
  return g.sql(g.make(
      exp::If, {{key::this_, is_zero}, {key::true_, number(g, 0)}, {key::false_, with_offset}}));
}

std::string timestamp_trunc_sql(G& g, Expr* e) {
  return g.func("DATE_TRUNC",
                {dialect_common::unit_to_str(g, e), e->this_(), e->arg(key::zone).node()});
}

std::string time_str_to_time_sql(G& g, Expr* e) {
  // A node with a zone becomes TIMESTAMPTZ. The cast helper returns the operand itself when it is
  // already such a cast.
  return g.sql(
      postgres_family::cast(g, e->this_(), has(e, key::zone) ? "TIMESTAMPTZ" : "TIMESTAMP"));
}

// With characters to remove, the standard form is written with its parts in the order position,
// characters, string: TRIM(BOTH 'x' FROM y). Parts that are absent leave no extra blanks.
std::string trim_sql(G& g, Expr* e) {
  std::string remove_chars = g.sql(e, key::expression);
  if (remove_chars.empty()) return g.trim_sql(e);
  std::string trim_type = wrap_if("", g.sql(e, key::position), " ");
  std::string collation = wrap_if(" COLLATE ", g.sql(e, key::collation));
  return "TRIM(" + trim_type + remove_chars + " FROM " + g.sql(e, key::this_) + collation + ")";
}

// Postgres has no LAST_DAY, so it is computed: cut to the month, add a month, take off a day.
// 2024-02-10 gives 2024-02-01, then 2024-03-01, then 2024-02-29, so month lengths and leap years
// need no table.
std::string no_last_day_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  Expr* month = g.string_literal("month");
  // DateTrunc is used when the operand is a cast known to be a DATE, and TimestampTrunc otherwise.
  Expr* trunc = known_type_is(this_, {"DATE"}) && this_->is(exp::Cast)
                    ? g.make(exp::DateTrunc, {{key::unit, month}, {key::this_, this_}})
                    : g.make(exp::TimestampTrunc, {{key::this_, this_}, {key::unit, month}});
  Expr* plus_one_month = g.make(exp::DateAdd, {{key::this_, trunc},
                                               {key::expression, number(g, 1)},
                                               {key::unit, g.string_literal("month")}});
  Expr* minus_one_day = g.make(exp::DateSub, {{key::this_, plus_one_month},
                                              {key::expression, number(g, 1)},
                                              {key::unit, g.string_literal("day")}});
  // Date plus interval is a timestamp in Postgres, so the result is cast back to DATE.
  return g.sql(postgres_family::cast(g, minus_one_day, "DATE"));
}

// MERGE without the target's name on the columns it assigns or inserts.
std::string merge_without_target_sql(G& g, Expr* e) {
  Expr* target = e->this_();
  // As in the reference, the names compared are normalized in place (so they print so).
  auto normalize = [&](Expr* identifier) -> std::optional<std::string> {
    if (identifier == nullptr) return std::nullopt;
    return std::string(normalize_identifier(g.dialect(), identifier)->name());
  };
  // A column may be qualified by the table's name or by its alias, so both are collected.
  std::vector<std::optional<std::string>> targets = {normalize(target->this_())};
  if (Expr* alias = target->arg(key::alias).node(); alias != nullptr) {
    targets.push_back(normalize(alias->this_()));
  }
  auto is_target = [&](Expr* column) {
    auto name = normalize(column->arg(key::table).node());
    return std::find(targets.begin(), targets.end(), name) != targets.end();
  };
  // At IGNORE a column may lack its name (`x.`): it stays without one.
  auto without_table = [&](Expr* column) {
    Expr* name = column->this_();
    // Builds a new Column from the bare name, which drops the table and whatever other qualifiers
    // the old node had.
    column->replace(g.make(exp::Column, {{key::this_, name ? name->copy(g.arena()) : nullptr}}));
  };
  Expr* whens = e->arg(key::whens).node();
  for (Expr* when : whens != nullptr ? whens->expressions() : std::span<Expr* const>()) {
    Expr* then = when->arg(key::then).node();
    if (then == nullptr) continue;
    if (then->is(exp::Update)) {
      std::vector<Expr*> eqs;
      // The equalities are gathered before one is changed, because the replacements alter the tree
      // that find_all walks.
      for (Expr* eq : then->find_all(exp::EQ)) eqs.push_back(eq);
      for (Expr* eq : eqs) {
        Expr* lhs = eq->this_();
        // Just the assigned side loses its qualifier: t.a = s.b becomes a = s.b. The right side
        // keeps its names, which tell source and target apart.
        if (lhs != nullptr && lhs->is(exp::Column) && is_target(lhs)) without_table(lhs);
      }
    }
    if (then->is(exp::Insert)) {
      Expr* columns = then->this_();
      if (columns != nullptr && columns->is(exp::Tuple)) {
        // A copy of the list, since replacing a column changes the tuple's own list during the
        // loop.
        std::vector<Expr*> items(columns->expressions().begin(), columns->expressions().end());
        for (Expr* column : items) {
          if (column != nullptr && is_target(column)) without_table(column);
        }
      }
    }
  }
  return g.merge_sql(e);
}

// PERCENTILE_CONT(x, q) becomes PERCENTILE_CONT(q) WITHIN GROUP (ORDER BY x).
std::string percentile_sql(G& g, Expr* e) {
  // Rendering the WithinGroup built below comes back to this function for the same node. By then
  // its parent is a WithinGroup and its second operand is gone, so it falls through to the plain
  // call and the recursion ends.
  if ((e->parent() == nullptr || !e->parent()->is(exp::WithinGroup)) &&
      e->expression() != nullptr) {
    // The value is taken out first, then the fraction moves into its place: PERCENTILE_CONT(x,
    // 0.5) leaves x free for the ORDER BY and 0.5 as the one argument.
    Expr* column = e->this_()->pop();
    e->set(key::this_, e->expression()->pop());
    Expr* order =
        g.make(exp::Order, {{key::expressions, {g.make(exp::Ordered, {{key::this_, column}})}}});
    return g.sql(g.make(exp::WithinGroup, {{key::this_, e}, {key::expression, order}}));
  }
  return g.function_fallback_sql(e);
}

std::string select_sql(G& g, Expr* e) {
  // Semi and anti joins are rewritten first, and the QUALIFY rewrite takes that result. DISTINCT
  // ON is left alone, as Postgres has it.
  Expr* query = dialect_common::eliminate_qualify(dialect_common::eliminate_semi_and_anti_joins(e));
  return dialect_common::rewritten_query_sql(g, query);
}

std::string column_def_sql(G& g, Expr* e) {
  // The order matters, for the first step makes the type that the second one looks for: INT with
  // AUTO_INCREMENT becomes SERIAL, then INT GENERATED BY DEFAULT AS IDENTITY NOT NULL. Both change
  // the column's node before it is printed.
  auto_increment_to_serial(g, e);
  serial_to_generated(g, e);
  return g.columndef_sql(e);
}

std::string count_if_sql(G& g, Expr* e) {
  Expr* cond = e->this_();
  if (cond != nullptr && cond->is(exp::Distinct)) {
    // The first expression under DISTINCT serves as the condition and the loss of DISTINCT is
    // reported. An empty list gives a null condition, not an out-of-range read.
    cond = cond->expressions().empty() ? nullptr : cond->expressions()[0];
    g.unsupported("DISTINCT is not supported when converting COUNT_IF to SUM");
  }
  // Rows that meet the condition add 1 and the others 0, so the sum is their number.
  Expr* branch = g.make(
      exp::If, {{key::this_, cond}, {key::true_, number(g, 1)}, {key::false_, number(g, 0)}});
  return g.func("sum", {branch});
}

std::string xor_sql(G& g, Expr* e) {
  std::string a = g.sql(e, key::this_);
  std::string b = g.sql(e, key::expression);
  // True when exactly one side is: with a true and b false the first half holds. Each operand is
  // printed twice, so its SQL is also evaluated twice.
  return "(" + a + " AND (NOT " + b + ")) OR ((NOT " + a + ") AND " + b + ")";
}

std::string struct_extract_sql(G& g, Expr* e) {
  // The field's name becomes an identifier, so it prints as one after the dot and not as a quoted
  // string.
  Expr* field = to_identifier(g.arena(), e->expression()->name());
  return g.sql(e, key::this_) + "." + g.sql(field);
}

std::string generate_series_sql(G& g, Expr* e) {
  Expr* end = e->arg(key::end).node();
  if (has(e, key::is_end_exclusive)) {
    // Postgres includes the end of the series, so an exclusive end is lowered by one: up to 5
    // exclusive is written 5 - 1 and stops at 4.
    end = g.make(exp::Sub, {{key::this_, end}, {key::expression, number(g, 1)}});
  }
  return g.func("GENERATE_SERIES", {e->arg(key::start).node(), end, e->arg(key::step).node()});
}

// SwapParams gives the order of the arguments: ARRAY_APPEND takes the array first, ARRAY_PREPEND
// the element first.
template <bool SwapParams>
std::string array_append_sql(G& g, Expr* e) {
  std::string name = e->is(exp::ArrayPrepend) ? "ARRAY_PREPEND" : "ARRAY_APPEND";
  Expr* this_ = e->this_();
  Expr* element = e->expression();
  auto call = [&](Expr* array) {
    return SwapParams ? g.func(name, {element, array}) : g.func(name, {array, element});
  };
  bool source_propagates = has(e, key::null_propagation);
  bool target_propagates = g.dialect().array_funcs_propagates_nulls;
  // The two flags say whether a NULL array makes the result NULL in the source and in the target
  // dialect. When they agree, the plain call means the same in both.
  if (source_propagates == target_propagates) return call(this_);
  // The source gives NULL for a NULL array and the target does not, so the CASE brings that NULL
  // back.
  if (source_propagates) {
    Expr* is_null = g.make(exp::Is, {{key::this_, this_}, {key::expression, null(g.arena())}});
    return "CASE WHEN " + g.sql(is_null) + " THEN NULL ELSE " + call(this_) + " END";
  }
  // The opposite case: the source treats a NULL array as an empty one, so COALESCE puts an empty
  // array in its place before the call.
  Expr* coalesced = g.make(exp::Coalesce, {{key::expressions, {this_, g.make(exp::Array)}}});
  return call(coalesced);
}

// ARRAY(SELECT x FROM UNNEST(array) AS _u(x) WHERE cond).
std::string filter_array_using_unnest(G& g, Expr* e) {
  Expr* cond = e->expression();
  Expr* alias = nullptr;
  // A lambda with one parameter supplies both the name and the condition: x -> x > 1 selects x
  // from the unnested array WHERE x > 1.
  if (cond != nullptr && cond->is(exp::Lambda) && cond->expressions().size() == 1) {
    alias = cond->expressions()[0];
    cond = cond->this_();
  } else if (cond != nullptr && cond->is(exp::Predicate)) {
    alias = to_identifier(g.arena(), "_u");
  } else if (e->is(exp::ArrayRemove)) {
    alias = to_identifier(g.arena(), "_u");
    cond =
        g.make(exp::NEQ, {{key::this_, g.make(exp::Column, {{key::this_, alias->copy(g.arena())}})},
                          {key::expression, e->expression()}});
  } else {
    // No other shape of condition can become a WHERE clause here; it is reported and the
    // function's text comes out empty.
    g.unsupported("Unsupported filter condition");
    return "";
  }
  // The projection and the column alias must carry the same name, or the select would not find the
  // unnested column. An alias that is not an identifier is projected as it stands, and its name is
  // used for the column.
  Expr* projection = alias->is(exp::Identifier)
                         ? g.make(exp::Column, {{key::this_, alias->copy(g.arena())}})
                         : alias->copy(g.arena());
  Expr* column_alias =
      alias->is(exp::Identifier) ? alias->copy(g.arena()) : to_identifier(g.arena(), alias->name());
  Expr* unnest = g.make(exp::Unnest,
                        {{key::expressions, {e->this_()}},
                         {key::alias, g.make(exp::TableAlias, {{key::columns, {column_alias}}})}});
  Expr* select = g.make(exp::Select, {{key::expressions, {projection}},
                                      {key::from_, g.make(exp::From, {{key::this_, unnest}})},
                                      {key::where, g.make(exp::Where, {{key::this_, cond}})}});
  return g.sql(g.make(exp::Array, {{key::expressions, {select}}}));
}

// Reports the message and returns empty text, so the rest of the statement is still written.
std::string unsupported_empty(G& g, std::string_view message) {
  g.unsupported(std::string(message));
  return "";
}

void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr.erase(exp::CommentColumnConstraint);
  tr[exp::AnyValue] = any_value_sql;
  tr[exp::ArrayConcat] = [](G& g, Expr* e) {
    return postgres_family::array_concat_sql(g, e, "ARRAY_CAT");
  };
  tr[exp::ArrayFilter] = filter_array_using_unnest;
  tr[exp::ArrayAppend] = array_append_sql<false>;
  tr[exp::ArrayPrepend] = array_append_sql<true>;
  tr[exp::BitwiseAndAgg] = renamed<"BIT_AND">;
  tr[exp::BitwiseOrAgg] = renamed<"BIT_OR">;
  tr[exp::BitwiseXor] = binary_op<"#">;
  tr[exp::BitwiseXorAgg] = renamed<"BIT_XOR">;
  tr[exp::ColumnDef] = column_def_sql;
  tr[exp::CurrentDate] = [](G& g, Expr* e) {
    std::string zone = g.sql(e, key::this_);
    return zone.empty() ? std::string("CURRENT_DATE") : "CURRENT_DATE AT TIME ZONE " + zone;
  };
  tr[exp::CurrentTimestamp] = fixed<"CURRENT_TIMESTAMP">;
  tr[exp::CurrentUser] = fixed<"CURRENT_USER">;
  tr[exp::CurrentVersion] = renamed<"VERSION">;
  tr[exp::DateAdd] = date_add_sql<"+">;
  tr[exp::DateDiff] = date_diff_sql;
  tr[exp::DateStrToDate] = [](G& g, Expr* e) {
    return g.sql(postgres_family::cast(g, e->this_(), "DATE"));
  };
  tr[exp::DateSub] = date_add_sql<"-">;
  tr[exp::Explode] = renamed<"UNNEST">;
  tr[exp::ExplodingGenerateSeries] = renamed<"GENERATE_SERIES">;
  tr[exp::GenerateSeries] = generate_series_sql;
  tr[exp::Getbit] = [](G& g, Expr* e) { return g.func("GET_BIT", {e->this_(), e->expression()}); };
  tr[exp::GroupConcat] = group_concat_sql;
  tr[exp::IntDiv] = renamed<"DIV">;
  tr[exp::JSONArrayAgg] = json_array_agg_sql;
  tr[exp::JSONExtract] = json_extract_sql<"JSON_EXTRACT_PATH", "->">;
  tr[exp::JSONExtractScalar] = json_extract_sql<"JSON_EXTRACT_PATH_TEXT", "->>">;
  tr[exp::JSONBExtract] = binary_op<"#>">;
  tr[exp::JSONBExtractScalar] = binary_op<"#>>">;
  tr[exp::JSONBContains] = binary_op<"?">;
  tr[exp::ParseJSON] = [](G& g, Expr* e) {
    return g.sql(postgres_family::cast(g, e->this_(), "JSON"));
  };
  // Returns the bare key; json_extract_segments adds the quotes. A wildcard is reported, since the
  // path forms used here take named keys and indexes.
  tr[exp::JSONPathKey] = [](G& g, Expr* e) {
    Expr* this_ = e->this_();
    if (this_ != nullptr && this_->is(exp::JSONPathWildcard)) {
      g.unsupported("Unsupported wildcard in JSONPathKey expression");
    }
    return std::string(e->name());
  };
  // The root prints as nothing, and json_extract_segments skips empty segments, so $.a.b leaves
  // the keys a and b.
  tr[exp::JSONPathRoot] = fixed<"">;
  tr[exp::JSONPathSubscript] = [](G& g, Expr* e) { return g.json_path_index(e->arg(key::this_)); };
  tr[exp::LastDay] = no_last_day_sql;
  tr[exp::LogicalOr] = renamed<"BOOL_OR">;
  tr[exp::LogicalAnd] = renamed<"BOOL_AND">;
  tr[exp::Max] = max_or_greatest;
  tr[exp::MapFromEntries] = [](G& g, Expr*) {
    return unsupported_empty(g, "MAP_FROM_ENTRIES unsupported");
  };
  tr[exp::Min] = min_or_least;
  tr[exp::Merge] = merge_without_target_sql;
  tr[exp::PartitionedByProperty] = [](G& g, Expr* e) {
    return "PARTITION BY " + g.sql(e, key::this_);
  };
  tr[exp::PercentileCont] = percentile_sql;
  tr[exp::PercentileDisc] = percentile_sql;
  tr[exp::Pivot] = [](G& g, Expr*) { return unsupported_empty(g, "PIVOT unsupported"); };
  tr[exp::Rand] = renamed<"RANDOM">;
  tr[exp::RegexpLike] = binary_op<"~">;
  tr[exp::RegexpILike] = binary_op<"~*">;
  tr[exp::RegexpReplace] = regexp_replace_sql;
  tr[exp::Round] = round_sql;
  tr[exp::Select] = select_sql;
  tr[exp::SHA2] = sha_sql;
  tr[exp::SHA2Digest] = sha_sql;
  tr[exp::StrPosition] = str_position_sql;
  tr[exp::StrToDate] = [](G& g, Expr* e) {
    return g.func("TO_DATE", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  tr[exp::StrToTime] = [](G& g, Expr* e) {
    return g.func("TO_TIMESTAMP", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  tr[exp::StructExtract] = struct_extract_sql;
  tr[exp::Substring] = substring_sql;
  tr[exp::TimeFromParts] = renamed<"MAKE_TIME">;
  tr[exp::TimestampFromParts] = renamed<"MAKE_TIMESTAMP">;
  tr[exp::TimestampTrunc] = timestamp_trunc_sql;
  tr[exp::TimeStrToTime] = time_str_to_time_sql;
  tr[exp::TimeToStr] = [](G& g, Expr* e) {
    return g.func("TO_CHAR", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  // With a format the arguments are written as they are; without one the generic tochar_sql
  // decides how to turn the value into text.
  tr[exp::ToChar] = [](G& g, Expr* e) {
    return has(e, key::format) ? g.function_fallback_sql(e) : g.tochar_sql(e);
  };
  tr[exp::Trim] = trim_sql;
  tr[exp::TryCast] = [](G& g, Expr* e) { return g.cast_sql(e); };
  tr[exp::TsOrDsAdd] = date_add_sql<"+">;
  tr[exp::TsOrDsDiff] = date_diff_sql;
  tr[exp::UnixToTime] = unix_to_time_sql;
  tr[exp::Uuid] = fixed<"GEN_RANDOM_UUID()">;
  tr[exp::TimeToUnix] = [](G& g, Expr* e) {
    return g.func("DATE_PART", {g.string_literal("epoch"), e->this_()});
  };
  tr[exp::VariancePop] = renamed<"VAR_POP">;
  tr[exp::Variance] = renamed<"VAR_SAMP">;
  tr[exp::Xor] = xor_sql;
  tr[exp::Unicode] = renamed<"ASCII">;
  tr[exp::Levenshtein] = levenshtein_sql;
  tr[exp::JSONObjectAgg] = renamed<"JSON_OBJECT_AGG">;
  tr[exp::JSONBObjectAgg] = renamed<"JSONB_OBJECT_AGG">;
  tr[exp::CountIf] = count_if_sql;
}

}  // namespace

namespace postgres_family {

using Exprs = std::vector<Expr*>;

// Avoids stacking a cast on an equal one. The result may be the node passed in, so a caller must
// not count on getting a new one; a null expression goes on to the generator's cast.
Expr* cast(Generator& g, Expr* expression, std::string_view to) {
  if (expression != nullptr && expression->is(exp::Cast)) {
    // Types that the generic generator writes alike count as the same cast.
    const TextMap& mapping = Generator::class_tables().type_mapping;
    auto written = [&](std::string_view type) {
      const std::string* mapped = mapping.get(type);
      return mapped != nullptr ? *mapped : std::string(type);
    };
    Expr* existing = expression->arg(key::to).node();
    std::string_view existing_type = existing != nullptr ? existing->arg(key::this_).text() : "";
    // A cast with type parameters, such as a precision, does not pass this test even when its type
    // name is the same; the comparison of written names after it decides then.
    bool same = existing != nullptr && existing->arg(key::expressions).list().empty() &&
                existing_type == to;
    if (same || written(existing_type) == written(to)) return expression;
  }
  return g.cast(expression, to);
}

std::string json_extract_segments(Generator& g, Expr* e, std::string_view name, bool quoted_index,
                                  std::string_view op) {
  Expr* path = e->expression();
  // An operand that is not a parsed path cannot be split into segments, so both operands go into a
  // plain call.
  if (path == nullptr || !path->is(exp::JSONPath)) return dialect_common::rename_func(g, name, e);
  bool escape = has(path, key::escape);
  SqlArgs segments;
  std::vector<std::string> texts;
  for (Expr* segment : path->expressions()) {
    std::string text = g.sql(segment);
    if (text.empty()) continue;
    // Keys are quoted in both modes; an index is quoted when quoted_index is set and bare
    // otherwise. Escaping has to come before the quotes are added, or those quotes would be
    // escaped too.
    if (segment->is(exp::JSONPathPart) && (quoted_index || !segment->is(exp::JSONPathSubscript))) {
      if (escape) text = g.escape_str(text);
      text = g.dialect().quote_start + text + g.dialect().quote_end;
    }
    texts.push_back(text);
  }
  // An operator gives a chain, so the keys a and b with -> print as x -> 'a' -> 'b'. Without one
  // the same texts become the arguments after the value: name(x, 'a', 'b').
  if (!op.empty()) {
    std::string out = g.sql(e, key::this_);
    for (const std::string& text : texts) out += " " + std::string(op) + " " + text;
    return out;
  }
  segments.emplace_back(e->this_());
  for (std::string& text : texts) segments.emplace_back(std::move(text));
  return g.func(name, segments);
}

// Writes a concatenation of one or more arrays with a function that may take exactly two, and
// evens out how the dialects treat NULL arrays.
std::string array_concat_sql(Generator& g, Expr* e, std::string_view name) {
  Exprs all_args{e->this_()};
  for (Expr* x : e->expressions()) all_args.push_back(x);
  auto call = [&](const Exprs& args) -> std::string {
    if (g.cached_tables().array_concat_is_var_len) {
      SqlArgs sql_args(args.begin(), args.end());
      return g.func(name, sql_args);
    }
    // One array alone is joined with an empty one, to supply the second argument. This also keeps
    // the size - 2 below from wrapping around, as the list holds at least the first operand.
    if (args.size() == 1) return g.func(name, {args[0], g.make(exp::Array)});
    std::string result = g.func(name, {args[args.size() - 2], args.back()});
    // Nests from the right. For a, b and c the innermost call joins b and c, then i runs to 0 and
    // wraps it: ARRAY_CAT(a, ARRAY_CAT(b, c)). For two arrays the loop does not run.
    for (size_t i = args.size() - 2; i-- > 0;) {
      result = concat({name, "(", g.sql(args[i]), ", ", result, ")"});
    }
    return result;
  };
  bool source_propagates = has(e, key::null_propagation);
  bool target_propagates = g.dialect().array_funcs_propagates_nulls;
  // The plain call is used when both dialects treat NULL alike, when the first operand is an array
  // constructor, or when there is nothing to join it with.
  if (source_propagates == target_propagates || (e->this_() && e->this_()->is(exp::Array)) ||
      e->expressions().empty()) {
    return call(all_args);
  }
  if (source_propagates) {
    // Chains one test per array with OR, as a single NULL array makes the whole result NULL: a IS
    // NULL OR b IS NULL. The tests use copies, because the operands themselves go into the call.
    Expr* check = nullptr;
    for (Expr* arg : all_args) {
      Expr* is_null =
          g.make(exp::Is, {{key::this_, arg->copy(g.arena())}, {key::expression, null(g.arena())}});
      check = check == nullptr ? is_null
                               : g.make(exp::Or, {{key::this_, check}, {key::expression, is_null}});
    }
    std::string func_sql = call(all_args);
    return "CASE WHEN " + g.sql(check) + " THEN NULL ELSE " + func_sql + " END";
  }
  // Here the source counts a NULL array as empty, so every operand gets its own COALESCE with an
  // empty array.
  Exprs wrapped;
  for (Expr* arg : all_args) {
    wrapped.push_back(
        g.make(exp::Coalesce, {{key::expressions, {arg->copy(g.arena()), g.make(exp::Array)}}}));
  }
  return call(wrapped);
}

}  // namespace postgres_family

void PostgresGenerator::build_tables(GeneratorTables& t) {
  // Comes first, since the lines below change single entries of the generic tables and would be
  // lost if the base ran after them.
  Generator::build_tables(t);
  t.cluster_distribute_sort_after_having = false;
  t.select_kinds = {};
  t.try_supported = false;
  t.supports_uescape = false;
  t.supports_decode_case = false;
  // Puts an interval's value and unit into one string, the INTERVAL '1 day' form that date_add_sql
  // builds its nodes for.
  t.single_string_interval = true;
  t.rename_table_with_db = false;
  t.locking_reads_supported = true;
  t.join_hints = false;
  t.table_hints = false;
  t.query_hints = false;
  t.nvl2_supported = false;
  t.parameter_token = "$";
  t.named_placeholder_token = "%";
  t.tablesample_size_is_rows = false;
  t.tablesample_seed_keyword = "REPEATABLE";
  t.supports_select_into = true;
  t.json_type_required_for_extraction = true;
  t.supports_unlogged_tables = true;
  t.like_property_inside_schema = true;
  t.multi_arg_distinct = false;
  t.can_implement_array_any = true;
  t.supports_window_exclude = true;
  t.copy_has_into_keyword = false;
  // Read by array_concat_sql, which then nests two-argument calls instead of passing all arrays at
  // once.
  t.array_concat_is_var_len = false;
  t.supports_median = false;
  t.array_size_dim_required = true;
  t.supports_between_flags = true;
  t.inout_separator = "";
  // The kinds of path segment that have a renderer in add_transforms. A kind added here needs an
  // entry there as well.
  t.supported_json_path_parts = {exp::JSONPathKey, exp::JSONPathRoot, exp::JSONPathSubscript};

  // Replaces or adds single names in the inherited map; types not listed keep the base's spelling.
  // Several tree types may share one name, as BINARY, VARBINARY and BLOB do with BYTEA.
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"TINYINT", "SMALLINT"},
           {"FLOAT", "REAL"},
           {"DOUBLE", "DOUBLE PRECISION"},
           {"BINARY", "BYTEA"},
           {"VARBINARY", "BYTEA"},
           {"ROWVERSION", "BYTEA"},
           {"DATETIME", "TIMESTAMP"},
           {"TIMESTAMPNTZ", "TIMESTAMP"},
           {"BLOB", "BYTEA"},
       }) {
    t.type_mapping.set(from, to);
  }

  t.properties_location[exp::PartitionedByProperty] = PropertyLocation::POST_SCHEMA;
  t.properties_location[exp::TransientProperty] = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::VolatileProperty] = PropertyLocation::UNSUPPORTED;

  // Must run before the member entries below: it erases the CommentColumnConstraint entry, which
  // is then set to this class's own renderer. In the other order that renderer would be lost.
  add_transforms(t);
  using P = PostgresGenerator;
  t.transforms[exp::Array] = method<P, &P::array_sql>();
  t.transforms[exp::IsAscii] = method<P, &P::isascii_sql>();
  t.transforms[exp::CurrentSchema] = method<P, &P::currentschema_sql>();
  t.transforms[exp::ArrayContains] = method<P, &P::arraycontains_sql>();
  t.transforms[exp::SchemaCommentProperty] = method<P, &P::schemacommentproperty_sql>();
  t.transforms[exp::CommentColumnConstraint] = method<P, &P::commentcolumnconstraint_sql>();
}

const GeneratorTables& PostgresGenerator::class_tables() {
  // The builder is passed as a template argument, which ties the kept tables to this class and
  // keeps them apart from those of other generators.
  return kept_tables<GeneratorTables, &PostgresGenerator::build_tables>();
}

}  // namespace sqlkit
