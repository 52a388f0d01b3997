// Builders for dialect parsers' FUNCTIONS tables, and the time format conversion they share
// with CAST ... FORMAT.
#include "sqlkit/parser/dialect_builders.hpp"

#include <string>
#include <vector>

#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

// A missing optional argument reads as null instead of indexing past the vector, so builders can
// hand the result straight to `p.make`.
Expr* at(const Exprs& args, size_t index) { return index < args.size() ? args[index] : nullptr; }

// Changes only A to Z and ignores the locale; bytes of multi-byte characters pass through
// untouched.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Python's int(text) for the texts it accepts: blanks around, a sign, digits with single
// underscores between them. The value's decimal text, or null.
std::optional<std::string> python_int_text(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\n\r\f\v");
  size_t end = text.find_last_not_of(" \t\n\r\f\v");
  if (begin == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(begin, end - begin + 1);
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  // A lone sign leaves an empty body and gives null. Ruling out a leading underscore here also
  // keeps `body[i - 1]` below in range, since an underscore can then only turn up at index 1 or
  // later.
  if (body.empty() || body.front() == '_' || body.back() == '_') return std::nullopt;
  std::string digits;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c == '_') {
      if (body[i - 1] == '_') return std::nullopt;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digits += c;
  }
  // Leading zeros go and zero loses its sign: " -007 " gives "-7", "1_000" gives "1000" and "-0"
  // gives "0". The digits stay text, so their number is not bounded by an integer type.
  size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  if (negative && digits != "0") digits = "-" + digits;
  return digits;
}

// The SQL of the simple arguments an error message quotes (the parser cannot generate SQL; other
// nodes are shown as their dump).
std::string argument_sql(const Expr* node) {
  if (node->is(exp::Literal)) {
    if (!node->is_string()) return std::string(node->name());
    std::string out = "'";
    // An inner quote is doubled, so the text it's is shown as 'it''s'.
    for (char c : node->name()) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }
  if (node->is(exp::Column) || node->is(exp::Identifier)) {
    std::string out;
    // Outermost qualifier first; absent ones are skipped below, so t.x comes out without leading
    // dots. A column's last part is its `this`, while an identifier is its own last part.
    const Expr* parts[] = {node->arg(key::catalog).node(), node->arg(key::db).node(),
                           node->arg(key::table).node(),
                           node->is(exp::Column) ? node->this_() : node};
    for (const Expr* part : parts) {
      if (part == nullptr) continue;
      if (!out.empty()) out += ".";
      bool quoted = part->arg(key::quoted).boolean();
      out += quoted ? "\"" + std::string(part->name()) + "\"" : std::string(part->name());
    }
    return out;
  }
  return node->dump();
}

// The decimal text of `text` minus one (text is what python_int_text gives).
std::string decremented(const std::string& text) { return std::to_string(int_from_text(text) - 1); }

}  // namespace

std::optional<std::string> format_time(std::string_view format, const TextMap& mapping) {
  if (format.empty()) return std::nullopt;
  enum class Trie { FAILED, PREFIX, EXISTS };
  // One step of the trie walk: whether `walked` (the characters from the trie's root, the new
  // one last) is a key, a key's prefix, or neither.
  const FirstByteIndex keys(mapping);
  // `walked` must not be empty, because its first byte selects the candidate keys. The result
  // stays FAILED when no candidate begins with `walked`.
  auto step = [&](std::string_view walked) {
    Trie result = Trie::FAILED;
    keys.for_each_starting_with(walked[0], [&](const TextMap::Entry& entry) {
      const std::string& key = entry.first;
      if (key.size() < walked.size() || key.compare(0, walked.size(), walked) != 0) return true;
      result = key.size() == walked.size() ? Trie::EXISTS : Trie::PREFIX;
      // An exact match ends the scan. Otherwise a longer key such as YYYY, met after YY, would
      // overwrite EXISTS with PREFIX and the shorter key would never be recorded.
      return result != Trie::EXISTS;
    });
    return result;
  };
  std::string out;
  // Text without an entry of its own is copied unchanged, which serves both skipped characters and
  // an unfinished tail.
  auto put_mapped = [&](std::string_view chars) {
    const std::string* value = mapping.get(chars);
    out += value != nullptr ? std::string_view(*value) : chars;
  };

  // Every piece below is a view of the format: the characters walked so far are the `walked`
  // ones before format[end - 1], the one each step tries.
  size_t start = 0;
  size_t end = 1;
  size_t walked = 0;  // how many characters the trie walk has taken
  // The last full key met since `start`, held back until the walk fails because a longer key may
  // still follow.
  std::optional<std::string_view> sym;
  std::string_view chars;
  Trie result = Trie::FAILED;
  // `chars` is the pending text from `start` up to `end`. With the keys YYYY, YY and MM, the
  // format YYYY-MM records YY, replaces it with YYYY, then fails on the dash. %Y is written and a
  // new walk begins at the dash, which starts no key and is copied.
  while (end <= format.size()) {
    chars = format.substr(start, end - start);
    result = step(format.substr(end - walked - 1, walked + 1));
    if (result == Trie::FAILED) {
      // The walk has run past a recorded key, so that key is written. Stepping `end` back cancels
      // the increment at the foot of the loop, and the character that failed is tried again as the
      // first of a new walk.
      if (sym) {
        end -= 1;
        chars = *sym;
        sym.reset();
      } else {
        // No key was completed, so only the first pending character is given up and the walk
        // resumes right after it. With YYYY as the sole key, YY- copies the first Y, then starts
        // again at the second.
        chars = chars.substr(0, 1);
        end = start + 1;
      }
      start += chars.size();
      put_mapped(chars);
      walked = 0;
    } else {
      ++walked;
      if (result == Trie::EXISTS) sym = chars;
    }
    end += 1;
  }
  // A trailing partial match is kept as the reference keeps it.
  if (result != Trie::FAILED) put_mapped(chars);
  return out;
}

Expr* format_time_literal(Parser& p, Expr* format, const TextMap& mapping) {
  if (format == nullptr || !format->is_string()) return format;
  std::optional<std::string> text = format_time(format->name(), mapping);
  // An empty format converts to no text at all, and the literal then reads None.
  return p.string_literal(text ? *text : "None");
}

Expr* dialect_format_time(Parser& p, const DialectSettings& dialect, Expr* format) {
  return format_time_literal(p, format, dialect.time_mapping);
}

Expr* dialect_format_time(Parser& p, const DialectSettings& dialect, std::string_view quoted) {
  // Drops the first and last characters, whatever they are. A text of fewer than two characters
  // counts as empty and so gives the literal None.
  std::string_view inner = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : "";
  std::optional<std::string> text = format_time(inner, dialect.time_mapping);
  return p.string_literal(text ? *text : "None");
}

Expr* build_formatted_time(Parser& p, const NodeClass* cls, Exprs& args,
                           const DialectSettings* target, bool default_is_time_format,
                           std::optional<std::string_view> default_format) {
  const DialectSettings& dialect = target != nullptr ? *target : p.dialect();
  Expr* format = at(args, 1);
  // An explicit argument wins over both defaults, and `default_is_time_format` wins over
  // `default_format`. With none of them, `format` stays null in the node.
  if (format != nullptr) {
    format = dialect_format_time(p, dialect, format);
  } else if (default_is_time_format) {
    format = dialect_format_time(p, dialect, dialect.time_format);
  } else if (default_format) {
    format = dialect_format_time(p, dialect, *default_format);
  }
  return p.make(cls, {{key::this_, at(args, 0)}, {key::format, format}});
}

Expr* build_date_delta(Parser& p, const NodeClass* cls, Exprs& args, const TextMap* unit_mapping,
                       std::optional<std::string_view> default_unit, bool supports_timezone) {
  // The argument order depends on the count: (x, 1) has the operand first, ('month', 1, x) has it
  // third. The amount sits at index 1 in both forms, which is why it is read the same way below.
  bool unit_based = args.size() >= 3;
  bool has_timezone = args.size() == 4;
  Expr* this_ = unit_based ? args[2] : at(args, 0);
  Expr* unit = nullptr;
  if (unit_based || default_unit) {
    unit = unit_based ? args[0] : p.string_literal(*default_unit);
    // Only a mapping forces the unit into a Var here. Lookup is by the lower-cased name, so MM
    // finds the key "mm"; a name without an entry keeps its own spelling.
    if (unit_mapping != nullptr) {
      std::string name(unit->name());
      const std::string* renamed = unit_mapping->get(ascii_lower(name));
      unit = p.var(renamed != nullptr ? *renamed : name);
    }
  }
  Expr* expression =
      p.make(cls, {{key::this_, this_}, {key::expression, at(args, 1)}, {key::unit, unit}});
  // The zone is the fourth argument of the unit-first form, and it is stored only for callers that
  // ask for it.
  if (supports_timezone && has_timezone) expression->set(key::zone, args.back());
  return expression;
}

Expr* unit_to_str(Parser& p, const Expr* expression, std::optional<std::string_view> default_unit) {
  Expr* unit = expression->arg(key::unit).node();
  if (unit == nullptr) return default_unit ? p.string_literal(*default_unit) : nullptr;
  // Compares the exact class: a Var or Literal unit becomes a string literal of its name, and a
  // unit of another kind is returned as the same node.
  if (unit->cls() != exp::Var && unit->cls() != exp::Literal) return unit;
  return p.string_literal(unit->name());
}

Expr* build_date_delta_with_interval(Parser& p, const NodeClass* cls, Exprs& args,
                                     std::optional<std::string_view> default_unit) {
  if (args.size() < 2) return nullptr;
  Expr* interval = args[1];
  // A bare amount has no unit of its own, so x, 2 with the default DAY gives the amount 2 and the
  // unit 'DAY'.
  if (!interval->is(exp::Interval)) {
    if (!default_unit) {
      throw ParseError("INTERVAL expression expected but got '" + argument_sql(interval) + "'");
    }
    return p.make(cls, {{key::this_, args[0]},
                        {key::expression, interval},
                        {key::unit, p.string_literal(*default_unit)}});
  }
  // The interval is taken apart, so the node holds its value and unit and not the Interval itself.
  // An interval without a unit gets the default declared for `unit_to_str`, DAY.
  return p.make(cls, {{key::this_, args[0]},
                      {key::expression, interval->this_()},
                      {key::unit, unit_to_str(p, interval)}});
}

Expr* date_trunc_to_time(Parser& p, const NodeClass*, Exprs& args) {
  Expr* unit = at(args, 0);
  Expr* this_ = at(args, 1);
  if (this_ != nullptr && this_->is(exp::Cast)) {
    Expr* to = this_->arg(key::to).node();
    Arg type = to != nullptr ? to->arg(key::this_) : Arg();
    // The target type may hold something other than a type member, so that is checked before its
    // text is compared. CAST(x AS DATE) passes; a cast to another type falls through to
    // TimestampTrunc.
    if (type.is_member() && type.text() == dtype::DATE) {
      return p.make(exp::DateTrunc, {{key::unit, unit}, {key::this_, this_}});
    }
  }
  return p.make(exp::TimestampTrunc, {{key::this_, this_}, {key::unit, unit}});
}

Expr* build_timestamp_trunc(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::TimestampTrunc, {{key::this_, at(args, 1)}, {key::unit, at(args, 0)}});
}

Expr* build_binary(Parser& p, const NodeClass* cls, Exprs& args) {
  return p.make(cls, {{key::this_, at(args, 0)}, {key::expression, at(args, 1)}});
}

Expr* isnull_to_is_null(Parser& p, const NodeClass*, Exprs& args) {
  Expr* is = p.make(exp::Is, {{key::this_, at(args, 0)}, {key::expression, null(p.arena())}});
  // The parentheses keep the test one operand inside a larger expression: ISNULL(x) = y becomes (x
  // IS NULL) = y.
  return p.make(exp::Paren, {{key::this_, is}});
}

Expr* build_json_extract_path(Parser& p, const NodeClass* cls, Exprs& args,
                              bool zero_based_indexing, bool arrow_req_json_type,
                              std::optional<std::string_view> json_type) {
  // The path starts at the root, and each argument after the first adds one segment. `args` must
  // stay whole until the loop ends, because the fallback inside it needs them all.
  Exprs segments{p.make(exp::JSONPathRoot)};
  for (size_t i = 1; i < args.size(); ++i) {
    Expr* arg = args[i];
    if (arg == nullptr || !arg->is(exp::Literal)) {
      // Non-literal (or, at IGNORE, missing) paths cannot be transpiled safely: keep the plain
      // call.
      return from_arg_list(p.arena(), cls, args);
    }
    std::string text(arg->name());
    std::optional<std::string> index = python_int_text(text);
    // With `arrow_req_json_type` a quoted '2' is a key and only an unquoted 2 is a subscript;
    // without it both are subscripts.
    if (index && (!arrow_req_json_type || !arg->is_string())) {
      // Subscripts are stored zero-based, so in a one-based dialect the argument 1 is stored as 0.
      std::string subscript = zero_based_indexing ? *index : decremented(*index);
      segments.push_back(p.make(exp::JSONPathSubscript, {{key::this_, subscript}}));
    } else {
      segments.push_back(p.make(exp::JSONPathKey, {{key::this_, text}}));
    }
  }
  // Validation counts the arguments that are left.
  if (args.size() > 2) args.resize(2);
  Expr* expression =
      p.make(cls, {{key::this_, at(args, 0)},
                   {key::expression, p.make(exp::JSONPath, {{key::expressions, segments}})}});
  if (!cls->is_subclass_of(exp::JSONBExtract) && !cls->is_subclass_of(exp::JSONBExtractScalar)) {
    expression->set(key::only_json_types, arrow_req_json_type);
  }
  if (json_type) expression->set(key::json_type, *json_type);
  return expression;
}

Expr* build_timestamp_from_parts(Parser& p, const NodeClass*, Exprs& args) {
  if (args.size() == 2) {
    // TIMESTAMP_FROM_PARTS(date, time) has no equivalent elsewhere.
    return p.make(exp::Anonymous, {{key::this_, "TIMESTAMP_FROM_PARTS"}, {key::expressions, args}});
  }
  return from_arg_list(p.arena(), exp::TimestampFromParts, args);
}

Expr* build_like_operator(Parser& p, const NodeClass* cls, Exprs& args, bool not_like) {
  Expr* like = p.make(cls, {{key::this_, at(args, 0)}, {key::expression, at(args, 1)}});
  // Nesting order matters: Escape wraps the comparison and Not wraps both, so a negated call with
  // three operands reads as NOT (a LIKE b ESCAPE c).
  if (Expr* escape = at(args, 2)) {
    like = p.make(exp::Escape, {{key::this_, like}, {key::expression, escape}});
  }
  if (not_like) like = p.make(exp::Not, {{key::this_, like}});
  return like;
}

Expr* build_regexp_extract(Parser& p, const NodeClass* cls, Exprs& args) {
  const DialectSettings& d = p.dialect();
  Expr* group = at(args, 2);
  if (group == nullptr) group = p.number_literal(std::to_string(d.regexp_extract_default_group));
  Expr* expression = p.make(cls, {{key::this_, at(args, 0)},
                                  {key::expression, at(args, 1)},
                                  {key::group, group},
                                  {key::parameters, at(args, 3)}});
  // The overflow flag is set for exactly this class; another class passed in goes without it.
  if (cls == exp::RegexpExtract) {
    expression->set(key::null_if_pos_overflow, d.regexp_extract_position_overflow_returns_null);
  }
  return expression;
}

Expr* build_default_decimal_type(Parser& p, Expr* data_type, std::optional<int> precision,
                                 std::optional<int> scale) {
  // Parameters already written in the type win, and a scale without a precision has no effect. A
  // precision of 38 with a scale of 0 turns a plain DECIMAL into DECIMAL(38, 0).
  if (!data_type->expressions().empty() || !precision) return data_type;
  // What DataType.from_str("DECIMAL(p, s)") gives.
  Exprs params{
      p.make(exp::DataTypeParam, {{key::this_, p.number_literal(std::to_string(*precision))}})};
  if (scale) {
    params.push_back(
        p.make(exp::DataTypeParam, {{key::this_, p.number_literal(std::to_string(*scale))}}));
  }
  return p.make(exp::DataType,
                {{key::this_, dtype::DECIMAL}, {key::expressions, params}, {key::nested, false}});
}

}  // namespace sqlkit
