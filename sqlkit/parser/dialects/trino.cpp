// Trino's parser tables: its edits over Presto's and its SQL/JSON function forms.
#include "sqlkit/parser/dialects/trino.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The cast is unchecked, so the lambdas below may run only on a TrinoParser or a class derived
// from it.
TrinoParser& self(Parser& p) { return static_cast<TrinoParser&>(p); }

}  // namespace

const Options& TrinoParser::json_query_options() {
  static const Options options = [] {
    std::vector<std::vector<std::string>> wrappers = {
        {"WRAPPER"},
        {"ARRAY", "WRAPPER"},
        {"CONDITIONAL", "WRAPPER"},
        {"CONDITIONAL", "ARRAY", "WRAPPED"},
        {"UNCONDITIONAL", "WRAPPER"},
        {"UNCONDITIONAL", "ARRAY", "WRAPPER"},
    };
    // Each inner list holds the words that may follow the first one, and both first words share
    // them: `WITH ARRAY WRAPPER` and `WITHOUT WRAPPER` both match.
    return Options{{"WITH", wrappers}, {"WITHOUT", wrappers}};
  }();
  return options;
}

Expr* TrinoParser::parse_json_query_quote() {
  if (!(match_text_seq({"KEEP", "QUOTES"}) || match_text_seq({"OMIT", "QUOTES"}))) {
    return nullptr;
  }
  // After the two-word match the index stands past QUOTES, so two back is KEEP or OMIT. This must
  // be read before `ON SCALAR STRING` is tried, since that match moves the index further.
  std::string option = upper(token_list[token_index - 2].text);
  bool scalar = match_text_seq({"ON", "SCALAR", "STRING"});
  return build(exp::JSONExtractQuote, {{key::option, store(option)}, {key::scalar, scalar}});
}

Expr* TrinoParser::parse_json_query() {
  Expr* this_ = parse_bitwise();
  // Without a path the argument is false rather than missing, so that it is not reported.
  Value path = match_token(TT::COMMA) ? Value(parse_bitwise()) : Value(false);
  // Passing false makes the wrapper optional: with no match the option is null and parsing goes on
  // to the quotes clause.
  Expr* option = parse_var_from_options(json_query_options(), false);
  Expr* quote = parse_json_query_quote();
  Expr* on_condition = parse_on_condition();
  // The json_query flag tells this node apart from a JSONExtract built for another syntax.
  return build(exp::JSONExtract, {{key::this_, this_},
                                  {key::expression, path},
                                  {key::option, option},
                                  {key::json_query, true},
                                  {key::quote, quote},
                                  {key::on_condition, on_condition}});
}

void TrinoParser::build_tables(ParserTables& t) {
  // Presto's entries must be in place first, so that the assignments below override them.
  PrestoParser::build_tables(t);
  t.no_paren_functions.set(TT::CURRENT_CATALOG, exp::CurrentCatalog);
  t.functions["VERSION"] = from_arg_list_builder(exp::CurrentVersion);
  t.function_parsers["TRIM"] = [](Parser& p) { return self(p).parse_trim(); };
  t.function_parsers["JSON_QUERY"] = [](Parser& p) { return self(p).parse_json_query(); };
  t.function_parsers["JSON_VALUE"] = [](Parser& p) { return self(p).parse_json_value(); };
  t.function_parsers["LISTAGG"] = [](Parser& p) { return self(p).parse_string_agg(); };
}

const ParserTables& TrinoParser::class_tables() {
  return kept_tables<ParserTables, &TrinoParser::build_tables>();
}

}  // namespace sqlkit
