// Teradata's parser tables and its statement and function rules.
#include "sqlkit/parser/dialects/teradata.hpp"

#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// Adds Teradata's statements, functions and format phrases to the base parser. build_tables fills
// the base tables and then registers callbacks that read from the token stream, plus two builders
// for arguments already parsed. FORMAT phrases need two overrides working together: parse_function
// declines the name so that it is read as a column, and parse_column_ops then attaches the phrase.
// The callbacks cast to TeradataParser without a check, so the tables may only be used by that
// class or one derived from it.
TeradataParser& self(Parser& p) { return static_cast<TeradataParser&>(p); }

// Gives null for an argument that is not there, which lets RANDOM be built without bounds.
Expr* arg_at(const Exprs& args, size_t i) { return i < args.size() ? args[i] : nullptr; }

// The character set translations TRANSLATE ... USING names (matched upper-cased).
const TextSet& charset_translators() {
  // Built on the first call and shared afterwards. The initialization of a local static runs once,
  // even with several threads.
  static const TextSet translators = [] {
    TextSet out;
    for (std::string_view name : {
             "GRAPHIC_TO_KANJISJIS",
             "GRAPHIC_TO_LATIN",
             "GRAPHIC_TO_UNICODE",
             "GRAPHIC_TO_UNICODE_PadSpace",
             "KANJI1_KanjiEBCDIC_TO_UNICODE",
             "KANJI1_KanjiEUC_TO_UNICODE",
             "KANJI1_KANJISJIS_TO_UNICODE",
             "KANJI1_SBC_TO_UNICODE",
             "KANJISJIS_TO_GRAPHIC",
             "KANJISJIS_TO_LATIN",
             "KANJISJIS_TO_UNICODE",
             "LATIN_TO_GRAPHIC",
             "LATIN_TO_KANJISJIS",
             "LATIN_TO_UNICODE",
             "LOCALE_TO_UNICODE",
             "UNICODE_TO_GRAPHIC",
             "UNICODE_TO_GRAPHIC_PadGraphic",
             "UNICODE_TO_GRAPHIC_VarGraphic",
             "UNICODE_TO_KANJI1_KanjiEBCDIC",
             "UNICODE_TO_KANJI1_KanjiEUC",
             "UNICODE_TO_KANJI1_KANJISJIS",
             "UNICODE_TO_KANJI1_SBC",
             "UNICODE_TO_KANJISJIS",
             "UNICODE_TO_LATIN",
             "UNICODE_TO_LOCALE",
             "UNICODE_TO_UNICODE_FoldSpace",
             "UNICODE_TO_UNICODE_Fullwidth",
             "UNICODE_TO_UNICODE_Halfwidth",
             "UNICODE_TO_UNICODE_NFC",
             "UNICODE_TO_UNICODE_NFD",
             "UNICODE_TO_UNICODE_NFKC",
             "UNICODE_TO_UNICODE_NFKD",
         }) {
      out.insert(std::string(name));
    }
    return out;
  }();
  return translators;
}

}  // namespace

void TeradataParser::build_tables(ParserTables& t) {
  // Must precede the rest: the lines below erase from, copy and replace entries it creates.
  Parser::build_tables(t);
  t.tablesample_csv = true;
  t.values_followed_by_paren = false;
  t.table_alias_tokens |= {TT::ANTI, TT::SEMI};
  // REPLACE starts a statement here, as in REPLACE VIEW, and is registered below to be read by
  // parse_create. Taking it out of the function tokens keeps it from being treated as a function
  // name.
  t.func_tokens.erase(TT::REPLACE);

  // DATABASE x selects a database, so it gives the same Use node as a USE statement.
  t.statement_parsers.set(TT::DATABASE, [](Parser& p) {
    return p.build(exp::Use, {{key::this_, self(p).parse_table(false)}});
  });
  t.statement_parsers.set(TT::REPLACE, [](Parser& p) { return self(p).parse_create(); });
  t.statement_parsers.set(TT::LOCK, [](Parser& p) { return self(p).parse_locking_statement(); });

  t.set_parsers["QUERY_BAND"] = [](Parser& p) { return self(p).parse_query_band(); };

  // TRYCAST is a second spelling that shares the parser of TRY_CAST. The at call throws if that
  // entry is absent, so it relies on the base tables being filled.
  t.function_parsers["TRYCAST"] = t.function_parsers.at("TRY_CAST");
  t.function_parsers["RANGE_N"] = [](Parser& p) { return self(p).parse_rangen(); };
  t.function_parsers["TRANSLATE"] = [](Parser& p) { return self(p).parse_translate(); };

  t.functions["CARDINALITY"] = FunctionBuilder{build_from_arg_list, exp::ArraySize};
  t.functions["RANDOM"] = FunctionBuilder{[](Parser& p, const NodeClass*, Exprs& args) {
    // RANDOM(1, 10) stores 1 as the lower and 10 as the upper bound.
    return p.make(exp::Rand, {{key::lower, arg_at(args, 0)}, {key::upper, arg_at(args, 1)}});
  }};

  // Emptied first so that ** is the only power operator, whatever the base tables held.
  t.exponent = {};
  t.exponent.set(TT::DSTAR, exp::Pow);
}

const ParserTables& TeradataParser::class_tables() {
  return kept_tables<ParserTables, &TeradataParser::build_tables>();
}

Expr* TeradataParser::parse_locking_statement() {
  // The lock kind and target read as a LOCKING property.
  Expr* locking = parse_locking();
  // The locked statement has to follow the clause directly. If no query can be read, the error
  // names the missing SELECT.
  Expr* query = parse_select();
  if (query == nullptr) raise_error("Expected SELECT statement after LOCKING clause");
  return build(exp::LockingStatement, {{key::this_, locking}, {key::expression, query}});
}

Expr* TeradataParser::parse_translate() {
  Expr* this_ = parse_assignment();
  match_token(TT::USING);
  match_texts(charset_translators());
  std::string translator = upper(prev_token->text);
  // WITH ERROR is optional and kept as a flag; the two words count only together.
  bool with_error = match_text_seq({"WITH", "ERROR"});
  return build(
      exp::TranslateCharacters,
      {{key::this_, this_}, {key::expression, store(translator)}, {key::with_error, with_error}});
}

Expr* TeradataParser::parse_update() {
  Expr* this_ = parse_table(false, false, &tables_->update_alias_tokens);
  // FROM stands before SET here, as in UPDATE t FROM s SET a = s.b WHERE ..., so it is read first.
  // Clauses that are absent stay null or empty.
  Expr* from = parse_from(true);
  Exprs expressions;
  // Each assignment is read as an equality, so a = 1 becomes an EQ node with the column on its
  // left.
  if (match_token(TT::SET)) expressions = parse_csv([&] { return parse_equality(); });
  Expr* where = parse_where();
  return build(exp::Update, {{key::this_, this_},
                             {key::from_, from},
                             {key::expressions, expressions},
                             {key::where, where}});
}

Expr* TeradataParser::parse_rangen() {
  Expr* this_ = parse_id_var();
  match_token(TT::BETWEEN);
  // For RANGE_N(a BETWEEN 0, 10, 20 EACH 5) the list holds 0, 10 and 20, and each holds 5. Without
  // EACH that part is null.
  Exprs expressions = parse_csv([&] { return parse_assignment(); });
  Expr* each = match_text_seq("EACH") ? parse_assignment() : nullptr;
  return build(exp::RangeN,
               {{key::this_, this_}, {key::expressions, expressions}, {key::each, each}});
}

Expr* TeradataParser::parse_query_band() {
  // SET QUERY_BAND = 'k=v;' | NONE [UPDATE] FOR SESSION [VOLATILE] | TRANSACTION
  match_token(TT::EQ);
  // NONE is a keyword and becomes a Var, which keeps it distinct from a band given as the string
  // 'NONE'.
  Expr* band = match_text_seq("NONE") ? make(exp::Var, {{key::this_, "NONE"}}) : parse_string();
  bool update = match_text_seq("UPDATE");
  match_text_seq("FOR");
  Value scope;
  // The two-word scope is tried first; testing SESSION alone before it would match and leave
  // VOLATILE unread. Without a known scope the value stays unset.
  if (match_text_seq({"SESSION", "VOLATILE"})) {
    scope = "SESSION VOLATILE";
  } else if (match_texts({"SESSION", "TRANSACTION"})) {
    scope = Value::text_in(arena(), upper(prev_token->text));
  }
  return build(exp::QueryBand, {{key::this_, band}, {key::scope, scope}, {key::update, update}});
}

Expr* TeradataParser::parse_index_params() {
  Expr* params = Parser::parse_index_params();
  // ON belongs to the statement here (CREATE INDEX ... ON table), not to the index.
  if (params != nullptr && params->arg(key::on).node() != nullptr) {
    params->set(key::on, Value());
    retreat_to(token_index - 2);
  }
  return params;
}

Expr* TeradataParser::parse_function(const FunctionTable* functions, bool anonymous,
                                     bool optional_parens, bool any_token) {
  // `name (FORMAT '...')` is a column with a format phrase, not a call.
  if (present(next_token) && next_token->token_type == TT::L_PAREN &&
      token_index + 2 < tokens_size && token_list[token_index + 2].token_type == TT::FORMAT) {
    return nullptr;
  }
  return Parser::parse_function(functions, anonymous, optional_parens, any_token);
}

Expr* TeradataParser::parse_column_ops(Expr* this_) {
  // The base rule runs first, so the phrase applies to the complete operand, including any
  // operators it reads.
  this_ = Parser::parse_column_ops(this_);
  // Both tokens must match together, so another parenthesis after a column is left alone. For d
  // (FORMAT 'YYYY') the column d is wrapped in a FormatPhrase holding the string.
  if (match_pair(TT::L_PAREN, TT::FORMAT)) {
    Expr* format = parse_string();
    match_r_paren();
    this_ = build(exp::FormatPhrase, {{key::this_, this_}, {key::format, format}});
  }
  return this_;
}

}  // namespace sqlkit
