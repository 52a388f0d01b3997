// Presto's parser tables: its edits over the base parser's and its FUNCTIONS builders.
#include "sqlkit/parser/dialects/presto.hpp"

#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;

using TT = TokenType;

// Teradata's format codes, which Presto's TO_CHAR takes rather than its own.
const TextMap& teradata_time_mapping() {
  // Built once, on first use, and handed out by reference. The keys are in upper case, so
  // build_to_char has to upper-case a format before the lookup. Length matters for months: MM is
  // the number, MMM the short name and MMMM the full name.
  static const TextMap mapping = {
      {"YY", "%y"},  {"Y4", "%Y"},     {"YYYY", "%Y"}, {"M4", "%B"},   {"M3", "%b"},   {"M", "%-M"},
      {"MI", "%M"},  {"MM", "%m"},     {"MMM", "%b"},  {"MMMM", "%B"}, {"D", "%-d"},   {"DD", "%d"},
      {"D3", "%j"},  {"DDD", "%j"},    {"H", "%-H"},   {"HH", "%H"},   {"HH24", "%H"}, {"S", "%-S"},
      {"SS", "%S"},  {"SSSSSS", "%f"}, {"E", "%a"},    {"EE", "%a"},   {"E3", "%a"},   {"E4", "%A"},
      {"EEE", "%a"}, {"EEEE", "%A"},
  };
  return mapping;
}

// APPROX_PERCENTILE(x[, weight], quantile[, accuracy]).
Expr* build_approx_percentile(Parser& p, const NodeClass* cls, Exprs& args) {
  if (args.size() == 4) {
    // Only the four-argument form sets a weight: APPROX_PERCENTILE(x, w, 0.5, 0.01) gives weight
    // w, quantile 0.5 and accuracy 0.01.
    return p.make(cls, {{key::this_, args[0]},
                        {key::weight, args[1]},
                        {key::quantile, args[2]},
                        {key::accuracy, args[3]}});
  }
  if (args.size() == 3) {
    return p.make(cls, {{key::this_, args[0]}, {key::quantile, args[1]}, {key::accuracy, args[2]}});
  }
  return build_from_arg_list(p, cls, args);
}

// FROM_UNIXTIME(x[, zone]) or FROM_UNIXTIME(x, hours, minutes).
Expr* build_from_unixtime(Parser& p, const NodeClass* cls, Exprs& args) {
  // The argument count picks the form, because the second position means different things:
  // FROM_UNIXTIME(t, 2, 30) sets hours to 2 and minutes to 30, while FROM_UNIXTIME(t, 'UTC') sets
  // zone.
  if (args.size() == 3) {
    return p.make(cls, {{key::this_, args[0]}, {key::hours, args[1]}, {key::minutes, args[2]}});
  }
  if (args.size() == 2) return p.make(cls, {{key::this_, args[0]}, {key::zone, args[1]}});
  return build_from_arg_list(p, cls, args);
}

// Rewrites a literal format to strftime codes: 'yyyy-mm-dd hh24' is upper-cased to 'YYYY-MM-DD
// HH24' and then mapped to '%Y-%m-%d %H'. A format that is no literal, such as a column, goes into
// the node as it stands, and a missing one is passed on as null.
Expr* build_to_char(Parser& p, const NodeClass* cls, Exprs& args) {
  Expr* format = arg_at(args, 1);
  if (format != nullptr && format->is(exp::Literal)) {
    // Upper case, as Teradata's format keys are.
    format->set(key::this_, p.store(Parser::upper(format->name())));
  }
  // Runs after the upper-casing, since the mapping has no lower-case keys. When format_time yields
  // no text, the format becomes the string None instead of a null argument.
  if (format != nullptr && format->is_string()) {
    std::optional<std::string> text = sqlkit::format_time(format->name(), teradata_time_mapping());
    format = p.string_literal(text ? *text : "None");
  }
  return p.make(cls, {{key::this_, arg_at(args, 0)}, {key::format, format}});
}

// cls(this=x, expression=y, replacement=z or '').
Expr* build_with_replacement(Parser& p, const NodeClass* cls, Exprs& args) {
  // A two-argument call still gets a replacement node, so REPLACE(s, 'a') has the same shape as a
  // call that spells out its third argument.
  Expr* replacement = arg_at(args, 2);
  if (replacement == nullptr) replacement = p.string_literal("");
  return p.make(cls, {{key::this_, arg_at(args, 0)},
                      {key::expression, arg_at(args, 1)},
                      {key::replacement, replacement}});
}

// DATE_ADD/DATE_DIFF(unit, expression, this).
Expr* build_unit_first_delta(Parser& p, const NodeClass* cls, Exprs& args) {
  // The argument order is turned round: DATE_ADD('day', 1, x) gives this x and expression 1, and
  // DATE_DIFF('week', a, b) gives this b and expression a, that is b minus a. Swapping those two
  // keys would flip the sign of a difference.
  return p.make(cls, {{key::this_, arg_at(args, 2)},
                      {key::expression, arg_at(args, 1)},
                      {key::unit, arg_at(args, 0)}});
}

// Serves both directions, with cls choosing between them. The format is translated on the way in:
// '%Y-%m-%d %H:%i:%s' in DATE_PARSE ends up as '%Y-%m-%d %H:%M:%S'.
Expr* build_formatted(Parser& p, const NodeClass* cls, Exprs& args) {
  return build_formatted_time(p, cls, args);
}

// The digest size in bits is stored as a number literal, so SHA256(x) carries length 256. The
// second parameter is that length and not a node class, which is why the table wraps this in
// lambdas.
Expr* build_sha2(Parser& p, std::string_view length, Exprs& args) {
  return p.make(exp::SHA2,
                {{key::this_, arg_at(args, 0)}, {key::length, p.number_literal(length)}});
}

FunctionTable presto_functions(FunctionTable t) {
  add(t, "ARBITRARY", build_from_arg_list, exp::AnyValue);
  add(t, "APPROX_DISTINCT", build_from_arg_list, exp::ApproxDistinct);
  add(t, "APPROX_PERCENTILE", build_approx_percentile, exp::ApproxQuantile);
  add(t, "BITWISE_AND", build_binary, exp::BitwiseAnd);
  add(t, "BITWISE_NOT", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::BitwiseNot, {{key::this_, arg_at(args, 0)}});
  });
  add(t, "BITWISE_OR", build_binary, exp::BitwiseOr);
  add(t, "BITWISE_XOR", build_binary, exp::BitwiseXor);
  add(t, "CARDINALITY", build_from_arg_list, exp::ArraySize);
  add(t, "CONTAINS", build_from_arg_list, exp::ArrayContains);
  add(t, "DATE_ADD", build_unit_first_delta, exp::DateAdd);
  add(t, "DATE_DIFF", build_unit_first_delta, exp::DateDiff);
  add(t, "DATE_FORMAT", build_formatted, exp::TimeToStr);
  add(t, "DATE_PARSE", build_formatted, exp::StrToTime);
  // The node depends on the operand: with a value cast to DATE the result is a DateTrunc, with a
  // plain column a TimestampTrunc.
  add(t, "DATE_TRUNC", date_trunc_to_time);
  // Presto counts weekdays from 1 for Monday to 7 for Sunday, hence the ISO node.
  add(t, "DAY_OF_WEEK", build_from_arg_list, exp::DayOfWeekIso);
  add(t, "DOW", build_from_arg_list, exp::DayOfWeekIso);
  add(t, "DOY", build_from_arg_list, exp::DayOfYear);
  // Becomes a subscript with two marks. The offset of 1 records that Presto counts array elements
  // from one, and safe records that a missing element gives NULL, where the bracket operator would
  // raise an error.
  add(t, "ELEMENT_AT", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Bracket, {{key::this_, arg_at(args, 0)},
                                 {key::expressions, {arg_at(args, 1)}},
                                 {key::offset, "1"},
                                 {key::safe, true}});
  });
  add(t, "FROM_HEX", build_from_arg_list, exp::Unhex);
  add(t, "FROM_UNIXTIME", build_from_unixtime, exp::UnixToTime);
  add(t, "FROM_UTF8", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Decode, {{key::this_, arg_at(args, 0)},
                                {key::replace, arg_at(args, 1)},
                                {key::charset, p.string_literal("utf-8")}});
  });
  add(t, "JSON_FORMAT", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(
        exp::JSONFormat,
        {{key::this_, arg_at(args, 0)}, {key::options, arg_at(args, 1)}, {key::is_json, true}});
  });
  add(t, "LEVENSHTEIN_DISTANCE", build_from_arg_list, exp::Levenshtein);
  add(t, "NOW", build_from_arg_list, exp::CurrentTimestamp);
  add(t, "REGEXP_EXTRACT", build_regexp_extract, exp::RegexpExtract);
  add(t, "REGEXP_EXTRACT_ALL", build_regexp_extract, exp::RegexpExtractAll);
  add(t, "REGEXP_REPLACE", build_with_replacement, exp::RegexpReplace);
  add(t, "REPLACE", build_with_replacement, exp::Replace);
  add(t, "ROW", build_from_arg_list, exp::Struct);
  add(t, "SEQUENCE", build_from_arg_list, exp::GenerateSeries);
  add(t, "SET_AGG", build_from_arg_list, exp::ArrayUniqueAgg);
  add(t, "SPLIT_TO_MAP", build_from_arg_list, exp::StrToMap);
  // The third argument says which match to find, not where the search starts, so it goes under
  // occurrence.
  add(t, "STRPOS", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::StrPosition, {{key::this_, arg_at(args, 0)},
                                     {key::substr, arg_at(args, 1)},
                                     {key::occurrence, arg_at(args, 2)}});
  });
  add(t, "SLICE", build_from_arg_list, exp::ArraySlice);
  add(t, "TO_CHAR", build_to_char, exp::TimeToStr);
  add(t, "TO_UNIXTIME", build_from_arg_list, exp::TimeToUnix);
  add(t, "TO_UTF8", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Encode,
                  {{key::this_, arg_at(args, 0)}, {key::charset, p.string_literal("utf-8")}});
  });
  add(t, "MD5", build_from_arg_list, exp::MD5Digest);
  add(t, "SHA256",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_sha2(p, "256", args); });
  add(t, "SHA512",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_sha2(p, "512", args); });
  add(t, "WEEK", build_from_arg_list, exp::WeekOfYear);
  return t;
}

}  // namespace

void PrestoParser::build_tables(ParserTables& t) {
  // Has to run first, because the lines below change or remove entries that the base parser put
  // into t.
  Parser::build_tables(t);
  // Lets VALUES 1, 2 be read as two rows of one column each.
  t.values_followed_by_paren = false;
  t.zone_aware_timestamp_constructor = true;
  t.no_paren_functions.set(TT::LOCALTIME, exp::Localtime);
  t.no_paren_functions.set(TT::LOCALTIMESTAMP, exp::Localtimestamp);
  // Allows these join words as table aliases, as in FROM t AS semi.
  t.table_alias_tokens |= {TT::ANTI, TT::SEMI};
  t.functions = presto_functions(std::move(t.functions));
  t.function_parsers.erase("TRIM");
}

// Static, so it is not overridden: a derived parser with its own edits needs its own class_tables
// and a tables() that returns it.
const ParserTables& PrestoParser::class_tables() {
  return kept_tables<ParserTables, &PrestoParser::build_tables>();
}

}  // namespace sqlkit
