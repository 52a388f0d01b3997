// The base parser's FUNCTIONS table and the builders it shares with dialect parsers. Builders
// make nodes without validating them: the function call rule validates the result against the
// parsed arguments, as sqlglot does.
#include <utility>
#include <vector>

#include "sqlkit/parser/builders.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

// Python's seq_get: the item at `index`, or null past the end.
Expr* at(const Exprs& args, size_t index) { return index < args.size() ? args[index] : nullptr; }

// args[from:]
Exprs rest(const Exprs& args, size_t from) {
  // The bounds test comes before the iterator arithmetic, so begin() + from never runs past the
  // end. A `from` equal to the size, as in rest(args, 1) for a one-argument call, gives an empty
  // list.
  return from < args.size() ? Exprs(args.begin() + static_cast<std::ptrdiff_t>(from), args.end())
                            : Exprs{};
}

// A Python `x or None` flag: true, or no value.
Value true_or_none(bool flag) { return flag ? Value(true) : Value(); }

// Calls p.make on each use rather than keeping one node, so every cast gets a type node of its own
// to hang in the tree.
Expr* text_type(Parser& p) { return p.make(exp::DataType, {{key::this_, dtype::TEXT}}); }

// The flag is the negation of the dialect setting: it is true where the dialect's ARRAY_AGG drops
// NULLs, and has no value, rather than false, where it keeps them.
Expr* build_array_agg(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::ArrayAgg,
                {{key::this_, at(args, 0)},
                 {key::nulls_excluded, true_or_none(!p.dialect().array_agg_includes_nulls)}});
}

// COUNT(a, b, c) stores a in `this` and [b, c] in `expressions`. COUNT() leaves `this` null and
// the list empty. big_int is set for every call, whatever the dialect.
Expr* build_count(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(
      exp::Count,
      {{key::this_, at(args, 0)}, {key::expressions, rest(args, 1)}, {key::big_int, true}});
}

// Serves both CONCAT and CONCAT_WS, so the table entry must pass `cls`: it picks the node type and
// which of the two coalesce settings applies. All arguments go into one list, so for CONCAT_WS the
// separator is simply the first element.
Expr* build_concat(Parser& p, const NodeClass* cls, Exprs& args) {
  const DialectSettings& d = p.dialect();
  bool coalesce = cls == exp::ConcatWs ? d.concat_ws_coalesce : d.concat_coalesce;
  return p.make(
      cls,
      {{key::expressions, args}, {key::safe, !d.strict_string_concat}, {key::coalesce, coalesce}});
}

Expr* build_text_cast(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::Cast, {{key::this_, at(args, 0)}, {key::to, text_type(p)}});
}

Expr* build_generate_date_array(Parser& p, const NodeClass*, Exprs& args) {
  Expr* step = at(args, 2);
  // The step is optional: GENERATE_DATE_ARRAY(a, b) gets INTERVAL '1' DAY, while a third argument
  // is kept as written. Later code therefore finds a step on nodes built here even if the SQL had
  // none.
  if (step == nullptr) {
    step = p.make(exp::Interval, {{key::this_, p.string_literal("1")}, {key::unit, p.var("DAY")}});
  }
  return p.make(exp::GenerateDateArray,
                {{key::start, at(args, 0)}, {key::end, at(args, 1)}, {key::step, step}});
}

Expr* build_uuid(Parser& p, const NodeClass*, Exprs&) {
  return p.make(exp::Uuid, {{key::is_string, true_or_none(p.dialect().uuid_is_string_type)}});
}

// Shares the Uuid node with build_uuid, but also records the two optional arguments. Either one is
// null when the call leaves it out.
Expr* build_uuid_string(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::Uuid, {{key::this_, at(args, 0)},
                            {key::name, at(args, 1)},
                            {key::is_string, true_or_none(p.dialect().uuid_is_string_type)}});
}

// The function form puts the pattern first: GLOB(pattern, x) means x GLOB pattern. The arguments
// are therefore swapped, as in build_like.
Expr* build_glob(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::Glob, {{key::this_, at(args, 1)}, {key::expression, at(args, 0)}});
}

// GREATEST / LEAST
Expr* build_extremum(Parser& p, const NodeClass* cls, Exprs& args) {
  // GREATEST(a, b, c) stores a in `this` and [b, c] in `expressions`. ignore_nulls is written as a
  // plain true or false, so the dialect's rule is explicit on the node.
  return p.make(cls, {{key::this_, at(args, 0)},
                      {key::expressions, rest(args, 1)},
                      {key::ignore_nulls, p.dialect().least_greatest_ignores_nulls}});
}

Expr* build_json_keys(Parser& p, const NodeClass*, Exprs& args) {
  // With a single argument at() returns null, and that null is what to_json_path receives.
  return p.make(exp::JSONKeys,
                {{key::this_, at(args, 0)}, {key::expression, p.to_json_path(at(args, 1))}});
}

// The base goes in `this` and the operand in `expression`, so LOG2(8) becomes Log(2, 8). This is
// the same layout build_logarithm produces for two arguments, and it does not depend on
// log_base_first because the base is known here.
Expr* build_log_base(Parser& p, std::string_view base, Exprs& args) {
  return p.make(exp::Log, {{key::this_, p.number_literal(base)}, {key::expression, at(args, 0)}});
}
Expr* build_log2(Parser& p, const NodeClass*, Exprs& args) { return build_log_base(p, "2", args); }
Expr* build_log10(Parser& p, const NodeClass*, Exprs& args) {
  return build_log_base(p, "10", args);
}

Expr* build_scope_resolution(Parser& p, const NodeClass*, Exprs& args) {
  // Any count other than two takes this path and fills only `expression`, leaving the scope in
  // `this` unset. It also guards the direct indexing of args[0] and args[1] below.
  if (args.size() != 2) return p.make(exp::ScopeResolution, {{key::expression, at(args, 0)}});
  return p.make(exp::ScopeResolution, {{key::this_, args[0]}, {key::expression, args[1]}});
}

Expr* build_ts_or_ds_to_date_str(Parser& p, const NodeClass*, Exprs& args) {
  // Produces SUBSTRING(CAST(x AS TEXT), 1, 10). Text such as '2024-01-15 10:30:00' is cut to its
  // first ten characters, '2024-01-15'.
  Expr* cast = p.make(exp::Cast, {{key::this_, at(args, 0)}, {key::to, text_type(p)}});
  return p.make(exp::Substring, {{key::this_, cast},
                                 {key::start, p.number_literal("1")},
                                 {key::length, p.number_literal("10")}});
}

Expr* build_unnest(Parser& p, const NodeClass*, Exprs& args) {
  Exprs first;
  // Only the first argument is taken. The null test keeps a null entry out of the list, so
  // UNNEST() yields an empty list.
  if (!args.empty() && args[0] != nullptr) first.push_back(args[0]);
  return p.make(exp::Unnest, {{key::expressions, first}});
}

Expr* build_array(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::Array, {{key::expressions, args}});
}

Expr* build_array_intersect(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::ArrayIntersect, {{key::expressions, args}});
}

// LPAD(x, 5) leaves fill_pattern null instead of filling in a default here. is_left is the only
// difference between the left and right forms.
Expr* build_pad(Parser& p, Exprs& args, bool is_left) {
  return p.make(exp::Pad, {{key::this_, at(args, 0)},
                           {key::expression, at(args, 1)},
                           {key::fill_pattern, at(args, 2)},
                           {key::is_left, is_left}});
}

// The array builders whose NULL handling follows the dialect.
Expr* build_null_propagating(Parser& p, const NodeClass* cls, Exprs& args, bool variadic) {
  // The class decides the shape of the tail: ARRAY_CONCAT(a, b, c) stores [b, c] in `expressions`,
  // while ARRAY_APPEND(a, b) stores the single node b in `expression`.
  ArgKey second = variadic ? key::expressions : key::expression;
  Exprs tail = rest(args, 1);
  // Both arms of the conditional need the same type, so the list is turned into a Value
  // explicitly, using the parser's arena.
  Value second_value = variadic ? Value::list_in(p.arena(), tail) : Value(at(args, 1));
  return p.make(cls, {{key::this_, at(args, 0)},
                      {second, second_value},
                      {key::null_propagation, p.dialect().array_funcs_propagates_nulls}});
}

// Builders that read their class argument, such as build_concat, build_extremum and
// build_extract_json_with_path, need `cls` given here. The others name their node type themselves
// and can take the null default.
void add(FunctionTable& table, std::initializer_list<std::string_view> names,
         Expr* (*build)(Parser&, const NodeClass*, Exprs&), const NodeClass* cls = nullptr) {
  for (std::string_view name : names) table[name] = FunctionBuilder{build, cls};
}

}  // namespace

FunctionBuilder from_arg_list_builder(const NodeClass* cls) {
  return FunctionBuilder{build_from_arg_list, cls};
}

Expr* build_from_arg_list(Parser& p, const NodeClass* cls, Exprs& args) {
  return from_arg_list(p.arena(), cls, args);
}

Expr* build_var_map(Parser& p, const NodeClass*, Exprs& args) {
  // VAR_MAP(*) has no key and value pairs to split, so this test must come before the parity
  // check, which would reject its single argument.
  if (args.size() == 1 && args[0] != nullptr && args[0]->is_star()) {
    return p.make(exp::StarMap, {{key::this_, args[0]}});
  }
  // An odd count has a key with no value. Throwing here keeps args[i + 1] in the loop within
  // bounds. Zero arguments pass and give a map with two empty arrays.
  if (args.size() % 2 != 0) throw IndexError("list index out of range");
  Exprs keys;
  Exprs values;
  // VAR_MAP('a', 1, 'b', 2) gives keys ['a', 'b'] and values [1, 2]. The same index in both arrays
  // belongs to the same entry.
  for (size_t i = 0; i < args.size(); i += 2) {
    keys.push_back(args[i]);
    values.push_back(args[i + 1]);
  }
  return p.make(exp::VarMap, {{key::keys, p.make(exp::Array, {{key::expressions, keys}})},
                              {key::values, p.make(exp::Array, {{key::expressions, values}})}});
}

Expr* build_like(Parser& p, const NodeClass*, Exprs& args) {
  // LIKE(pattern, x) means x LIKE pattern, so the first two arguments trade places.
  Expr* like = p.make(exp::Like, {{key::this_, at(args, 1)}, {key::expression, at(args, 0)}});
  // A third argument is the escape character, and it wraps the finished Like: LIKE(p, x, e)
  // becomes (x LIKE p) ESCAPE e.
  if (args.size() <= 2) return like;
  return p.make(exp::Escape, {{key::this_, like}, {key::expression, at(args, 2)}});
}

Expr* build_logarithm(Parser& p, const NodeClass*, Exprs& args) {
  Expr* this_ = at(args, 0);
  Expr* expression = at(args, 1);
  if (expression != nullptr) {
    // LOG(base, x) unless the dialect puts the base last (or takes no base at all).
    if (p.dialect().log_base_first != true) std::swap(this_, expression);
    // `this` always holds the base at this point. With log_base_first true, LOG(2, 8) is stored as
    // written; otherwise LOG(8, 2) is swapped into the same Log(2, 8).
    return p.make(exp::Log, {{key::this_, this_}, {key::expression, expression}});
  }
  // With one argument `this` holds the operand, not a base. The choice between Ln and Log comes
  // from the parser's tables, not from the dialect settings used above.
  return p.make(p.tables().log_defaults_to_ln ? exp::Ln : exp::Log, {{key::this_, this_}});
}

Expr* build_hex(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(p.dialect().hex_lowercase ? exp::LowerHex : exp::Hex, {{key::this_, at(args, 0)}});
}

// LOWER(HEX(x)) and UPPER(HEX(x)) fold into one node, which transpiles more easily.
Expr* build_lower(Parser& p, const NodeClass*, Exprs& args) {
  Expr* arg = at(args, 0);
  if (arg != nullptr && arg->is(exp::Hex)) {
    // The operand of HEX moves straight into the new node, and the Hex node itself is left out of
    // the result.
    return p.make(exp::LowerHex, {{key::this_, arg->this_()}});
  }
  return p.make(exp::Lower, {{key::this_, arg}});
}

Expr* build_upper(Parser& p, const NodeClass*, Exprs& args) {
  Expr* arg = at(args, 0);
  if (arg != nullptr && arg->is(exp::Hex)) {
    // The Hex class already stands for upper-case output, so UPPER adds nothing and HEX(x) alone
    // is rebuilt.
    return p.make(exp::Hex, {{key::this_, arg->this_()}});
  }
  return p.make(exp::Upper, {{key::this_, arg}});
}

Expr* build_extract_json_with_path(Parser& p, const NodeClass* cls, Exprs& args) {
  Expr* expression =
      p.make(cls, {{key::this_, at(args, 0)}, {key::expression, p.to_json_path(at(args, 1))}});
  // JSON_EXTRACT(doc, p1, p2) keeps p1 as the converted path in `expression` and [p2] unconverted
  // in `expressions`. Other classes do not get the extra list.
  if (args.size() > 2 && cls == exp::JSONExtract) expression->set(key::expressions, rest(args, 2));
  if (cls == exp::JSONExtractScalar) {
    expression->set(key::scalar_only, p.dialect().json_extract_scalar_scalar_only);
  }
  return expression;
}

Expr* build_mod(Parser& p, const NodeClass*, Exprs& args) {
  // MOD(a + 1, 7) -> (a + 1) % 7
  auto wrap = [&](Expr* operand) {
    // The comma that separated the operands disappears in the infix form, so grouping has to be
    // explicit. MOD(a, b * 2) must become a % (b * 2); without the Paren it would read as (a % b)
    // * 2. A missing operand stays null.
    return operand != nullptr && operand->is(exp::Binary)
               ? p.make(exp::Paren, {{key::this_, operand}})
               : operand;
  };
  Expr* this_ = wrap(at(args, 0));
  Expr* expression = wrap(at(args, 1));
  return p.make(exp::Mod, {{key::this_, this_}, {key::expression, expression}});
}

Expr* build_pad_left(Parser& p, const NodeClass*, Exprs& args) { return build_pad(p, args, true); }
Expr* build_pad_right(Parser& p, const NodeClass*, Exprs& args) {
  return build_pad(p, args, false);
}

Expr* build_array_constructor(Parser& p, const NodeClass* cls, Exprs& args,
                              TokenType bracket_kind) {
  Expr* array = p.make(cls, {{key::expressions, args}});
  // bracket_notation is set only where the dialect tells the constructors apart: true for [1, 2],
  // false for ARRAY(1, 2). Elsewhere the key stays unset.
  if (cls == exp::Array && p.dialect().has_distinct_array_constructors) {
    array->set(key::bracket_notation, bracket_kind == TokenType::L_BRACKET);
  }
  return array;
}

// The three-parameter overload fits the builder signature, so `add` selects it when given the
// overloaded name. The empty string means no default source zone.
Expr* build_convert_timezone(Parser& p, const NodeClass* cls, Exprs& args) {
  return build_convert_timezone(p, cls, args, "");
}

Expr* build_convert_timezone(Parser& p, const NodeClass*, Exprs& args,
                             std::string_view default_source_tz) {
  // Two arguments are the target zone and the timestamp, so they cannot be mapped from the first
  // position on: the source zone is the part left out. Any other count goes through the generic
  // mapping.
  if (args.size() == 2) {
    Expr* source_tz = default_source_tz.empty() ? nullptr : p.string_literal(default_source_tz);
    return p.make(
        exp::ConvertTimezone,
        {{key::source_tz, source_tz}, {key::target_tz, args[0]}, {key::timestamp, args[1]}});
  }
  return from_arg_list(p.arena(), exp::ConvertTimezone, args);
}

Expr* build_trim(Parser& p, const NodeClass*, Exprs& args, bool is_left, bool reverse_args) {
  Expr* this_ = at(args, 0);
  Expr* expression = at(args, 1);
  // The swap serves dialects that put the characters to trim first. It needs both arguments: with
  // one, the string must stay in `this`.
  if (expression != nullptr && reverse_args) std::swap(this_, expression);
  return p.make(exp::Trim, {{key::this_, this_},
                            {key::expression, expression},
                            {key::position, is_left ? "LEADING" : "TRAILING"}});
}

Expr* build_trim_left(Parser& p, const NodeClass* cls, Exprs& args) {
  return build_trim(p, cls, args, true, false);
}
Expr* build_trim_right(Parser& p, const NodeClass* cls, Exprs& args) {
  return build_trim(p, cls, args, false, false);
}

Expr* build_coalesce(Parser& p, const NodeClass* cls, Exprs& args) {
  return build_coalesce(p, cls, args, std::nullopt, std::nullopt);
}

// The flags have three states: an empty optional becomes no value, which stays distinct from an
// explicit false. The table's entry passes both as empty.
Expr* build_coalesce(Parser& p, const NodeClass*, Exprs& args, std::optional<bool> is_nvl,
                     std::optional<bool> is_null) {
  return p.make(exp::Coalesce, {{key::this_, at(args, 0)},
                                {key::expressions, rest(args, 1)},
                                {key::is_nvl, is_nvl ? Value(*is_nvl) : Value()},
                                {key::is_null, is_null ? Value(*is_null) : Value()}});
}

Expr* build_locate_strposition(Parser& p, const NodeClass*, Exprs& args) {
  // LOCATE(substr, str, pos) names the substring first, so the first two arguments are swapped.
  // The start position is null when omitted.
  return p.make(
      exp::StrPosition,
      {{key::this_, at(args, 1)}, {key::substr, at(args, 0)}, {key::position, at(args, 2)}});
}

Expr* build_array_append(Parser& p, const NodeClass*, Exprs& args) {
  return build_null_propagating(p, exp::ArrayAppend, args, false);
}
Expr* build_array_prepend(Parser& p, const NodeClass*, Exprs& args) {
  return build_null_propagating(p, exp::ArrayPrepend, args, false);
}
Expr* build_array_concat(Parser& p, const NodeClass*, Exprs& args) {
  return build_null_propagating(p, exp::ArrayConcat, args, true);
}
Expr* build_array_remove(Parser& p, const NodeClass*, Exprs& args) {
  return build_null_propagating(p, exp::ArrayRemove, args, false);
}

// Fills the table in two passes: a generic builder for every SQL name of every function class,
// then the special builders. Each call returns a table of its own, so a caller can change entries
// without affecting another.
FunctionTable base_functions() {
  FunctionTable table;
  table.reserve(1024);  // about 800 names: no rehashing on the way
  // Later classes win a shared name, as in the reference's FUNCTION_BY_NAME.
  for (const NodeClass* cls : all_functions()) {
    for (std::string_view name : cls->sql_names()) {
      table[name] = from_arg_list_builder(cls);
    }
  }
  // The entries from here on replace those set by the loop, because `add` assigns over an existing
  // name. They must stay after it, or the generic builders would win.
  add(table, {"COALESCE", "IFNULL", "NVL"}, build_coalesce);
  add(table, {"ARRAY"}, build_array);
  add(table, {"ARRAYAGG", "ARRAY_AGG"}, build_array_agg);
  add(table, {"ARRAY_APPEND"}, build_array_append);
  add(table, {"ARRAY_CAT", "ARRAY_CONCAT"}, build_array_concat);
  add(table, {"ARRAY_INTERSECT", "ARRAY_INTERSECTION"}, build_array_intersect);
  add(table, {"ARRAY_PREPEND"}, build_array_prepend);
  add(table, {"ARRAY_REMOVE"}, build_array_remove);
  add(table, {"COUNT"}, build_count);
  add(table, {"CONCAT"}, build_concat, exp::Concat);
  add(table, {"CONCAT_WS"}, build_concat, exp::ConcatWs);
  add(table, {"CONVERT_TIMEZONE"}, build_convert_timezone);
  add(table, {"DATE_TO_DATE_STR", "TIME_TO_TIME_STR"}, build_text_cast);
  add(table, {"GENERATE_DATE_ARRAY"}, build_generate_date_array);
  add(table, {"GENERATE_UUID", "UUID"}, build_uuid);
  add(table, {"GLOB"}, build_glob);
  add(table, {"GREATEST"}, build_extremum, exp::Greatest);
  add(table, {"LEAST"}, build_extremum, exp::Least);
  add(table, {"HEX", "TO_HEX"}, build_hex);
  add(table, {"JSON_EXTRACT"}, build_extract_json_with_path, exp::JSONExtract);
  add(table, {"JSON_EXTRACT_SCALAR", "JSON_EXTRACT_PATH_TEXT"}, build_extract_json_with_path,
      exp::JSONExtractScalar);
  add(table, {"JSON_KEYS"}, build_json_keys);
  add(table, {"LIKE"}, build_like);
  add(table, {"LOG"}, build_logarithm);
  add(table, {"LOG2"}, build_log2);
  add(table, {"LOG10"}, build_log10);
  add(table, {"LOWER"}, build_lower);
  add(table, {"LPAD", "LEFTPAD"}, build_pad_left);
  add(table, {"LTRIM"}, build_trim_left);
  add(table, {"MOD"}, build_mod);
  add(table, {"RIGHTPAD", "RPAD"}, build_pad_right);
  add(table, {"RTRIM"}, build_trim_right);
  add(table, {"SCOPE_RESOLUTION"}, build_scope_resolution);
  // STRPOS and INSTR give the string first, so the generic positional mapping fits; CHARINDEX and
  // LOCATE below need the swapping builder. The class must be passed because build_from_arg_list
  // has no other way to know the node type.
  add(table, {"STRPOS", "INSTR"}, build_from_arg_list, exp::StrPosition);
  add(table, {"CHARINDEX", "LOCATE"}, build_locate_strposition);
  add(table, {"TS_OR_DS_TO_DATE_STR"}, build_ts_or_ds_to_date_str);
  add(table, {"UNNEST"}, build_unnest);
  add(table, {"UPPER"}, build_upper);
  add(table, {"UUID_STRING"}, build_uuid_string);
  add(table, {"VAR_MAP"}, build_var_map);
  return table;
}

}  // namespace sqlkit
