// Functions whose SQL differs from the default `NAME(args)`.
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

namespace {
// The reference's unit_to_str: the unit as a string literal, `default_unit` when absent.
Expr* unit_to_str(Generator& g, Expr* e, std::string_view default_unit = "DAY") {
  // The returned node is the one the tree already holds, or a fresh string literal; it is nullptr
  // only when the unit is absent and `default_unit` is empty.
  Expr* unit = e->arg(key::unit).node();
  if (unit == nullptr) return default_unit.empty() ? nullptr : g.string_literal(default_unit);
  // Only a Var or a Literal has a fixed name that can be quoted. Any other unit, such as a
  // placeholder or a computed expression, goes back unquoted, because turning it into a string
  // would change its meaning.
  if (unit->is(exp::Placeholder) || (unit->cls() != exp::Var && unit->cls() != exp::Literal)) {
    return unit;
  }
  // The name is quoted as it stands: a Var `week` becomes 'week', with no change of case here.
  return g.string_literal(unit->name());
}
}  // namespace

std::string Generator::anonymous_sql(Expr* e) {
  // Qualified functions (a.b.foo()) keep their case: they may be case-sensitive.
  Expr* parent = e->parent();
  // The pointer comparison matters: only the right-hand side of a Dot is qualified. In a.b.foo()
  // the call is the `expression` of the outer Dot, while a call on the left of a Dot does not
  // count.
  bool is_qualified = parent && parent->is(exp::Dot) && parent->expression() == e;
  SqlArgs args;
  for (Expr* x : e->expressions()) args.emplace_back(x);
  return func(sql(e, key::this_), args, "(", ")", !is_qualified);
}

// Unlike anonymous_sql, this takes the name as plain text and does not look at the parent, so a
// Dot around the call has no effect on how the name is written.
std::string Generator::anonymousaggfunc_sql(Expr* e) {
  SqlArgs args;
  for (Expr* x : e->expressions()) args.emplace_back(x);
  return func(e->name(), args);
}

std::string Generator::combinedaggfunc_sql(Expr* e) { return anonymousaggfunc_sql(e); }

// Renders two argument lists in a row. With expressions a, b and params c the result has the shape
// name(a, b)(c). The second pair of parentheses is written even when there are no params.
std::string Generator::parameterizedagg_sql(Expr* e) {
  ExpressionsOptions o;
  o.key = key::params;
  o.flat = true;
  std::string params = expressions(e, o);
  SqlArgs args;
  for (Expr* x : e->expressions()) args.emplace_back(x);
  return func(e->name(), args) + "(" + params + ")";
}

std::string Generator::combinedparameterizedagg_sql(Expr* e) { return parameterizedagg_sql(e); }

// Shared by CEIL and FLOOR: the function name comes from the node's class, so one body serves
// both. A `to` unit gives the form CEIL(x TO DAY), where TO replaces the comma and so cannot come
// from the default rendering.
std::string Generator::ceil_floor(Expr* e) {
  std::string to = sql(e, key::to);
  if (!to.empty()) {
    return std::string(e->cls()->sql_name()) + "(" + sql(e, key::this_) + " TO " + to + ")";
  }
  return function_fallback_sql(e);
}
std::string Generator::ceil_sql(Expr* e) { return ceil_floor(e); }
std::string Generator::floor_sql(Expr* e) { return ceil_floor(e); }

// Without a zone the keyword must stand bare, with no empty parentheses after it.
std::string Generator::currentdate_sql(Expr* e) {
  std::string zone = sql(e, key::this_);
  return zone.empty() ? "CURRENT_DATE" : "CURRENT_DATE(" + zone + ")";
}

// Follows the same rule as currentdate_sql: parentheses appear only when there is an argument to
// put in them.
std::string Generator::localtime_sql(Expr* e) {
  return e->this_() ? func("LOCALTIME", {e->this_()}) : "LOCALTIME";
}

std::string Generator::localtimestamp_sql(Expr* e) {
  return e->this_() ? func("LOCALTIMESTAMP", {e->this_()}) : "LOCALTIMESTAMP";
}

std::string Generator::strtotime_sql(Expr* e) {
  return func("STR_TO_TIME", {e->this_(), e->arg(key::format).node()});
}

std::string Generator::extract_sql(Expr* e) {
  Expr* part = e->this_();
  // A dialect that accepts quotes gets the part rendered as a node, so a string literal keeps its
  // quotes. Otherwise the bare name is used and 'day' comes out as day. A missing part gives an
  // empty string there.
  std::string this_sql =
      cached_tables().extract_allows_quotes ? sql(part) : (part ? std::string(part->name()) : "");
  return "EXTRACT(" + this_sql + " FROM " + sql(e, key::expression) + ")";
}

// The side is chosen by comparing the rendered position with upper-case keywords. Anything else,
// BOTH or no position included, stays a plain TRIM.
std::string Generator::trim_sql(Expr* e) {
  std::string trim_type = sql(e, key::position);
  std::string name = "TRIM";
  if (trim_type == "LEADING") name = "LTRIM";
  if (trim_type == "TRAILING") name = "RTRIM";
  return func(name, {e->this_(), e->expression()});
}

// Returns the operands of a Concat or ConcatWs, without the separator, adjusted to the target
// dialect. The adjusted operands are built from copies and kept in a local vector, so the argument
// list of `e` stays as it was.
std::vector<Expr*> Generator::convert_concat_args(Expr* e) {
  std::vector<Expr*> args(e->expressions().begin(), e->expressions().end());
  bool is_ws = e->is(exp::ConcatWs);
  // The first expression of a ConcatWs is the separator, which must get neither a cast nor a
  // fallback. concatws_sql puts it back in front.
  if (is_ws && !args.empty()) args.erase(args.begin());
  // The cast has to come before the COALESCE step, so that an operand x needing both ends up as
  // COALESCE(CAST(x AS TEXT), '') and the fallback has the same type as the value.
  if (dialect_.strict_string_concat && has(e, key::safe)) {
    for (Expr*& a : args) a = cast(a->copy(arena()), "TEXT");
  }
  bool concat_coalesce = is_ws ? dialect_.concat_ws_coalesce : dialect_.concat_coalesce;
  // The node's `coalesce` flag says that NULL operands count as empty strings. The wrapping is
  // needed only where the target function does not treat them that way by itself.
  if (!concat_coalesce && has(e, key::coalesce)) {
    for (Expr*& a : args) {
      // Without type annotation only string literals are known not to need a fallback.
      if (a->is_string()) continue;
      Expr* empty = string_literal("");
      a = make(exp::Coalesce,
               {{key::this_, a->copy(arena())}, {key::expressions, std::vector<Expr*>{empty}}});
    }
  }
  return args;
}

std::string Generator::concat_sql(Expr* e) {
  // The node wants NULL to propagate, but the target's CONCAT would hide it. The operands are
  // chained from the left instead: a, b, c become (a || b) || c as a tree. This path does not use
  // convert_concat_args, so no casts are added.
  if (dialect_.concat_coalesce && !has(e, key::coalesce)) {
    // Concatenating with || keeps NULL semantics where CONCAT would coalesce them.
    std::vector<Expr*> items(e->expressions().begin(), e->expressions().end());
    // Must precede the access to items[0], which needs at least one operand.
    if (items.empty()) return func("CONCAT", {});
    Expr* chain = items[0];
    for (size_t i = 1; i < items.size(); ++i) {
      chain = make(exp::DPipe, {{key::this_, chain}, {key::expression, items[i]}});
    }
    return sql(chain);
  }
  std::vector<Expr*> args = convert_concat_args(e);
  // Where CONCAT needs two or more arguments, a lone operand is rendered by itself, with any cast
  // or COALESCE that was added above. An empty list still gives CONCAT with no arguments.
  if (!cached_tables().supports_single_arg_concat && args.size() == 1) return sql(args[0]);
  SqlArgs sargs(args.begin(), args.end());
  return func("CONCAT", sargs);
}

std::string Generator::concatws_sql(Expr* e) {
  // The target's CONCAT_WS skips NULLs, while the node wants one NULL to make the whole result
  // NULL. The call is therefore guarded: CASE WHEN sep IS NULL OR a IS NULL THEN NULL ELSE
  // CONCAT_WS(sep, a) END. The loop covers all expressions, so the separator is tested too.
  if (dialect_.concat_ws_coalesce && !has(e, key::coalesce)) {
    std::vector<Expr*> checks;
    for (Expr* a : e->expressions()) {
      checks.push_back(
          make(exp::Is, {{key::this_, a->copy(arena())}, {key::expression, null(arena())}}));
    }
    Expr* copy = e->copy(arena());
    // Setting the flag is what ends the recursion: rendering the copy enters this method again,
    // and the test at the top is now false. It is set on a copy so that the original node keeps
    // its meaning.
    copy->set(key::coalesce, true);
    Expr* branch = make(exp::If, {{key::this_, or_(arena(), checks)}, {key::true_, null(arena())}});
    return sql(make(exp::Case, {{key::ifs, std::vector<Expr*>{branch}}, {key::default_, copy}}));
  }
  SqlArgs args;
  // The separator is passed on unchanged; convert_concat_args leaves it out of its result, so it
  // is not written twice.
  if (!e->expressions().empty()) args.emplace_back(e->expressions()[0]);
  for (Expr* a : convert_concat_args(e)) args.emplace_back(a);
  return func("CONCAT_WS", args);
}

std::string Generator::hex_sql(Expr* e) {
  std::string text = func(cached_tables().hex_func, {sql(e, key::this_)});
  if (dialect_.hex_lowercase) text = func("LOWER", {text});
  return text;
}

// Mirror image of hex_sql: both read the same dialect flag but test it in opposite ways, so for a
// given dialect exactly one of the two adds LOWER. A change to one has to be matched in the other.
std::string Generator::lowerhex_sql(Expr* e) {
  std::string text = func(cached_tables().hex_func, {sql(e, key::this_)});
  if (!dialect_.hex_lowercase) text = func("LOWER", {text});
  return text;
}

// `log_base_first` has three states. True keeps the order base, value; false swaps them; unset
// means the base has to become part of the function name.
std::string Generator::log_sql(Expr* e) {
  Expr* this_node = e->this_();
  Expr* expr = e->expression();
  // An unset optional does not compare equal to false, so this branch needs an explicit false.
  if (dialect_.log_base_first == false) {
    std::swap(this_node, expr);
  } else if (!dialect_.log_base_first.has_value() && expr) {
    std::string_view base = this_node ? this_node->name() : "";
    // With base 2 or 10 the base moves into the name: LOG(2, x) becomes LOG2(x). Any other base is
    // reported and then falls through to the two-argument form, so some SQL is still produced.
    if (base == "2" || base == "10") return func("LOG" + std::string(base), {expr});
    unsupported("Unsupported logarithm with base " + sql(this_node));
  }
  return func("LOG", {this_node, expr});
}

// Without TRY support the operand is still rendered, but an error inside it is no longer turned
// into NULL, hence the report.
std::string Generator::try_sql(Expr* e) {
  if (!cached_tables().try_supported) {
    unsupported("Unsupported TRY function");
    return sql(e, key::this_);
  }
  return func("TRY", {e->this_()});
}

// Where NVL2 is missing, NVL2(a, b, c) is spelled CASE WHEN NOT a IS NULL THEN b ELSE c END. If c
// was left out, the Case gets a null default.
std::string Generator::nvl2_sql(Expr* e) {
  if (cached_tables().nvl2_supported) return function_fallback_sql(e);
  Expr* is_null = make(exp::Is, {{key::this_, e->this_()}, {key::expression, null(arena())}});
  Expr* branch = make(
      exp::If, {{key::this_, not_(arena(), is_null)}, {key::true_, e->arg(key::true_).node()}});
  return sql(make(exp::Case, {{key::ifs, std::vector<Expr*>{branch}},
                              {key::default_, e->arg(key::false_).node()}}));
}

// Turns key-value fields into aliased values before the default rendering, so a field a = 1 is
// written as 1 AS a. Fields of other kinds pass through in their original position.
std::string Generator::struct_sql(Expr* e) {
  std::vector<Expr*> fields;
  bool changed = false;
  for (Expr* x : e->expressions()) {
    if (x->is(exp::PropertyEQ)) {
      Expr* name = x->this_();
      Expr* value = x->expression();
      // A string key such as 'a' is converted to an alias by its text; any other key node is
      // reused directly as the alias.
      fields.push_back(name && name->is_string()
                           ? alias_(arena(), value, name->name())
                           : make(exp::Alias, {{key::this_, value}, {key::alias, name}}));
      changed = true;
    } else {
      fields.push_back(x);
    }
  }
  // This changes the tree itself, not a copy. Rendering the node again is harmless, since the
  // fields are Alias nodes by then and take the other branch.
  if (changed) e->set(key::expressions, fields);
  return function_fallback_sql(e);
}

// Emulates ARRAY_ANY by filtering and counting: (ARRAY_SIZE(arr) = 0 OR ARRAY_SIZE(filtered) <>
// 0), with names as the dialect writes them. The first half makes an empty array give true. The
// array occurs twice in the new tree, so each place gets its own copy.
std::string Generator::arrayany_sql(Expr* e) {
  if (cached_tables().can_implement_array_any) {
    // A tree parsed at IGNORE may lack either argument.
    auto copy = [this](Expr* x) { return x ? x->copy(arena()) : nullptr; };
    Expr* filtered = make(exp::ArrayFilter, {{key::this_, copy(e->this_())},
                                             {key::expression, copy(e->expression())}});
    Expr* zero = Literal::number(arena(), 0LL);
    Expr* not_empty = make(exp::NEQ, {{key::this_, make(exp::ArraySize, {{key::this_, filtered}})},
                                      {key::expression, zero}});
    Expr* original_empty =
        make(exp::EQ, {{key::this_, make(exp::ArraySize, {{key::this_, copy(e->this_())}})},
                       {key::expression, Literal::number(arena(), 0LL)}});
    // The parentheses keep the OR together when the result is placed next to an AND or under a
    // NOT.
    return sql(paren(arena(),
                     make(exp::Or, {{key::this_, original_empty}, {key::expression, not_empty}})));
  }
  return function_fallback_sql(e);
}

// Adds a filter against NULLs when the target's ARRAY_AGG keeps them but the node says they are
// excluded. An unset dialect flag counts as false.
std::string Generator::arrayagg_sql(Expr* e) {
  std::string out = function_fallback_sql(e);
  if (!(dialect_.array_agg_includes_nulls.value_or(false) && has(e, key::nulls_excluded))) {
    return out;
  }
  Expr* column_expr = e->this_();
  Expr* parent = e->parent();
  // The aggregate already sits in a FILTER, and a second one cannot be appended, so the NOT NULL
  // test is joined to the existing condition. `out` is returned unchanged; the test shows up only
  // because it is now part of the parent, which must render its condition after this aggregate.
  if (parent && parent->is(exp::Filter)) {
    Expr* where = parent->expression();
    Expr* cond = where ? where->this_() : nullptr;
    if (cond && column_expr) {
      Expr* not_null = not_(arena(), make(exp::Is, {{key::this_, column_expr->copy(arena())},
                                                    {key::expression, null(arena())}}));
      // The condition becomes a child of the And that takes its place, so a copy is used to avoid
      // a node containing itself.
      cond->replace(
          make(exp::And, {{key::this_, cond->copy(arena())}, {key::expression, not_null}}));
    }
  } else if (column_expr && (column_expr->is(exp::Column) || column_expr->find(exp::Column))) {
    // This branch needs a column somewhere in the argument, so a constant gets no filter. For
    // DISTINCT only the inner expressions are rendered, which gives x IS NOT NULL rather than
    // DISTINCT x IS NOT NULL.
    std::string this_sql =
        column_expr->is(exp::Distinct) ? expressions(column_expr) : sql(column_expr);
    out += " FILTER(WHERE " + this_sql + " IS NOT NULL)";
  }
  return out;
}

// `array_size_dim_required` has three states: unset means the target takes no dimension, false
// means it is optional, and true means it must be written.
std::string Generator::arraysize_sql(Expr* e) {
  Expr* dim = e->expression();
  const auto& required = cached_tables().array_size_dim_required;
  if (dim && !required.has_value()) {
    // Dimension 1 is dropped silently, since counting the outermost dimension is what the
    // one-argument form does. Any other dimension is dropped as well, but reported because the
    // result would differ.
    if (!(dim->is_int() && dim->name() == "1")) {
      unsupported("Cannot transpile dimension argument for ARRAY_LENGTH");
    }
    dim = nullptr;
  }
  // Fills in the mandatory dimension, so a call with only the array a gets the arguments a, 1.
  if (required.value_or(false) && !dim) dim = Literal::number(arena(), 1LL);
  return func(cached_tables().array_size_name, {e->this_(), dim});
}

// The unit is passed as a string literal, 'DAY' when the node has none.
std::string Generator::dateadd_sql(Expr* e) {
  return func("DATE_ADD", {e->this_(), e->expression(), unit_to_str(*this, e)});
}

// MONTH is what a plain LAST_DAY means, so it can be left out without loss. Another unit is
// reported and then also left out.
std::string Generator::lastday_sql(Expr* e) {
  if (cached_tables().last_day_supports_date_part) return function_fallback_sql(e);
  std::string unit(e->text(key::unit));
  if (!unit.empty() && unit != "MONTH") unsupported("Date parts are not supported in LAST_DAY.");
  return func("LAST_DAY", {e->this_()});
}

std::string Generator::tsordstotime_sql(Expr* e) {
  Expr* this_node = e->this_();
  // Only the presence of a format counts here; tsordstodate_sql also compares it with the
  // dialect's defaults. The text is parsed with the format first and then reduced to TIME.
  if (format_time(e)) {
    Expr* str_to_time =
        make(exp::StrToTime, {{key::this_, this_node}, {key::format, e->arg(key::format).node()}});
    return sql(cast(str_to_time, "TIME"));
  }
  // A value that is already a TIME, or a nested node of this same kind that will do its own
  // conversion, is rendered alone to avoid a second cast.
  if (this_node && (this_node->is(exp::TsOrDsToTime) || known_type_is(this_node, {"TIME"}))) {
    return sql(this_node);
  }
  return sql(cast(this_node, "TIME"));
}

// Same pattern as tsordstotime_sql without a format: skip the cast if the operand is already
// converted, otherwise cast. tsordstodatetime_sql repeats it for DATETIME.
std::string Generator::tsordstotimestamp_sql(Expr* e) {
  Expr* this_node = e->this_();
  if (this_node &&
      (this_node->is(exp::TsOrDsToTimestamp) || known_type_is(this_node, {"TIMESTAMP"}))) {
    return sql(this_node);
  }
  return sql(cast(this_node, "TIMESTAMP"));
}

std::string Generator::tsordstodatetime_sql(Expr* e) {
  Expr* this_node = e->this_();
  if (this_node &&
      (this_node->is(exp::TsOrDsToDatetime) || known_type_is(this_node, {"DATETIME"}))) {
    return sql(this_node);
  }
  return sql(cast(this_node, "DATETIME"));
}

// Tries the cases in a fixed order: explicit format, operand that is already a date, safe
// conversion, plain cast. The format has to come first, or a custom pattern would be lost.
std::string Generator::tsordstodate_sql(Expr* e) {
  Expr* this_node = e->this_();
  std::optional<std::string> time_format = format_time(e);
  Arg safe = e->arg(key::safe);
  // A format equal to one of the dialect's defaults is what a cast understands anyway, so only a
  // differing one needs StrToTime.
  if (time_format && *time_format != dialect_.time_format && *time_format != dialect_.date_format) {
    Expr* str_to_time = make(exp::StrToTime, {{key::this_, this_node},
                                              {key::format, e->arg(key::format).node()},
                                              {key::safe, safe.truthy() ? Value(true) : Value()}});
    return sql(cast(str_to_time, "DATE"));
  }
  // Placed before the safe case so that an operand known to be a date does not get a needless
  // TRY_CAST.
  if (this_node && (this_node->is(exp::TsOrDsToDate) || known_type_is(this_node, {"DATE"}))) {
    return sql(this_node);
  }
  if (safe.truthy()) {
    Expr* type = make(exp::DataType, {{key::this_, Value::member("DATE")}});
    return sql(make(exp::TryCast, {{key::this_, this_node}, {key::to, type}}));
  }
  return sql(cast(this_node, "DATE"));
}

// Counts the days since the epoch as a date difference: 1970-01-02 gives 1. The array is matched
// to DateDiff's arguments by position, so its order is significant.
std::string Generator::unixdate_sql(Expr* e) {
  Expr* epoch = cast(string_literal("1970-01-01"), "DATE");
  Expr* args[] = {e->this_(), epoch, column(arena(), "day")};
  return sql(from_arg_list(arena(), exp::DateDiff, args));
}

// The inverse of unixdate_sql: the operand is a number of days added to the epoch, so 1 gives
// 1970-01-02.
std::string Generator::datefromunixdate_sql(Expr* e) {
  Expr* epoch = cast(string_literal("1970-01-01"), "DATE");
  return sql(
      make(exp::DateAdd,
           {{key::this_, epoch}, {key::expression, e->this_()}, {key::unit, var(arena(), "DAY")}}));
}

// A format cannot be expressed by a cast, so it is reported and left out. The `safe` flag selects
// TRY_CAST, which gives NULL instead of an error.
std::string Generator::todouble_sql(Expr* e) {
  unsupported_args(e, {key::format});
  Expr* type = make(exp::DataType, {{key::this_, Value::member("DOUBLE")}});
  return sql(make(has(e, key::safe) ? exp::TryCast : exp::Cast,
                  {{key::this_, e->this_()}, {key::to, type}}));
}

std::string Generator::tochar_sql(Expr* e) {
  unsupported_args(e, {key::format});
  return sql(cast(e->this_(), "TEXT"));
}

std::string Generator::tonumber_sql(Expr* e) {
  unsupported_args(e, {key::default_});
  // Both fallbacks, for a target without TO_NUMBER and for a call without a format, cast to DOUBLE
  // after a report. The cast ignores any format the node has.
  if (!cached_tables().supports_to_number) {
    unsupported("Unsupported TO_NUMBER function");
    return sql(cast(e->this_(), "DOUBLE"));
  }
  Expr* fmt = e->arg(key::format).node();
  if (!fmt) {
    unsupported("Conversion format is required for TO_NUMBER");
    return sql(cast(e->this_(), "DOUBLE"));
  }
  return func("TO_NUMBER", {e->this_(), fmt});
}

std::string Generator::string_sql(Expr* e) {
  Expr* this_node = e->this_();
  // With a zone, the timestamp is taken as UTC and converted to that zone before the cast, so the
  // text shows local time there.
  if (Expr* zone = e->arg(key::zone).node()) {
    this_node = make(exp::ConvertTimezone, {{key::source_tz, string_literal("UTC")},
                                            {key::target_tz, zone},
                                            {key::timestamp, this_node}});
  }
  return sql(cast(this_node, "VARCHAR"));
}

std::string Generator::median_sql(Expr* e) {
  if (!cached_tables().supports_median) {
    // The median is the 0.5 percentile, which replaces it where MEDIAN is missing.
    return sql(make(exp::PercentileCont, {{key::this_, e->this_()},
                                          {key::expression, Literal::number(arena(), "0.5")}}));
  }
  return function_fallback_sql(e);
}

std::string Generator::unixseconds_sql(Expr* e) {
  if (cached_tables().supports_unix_seconds) return function_fallback_sql(e);
  // The +00 offset pins the epoch to UTC, so the number of seconds does not depend on the
  // session's time zone.
  Expr* start = cast(string_literal("1970-01-01 00:00:00+00"), "TIMESTAMPTZ");
  return sql(make(
      exp::TimestampDiff,
      {{key::this_, e->this_()}, {key::expression, start}, {key::unit, var(arena(), "SECONDS")}}));
}

std::string Generator::parsejson_sql(Expr* e) {
  const auto& name = cached_tables().parse_json_name;
  // Without a parsing function in the target, the operand is rendered alone and the second
  // argument is not used.
  if (!name) return sql(e->this_());
  return func(*name, {e->this_(), e->expression()});
}

std::string Generator::rand_sql(Expr* e) {
  std::string lower = sql(e, key::lower);
  std::string upper = sql(e, key::upper);
  // Scales the random value to the bounds. With lower 5 and upper 15 this gives (15 - 5) * RAND()
  // + 5. Both bounds are needed; a single one is ignored and plain RAND is written.
  if (!lower.empty() && !upper.empty()) {
    return "(" + upper + " - " + lower + ") * " + func("RAND", {e->this_()}) + " + " + lower;
  }
  return func("RAND", {e->this_()});
}

std::string Generator::pad_sql(Expr* e) {
  std::string prefix = has(e, key::is_left) ? "L" : "R";
  std::string fill = sql(e, key::fill_pattern);
  SqlArg fill_arg = fill.empty() ? SqlArg(nullptr) : SqlArg(fill);
  // A target that insists on a fill pattern gets a single blank. Others receive a null argument
  // when no pattern was given.
  if (fill.empty() && cached_tables().pad_fill_pattern_is_required) fill_arg = SqlArg("' '");
  return func(prefix + "PAD", {e->this_(), e->expression(), fill_arg});
}

std::string Generator::converttimezone_sql(Expr* e) {
  if (cached_tables().supports_convert_timezone) return function_fallback_sql(e);
  Expr* source_tz = e->arg(key::source_tz).node();
  Expr* target_tz = e->arg(key::target_tz).node();
  Expr* timestamp = e->arg(key::timestamp).node();
  // The source zone is applied to a timestamp without a zone, so this first AT TIME ZONE says
  // which zone the wall time belongs to. The outer one then converts to the target. Without a
  // source zone, the timestamp goes to the outer one uncast.
  if (source_tz && timestamp) {
    timestamp = make(exp::AtTimeZone,
                     {{key::this_, cast(timestamp, "TIMESTAMPNTZ")}, {key::zone, source_tz}});
  }
  return sql(make(exp::AtTimeZone, {{key::this_, timestamp}, {key::zone, target_tz}}));
}

std::string Generator::explodinggenerateseries_sql(Expr* e) {
  // Collects the arguments for a plain GenerateSeries. Only nodes and booleans are carried over,
  // each under its own key. Using the other class also keeps the final rendering from coming back
  // to this method.
  std::vector<KeyedValue> args;
  for (const Arg& a : e->args()) {
    if (a.is_node())
      args.push_back({a.key(), a.node()});
    else if (a.is_bool())
      args.push_back({a.key(), a.boolean()});
  }
  Expr* series = arena().make(exp::GenerateSeries, std::span<const KeyedValue>(args));
  Expr* parent = e->parent();
  // Looks through one alias level, because what matters is where the aliased series stands.
  if (parent && parent->is({exp::Alias, exp::TableAlias})) parent = parent->parent();
  // Inside a Table or an Unnest the series already acts as a source of rows. Anywhere else, even
  // with no parent, it is wrapped in UNNEST if the dialect can expand rows in a projection.
  if (cached_tables().supports_exploding_projections &&
      !(parent && parent->is({exp::Table, exp::Unnest}))) {
    return sql(make(exp::Unnest, {{key::expressions, std::vector<Expr*>{series}}}));
  }
  // A series directly in a SELECT list would need the wrapping above. Here it is reported and
  // written without it.
  if (parent && parent->is(exp::Select)) {
    unsupported("GenerateSeries projection unnesting is not supported.");
  }
  return sql(series);
}

// Renders DECODE(x, search, result, ..., default) directly or as a CASE. The difficulty is that
// DECODE treats two NULLs as equal, which = does not, so the kind of search value decides the
// shape of each condition.
std::string Generator::decodecase_sql(Expr* e) {
  SqlArgs args;
  for (Expr* x : e->expressions()) args.emplace_back(x);
  if (cached_tables().supports_decode_case) return func("DECODE", args);
  auto items = e->expressions();
  // Has to come before items[0] and size() - 1: on an empty list the subtraction would wrap around
  // to a huge unsigned number.
  if (items.empty()) return func("DECODE", args);
  Expr* decode_expr = items[0];
  std::vector<Expr*> ifs;
  size_t n = items.size() - 1;
  // Walks the pairs after x. For DECODE(x, 1, 'a', 2, 'b', 'c') there are 6 items, so i is 1 and 3
  // and then stops at 5, leaving 'c' for the default.
  for (size_t i = 1; i + 1 < items.size(); i += 2) {
    Expr* search = items[i];
    Expr* result = items[i + 1];
    Expr* cond;
    // A literal cannot be NULL, so plain equality is enough.
    if (search->is(exp::Literal)) {
      cond = make(exp::EQ, {{key::this_, decode_expr->copy(arena())}, {key::expression, search}});
    } else if (search->is(exp::Null)) {
      cond = make(exp::Is,
                  {{key::this_, decode_expr->copy(arena())}, {key::expression, null(arena())}});
    } else {
      // Parentheses keep a search value such as a + b together as an operand of both = and IS.
      if (search->is(exp::Binary)) search = paren(arena(), search);
      Expr* eq =
          make(exp::EQ, {{key::this_, decode_expr->copy(arena())}, {key::expression, search}});
      Expr* both_null = and_(
          arena(),
          {make(exp::Is,
                {{key::this_, decode_expr->copy(arena())}, {key::expression, null(arena())}}),
           make(exp::Is, {{key::this_, search->copy(arena())}, {key::expression, null(arena())}})},
          false);
      // The search value may be NULL at run time, so the condition becomes x = s OR (x IS NULL AND
      // s IS NULL).
      cond = or_(arena(), {eq, both_null});
    }
    ifs.push_back(make(exp::If, {{key::this_, cond}, {key::true_, result}}));
  }
  // `n` counts the items after x. An odd count means one is left over after the pairs, which is
  // the default; with an even count there is none.
  Expr* default_ = n % 2 == 1 ? items.back() : nullptr;
  return sql(make(exp::Case, {{key::ifs, ifs}, {key::default_, default_}}));
}

std::string Generator::initcap_sql(Expr* e) {
  Expr* delimiters = e->expression();
  if (delimiters) {
    // Delimiters equal to the dialect's default add nothing and are dropped without a report.
    // Different ones are dropped with a report if the dialect cannot take them, and passed on
    // otherwise.
    if (delimiters->is_string() &&
        delimiters->text(key::this_) == dialect_.initcap_default_delimiter_chars) {
      delimiters = nullptr;
    } else if (!dialect_.initcap_supports_custom_delimiters) {
      unsupported("INITCAP does not support custom delimiters");
      delimiters = nullptr;
    }
  }
  return func("INITCAP", {e->this_(), delimiters});
}

std::string Generator::weekstart_sql(Expr* e) {
  std::string this_name = e->this_() ? ascii_upper(e->this_()->name()) : "";
  // An offset of -1 means weeks start on Sunday, so WEEK(SUNDAY) is the same as plain WEEK.
  // Upper-casing serves the comparison only; otherwise the day is rendered from its node.
  if (dialect_.week_offset == -1 && this_name == "SUNDAY") return "WEEK";
  return func("WEEK", {e->this_()});
}

std::string Generator::chr_sql(Expr* e, std::string_view name) {
  std::string this_sql = expressions(e);
  std::string using_ = wrap_if(" USING ", sql(e, key::charset));
  // USING follows the arguments without a comma, so it is glued to their text and passed as one
  // argument: CHR(65 USING utf8).
  return func(name, {this_sql + using_});
}
std::string Generator::chr_sql(Expr* e) { return chr_sql(e, "CHR"); }

std::string Generator::uuid_sql(Expr* e) {
  std::string uuid = func("UUID", {});
  // The cast is needed only where a string is wanted and the dialect's UUID is a type of its own.
  // The finished call text is placed in a Var so that a cast node can be built around it.
  if (has(e, key::is_string) && !dialect_.uuid_is_string_type) {
    return sql(cast(make(exp::Var, {{key::this_, ValueRef(uuid)}}), "VARCHAR"));
  }
  return uuid;
}

std::string Generator::columns_sql(Expr* e) {
  std::string out = function_fallback_sql(e);
  if (has(e, key::unpack)) out = "*" + out;
  return out;
}

std::string Generator::overlay_sql(Expr* e) {
  std::string for_sql = wrap_if(" FOR ", sql(e, key::for_));
  return "OVERLAY(" + sql(e, key::this_) + " PLACING " + sql(e, key::expression) + " FROM " +
         sql(e, key::from_) + for_sql + ")";
}

std::string Generator::anyvalue_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string having = sql(e, key::having);
  // The HAVING part belongs inside the parentheses, as in ANY_VALUE(x HAVING MAX y), so it is
  // appended to the argument's text. Without the `max` flag it is MIN.
  if (!having.empty()) {
    this_sql += std::string(" HAVING ") + (has(e, key::max) ? "MAX" : "MIN") + " " + having;
  }
  return func("ANY_VALUE", {this_sql});
}

// The expressions are the columns for MATCH, and `this` is the search text for AGAINST, with the
// modifier inside the same parentheses.
std::string Generator::matchagainst_sql(Expr* e) {
  SqlArgs args;
  for (Expr* x : e->expressions()) {
    if (cached_tables().match_against_table_prefix && x->is(exp::Table)) {
      args.emplace_back("TABLE " + sql(x));
    } else {
      args.emplace_back(x);
    }
  }
  std::string modifier = wrap_if(" ", sql(e, key::modifier));
  return func("MATCH", args) + " AGAINST(" + sql(e, key::this_) + modifier + ")";
}

std::string Generator::translatecharacters_sql(Expr* e) {
  std::string with_error = has(e, key::with_error) ? " WITH ERROR" : "";
  return "TRANSLATE(" + sql(e, key::this_) + " USING " + sql(e, key::expression) + with_error + ")";
}

std::string Generator::xmlelement_sql(Expr* e) {
  std::string prefix = has(e, key::evalname) ? "EVALNAME" : "NAME";
  // The keyword and the element name form one argument because no comma may stand between them;
  // the remaining expressions follow as separate arguments.
  SqlArgs args = {prefix + " " + sql(e, key::this_)};
  for (Expr* x : e->expressions()) args.emplace_back(x);
  return func("XMLELEMENT", args);
}

std::string Generator::xmlkeyvalueoption_sql(Expr* e) {
  return sql(e, key::this_) + wrap_if("(", sql(e, key::expression), ")");
}

// The clause order is fixed: namespaces, row expression, PASSING, BY REF, COLUMNS. One options
// object is reused, with only its key changed for each list.
std::string Generator::xmltable_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  ExpressionsOptions o;
  o.key = key::namespaces;
  // The closing text includes a comma and a blank, so the namespaces join the row expression
  // directly and vanish completely when there are none.
  std::string namespaces = wrap_if("XMLNAMESPACES(", expressions(e, o), "), ");
  o.key = key::passing;
  std::string passing = expressions(e, o);
  passing = passing.empty() ? "" : sep() + "PASSING" + seg(passing);
  o.key = key::columns;
  std::string columns = expressions(e, o);
  columns = columns.empty() ? "" : sep() + "COLUMNS" + seg(columns);
  std::string by_ref = has(e, key::by_ref) ? sep() + "RETURNING SEQUENCE BY REF" : "";
  return "XMLTABLE(" + sep("") + indent(namespaces + this_sql + passing + by_ref + columns) +
         seg(")", "");
}

std::string Generator::xmlnamespace_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  // A namespace with a prefix is an Alias and is written as such. A URI without one declares the
  // default namespace and needs the keyword.
  return e->this_() && e->this_()->is(exp::Alias) ? this_sql : "DEFAULT " + this_sql;
}

// Common body of the model functions below, which differ in the name they pass: NAME(MODEL m,
// TABLE t, params). Absent parts are passed as null arguments.
std::string Generator::ml_sql(Expr* e, std::string_view name) {
  std::string model = "MODEL " + sql(e, key::this_);
  Expr* expr = e->expression();
  SqlArg expr_arg = nullptr;
  if (expr) {
    std::string s = sql(e, key::expression);
    // A table reference needs the TABLE keyword in front; any other input, such as a subquery, is
    // rendered as it is.
    expr_arg = expr->is(exp::Table) ? SqlArg("TABLE " + s) : SqlArg(s);
  }
  std::string params = sql(e, key::params_struct);
  return func(name, {model, expr_arg, params.empty() ? SqlArg(nullptr) : SqlArg(params)});
}

std::string Generator::predict_sql(Expr* e) { return ml_sql(e, "PREDICT"); }
std::string Generator::generateembedding_sql(Expr* e) {
  return ml_sql(e, has(e, key::is_text) ? "GENERATE_TEXT_EMBEDDING" : "GENERATE_EMBEDDING");
}
std::string Generator::generatetext_sql(Expr* e) { return ml_sql(e, "GENERATE_TEXT"); }
std::string Generator::generatetable_sql(Expr* e) { return ml_sql(e, "GENERATE_TABLE"); }
std::string Generator::generatebool_sql(Expr* e) { return ml_sql(e, "GENERATE_BOOL"); }
std::string Generator::generateint_sql(Expr* e) { return ml_sql(e, "GENERATE_INT"); }
std::string Generator::generatedouble_sql(Expr* e) { return ml_sql(e, "GENERATE_DOUBLE"); }
std::string Generator::mltranslate_sql(Expr* e) { return ml_sql(e, "TRANSLATE"); }
std::string Generator::mlforecast_sql(Expr* e) { return ml_sql(e, "FORECAST"); }

namespace {
// `TABLE x` when the argument is a table, else its SQL.
std::string table_or_sql(Generator& g, Expr* e) {
  // Takes the enclosing function node, not the table itself, and looks only at its `this`
  // argument.
  std::string s = g.sql(e, key::this_);
  return e->this_() && e->this_()->is(exp::Table) ? "TABLE " + s : s;
}
}  // namespace

std::string Generator::aiforecast_sql(Expr* e) {
  SqlArgs args = {table_or_sql(*this, e)};
  // This list fixes the order of the arguments in the output, whatever order the node stores them
  // in.
  for (ArgKey k : {key::data_col, key::timestamp_col, key::model, key::id_cols, key::horizon,
                   key::forecast_end_timestamp, key::confidence_level,
                   key::output_historical_time_series, key::context_window}) {
    args.emplace_back(e->arg(k).node());
  }
  return func("FORECAST", args);
}

std::string Generator::featuresattime_sql(Expr* e) {
  return func("FEATURES_AT_TIME",
              {table_or_sql(*this, e), e->arg(key::time).node(), e->arg(key::num_rows).node(),
               e->arg(key::ignore_feature_nulls).node()});
}

std::string Generator::vectorsearch_sql(Expr* e) {
  std::string query_table = sql(e, key::query_table);
  Expr* qt = e->arg(key::query_table).node();
  // The query table needs its own test because table_or_sql looks only at `this`.
  if (qt && qt->is(exp::Table)) query_table = "TABLE " + query_table;
  return func("VECTOR_SEARCH",
              {table_or_sql(*this, e), e->arg(key::column_to_search).node(), query_table,
               e->arg(key::query_column_to_search).node(), e->arg(key::top_k).node(),
               e->arg(key::distance_type).node(), e->arg(key::options).node()});
}

std::string Generator::gapfill_sql(Expr* e) {
  SqlArgs args = {"TABLE " + sql(e, key::this_)};
  // Here the remaining arguments follow the order stored in the node. Nodes are rendered and text
  // is copied verbatim; values of other kinds, such as booleans, are skipped.
  for (const Arg& a : e->args()) {
    if (a.key() == key::this_) continue;
    if (a.is_node())
      args.emplace_back(a.node());
    else if (a.is_text())
      args.emplace_back(std::string(a.text()));
  }
  return func("GAP_FILL", args);
}

std::string Generator::scoperesolution_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  Expr* expr = e->expression();
  std::string rhs;
  if (expr && expr->is(exp::Func)) {
    // CLR functions are case-sensitive.
    SqlArgs args;
    // The call is put together by hand from name and arguments, so the name does not pass through
    // func, which may change its case.
    for (Expr* x : expr->expressions()) args.emplace_back(x);
    rhs = sql(expr, key::this_) + "(" + format_args(args) + ")";
  } else {
    rhs = sql(e, key::expression);
  }
  return scope_resolution(rhs, this_sql);
}

// Takes the right-hand side first but writes the scope first; an empty scope name becomes a null
// argument.
std::string Generator::scope_resolution(const std::string& rhs, const std::string& scope_name) {
  return func("SCOPE_RESOLUTION", {scope_name.empty() ? SqlArg(nullptr) : SqlArg(scope_name), rhs});
}

// Builds IF(d <> 0, n / d, NULL), so a zero divisor gives NULL instead of an error. Compound
// operands get parentheses: a + b over c - d becomes (a + b) / (c - d).
std::string Generator::safedivide_sql(Expr* e) {
  auto wrapped = [&](Expr* x) {
    Expr* c = x->copy(arena());
    return c->is(exp::Binary) ? paren(arena(), c) : c;
  };
  Expr* n = wrapped(e->this_());
  Expr* d = wrapped(e->expression());
  Expr* cond = make(exp::NEQ, {{key::this_, d}, {key::expression, Literal::number(arena(), 0LL)}});
  // The divisor is already part of the condition, so the division gets a copy.
  Expr* div = make(exp::Div, {{key::this_, n}, {key::expression, d->copy(arena())}});
  return sql(make(exp::If, {{key::this_, cond}, {key::true_, div}, {key::false_, null(arena())}}));
}

std::string Generator::space_sql(Expr* e) {
  // SPACE(n) is written as a blank repeated n times.
  return sql(make(exp::Repeat, {{key::this_, string_literal(" ")}, {key::times, e->this_()}}));
}

std::string Generator::directorystage_sql(Expr* e) { return func("DIRECTORY", {e->this_()}); }

namespace {
// T-SQL's CONVERT styles as strftime formats.
const TextMap& convert_style_formats() {
  // Built on the first call and shared afterwards. The keys are text because convert_sql looks up
  // the style literal by its own digits.
  static const TextMap formats = {
      {"0", "%b %d %Y %-I:%M%p"},
      {"1", "%m/%d/%y"},
      {"2", "%y.%m.%d"},
      {"3", "%d/%m/%y"},
      {"4", "%d.%m.%y"},
      {"5", "%d-%m-%y"},
      {"6", "%d %b %y"},
      {"7", "%b %d, %y"},
      {"8", "%H:%M:%S"},
      {"9", "%b %d %Y %-I:%M:%S:%f%p"},
      {"10", "mm-dd-yy"},
      {"11", "yy/mm/dd"},
      {"12", "yymmdd"},
      {"13", "%d %b %Y %H:%M:ss:%f"},
      {"14", "%H:%M:%S:%f"},
      {"20", "%Y-%m-%d %H:%M:%S"},
      {"21", "%Y-%m-%d %H:%M:%S.%f"},
      {"22", "%m/%d/%y %-I:%M:%S %p"},
      {"23", "%Y-%m-%d"},
      {"24", "%H:%M:%S"},
      {"25", "%Y-%m-%d %H:%M:%S.%f"},
      {"100", "%b %d %Y %-I:%M%p"},
      {"101", "%m/%d/%Y"},
      {"102", "%Y.%m.%d"},
      {"103", "%d/%m/%Y"},
      {"104", "%d.%m.%Y"},
      {"105", "%d-%m-%Y"},
      {"106", "%d %b %Y"},
      {"107", "%b %d, %Y"},
      {"108", "%H:%M:%S"},
      {"109", "%b %d %Y %-I:%M:%S:%f%p"},
      {"110", "%m-%d-%Y"},
      {"111", "%Y/%m/%d"},
      {"112", "%Y%m%d"},
      {"113", "%d %b %Y %H:%M:%S:%f"},
      {"114", "%H:%M:%S:%f"},
      {"120", "%Y-%m-%d %H:%M:%S"},
      {"121", "%Y-%m-%d %H:%M:%S.%f"},
      {"126", "%Y-%m-%dT%H:%M:%S.%f"},
  };
  return formats;
}
}  // namespace

// T-SQL puts the type first, so `this` is the target type and `expression` the value. A style
// turns the conversion into parsing or formatting; without one it is a cast.
std::string Generator::convert_sql(Expr* e) {
  Expr* to = e->this_();
  Expr* value = e->expression();
  if (!to || !value) return "";
  const auto& text_types = cached_tables().parameterizable_text_types;
  std::string type(to->arg(key::this_).text());
  // A text type with an explicit length keeps it; a bare VARCHAR, if the dialect lists it as
  // taking a length, becomes VARCHAR(30). `type` keeps the name for the tests further down.
  if (to->expressions().empty() && text_types.count(type)) {
    // Text types get T-SQL's default length.
    to =
        make(exp::DataType, {{key::this_, ValueRef::member(type)},
                             {key::expressions, std::vector<Expr*>{Literal::number(arena(), 30LL)}},
                             {key::nested, false}});
  }
  const NodeClass* cast_class = has(e, key::strict) ? exp::Cast : exp::TryCast;
  Value safe = has(e, key::safe) ? Value(true) : Value();
  Expr* transformed = nullptr;
  Expr* style = e->arg(key::style).node();
  // Only an integer literal can be looked up. A style given as a variable or expression leads to
  // the plain cast at the end.
  if (style && style->is(exp::Literal) && style->is_int()) {
    const std::string* converted = convert_style_formats().get(style->name());
    if (!converted) unsupported("Unsupported T-SQL 'style' value: " + std::string(style->name()));
    // An unknown style has been reported by now; a NULL format stands in so that the function
    // still has both arguments.
    Expr* fmt = converted ? string_literal(*converted) : null(arena());
    if (type == "DATE") {
      transformed = make(exp::StrToDate, {{key::this_, value}, {key::format, fmt}});
    } else if (type == "DATETIME" || type == "DATETIME2") {
      transformed = make(exp::StrToTime, {{key::this_, value}, {key::format, fmt}});
    } else if (text_types.count(type)) {
      Expr* to_str = make(exp::TimeToStr, {{key::this_, value}, {key::format, fmt}});
      // The cast around the formatted text applies the length. Style 120 on VARCHAR gives a
      // TimeToStr with '%Y-%m-%d %H:%M:%S' inside a cast to VARCHAR(30).
      transformed = make(cast_class, {{key::this_, to_str}, {key::to, to}, {key::safe, safe}});
    } else if (type == "TEXT") {
      transformed = make(exp::TimeToStr, {{key::this_, value}, {key::format, fmt}});
    }
  }
  // Reached without a usable style, and also for types that styles do not affect here, such as
  // INT; the style is then not rendered.
  if (!transformed) {
    transformed = make(cast_class, {{key::this_, value}, {key::to, to}, {key::safe, safe}});
  }
  return sql(transformed);
}

}  // namespace sqlkit

namespace sqlkit {

std::string Generator::formatphrase_sql(Expr* e) {
  return sql(e, key::this_) + " (FORMAT " + sql(e, key::format) + ")";
}

std::string Generator::inputoutputformat_sql(Expr* e) {
  std::string input = wrap_if("INPUTFORMAT ", sql(e, key::input_format));
  std::string output = wrap_if("OUTPUTFORMAT ", sql(e, key::output_format));
  return input + sep() + output;
}

std::string Generator::nextvaluefor_sql(Expr* e) {
  Expr* order = e->arg(key::order).node();
  std::string over = order ? " OVER (" + order_sql(order, true) + ")" : "";
  return "NEXT VALUE FOR " + sql(e, key::this_) + over;
}

std::string Generator::overflowtruncatebehavior_sql(Expr* e) {
  std::string filler = wrap_if(" ", sql(e, key::this_));
  // The count clause is written in both cases, so the absence of the flag becomes an explicit
  // WITHOUT COUNT.
  return "TRUNCATE" + filler + " " + (has(e, key::with_count) ? "WITH COUNT" : "WITHOUT COUNT");
}

// The position of the clauses carries meaning: the row format and RECORDWRITER before USING
// describe what is sent to the script, those after the schema describe how its output is read.
// Only TRANSFORM and USING are written unconditionally.
std::string Generator::querytransform_sql(Expr* e) {
  SqlArgs args(e->expressions().begin(), e->expressions().end());
  std::string transform = func("TRANSFORM", args);
  std::string row_format_before = wrap_if(" ", sql(e, key::row_format_before));
  std::string record_writer = wrap_if(" RECORDWRITER ", sql(e, key::record_writer));
  std::string using_ = " USING " + sql(e, key::command_script);
  std::string schema = wrap_if(" AS ", sql(e, key::schema));
  std::string row_format_after = wrap_if(" ", sql(e, key::row_format_after));
  std::string record_reader = wrap_if(" RECORDREADER ", sql(e, key::record_reader));
  return transform + row_format_before + record_writer + using_ + schema + row_format_after +
         record_reader;
}

std::string Generator::skipjsoncolumn_sql(Expr* e) {
  return std::string("SKIP") + (has(e, key::regexp) ? " REGEXP" : "") + " " + sql(e->expression());
}

// Wraps a single value in an array as IF(x IS NULL, NULL, ARRAY(x)), so that NULL stays NULL
// instead of becoming an array holding a NULL.
std::string Generator::toarray_sql(Expr* e) {
  // Without type annotation only an array constructor is known to be an array already.
  Expr* arg = e->this_();
  // A lenient parse may leave the operand out; the reference fails on it too.
  if (arg == nullptr) throw AttributeError("'NoneType' object has no attribute 'type'");
  if (arg->is(exp::Array) || known_type_is(arg, {"ARRAY"})) return sql(arg);
  // The operand is used twice: a copy goes into the test and the original into the array.
  Expr* is_null =
      make(exp::Is, {{key::this_, arg->copy(arena())}, {key::expression, null(arena())}});
  Expr* array = make(exp::Array, {{key::expressions, std::vector<Expr*>{arg}}});
  // Matched to If by position: condition, value when true, value when false.
  Expr* args[] = {is_null, null(arena()), array};
  return sql(from_arg_list(arena(), exp::If, args));
}

}  // namespace sqlkit
