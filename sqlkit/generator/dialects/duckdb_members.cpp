// DuckDB's generator members: the renderers that override the base generator's or that other
// renderers call.
#include "sqlkit/generator/dialects/duckdb.hpp"
#include "sqlkit/generator/dialects/duckdb_renderers.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"

#include <set>
#include <vector>

namespace sqlkit {

using duckdb_render::number;
using duckdb_render::rename_func;
using duckdb_render::unit_to_str;

namespace {

// Null gives false, so callers can pass this_() unchecked. The two NULLS renderers keep the
// modifier only for the functions listed here.
bool is_window_function_with_nulls(const Expr* e) {
  return e != nullptr &&
         e->is({exp::FirstValue, exp::Lag, exp::LastValue, exp::Lead, exp::NthValue});
}

// Reads an integer node without letting a failed conversion escape. A null node, a node that is
// not an integer and text that int_from_text throws on all give nullopt, which the callers turn
// into 0 with value_or(0).
std::optional<long long> int_value(const Expr* e) {
  if (e == nullptr || !e->is_int()) return std::nullopt;
  try {
    return int_from_text(e->name());
  } catch (...) {
    return std::nullopt;
  }
}

// Null arguments are left out and later ones move up a place, so callers can list optional
// arguments directly. The order still matters: a dropped middle argument shifts the ones behind
// it.
Expr* anonymous(Generator& g, std::string_view name, std::initializer_list<Expr*> args) {
  std::vector<Expr*> list;
  for (Expr* a : args) {
    if (a != nullptr) list.push_back(a);
  }
  return g.make(exp::Anonymous, {{key::this_, name}, {key::expressions, list}});
}

}  // namespace

std::string DuckDBGenerator::datatype_sql(Expr* e) {
  std::string_view type = e->arg(key::this_).text();
  // DuckDB writes the element type before the brackets. An INT element with the value 3 becomes
  // INT[3], and without a value it becomes INT[].
  if (type == "ARRAY") {
    ExpressionsOptions flat;
    flat.flat = true;
    ExpressionsOptions values = flat;
    values.key = key::values;
    return expressions(e, flat) + "[" + expressions(e, values) + "]";
  }
  // TIME and TIMESTAMPTZ take no modifiers.
  if (type == "TIME" || type == "TIMETZ" || type == "TIMESTAMPTZ") return std::string(type);
  return Generator::datatype_sql(e);
}

std::string DuckDBGenerator::lambda_sql(Expr* e) {
  // The colon flag selects the keyword form, with LAMBDA in front and a colon before the body.
  // Every other lambda gets the arrow.
  if (has(e, key::colon)) return "LAMBDA " + Generator::lambda_sql(e, ":", false);
  return Generator::lambda_sql(e, "->", true);
}

std::string DuckDBGenerator::show_sql(Expr* e) {
  std::string from_ = sql(e, key::from_);
  return "SHOW " + std::string(e->name()) + wrap_if(" FROM ", from_);
}

std::string DuckDBGenerator::install_sql(Expr* e) {
  std::string force = has(e, key::force) ? "FORCE " : "";
  std::string from_ = sql(e, key::from_);
  // The FROM part disappears when no source is rendered. With force set, extension x and source y,
  // the result is FORCE INSTALL x FROM y.
  return force + "INSTALL " + sql(e, key::this_) + wrap_if(" FROM ", from_);
}

std::string DuckDBGenerator::tablesample_sql(Expr* e) {
  std::optional<std::string> keyword;
  // A sample of one source, not of the whole result.
  if (e->parent() == nullptr || !e->parent()->is(exp::Select)) keyword = "TABLESAMPLE";
  // A fixed row count works only with reservoir sampling here. Another method is reported and
  // overwritten in the node itself, so the base call below prints RESERVOIR. The check ignores
  // case, and a sample that names no method is left alone.
  if (has(e, key::size)) {
    Expr* method = e->arg(key::method).node();
    if (method != nullptr && ascii_upper(method->name()) != "RESERVOIR") {
      unsupported("Sampling method " + sql(method) +
                  " is not supported with a discrete sample count, defaulting to reservoir "
                  "sampling");
      e->set(key::method, make(exp::Var, {{key::this_, "RESERVOIR"}}));
    }
  }
  return Generator::tablesample_sql(e, keyword);
}

std::string DuckDBGenerator::join_sql(Expr* e) {
  std::string_view kind = e->text(key::kind);
  // Handles joins that carry no condition, no USING list and no method. Kinds outside this list,
  // such as CROSS, skip the block and keep their words.
  if (!has(e, key::using_) && !has(e, key::on) && !has(e, key::method) &&
      (kind.empty() || kind == "INNER" || kind == "OUTER")) {
    // DuckDB needs an ON clause to join UNNEST(...).
    if (e->this_() != nullptr && e->this_()->is(exp::Unnest)) {
      // Adds ON TRUE, which keeps every pairing. Returning here leaves side and kind in place, so
      // a LEFT join to UNNEST stays a LEFT join.
      e->set(key::on, make(exp::Boolean, {{key::this_, true}}));
      return Generator::join_sql(e);
    }
    // With no condition to apply, side and kind are cleared on the node so that the base renderer
    // has neither word to print.
    e->set(key::side, nullptr);
    e->set(key::kind, nullptr);
  }
  return Generator::join_sql(e);
}

std::string DuckDBGenerator::bracket_sql(Expr* e) {
  const auto& version = dialect().version;
  // The rewrites below are for versions before 1.2: 1.1 goes on, while 1.2 and 2.0 both take the
  // base rendering.
  if (version[0] > 1 || (version[0] == 1 && version[1] >= 2)) return Generator::bracket_sql(e);
  Expr* this_ = e->this_();
  if (this_ != nullptr && this_->is(exp::Array)) {
    // The array is copied into the parentheses because the original is the node being replaced.
    // this_ then points at the replaced node, which is why it is read again after the base call.
    this_->replace(make(exp::Paren, {{key::this_, this_->copy()}}));
  }
  std::string bracket = Generator::bracket_sql(e);
  this_ = e->this_();
  // In these versions indexing a map gives a list of matches, so [1] picks the value out: m['k']
  // becomes (m['k'])[1]. Nothing is added when the caller asked for the list or when the operand
  // is not known to be a map.
  if (!has(e, key::returns_list_for_maps) && known_type_is(this_, {"MAP"})) {
    bracket = "(" + bracket + ")[1]";
  }
  return bracket;
}

std::string DuckDBGenerator::ignorenulls_sql(Expr* e) {
  Expr* this_ = e->this_();
  if (is_window_function_with_nulls(this_)) return Generator::ignorenulls_sql(e);
  // ANY_VALUE skips nulls in DuckDB, so FIRST with IGNORE NULLS can be written as ANY_VALUE over
  // the same operand without the modifier.
  if (this_ != nullptr && this_->is(exp::First)) {
    this_ = make(exp::AnyValue, {{key::this_, this_->this_()}});
  }
  // ANY_VALUE and approximate quantiles lose the modifier silently. Other functions are reported,
  // yet still rendered without it.
  if (this_ == nullptr || !this_->is({exp::AnyValue, exp::ApproxQuantiles})) {
    unsupported("IGNORE NULLS is not supported for non-window functions.");
  }
  return sql(this_);
}

std::string DuckDBGenerator::respectnulls_sql(Expr* e) {
  if (is_window_function_with_nulls(e->this_())) return Generator::respectnulls_sql(e);
  unsupported("RESPECT NULLS is not supported for non-window functions.");
  return sql(e, key::this_);
}

std::string DuckDBGenerator::strtotime_sql(Expr* e) {
  Expr* target_type = e->arg(key::target_type).node();
  std::string_view target = target_type ? target_type->arg(key::this_).text() : "";
  // Both zoned types end up as TIMESTAMPTZ. A missing target type leaves the name empty and counts
  // as unzoned.
  bool needs_tz = target == "TIMESTAMPLTZ" || target == "TIMESTAMPTZ";
  // The safe form gives NULL for text that does not match the format. It casts in both cases, to
  // TIMESTAMP when no zone is wanted, while the plain form below casts only for a zoned target.
  if (has(e, key::safe)) {
    std::string strptime = func("TRY_STRPTIME", {e->this_(), SqlArg::maybe(format_time(e))});
    return "CAST(" + strptime + " AS " + (needs_tz ? "TIMESTAMPTZ" : "TIMESTAMP") + ")";
  }
  std::string base = func("STRPTIME", {e->this_(), SqlArg::maybe(format_time(e))});
  if (needs_tz) return "CAST(" + base + " AS TIMESTAMPTZ)";
  return base;
}

std::string DuckDBGenerator::currentdate_sql(Expr* e) {
  if (e->this_() == nullptr) return "CURRENT_DATE";
  // The current moment is moved into the zone before it is cut down to a date, because the date
  // can differ between zones at the same instant.
  Expr* at =
      make(exp::AtTimeZone, {{key::this_, make(exp::CurrentTimestamp)}, {key::zone, e->this_()}});
  return sql(cast(at, "DATE"));
}

std::string DuckDBGenerator::parsejson_sql(Expr* e) {
  Expr* arg = e->this_();
  // The safe form tests the text first, so the cast is reached only for valid JSON and anything
  // else becomes NULL. The argument appears twice, hence the copy.
  if (has(e, key::safe)) {
    return "CASE WHEN " + func("json_valid", {arg}) + " THEN " + sql(cast(arg->copy(), "JSON")) +
           " ELSE NULL END";
  }
  return func("JSON", {arg});
}

std::string DuckDBGenerator::extract_sql(Expr* e) {
  Expr* datetime_expr = e->expression();
  if (known_type_is(datetime_expr, {"TIMESTAMPTZ", "TIMESTAMPLTZ"})) {
    unsupported(
        "EXTRACT from TIMESTAMPTZ / TIMESTAMPLTZ may produce different results due to timezone "
        "handling differences");
  }
  // Upper-casing lets the tables below match any spelling. A missing part becomes an empty name,
  // matches no entry and falls through to the base rendering.
  std::string part = e->this_() ? ascii_upper(e->this_()->name()) : "";
  // These parts are read by formatting the value. STRFTIME returns text, so each entry also names
  // the integer type that the result is cast to.
  static const std::pair<const char*, std::pair<const char*, const char*>> kStrftime[] = {
      {"WEEKISO", {"%V", "INT"}},
      {"YEAROFWEEK", {"%G", "INT"}},
      {"YEAROFWEEKISO", {"%G", "INT"}},
      {"NANOSECOND", {"%n", "BIGINT"}},
  };
  for (const auto& [name, spec] : kStrftime) {
    if (part != name) continue;
    // A time without a date cannot take the timestamp route below, so its microseconds are
    // extracted and multiplied by 1000: 250 microseconds become 250000 nanoseconds.
    if (part == "NANOSECOND" && known_type_is(datetime_expr, {"TIME", "TIMETZ"})) {
      unsupported("Parameter NANOSECOND is not supported with TIME type in DuckDB");
      Expr* micro = make(exp::Extract, {{key::this_, make(exp::Var, {{key::this_, "MICROSECOND"}})},
                                        {key::expression, datetime_expr}});
      return sql(
          cast(make(exp::Mul, {{key::this_, micro}, {key::expression, number(*this, "1000")}}),
               spec.second));
    }
    // TIMESTAMP_NS keeps the digits below a microsecond, which must be present before the value is
    // formatted. The other parts use the operand as it is.
    Expr* input = part == "NANOSECOND" ? cast(datetime_expr, "TIMESTAMP_NS") : datetime_expr;
    return sql(
        cast(anonymous(*this, "STRFTIME", {input, string_literal(spec.first)}), spec.second));
  }
  static const std::pair<const char*, const char*> kEpoch[] = {
      {"EPOCH_SECOND", "EPOCH"},
      {"EPOCH_MILLISECOND", "EPOCH_MS"},
      {"EPOCH_MICROSECOND", "EPOCH_US"},
      {"EPOCH_NANOSECOND", "EPOCH_NS"},
  };
  for (const auto& [name, fn] : kEpoch) {
    if (part != name) continue;
    Expr* result = anonymous(*this, fn, {datetime_expr});
    // EPOCH returns a DOUBLE in DuckDB, so only this entry needs a cast to become an integer.
    if (part == "EPOCH_SECOND") result = cast(result, "BIGINT");
    return sql(result);
  }
  return Generator::extract_sql(e);
}

std::string DuckDBGenerator::trycast_sql(Expr* e) {
  Expr* to = e->arg(key::to).node();
  // DuckDB does not enforce the length of a text type, so a cast that must give NULL for long text
  // tests the length itself. For a length of 3, 'abc' passes the <= 3 test and is cast to TEXT,
  // while 'abcd' gives NULL. A text type without a length uses the base rendering.
  if (has(e, key::null_on_text_overflow) && to != nullptr &&
      in_data_type_set(DataTypeSet::TEXT_TYPES, to->arg(key::this_).text()) &&
      !to->expressions().empty()) {
    Expr* src = e->this_();
    Expr* length = anonymous(*this, "LENGTH", {src});
    Expr* fits =
        make(exp::LTE, {{key::this_, length}, {key::expression, to->expressions()[0]->this_()}});
    return "CASE WHEN " + sql(fits) + " THEN " + sql(cast(src->copy(), "TEXT")) + " ELSE NULL END";
  }
  return Generator::trycast_sql(e);
}

std::string DuckDBGenerator::trim_sql(Expr* e) {
  // TRIM takes text: operands of another known type are cast to it.
  auto to_varchar = [&](Expr* arg) {
    // The type is read only from an explicit Cast, so columns, literals and a null operand are
    // left unchanged. TRIM(CAST(x AS INT)) gets a second cast to VARCHAR around the first. The
    // change is made in the tree, where the base call picks it up.
    Expr* to = arg != nullptr && arg->is(exp::Cast) ? arg->arg(key::to).node() : nullptr;
    std::string_view type = to != nullptr ? to->arg(key::this_).text() : "";
    if (to != nullptr && type != "UNKNOWN" && !in_data_type_set(DataTypeSet::TEXT_TYPES, type)) {
      arg->replace(cast(arg->copy(), "VARCHAR"));
    }
  };
  to_varchar(e->this_());
  to_varchar(e->expression());
  return Generator::trim_sql(e);
}

std::string DuckDBGenerator::bitwisenot_sql(Expr* e) {
  Expr* this_ = e->this_();
  // The operand is classified before it is converted to BIT, since the answer describes the
  // original value and decides whether the result is cast back to BLOB.
  bool binary = duckdb_render::is_binary(this_);
  Expr* arg = duckdb_render::cast_to_bit(*this, this_);
  // Parentheses keep the two operators apart, so the complement of -1 is written ~(-1).
  if (this_ != nullptr && this_->is(exp::Neg)) arg = make(exp::Paren, {{key::this_, arg}});
  e->set(key::this_, arg);
  std::string result = "~" + sql(e, key::this_);
  return binary ? "CAST(" + result + " AS BLOB)" : result;
}

std::string DuckDBGenerator::unnest_sql(Expr* e) {
  if (!has(e, key::explode_array)) return Generator::unnest_sql(e);
  // BigQuery's UNNEST of nested arrays explodes the top level: (SELECT UNNEST(..., max_depth =>
  // 2)).
  Expr* kwarg = make(exp::Kwarg, {{key::this_, make(exp::Var, {{key::this_, "max_depth"}})},
                                  {key::expression, number(*this, "2")}});
  // The depth is added as one more argument of the node, so the base renderer prints it inside the
  // UNNEST call.
  e->append(key::expressions, kwarg);
  Expr* alias = e->arg(key::alias).node();
  if (alias != nullptr && alias->is(exp::TableAlias)) {
    // The alias is taken off the node so that the base call does not print it inside the subquery.
    // It is added after the closing parenthesis instead. When it lists columns, the first one
    // becomes the alias: t(x) ends as AS x.
    e->set(key::alias, nullptr);
    auto columns = alias->arg(key::columns).list();
    if (!columns.empty()) alias = make(exp::TableAlias, {{key::this_, columns[0]}});
  }
  std::string unnest = Generator::unnest_sql(e);
  std::string alias_sql = alias ? sql(alias) : "";
  return "(SELECT " + unnest + ")" + wrap_if(" AS ", alias_sql);
}

std::string DuckDBGenerator::sortarray_sql(Expr* e) {
  Expr* arr = e->this_();
  Expr* asc = e->arg(key::asc).node();
  Expr* nulls_first = e->arg(key::nulls_first).node();
  bool asc_bool = asc != nullptr && asc->is(exp::Boolean);
  bool nulls_bool = nulls_first != nullptr && nulls_first->is(exp::Boolean);
  // Neither setting is a literal that can be read now, so both expressions are handed to LIST_SORT
  // as they are.
  if (!asc_bool && !nulls_bool) return func("LIST_SORT", {arr, asc, nulls_first});
  // An absent setting or one that is not a boolean literal counts as false, so NULLS FIRST is
  // written only for a literal true.
  bool nulls_are_first = nulls_bool && nulls_first->arg(key::this_).boolean();
  Expr* nulls_first_sql = nulls_are_first ? string_literal("NULLS FIRST") : nullptr;
  if (!asc_bool) return func("LIST_SORT", {arr, asc, nulls_first_sql});
  bool descending = !asc->arg(key::this_).boolean();
  // The short forms cover the cases without NULLS FIRST: ascending gives LIST_SORT(arr) and
  // descending gives ARRAY_REVERSE_SORT(arr). Descending with nulls first needs the long form,
  // LIST_SORT(arr, 'DESC', 'NULLS FIRST').
  if (!descending && !nulls_are_first) return func("LIST_SORT", {arr});
  if (!nulls_are_first) return func("ARRAY_REVERSE_SORT", {arr});
  return func("LIST_SORT",
              {arr, string_literal(descending ? "DESC" : "ASC"), string_literal("NULLS FIRST")});
}

std::string DuckDBGenerator::strposition_sql(Expr* e) {
  Expr* string = e->this_();
  Expr* substr = e->arg(key::substr).node();
  Expr* position = e->arg(key::position).node();
  Expr* occurrence = e->arg(key::occurrence).node();
  // Binary operands are searched as hex text, where each byte takes two characters. Adding 1 and
  // halving turns the character position back into a byte position: byte 3 starts at character 5,
  // and (5 + 1) / 2 is 3.
  if (duckdb_render::is_binary(string)) {
    Expr* hex = make(exp::StrPosition, {{key::this_, make(exp::Hex, {{key::this_, string}})},
                                        {key::substr, make(exp::Hex, {{key::this_, substr}})}});
    Expr* plus = make(exp::Add, {{key::this_, hex}, {key::expression, number(*this, "1")}});
    Expr* half = make(exp::Div, {{key::this_, make(exp::Paren, {{key::this_, plus}})},
                                 {key::expression, number(*this, "2")}});
    return sql(cast(half, "INT"));
  }
  // With this flag a start of 0 or less is treated as 1. The conditional replaces position, so
  // both the substring and the offset below use the adjusted value.
  if (has(e, key::clamp_position) && position != nullptr) {
    Expr* lte = make(exp::LTE, {{key::this_, position}, {key::expression, number(*this, "0")}});
    position = make(
        exp::If,
        {{key::this_, lte}, {key::true_, number(*this, "1")}, {key::false_, position->copy()}});
  }
  if (position != nullptr)
    string = make(exp::Substring, {{key::this_, string}, {key::start, position}});
  if (occurrence != nullptr) unsupported("STRPOS does not support the occurrence parameter.");
  Expr* call = anonymous(*this, "STRPOS", {string, substr});
  if (position == nullptr) return sql(call);
  // STRPOS counts from the start of the cut string, so the part cut off is added back. With
  // position 4 and a match at 2 in the remainder, the result is 2 + 4 - 1 = 5.
  Expr* with_offset =
      make(exp::Sub,
           {{key::this_, make(exp::Add, {{key::this_, call}, {key::expression, position->copy()}})},
            {key::expression, number(*this, "1")}});
  // A miss has to stay 0. Without this test the offset would turn it into 0 + 4 - 1 = 3 for
  // position 4.
  Expr* is_zero =
      make(exp::EQ, {{key::this_, call->copy()}, {key::expression, number(*this, "0")}});
  return sql(
      make(exp::If,
           {{key::this_, is_zero}, {key::true_, number(*this, "0")}, {key::false_, with_offset}}));
}

std::string DuckDBGenerator::substring_sql(Expr* e) {
  // Only sources that accept a start of 0 need the adjustments below, so other calls keep the
  // ordinary function form.
  if (!has(e, key::zero_start)) return function_fallback_sql(e);
  Expr* start = e->arg(key::start).node();
  Expr* length = e->arg(key::length).node();
  // A start of 0 is read as 1, and other values, negative ones included, pass through unchanged.
  // An absent start stays null.
  if (start != nullptr) {
    Expr* is_zero = make(exp::EQ, {{key::this_, start}, {key::expression, number(*this, "0")}});
    start = make(
        exp::If,
        {{key::this_, is_zero}, {key::true_, number(*this, "1")}, {key::false_, start->copy()}});
  }
  if (length != nullptr) {
    // A negative length is replaced by 0, which selects no characters.
    Expr* negative = make(exp::LT, {{key::this_, length}, {key::expression, number(*this, "0")}});
    length = make(
        exp::If,
        {{key::this_, negative}, {key::true_, number(*this, "0")}, {key::false_, length->copy()}});
  }
  return func("SUBSTRING", {e->this_(), start, length});
}

std::string DuckDBGenerator::timefromparts_sql(Expr* e) {
  Expr* nano = e->arg(key::nano).node();
  if (nano != nullptr) {
    // MAKE_TIME takes fractional seconds, so nanoseconds are folded into them: 12 seconds and
    // 500000000 nanoseconds become 12 + 0.5. pop() takes the nanoseconds off the node, otherwise
    // rename_func would find them as a further argument.
    Expr* scaled = make(
        exp::Div, {{key::this_, nano->pop()}, {key::expression, number(*this, "1000000000.0")}});
    e->set(key::sec,
           make(exp::Add, {{key::this_, e->arg(key::sec).node()}, {key::expression, scaled}}));
  }
  return rename_func(*this, "MAKE_TIME", e);
}

std::string DuckDBGenerator::timestampfromparts_sql(Expr* e) {
  Expr* date_expr = e->this_();
  Expr* time_expr = e->expression();
  // Given a date and a time, adding them yields the timestamp. Otherwise the node's own arguments
  // go to MAKE_TIMESTAMP.
  if (date_expr != nullptr && time_expr != nullptr) {
    return sql(make(exp::Add, {{key::this_, date_expr}, {key::expression, time_expr}}));
  }
  return rename_func(*this, "MAKE_TIMESTAMP", e);
}

std::string DuckDBGenerator::length_sql(Expr* e) {
  Expr* arg = e->this_();
  // The plain call is enough when binary input was not asked for or the operand is known to be
  // text. Otherwise the type is tested when the query runs.
  if (!has(e, key::binary) || arg->is_string() ||
      known_type_is(arg, {"TEXT", "VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "NAME", "BPCHAR"})) {
    return func("LENGTH", {arg});
  }
  // Both branches are type-checked whatever the value turns out to be, so each casts its own copy
  // to a type that its function accepts. A BLOB is measured in bytes, anything else in characters.
  Expr* blob = cast(arg->copy(), "VARBINARY");
  Expr* varchar = cast(arg->copy(), "VARCHAR");
  return "CASE " + func("TYPEOF", {arg}) + " WHEN 'BLOB' THEN " +
         sql(make(exp::ByteLength, {{key::this_, blob}})) + " ELSE " + func("LENGTH", {varchar}) +
         " END";
}

// Returns the supported flags in their given order, repeats included. nullopt tells the caller to
// pass no flags, whether they were absent, not a literal or all rejected.
std::optional<std::string> DuckDBGenerator::validate_regexp_flags(Expr* flags,
                                                                  std::string_view supported) {
  if (flags == nullptr) return std::nullopt;
  if (!flags->is_string()) {
    unsupported("Non-literal regexp flags are not fully supported in DuckDB");
    return std::nullopt;
  }
  std::string flag_str(flags->name());
  std::string kept;
  // The set reports each rejected character once, in sorted order. With "cims" supported, "xix"
  // keeps "i" and names 'x' a single time.
  std::set<char> rejected;
  for (char c : flag_str) {
    if (supported.find(c) != std::string_view::npos) {
      kept += c;
    } else {
      rejected.insert(c);
    }
  }
  if (!rejected.empty()) {
    std::string list;
    for (char c : rejected) list += (list.empty() ? "'" : ", '") + std::string(1, c) + "'";
    unsupported("Regexp flags [" + list + "] are not supported in this context");
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

std::string DuckDBGenerator::regexpextract_sql(Expr* e) {
  Expr* this_ = e->this_();
  Expr* group = e->arg(key::group).node();
  Expr* params = e->arg(key::parameters).node();
  Expr* position = e->arg(key::position).node();
  Expr* occurrence = e->arg(key::occurrence).node();

  // Snowflake's 'e' flag asks for group extraction, which the group argument already does.
  if (params != nullptr && params->is_string() &&
      params->name().find('e') != std::string_view::npos) {
    std::string text(params->name());
    // If 'e' was the only flag, the text is now empty and validate_regexp_flags returns nullopt,
    // so no flags argument is written.
    std::erase(text, 'e');
    params = string_literal(text);
  }
  std::optional<std::string> flags = validate_regexp_flags(params, "cims");
  // The default group can be omitted only when no flags follow. anonymous() drops null arguments,
  // so the flags would otherwise move into the group's place.
  if (!flags && group != nullptr &&
      group->name() == std::to_string(dialect().regexp_extract_default_group)) {
    group = nullptr;
  }
  // A literal start of 1 needs no cut. A start that is not a literal cannot be judged here, so the
  // substring is taken in that case too.
  if (position != nullptr && (!position->is_int() || int_value(position).value_or(0) > 1)) {
    this_ = make(exp::Substring, {{key::this_, this_}, {key::start, position}});
    if (has(e, key::null_if_pos_overflow)) {
      // A start beyond the end leaves an empty string, which NULLIF turns into NULL so that the
      // whole extraction becomes NULL.
      this_ = make(exp::Nullif, {{key::this_, this_}, {key::expression, string_literal("")}});
    }
  }
  bool is_extract_all = e->is(exp::RegexpExtractAll);
  // An occurrence above 1, or one unknown until the query runs, needs the list of all matches,
  // from which the lines below pick.
  bool non_single =
      occurrence != nullptr && (!occurrence->is_int() || int_value(occurrence).value_or(0) > 1);
  Expr* result =
      anonymous(*this, is_extract_all || non_single ? "REGEXP_EXTRACT_ALL" : "REGEXP_EXTRACT",
                {this_, e->expression(), group, flags ? string_literal(*flags) : nullptr});
  // An extract-all call keeps the matches from the given occurrence onward as a slice. A single
  // extraction takes one element: occurrence 3 becomes ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(...), 3).
  if (is_extract_all && non_single) {
    result = make(
        exp::Bracket,
        {{key::this_, result}, {key::expressions, {make(exp::Slice, {{key::this_, occurrence}})}}});
  } else if (non_single) {
    result = anonymous(*this, "ARRAY_EXTRACT", {result, occurrence});
  }
  return sql(result);
}

std::string DuckDBGenerator::regexpreplace_sql(Expr* e) {
  Expr* subject = e->this_();
  Expr* pattern = e->expression();
  Expr* replacement = e->arg(key::replacement).node();
  // Without a replacement the matched text is removed.
  if (replacement == nullptr) replacement = string_literal("");
  Expr* position = e->arg(key::position).node();
  Expr* occurrence = e->arg(key::occurrence).node();
  std::string flags = validate_regexp_flags(e->arg(key::modifiers).node(), "cimsg").value_or("");

  if (occurrence != nullptr && !occurrence->is_int()) {
    unsupported("REGEXP_REPLACE with non-literal occurrence");
  } else {
    // An absent occurrence counts as 0, meaning all matches. DuckDB replaces only the first match
    // unless 'g' is given, so it is added for 0, except when already present or when a single
    // replacement was asked for. An occurrence of 1 adds nothing.
    long long n = occurrence ? int_value(occurrence).value_or(0) : 0;
    if (n > 1) {
      unsupported("REGEXP_REPLACE occurrence=" + std::to_string(n) + " not supported");
    } else if (n == 0 && flags.find('g') == std::string::npos && !has(e, key::single_replace)) {
      flags += "g";
    }
  }
  Expr* prefix = nullptr;
  if (position != nullptr && !position->is_int()) {
    unsupported("REGEXP_REPLACE with non-literal position");
  } else if (position != nullptr && int_value(position).value_or(0) > 1) {
    // The dereference relies on the condition above, which has just read the same node as a number
    // greater than 1. With position 4, the prefix is the first 3 characters and the subject starts
    // at character 4.
    long long pos = *int_value(position);
    prefix = make(exp::Substring, {{key::this_, subject},
                                   {key::start, number(*this, "1")},
                                   {key::length, number(*this, std::to_string(pos - 1))}});
    subject = make(exp::Substring, {{key::this_, subject->copy()},
                                    {key::start, number(*this, std::to_string(pos))}});
  }
  Expr* result =
      anonymous(*this, "REGEXP_REPLACE",
                {subject, pattern, replacement, flags.empty() ? nullptr : string_literal(flags)});
  // Puts the untouched beginning back in front, since the replacement ran only on the remainder.
  if (prefix != nullptr) result = make(exp::Concat, {{key::expressions, {prefix, result}}});
  return sql(result);
}

std::string DuckDBGenerator::regexplike_sql(Expr* e) {
  Expr* flag = e->arg(key::flag).node();
  // Only the full-match form filters its flags. The other call passes the flag expression on
  // unchanged, so it may also be something other than a literal.
  if (has(e, key::full_match)) {
    std::optional<std::string> flags = validate_regexp_flags(flag, "cims");
    return func("REGEXP_FULL_MATCH",
                {e->this_(), e->expression(), flags ? string_literal(*flags) : nullptr});
  }
  return func("REGEXP_MATCHES", {e->this_(), e->expression(), flag});
}

std::string DuckDBGenerator::arraydistinct_sql(Expr* e) {
  Expr* arr = e->this_();
  std::string distinct = func("LIST_DISTINCT", {arr});
  if (!has(e, key::check_null)) return distinct;
  // LIST_DISTINCT drops nulls, so where one null must survive it is appended after the others have
  // been reduced.
  Expr* compact = make(exp::ArrayCompact, {{key::this_, arr->copy()}});
  std::string add_null = func("LIST_APPEND", {func("LIST_DISTINCT", {compact}), "NULL"});
  // LIST_COUNT skips nulls, so a size different from the count shows that the array holds one. For
  // [1, 1, NULL] the size is 3 and the count is 2, which gives [1, NULL].
  Expr* neq = make(exp::NEQ, {{key::this_, make(exp::ArraySize, {{key::this_, arr->copy()}})},
                              {key::expression, anonymous(*this, "LIST_COUNT", {arr->copy()})}});
  return "CASE WHEN " + sql(neq) + " THEN " + add_null + " ELSE " + distinct + " END";
}

std::string DuckDBGenerator::arraytostring_sql(Expr* e) {
  Expr* null = e->arg(key::null).node();
  // ARRAY_TO_STRING leaves nulls out, so the elements are first mapped through COALESCE with the
  // fallback. The cast gives elements of other types a common type with a text fallback. Operands
  // are copied because the caller may render the delimiter again.
  auto coalescing = [&](Expr* fallback, bool cast_text) {
    Expr* x = make(exp::Identifier, {{key::this_, "x"}, {key::quoted, false}});
    Expr* value = cast_text ? cast(x, "TEXT") : x;
    Expr* coalesce = make(exp::Coalesce, {{key::this_, value}, {key::expressions, {fallback}}});
    Expr* lambda = make(exp::Lambda, {{key::this_, coalesce}, {key::expressions, {x->copy()}}});
    Expr* transform =
        make(exp::Transform, {{key::this_, copy_operand(e->this_())}, {key::expression, lambda}});
    return make(exp::ArrayToString,
                {{key::this_, transform}, {key::expression, copy_operand(e->expression())}});
  };
  // This flag takes precedence over an explicit null replacement. Joining [1, NULL, 2] with ','
  // gives 1,,2 here, where the plain call would give 1,2.
  if (has(e, key::null_is_empty)) {
    Expr* result = coalescing(string_literal(""), true);
    if (has(e, key::null_delim_is_null)) {
      Expr* is_null = make(exp::Is, {{key::this_, copy_operand(e->expression())},
                                     {key::expression, make(exp::Null)}});
      return "CASE WHEN " + sql(is_null) + " THEN NULL ELSE " + sql(result) + " END";
    }
    return sql(result);
  }
  if (null != nullptr) return sql(coalescing(null, false));
  return func("ARRAY_TO_STRING", {e->this_(), e->expression()});
}

std::string DuckDBGenerator::split_sql(Expr* e) {
  std::string base = func("STR_SPLIT", {e->this_(), e->expression()});
  std::string whens;
  if (has(e, key::null_returns_null)) {
    Expr* is_null = make(
        exp::Is, {{key::this_, copy_operand(e->expression())}, {key::expression, make(exp::Null)}});
    whens += " WHEN " + sql(is_null) + " THEN NULL";
  }
  // An empty delimiter would split the text into characters, so this case returns the whole string
  // as a one-element array: 'abc' gives ['abc']. The null test, if present, comes first in the
  // CASE.
  if (has(e, key::empty_delimiter_returns_whole)) {
    Expr* empty = make(exp::EQ, {{key::this_, copy_operand(e->expression())},
                                 {key::expression, string_literal("")}});
    whens += " WHEN " + sql(empty) + " THEN " +
             sql(make(exp::Array, {{key::expressions, {copy_operand(e->this_())}}}));
  }
  if (whens.empty()) return base;
  return "CASE" + whens + " ELSE " + base + " END";
}

std::string DuckDBGenerator::datetrunc_sql(Expr* e) {
  Expr* date = e->this_();
  Expr* unit = unit_to_str(*this, e);
  std::string result = func("DATE_TRUNC", {unit, date});
  // The type to restore is known only when the operand is an explicit Cast, so anything else
  // returns the bare call.
  if (has(e, key::input_type_preserved) && date != nullptr && date->is(exp::Cast)) {
    Expr* to = date->arg(key::to).node();
    std::string_view type = to ? to->arg(key::this_).text() : "";
    // The result is cast back to the operand's temporal type. A DATE truncated to a date unit is
    // exempt and keeps the plain call.
    if (in_data_type_set(DataTypeSet::TEMPORAL_TYPES, type) &&
        !(duckdb_render::is_date_unit(unit) && type == "DATE")) {
      return "CAST(" + result + " AS " + sql(to->copy()) + ")";
    }
  }
  return result;
}

std::string DuckDBGenerator::timestamptrunc_sql(Expr* e) {
  Expr* unit = unit_to_str(*this, e);
  Expr* zone = e->arg(key::zone).node();
  Expr* timestamp = e->this_();
  bool date_unit = duckdb_render::is_date_unit(unit);
  if (date_unit && zone != nullptr) {
    // Truncate in the zone, then back to a timestamp with time zone.
    Expr* at = make(exp::AtTimeZone, {{key::this_, timestamp}, {key::zone, zone}});
    std::string truncated = func("DATE_TRUNC", {unit, at});
    return truncated + " AT TIME ZONE " + sql(zone->copy());
  }
  std::string result = func("DATE_TRUNC", {unit, timestamp});
  if (has(e, key::input_type_preserved) && timestamp != nullptr && timestamp->is(exp::Cast)) {
    Expr* to = timestamp->arg(key::to).node();
    std::string_view type = to ? to->arg(key::this_).text() : "";
    if (type == "TIME" || type == "TIMETZ") {
      // A time of day has no date to truncate, so a fixed one is added and the outer cast drops it
      // again. Truncating 10:45 to HOUR works on 1970-01-01 10:45 and returns 10:00.
      Expr* plus = make(exp::Add, {{key::this_, cast(string_literal("1970-01-01"), "DATE")},
                                   {key::expression, timestamp}});
      return "CAST(" + func("DATE_TRUNC", {unit->copy(), plus}) + " AS " + sql(to->copy()) + ")";
    }
    // Follows the same rule as datetrunc_sql: restore the operand's type unless a DATE is
    // truncated to a date unit.
    if (in_data_type_set(DataTypeSet::TEMPORAL_TYPES, type) && !(date_unit && type == "DATE")) {
      return "CAST(" + result + " AS " + sql(to->copy()) + ")";
    }
  }
  return result;
}

std::string DuckDBGenerator::round_sql(Expr* e) {
  Expr* decimals = e->arg(key::decimals).node();
  Expr* truncate = e->arg(key::truncate).node();
  // The cast is added only on request, and not for integer literals or operands already known to
  // have one of these integer types.
  if (decimals != nullptr && has(e, key::casts_non_integer_decimals) && !decimals->is_int() &&
      !known_type_is(decimals, {"BIGINT", "INT", "SMALLINT", "TINYINT", "UBIGINT", "UINT"})) {
    decimals = cast(decimals, "INT");
  }
  std::string name = "ROUND";
  if (truncate != nullptr) {
    std::string_view mode = truncate->name();
    // Half-even rounding has its own function: 2.5 becomes 2. ROUND already rounds halves away
    // from zero, giving 3, so that mode is simply dropped. Any other mode stays as the third
    // argument.
    if (mode == "ROUND_HALF_EVEN" || mode == "HALF_TO_EVEN") {
      name = "ROUND_EVEN";
      truncate = nullptr;
    } else if (mode == "ROUND_HALF_AWAY_FROM_ZERO" || mode == "HALF_AWAY_FROM_ZERO") {
      truncate = nullptr;
    }
  }
  return func(name, {e->this_(), decimals, truncate});
}

std::string DuckDBGenerator::jsonextractscalar_sql(Expr* e) {
  if (has(e, key::scalar_only)) {
    // JSON_VALUE returns a JSON value, so ->> '$' reads its root as text, turning "a" with quotes
    // into plain a.
    std::string value = rename_func(*this, "JSON_VALUE", e);
    return value + " ->> '$'";
  }
  return duckdb_render::arrow_json_extract_sql(*this, e);
}

std::string DuckDBGenerator::bitwisexor_sql(Expr* e) {
  // Must run before the operands are read, because it prepares them on the node. XOR is a function
  // call since ^ means power in DuckDB.
  duckdb_render::prepare_binary_bitwise_args(*this, e);
  return func("XOR", {e->this_(), e->expression()});
}

std::string DuckDBGenerator::jarowinklersimilarity_sql(Expr* e) {
  Expr* this_ = e->this_();
  Expr* expr = e->expression();
  // Upper-casing both sides makes the comparison ignore case.
  if (has(e, key::case_insensitive)) {
    this_ = make(exp::Upper, {{key::this_, this_}});
    expr = make(exp::Upper, {{key::this_, expr}});
  }
  Expr* result = anonymous(*this, "JARO_WINKLER_SIMILARITY", {this_, expr});
  // The similarity lies between 0 and 1, so sources that expect a whole number get it times 100:
  // 0.96 becomes 96.
  if (has(e, key::integer_scale)) {
    result = cast(make(exp::Mul, {{key::this_, result}, {key::expression, number(*this, "100")}}),
                  "INT");
  }
  return sql(result);
}

std::string DuckDBGenerator::rand_sql(Expr* e) {
  if (e->this_() != nullptr) unsupported("RANDOM with seed is not supported in DuckDB");
  Expr* lower = e->arg(key::lower).node();
  Expr* upper = e->arg(key::upper).node();
  // Both bounds are needed to scale the value. With only one of them, the plain RANDOM() below is
  // returned.
  if (lower != nullptr && upper != nullptr) {
    // DuckDB's [0, 1) scaled to the range.
    Expr* range =
        make(exp::Paren,
             {{key::this_, make(exp::Sub, {{key::this_, upper}, {key::expression, lower}})}});
    // The parentheses make the whole width the factor. For bounds 10 and 20 and a random value of
    // 0.32, the result is 10 + 0.32 * (20 - 10) = 13.2, which is cast to 13.
    Expr* random =
        make(exp::Mul, {{key::this_, anonymous(*this, "random", {})}, {key::expression, range}});
    Expr* scaled = make(exp::Add, {{key::this_, lower->copy()}, {key::expression, random}});
    return sql(cast(scaled, "BIGINT"));
  }
  return "RANDOM()";
}

std::string DuckDBGenerator::withingroup_sql(Expr* e) {
  Expr* fn = e->this_();
  if (fn != nullptr && fn->is(exp::ArrayAgg)) {
    Expr* order = e->expression();
    // Without an ORDER BY there is nothing to move, so the aggregate is printed alone.
    if (order == nullptr || !order->is(exp::Order)) return sql(fn);
    // DuckDB takes the ORDER BY inside ARRAY_AGG.
    fn->set(key::this_, make(exp::Order, {{key::this_, copy_operand(fn->this_())},
                                          {key::expressions, order->expressions()}}));
    return function_fallback_sql(fn);
  }
  // Rendered before the swap below, which reuses the order key's node as an argument of the
  // function.
  std::string expression_sql = sql(e, key::expression);
  if (fn != nullptr && fn->is({exp::PercentileCont, exp::PercentileDisc})) {
    // The order key comes first, the fraction second.
    if (Expr* order_col = e->find(exp::Ordered)) {
      // The fraction must be moved before this_ is overwritten, or it would be lost.
      // PERCENTILE_CONT(0.5) ordered by x thus holds x first and 0.5 second.
      fn->set(key::expression, fn->this_());
      fn->set(key::this_, order_col->this_());
    }
  }
  std::string this_sql = sql(e, key::this_);
  while (!this_sql.empty() && this_sql.back() == ')') this_sql.pop_back();
  return this_sql + expression_sql + ")";
}

}  // namespace sqlkit
