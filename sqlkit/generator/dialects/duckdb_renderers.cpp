// DuckDB's TRANSFORMS entries that are plain functions of the node.
#include "sqlkit/generator/dialects/duckdb_renderers.hpp"

#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit::duckdb_render {
namespace {

using G = Generator;

// The reference's TIMEZONE_PATTERN (:\d{2}.*?[+\-]\d{2}): a time followed by an offset.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_real_typed(const Expr* e) {
  const Expr* to = e->is(exp::Cast) ? e->arg(key::to).node() : nullptr;
  return to != nullptr && in_data_type_set(DataTypeSet::REAL_TYPES, to->arg(key::this_).text());
}

bool has_timezone(std::string_view text) {
  auto digit = [&](size_t i) { return i < text.size() && is_ascii_digit(text[i]); };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ':' || !digit(i + 1) || !digit(i + 2)) continue;
    for (size_t j = i + 3; j < text.size(); ++j) {
      if ((text[j] == '+' || text[j] == '-') && digit(j + 1) && digit(j + 2)) return true;
    }
  }
  return false;
}

std::string any_value_sql(G& g, Expr* e) {
  // ANY_VALUE(x HAVING MAX y) is ARG_MAX_NULL(x, y).
  Expr* having = e->this_();
  if (having != nullptr && having->is(exp::HavingMax)) {
    return g.func(has(having, key::max) ? "ARG_MAX_NULL" : "ARG_MIN_NULL",
                  {having->this_(), having->expression()});
  }
  return g.function_fallback_sql(e);
}

std::string inline_array_sql(G& g, Expr* e) {
  ExpressionsOptions options;
  options.dynamic = true;
  options.new_line = true;
  options.skip_first = true;
  options.skip_last = true;
  return "[" + g.expressions(e, options) + "]";
}

std::string array_sql(G& g, Expr* e) {
  auto elements = e->expressions();
  if (!elements.empty() && elements[0] != nullptr && elements[0]->find(exp::Query) != nullptr) {
    return g.func("ARRAY", {elements[0]});
  }
  return inline_array_sql(g, e);
}

std::string array_append_sql(G& g, Expr* e) {
  return g.func("LIST_APPEND", {e->this_(), e->expression()});
}

std::string array_prepend_sql(G& g, Expr* e) {
  return g.func("LIST_PREPEND", {e->expression(), e->this_()});
}

std::string array_concat_sql(G& g, Expr* e) {
  SqlArgs args{e->this_()};
  for (Expr* x : e->expressions()) args.emplace_back(x);
  return g.func("LIST_CONCAT", args);
}

std::string array_contains_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  Expr* expr = e->expression();
  std::string func = g.func("ARRAY_CONTAINS", {this_, expr});
  if (!has(e, key::check_null)) return func;
  Expr* list_count =
      g.make(exp::Anonymous, {{key::this_, "LIST_COUNT"}, {key::expressions, {this_->copy()}}});
  Expr* neq = g.make(exp::NEQ, {{key::this_, g.make(exp::ArraySize, {{key::this_, this_->copy()}})},
                                {key::expression, list_count}});
  Expr* check =
      g.make(exp::Nullif,
             {{key::this_, neq}, {key::expression, g.make(exp::Boolean, {{key::this_, false}})}});
  Expr* is_null =
      g.make(exp::Is, {{key::this_, expr->copy()}, {key::expression, g.make(exp::Null)}});
  return "CASE WHEN " + g.sql(is_null) + " THEN " + g.sql(check) + " ELSE " + func + " END";
}

std::string array_overlaps_sql(G& g, Expr* e) {
  if (!has(e, key::null_safe)) return g.binary(e, "&&");
  auto has_null = [&](Expr* arr) {
    Expr* size = g.make(exp::ArraySize, {{key::this_, arr->copy()}});
    Expr* count =
        g.make(exp::Anonymous, {{key::this_, "LIST_COUNT"}, {key::expressions, {arr->copy()}}});
    return g.make(exp::NEQ, {{key::this_, size}, {key::expression, count}});
  };
  Expr* check_nulls = g.make(
      exp::And, {{key::this_, has_null(e->this_())}, {key::expression, has_null(e->expression())}});
  Expr* overlap = g.make(exp::ArrayOverlaps, {{key::this_, copy_operand(e->this_())},
                                              {key::expression, copy_operand(e->expression())}});
  Expr* either =
      g.make(exp::Or, {{key::this_, g.make(exp::Paren, {{key::this_, overlap}})},
                       {key::expression, g.make(exp::Paren, {{key::this_, check_nulls}})}});
  return g.sql(either);
}

std::string array_compact_sql(G& g, Expr* e) {
  Expr* id = g.make(exp::Identifier, {{key::this_, "_u"}, {key::quoted, false}});
  Expr* is_null = g.make(exp::Is, {{key::this_, id}, {key::expression, g.make(exp::Null)}});
  Expr* cond = g.make(exp::Not, {{key::this_, is_null}});
  Expr* lambda = g.make(exp::Lambda, {{key::this_, cond}, {key::expressions, {id->copy()}}});
  return g.sql(g.make(exp::ArrayFilter, {{key::this_, e->this_()}, {key::expression, lambda}}));
}

std::string struct_sql(G& g, Expr* e) {
  Expr* ancestor_cast = e->find_ancestor({exp::Cast, exp::Select});
  if (ancestor_cast != nullptr && ancestor_cast->is(exp::Select)) ancestor_cast = nullptr;
  auto fields = e->expressions();
  if (fields.empty() && ancestor_cast != nullptr) {
    Expr* to = ancestor_cast->arg(key::to).node();
    if (to != nullptr && to->arg(key::this_).text() == "MAP") return "MAP()";
  }

  // A struct of plain values cast to a STRUCT type is a ROW (BigQuery's inline STRUCT).
  bool inline_struct = false;
  if (e->find(exp::PropertyEQ) == nullptr && ancestor_cast != nullptr) {
    for (Expr* type : ancestor_cast->find_all(exp::DataType)) {
      if (type->arg(key::this_).text() == "STRUCT") inline_struct = true;
    }
  }

  std::string args;
  for (size_t i = 0; i < fields.size(); ++i) {
    Expr* field = fields[i];
    bool is_property_eq = field->is(exp::PropertyEQ);
    Expr* this_ = field->this_();
    Expr* value = is_property_eq ? field->expression() : field;
    if (i > 0) args += ", ";
    if (inline_struct) {
      args += g.sql(value);
      continue;
    }
    std::string key_sql;
    if (this_ != nullptr && this_->is(exp::Identifier)) {
      key_sql = g.sql(g.string_literal(field->name()));
    } else if (is_property_eq) {
      key_sql = g.sql(this_);
    } else {
      key_sql = g.sql(g.string_literal("_" + std::to_string(i)));
    }
    args += key_sql + ": " + g.sql(value);
  }
  return inline_struct ? "ROW(" + args + ")" : "{" + args + "}";
}

std::string unix_to_time_sql(G& g, Expr* e) {
  Expr* scale = e->arg(key::scale).node();
  Expr* timestamp = e->this_();
  Expr* target_type = e->arg(key::target_type).node();
  bool is_ntz = target_type != nullptr && (target_type->arg(key::this_).text() == "TIMESTAMP" ||
                                           target_type->arg(key::this_).text() == "TIMESTAMPNTZ");
  auto scale_is = [&](std::string_view n) {
    return scale != nullptr && scale->is(exp::Literal) && !scale->is_string() && scale->name() == n;
  };
  if (scale_is("3")) return g.func("EPOCH_MS", {timestamp});
  if (scale_is("6")) return g.func("MAKE_TIMESTAMP", {timestamp});
  if (scale != nullptr && !scale_is("0")) {
    Expr* pow =
        g.make(exp::Anonymous, {{key::this_, "POW"}, {key::expressions, {number(g, "10"), scale}}});
    timestamp = g.make(exp::Div, {{key::this_, timestamp}, {key::expression, pow}});
  }
  Expr* to_timestamp =
      g.make(exp::Anonymous, {{key::this_, "TO_TIMESTAMP"}, {key::expressions, {timestamp}}});
  if (is_ntz) {
    to_timestamp =
        g.make(exp::AtTimeZone, {{key::this_, to_timestamp}, {key::zone, g.string_literal("UTC")}});
  }
  return g.sql(to_timestamp);
}

std::string date_diff_sql(G& g, Expr* e) {
  Expr* this_ = implicit_datetime_cast(g, e->this_());
  Expr* expr = implicit_datetime_cast(g, e->expression());
  return g.func("DATE_DIFF", {unit_to_str(g, e), expr, this_});
}

std::string date_from_parts_sql(G& g, Expr* e) {
  return g.func("MAKE_DATE",
                {e->arg(key::year).node(), e->arg(key::month).node(), e->arg(key::day).node()});
}

std::string generate_series_sql(G& g, Expr* e) {
  SqlArgs args{e->arg(key::start).node(), e->arg(key::end).node(), e->arg(key::step).node()};
  return g.func(has(e, key::is_end_exclusive) ? "RANGE" : "GENERATE_SERIES", args);
}

std::string getbit_sql(G& g, Expr* e) { return g.func("GET_BIT", {e->this_(), e->expression()}); }

std::string encode_decode(G& g, Expr* e, std::string_view name) {
  Expr* charset = e->arg(key::charset).node();
  if (charset != nullptr) {
    std::string cs = lower(charset->name());
    if (cs != "utf-8" && cs != "utf8") {
      g.unsupported("Expected utf-8 character set, got " + g.sql(charset) + ".");
    }
  }
  return g.func(name, {e->this_()});
}

std::string encode_sql(G& g, Expr* e) { return encode_decode(g, e, "ENCODE"); }
std::string decode_sql(G& g, Expr* e) { return encode_decode(g, e, "DECODE"); }

std::string sha_sql(G& g, Expr* e, std::string_view hash_func, bool binary) {
  if (hash_func == "SHA256") {
    std::string_view length = e->text(key::length);
    if (!length.empty() && length != "256") {
      g.unsupported("DuckDB only supports SHA256 hashing algorithm.");
    }
  }
  std::string result = g.func(hash_func, {to_varchar(g, e->this_(), true)});
  return binary ? g.func("UNHEX", {result}) : result;
}

std::string sha1_sql(G& g, Expr* e) { return sha_sql(g, e, "SHA1", false); }
std::string sha1_digest_sql(G& g, Expr* e) { return sha_sql(g, e, "SHA1", true); }
std::string sha256_sql(G& g, Expr* e) { return sha_sql(g, e, "SHA256", false); }
std::string sha256_digest_sql(G& g, Expr* e) { return sha_sql(g, e, "SHA256", true); }

std::string bitwise_agg_sql(G& g, Expr* e) {
  std::string_view name = e->is(exp::BitwiseOrAgg)    ? "BIT_OR"
                          : e->is(exp::BitwiseAndAgg) ? "BIT_AND"
                                                      : "BIT_XOR";
  Expr* arg = e->this_();
  auto typed = [&](DataTypeSet set) {
    const Expr* type = arg != nullptr && arg->is(exp::Cast) ? arg->arg(key::to).node() : nullptr;
    return type != nullptr && in_data_type_set(set, type->arg(key::this_).text());
  };
  if (typed(DataTypeSet::REAL_TYPES) || typed(DataTypeSet::TEXT_TYPES)) {
    if (typed(DataTypeSet::FLOAT_TYPES)) {
      arg = g.make(exp::Anonymous, {{key::this_, "ROUND"}, {key::expressions, {arg}}});
    }
    arg = g.cast(arg, "INT");
  }
  return g.func(name, {arg});
}

// FLOOR(x, n) and CEIL(x, n): DuckDB takes no scale, so ROUND(FLOOR(x * 10^n) / 10^n, n).
std::string ceil_floor_sql(G& g, Expr* e) {
  Expr* decimals = e->arg(key::decimals).node();
  if (decimals == nullptr || e->arg(key::to).node() != nullptr) return g.ceil_floor(e);
  Expr* this_ = e->this_();
  if (this_->is(exp::Binary)) this_ = g.make(exp::Paren, {{key::this_, this_}});
  Expr* n_int = decimals;
  if (!decimals->is_int() && !known_type_is(decimals, {"BIGINT", "INT", "SMALLINT", "TINYINT"})) {
    n_int = g.cast(decimals, "INT");
  }
  Expr* pow = g.make(exp::Pow, {{key::this_, number(g, "10")}, {key::expression, n_int}});
  Expr* rounded = g.make(
      e->cls(), {{key::this_, g.make(exp::Mul, {{key::this_, this_}, {key::expression, pow}})}});
  Expr* result = g.make(exp::Div, {{key::this_, rounded}, {key::expression, pow->copy()}});
  return g.sql(g.make(
      exp::Round,
      {{key::this_, result}, {key::decimals, decimals}, {key::casts_non_integer_decimals, true}}));
}

std::string logical_sql(G& g, Expr* e, std::string_view name) {
  Expr* arg = e->this_();
  if (arg != nullptr && !known_type_is(arg, {"BOOLEAN"})) arg = g.cast(arg, "BOOLEAN");
  return g.func(name, {arg});
}

std::string logical_or_sql(G& g, Expr* e) { return logical_sql(g, e, "BOOL_OR"); }
std::string logical_and_sql(G& g, Expr* e) { return logical_sql(g, e, "BOOL_AND"); }

std::string current_timestamp_sql(G& g, Expr* e) {
  if (has(e, key::sysdate)) {
    Expr* zone = g.make(exp::AtTimeZone,
                        {{key::this_, g.make(exp::Var, {{key::this_, "CURRENT_TIMESTAMP"}})},
                         {key::zone, g.string_literal("UTC")}});
    return g.sql(zone);
  }
  return "CURRENT_TIMESTAMP";
}

std::string array_position_sql(G& g, Expr* e) {
  if (has(e, key::zero_based)) {
    Expr* pos =
        g.make(exp::ArrayPosition, {{key::this_, e->this_()}, {key::expression, e->expression()}});
    return g.sql(g.make(exp::Sub, {{key::this_, pos}, {key::expression, number(g, "1")}}));
  }
  return g.func("ARRAY_POSITION", {e->this_(), e->expression()});
}

std::string group_concat_sql(G& g, Expr* e) {
  Expr* separator_node = e->arg(key::separator).node();
  std::string separator = separator_node ? g.sql(separator_node) : g.sql(g.string_literal(","));
  auto [this_, order, limit] = dialect_common::unwrap_order_and_limit(e->this_());
  std::string args = g.format_args({this_, separator});
  std::string modifiers = (order ? g.sql(order) : "") + g.sql(limit);
  return "LISTAGG(" + args + modifiers + ")";
}

std::string str_to_unix_sql(G& g, Expr* e) {
  return g.func("EPOCH", {g.func("STRPTIME", {e->this_(), SqlArg::maybe(g.format_time(e))})});
}

std::string time_to_str_sql(G& g, Expr* e) {
  return g.func("STRFTIME", {e->this_(), SqlArg::maybe(g.format_time(e))});
}

std::string time_str_to_unix_sql(G& g, Expr* e) {
  return g.func("EPOCH", {cast_once(g, e->this_(), "TIMESTAMP")});
}

std::string time_str_to_date_sql(G& g, Expr* e) { return g.sql(cast_once(g, e->this_(), "DATE")); }

std::string timestamp_diff_sql(G& g, Expr* e) {
  return g.func("DATE_DIFF", {g.string_literal(e->text(key::unit)), e->expression(), e->this_()});
}

std::string returns_property_sql(G&, Expr* e) {
  return e->this_() != nullptr && e->this_()->is(exp::Schema) ? "TABLE" : "";
}

std::string return_sql(G& g, Expr* e) { return g.sql(e, key::this_); }

std::string to_variant_sql(G& g, Expr* e) { return g.sql(g.cast(e->this_(), "VARIANT")); }

std::string int_div_sql(G& g, Expr* e) { return g.binary(e, "//"); }

std::string bitwise_and_sql(G& g, Expr* e) {
  prepare_binary_bitwise_args(g, e);
  return g.binary(e, "&");
}

std::string bitwise_or_sql(G& g, Expr* e) {
  prepare_binary_bitwise_args(g, e);
  return g.binary(e, "|");
}

// Shifts work on BIT, not BLOB; DuckDB reads `a << b | c` as `(a << b | c)`, so a shift under
// another operator is parenthesized.
std::string bitshift_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  bool result_is_blob = false;
  if (is_binary(this_)) {
    result_is_blob = true;
    e->set(key::this_, g.cast(this_, "BIT"));
  } else if (has(e, key::requires_int128) && this_ != nullptr) {
    e->set(key::this_, g.cast(this_, "INT128"));
  }
  std::string result = g.binary(e, e->is(exp::BitwiseLeftShift) ? "<<" : ">>");
  if (e->parent() != nullptr && e->parent()->is(exp::Binary)) result = "(" + result + ")";
  if (result_is_blob) result = "CAST(" + result + " AS BLOB)";
  return result;
}

std::string is_nan_sql(G& g, Expr* e) { return g.func("ISNAN", {e->this_()}); }

std::string day_name_sql(G& g, Expr* e) {
  if (has(e, key::abbreviated)) return g.func("STRFTIME", {e->this_(), g.string_literal("%a")});
  return g.func("DAYNAME", {e->this_()});
}

std::string month_name_sql(G& g, Expr* e) {
  if (has(e, key::abbreviated)) return g.func("STRFTIME", {e->this_(), g.string_literal("%b")});
  return g.func("MONTHNAME", {e->this_()});
}

std::string year_of_week_sql(G& g, Expr* e) {
  return g.sql(g.make(exp::Extract, {{key::this_, g.make(exp::Var, {{key::this_, "ISOYEAR"}})},
                                     {key::expression, e->this_()}}));
}

std::string equal_null_sql(G& g, Expr* e) {
  return g.sql(
      g.make(exp::NullSafeEQ, {{key::this_, e->this_()}, {key::expression, e->expression()}}));
}

std::string array_sort_sql(G& g, Expr* e) { return g.func("ARRAY_SORT", {e->this_()}); }

std::string unix_to_str_sql(G& g, Expr* e) {
  return g.func("STRFTIME",
                {g.func("TO_TIMESTAMP", {e->this_()}), SqlArg::maybe(g.format_time(e))});
}

std::string unix_to_time_str_sql(G& g, Expr* e) {
  return "CAST(TO_TIMESTAMP(" + g.sql(e, key::this_) + ") AS TEXT)";
}

Expr* unit_to_var(G& g, Expr* e) {
  Expr* unit = e->arg(key::unit).node();
  if (unit != nullptr && unit->is({exp::Var, exp::Placeholder, exp::WeekStart, exp::Column})) {
    return unit;
  }
  std::string value = unit ? std::string(unit->name()) : "DAY";
  if (unit == nullptr && e->arg(key::unit).is_text()) value = std::string(e->arg(key::unit).text());
  return value.empty() ? nullptr : g.make(exp::Var, {{key::this_, g.arena().store(value)}});
}

// x + INTERVAL n unit (or -), with a string operand cast to a date.
std::string date_delta_sql(G& g, Expr* e) {
  Expr* unit_node = e->arg(key::unit).node();
  Expr* value = e->expression();
  if (unit_node != nullptr && unit_node->is({exp::Var, exp::Literal}) &&
      ascii_upper(unit_node->name()) == "NANOSECOND") {
    // No NANOSECOND intervals: add to the epoch in nanoseconds.
    if (value != nullptr && value->is(exp::Interval)) value = value->this_();
    Expr* epoch = g.make(
        exp::Anonymous,
        {{key::this_, "EPOCH_NS"}, {key::expressions, {g.cast(e->this_(), "TIMESTAMP_NS")}}});
    Expr* sum = g.make(exp::Add, {{key::this_, epoch}, {key::expression, value}});
    return g.func("MAKE_TIMESTAMP_NS", {sum});
  }
  if (value != nullptr && !value->is(exp::Interval) && is_real_typed(value)) {
    Expr* rounded = g.make(exp::Anonymous, {{key::this_, "ROUND"}, {key::expressions, {value}}});
    value = g.cast(rounded, "INT");
  }

  Expr* this_ = e->this_();
  bool add =
      e->is({exp::DateAdd, exp::TimeAdd, exp::DatetimeAdd, exp::TsOrDsAdd, exp::TimestampAdd});
  std::string to_type;
  if (e->is(exp::TsOrDsAdd)) {
    Expr* return_type = e->arg(key::return_type).node();
    to_type = return_type ? std::string(return_type->arg(key::this_).text()) : "DATE";
  } else if (this_ != nullptr && this_->is_string()) {
    to_type = e->is({exp::DatetimeAdd, exp::DatetimeSub}) ? "DATETIME" : "DATE";
  }
  if (!to_type.empty()) this_ = g.cast(this_, g.arena().store(to_type));
  Expr* interval =
      value != nullptr && value->is(exp::Interval)
          ? value
          : g.make(exp::Interval, {{key::this_, value}, {key::unit, unit_to_var(g, e)}});
  return g.sql(this_) + (add ? " + " : " - ") + g.sql(interval);
}

template <Name N>
std::string text_func_sql(G& g, Expr* e) {
  return g.func(N.view(), {to_varchar(g, e->this_())});
}

std::string replace_sql(G& g, Expr* e) {
  return g.func("REPLACE", {to_varchar(g, e->this_()), to_varchar(g, e->expression()),
                            to_varchar(g, e->arg(key::replacement).node())});
}

// LEFT/RIGHT of a BLOB work on its hex digits, two a byte.
template <Name N>
std::string left_right_sql(G& g, Expr* e) {
  Expr* arg = e->this_();
  Expr* length = e->expression();
  bool binary = is_binary(arg);
  auto call = [&](Expr* a, Expr* n) {
    return g.make(exp::Anonymous, {{key::this_, N.view()}, {key::expressions, {a, n}}});
  };
  Expr* result = call(arg, length);
  if (binary) {
    Expr* doubled = g.make(exp::Mul, {{key::this_, length}, {key::expression, number(g, "2")}});
    result =
        g.make(exp::Unhex, {{key::this_, call(g.make(exp::Hex, {{key::this_, arg}}), doubled)}});
  }
  if (!has(e, key::negative_length_returns_empty)) return g.sql(result);
  Expr* empty = g.string_literal("");
  if (binary) empty = g.make(exp::Unhex, {{key::this_, empty}});
  Expr* negative =
      g.make(exp::LT, {{key::this_, length->copy()}, {key::expression, number(g, "0")}});
  return "CASE WHEN " + g.sql(negative) + " THEN " + g.sql(empty) + " ELSE " + g.sql(result) +
         " END";
}

// Binary operands are concatenated with ||, which CONCAT_WS does not take.
std::string concat_ws_sql(G& g, Expr* e) {
  auto items = e->expressions();
  bool any_binary =
      std::any_of(items.begin(), items.end(), [](const Expr* x) { return is_binary(x); });
  if (!any_binary || items.size() < 2) return g.concatws_sql(e);
  Expr* separator = items[0];
  Expr* result = items.size() > 1 ? items[1] : nullptr;
  for (size_t i = 2; i < items.size(); ++i) {
    Expr* left = g.make(exp::DPipe, {{key::this_, result}, {key::expression, separator->copy()}});
    result = g.make(exp::DPipe, {{key::this_, left}, {key::expression, items[i]}});
  }
  return g.sql(result);
}

std::string explode_sql(G& g, Expr* e) { return rename_func(g, "UNNEST", e); }

}  // namespace

// Binary values take part in bitwise operations as BIT.
Expr* cast_to_bit(G& g, Expr* arg) {
  if (!is_binary(arg)) return arg;
  if (arg->is(exp::HexString)) {
    arg = g.make(exp::Unhex, {{key::this_, g.string_literal(arg->name())}});
  }
  return g.cast(arg, "BIT");
}

void prepare_binary_bitwise_args(G& g, Expr* e) {
  if (is_binary(e->this_())) e->set(key::this_, cast_to_bit(g, e->this_()));
  if (is_binary(e->expression())) e->set(key::expression, cast_to_bit(g, e->expression()));
}

Expr* cast_once(Generator& g, Expr* arg, std::string_view type) {
  Expr* to = arg != nullptr && arg->is(exp::Cast) ? arg->arg(key::to).node() : nullptr;
  if (to != nullptr && to->arg(key::this_).text() == type) return arg;
  return g.cast(arg, type);
}

Expr* to_varchar(Generator& g, Expr* arg, bool keep_binary) {
  Expr* to = arg != nullptr && arg->is(exp::Cast) ? arg->arg(key::to).node() : nullptr;
  if (to == nullptr) return arg;
  std::string_view type = to->arg(key::this_).text();
  if (type == "UNKNOWN" || in_data_type_set(DataTypeSet::TEXT_TYPES, type)) return arg;
  if (keep_binary && is_binary(arg)) return arg;
  return g.cast(arg, "VARCHAR");
}

Expr* number(Generator& g, std::string_view text) { return Literal::number(g.arena(), text); }

Expr* unit_to_str(Generator& g, Expr* e, std::string_view default_unit) {
  const Arg unit = e->arg(key::unit);
  if (unit.node() == nullptr && unit.is_text() && !unit.text().empty()) {
    return g.string_literal(unit.text());
  }
  return dialect_common::unit_to_str(g, e, default_unit);
}

Expr* implicit_datetime_cast(Generator& g, Expr* arg, std::string_view type) {
  if (arg == nullptr || !arg->is(exp::Literal) || !arg->is_string()) return arg;
  std::string_view ts = arg->name();
  std::string_view to = type;
  if (type == "DATE" && ts.find(':') != std::string_view::npos) {
    to = has_timezone(ts) ? "TIMESTAMPTZ" : "TIMESTAMP";
  }
  return g.cast(arg, to);
}

bool is_binary(const Expr* e) { return known_type_is(e, {"BINARY", "VARBINARY", "BLOB"}); }

bool is_date_unit(const Expr* unit) {
  if (unit == nullptr) return false;
  std::string name = lower(unit->name());
  return name == "day" || name == "week" || name == "month" || name == "quarter" ||
         name == "year" || name == "year_month";
}

std::string arrow_json_extract_sql(Generator& g, Expr* e) {
  std::string arrow = g.binary(e, e->is(exp::JSONExtract) ? "->" : "->>");
  Expr* parent = e->parent();
  if (!e->same_parent() && parent != nullptr &&
      parent->is({exp::Binary, exp::Bracket, exp::In, exp::Not})) {
    arrow = g.wrap(arrow);
  }
  return arrow;
}

void add_transforms(GeneratorTables& t) {
  auto& x = t.transforms;
  x[exp::AnyValue] = any_value_sql;
  x[exp::ApproxDistinct] = renamed<"APPROX_COUNT_DISTINCT">;
  x[exp::Array] = array_sql;
  x[exp::ArrayAppend] = array_append_sql;
  x[exp::ArrayCompact] = array_compact_sql;
  x[exp::ArrayConstructCompact] = [](G& g, Expr* e) {
    Expr* array = g.make(exp::Array, {{key::expressions, e->expressions()}});
    return g.sql(g.make(exp::ArrayCompact, {{key::this_, array}}));
  };
  x[exp::ArrayConcat] = array_concat_sql;
  x[exp::ArrayContains] = array_contains_sql;
  x[exp::ArrayOverlaps] = array_overlaps_sql;
  x[exp::ArrayFilter] = renamed<"LIST_FILTER">;
  x[exp::ArrayPosition] = array_position_sql;
  x[exp::ArraySort] = array_sort_sql;
  x[exp::ArrayPrepend] = array_prepend_sql;
  x[exp::ArraySum] = renamed<"LIST_SUM">;
  x[exp::ArrayMax] = renamed<"LIST_MAX">;
  x[exp::ArrayMin] = renamed<"LIST_MIN">;
  x[exp::BitwiseAnd] = bitwise_and_sql;
  x[exp::BitwiseAndAgg] = bitwise_agg_sql;
  x[exp::BitwiseCount] = renamed<"BIT_COUNT">;
  x[exp::BitwiseLeftShift] = bitshift_sql;
  x[exp::BitwiseOr] = bitwise_or_sql;
  x[exp::BitwiseOrAgg] = bitwise_agg_sql;
  x[exp::BitwiseRightShift] = bitshift_sql;
  x[exp::BitwiseXorAgg] = bitwise_agg_sql;
  x[exp::CommentColumnConstraint] = [](G& g, Expr*) -> std::string {
    g.unsupported("CommentColumnConstraint unsupported");
    return "";
  };
  x[exp::CosineDistance] = renamed<"LIST_COSINE_DISTANCE">;
  x[exp::CurrentTime] = [](G&, Expr*) -> std::string { return "CURRENT_TIME"; };
  x[exp::CurrentTimestamp] = current_timestamp_sql;
  x[exp::CurrentVersion] = renamed<"version">;
  x[exp::Localtime] = [](G& g, Expr* e) -> std::string {
    g.unsupported_args(e, {key::this_});
    return "LOCALTIME";
  };
  x[exp::DayOfMonth] = renamed<"DAYOFMONTH">;
  x[exp::DayOfWeek] = renamed<"DAYOFWEEK">;
  x[exp::DayOfWeekIso] = renamed<"ISODOW">;
  x[exp::DayOfYear] = renamed<"DAYOFYEAR">;
  x[exp::Dayname] = day_name_sql;
  x[exp::Monthname] = month_name_sql;
  x[exp::DateFromParts] = date_from_parts_sql;
  x[exp::DateDiff] = date_diff_sql;
  x[exp::DatetimeDiff] = date_diff_sql;
  x[exp::Decode] = decode_sql;
  x[exp::Encode] = encode_sql;
  x[exp::EqualNull] = equal_null_sql;
  x[exp::EuclideanDistance] = renamed<"LIST_DISTANCE">;
  x[exp::GenerateSeries] = generate_series_sql;
  x[exp::Getbit] = getbit_sql;
  x[exp::GroupConcat] = group_concat_sql;
  x[exp::Explode] = explode_sql;
  x[exp::IcebergProperty] = [](G&, Expr*) -> std::string { return ""; };
  x[exp::IntDiv] = int_div_sql;
  x[exp::IsInf] = renamed<"ISINF">;
  x[exp::IsNan] = is_nan_sql;
  x[exp::Ceil] = ceil_floor_sql;
  x[exp::Floor] = ceil_floor_sql;
  x[exp::JSONBExists] = renamed<"JSON_EXISTS">;
  x[exp::JSONExtract] = arrow_json_extract_sql;
  x[exp::LogicalOr] = logical_or_sql;
  x[exp::LogicalAnd] = logical_and_sql;
  x[exp::MD5Digest] = [](G& g, Expr* e) { return g.func("UNHEX", {g.func("MD5", {e->this_()})}); };
  x[exp::SHA] = sha1_sql;
  x[exp::SHA1Digest] = sha1_digest_sql;
  x[exp::SHA2] = sha256_sql;
  x[exp::SHA2Digest] = sha256_digest_sql;
  x[exp::PercentileCont] = renamed<"QUANTILE_CONT">;
  x[exp::PercentileDisc] = renamed<"QUANTILE_DISC">;
  x[exp::RegexpILike] = [](G& g, Expr* e) {
    return g.func("REGEXP_MATCHES", {e->this_(), e->expression(), g.string_literal("i")});
  };
  x[exp::RegexpSplit] = renamed<"STR_SPLIT_REGEX">;
  x[exp::Return] = return_sql;
  x[exp::ReturnsProperty] = returns_property_sql;
  x[exp::StrToUnix] = str_to_unix_sql;
  x[exp::Struct] = struct_sql;
  x[exp::Transform] = renamed<"LIST_TRANSFORM">;
  x[exp::TimestampDiff] = timestamp_diff_sql;
  x[exp::TimeStrToDate] = time_str_to_date_sql;
  x[exp::TimeStrToUnix] = time_str_to_unix_sql;
  x[exp::TimeToStr] = time_to_str_sql;
  x[exp::ToVariant] = to_variant_sql;
  x[exp::TimeToUnix] = renamed<"EPOCH">;
  x[exp::UnixToStr] = unix_to_str_sql;
  x[exp::UnixToTime] = unix_to_time_sql;
  x[exp::UnixToTimeStr] = unix_to_time_str_sql;
  x[exp::VariancePop] = renamed<"VAR_POP">;
  x[exp::WeekOfYear] = renamed<"WEEKOFYEAR">;
  x[exp::YearOfWeek] = year_of_week_sql;
  x[exp::YearOfWeekIso] = year_of_week_sql;
  x[exp::JSONObjectAgg] = renamed<"JSON_GROUP_OBJECT">;
  x[exp::JSONBObjectAgg] = renamed<"JSON_GROUP_OBJECT">;
  x[exp::DateBin] = renamed<"TIME_BUCKET">;
  // REPEAT takes a BIGINT count.
  x[exp::Space] = [](G& g, Expr* e) {
    return g.sql(g.make(exp::Repeat, {{key::this_, g.string_literal(" ")},
                                      {key::times, cast_once(g, e->this_(), "BIGINT")}}));
  };
  x[exp::Lower] = text_func_sql<"LOWER">;
  x[exp::Upper] = text_func_sql<"UPPER">;
  x[exp::Reverse] = text_func_sql<"REVERSE">;
  x[exp::Replace] = replace_sql;
  x[exp::Left] = left_right_sql<"LEFT">;
  x[exp::Right] = left_right_sql<"RIGHT">;
  x[exp::ConcatWs] = concat_ws_sql;
  for (const NodeClass* cls :
       {exp::DateAdd, exp::DateSub, exp::DatetimeAdd, exp::DatetimeSub, exp::TimeAdd, exp::TimeSub,
        exp::TimestampAdd, exp::TimestampSub, exp::TsOrDsAdd}) {
    x[cls] = date_delta_sql;
  }
}

}  // namespace sqlkit::duckdb_render
