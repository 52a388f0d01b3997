/*
 * Parses Spark SQL with sqlkit's Spark 2 parser plus overrides for pipeline tables, streams, USING
 * formats and columns called values. register_spark_dialect() files the dialect, whose
 * make_parser() creates a SparkParser. Its overrides look at the coming tokens and hand what they
 * do not recognise to Spark2Parser. They share the token cursor, so an attempt that has consumed
 * tokens must rewind before it hands over.
 */
#include "ostrel/lineage/parser/dialects/spark/grammar.hpp"

#include <mutex>

#include "ostrel/lineage/parser/dialects/hive/insert_forms.hpp"
#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/dialects/spark2.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// The schema a pipeline's tables live in, as its queries name them.
constexpr std::string_view kPipelineSchema = "live";

class SparkParser : public HiveInsertForms<sqlkit::Spark2Parser> {
 public:
  using HiveInsertForms<sqlkit::Spark2Parser>::HiveInsertForms;

  static void build_tables(sqlkit::ParserTables& t);
  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  Expr* parse_create() override;
  // A column may be named `values` (f(values), values + 1) wherever no row list follows it.
  Expr* parse_column_reference() override {
    if (!values_names_a_column()) return Spark2Parser::parse_column_reference();
    return build(exp::Column, {{key::this_, parse_id_var()}});
  }
  Expr* parse_derived_table_values() override {
    // In f(values) a closing parenthesis follows, in f(values, 1) a comma. Returning nullptr with
    // nothing consumed leaves the word to be read as a column, while `VALUES 1, 2` still goes to
    // the base parser as rows.
    if (values_names_a_column() && (!present(next_token) || next_token->token_type == TT::R_PAREN ||
                                    next_token->token_type == TT::COMMA)) {
      return nullptr;
    }
    return Spark2Parser::parse_derived_table_values();
  }
  Expr* parse_table(bool schema, bool joins, const sqlkit::TokenSet* alias_tokens,
                    bool parse_bracket, bool is_db_reference, bool parse_partition,
                    bool consume_pipe) override;
  // After INSERT ... DIRECTORY 'path': USING format [OPTIONS (...)] names the files' format,
  // as ROW FORMAT does. TRANSFORM's USING 'script' is no format.
  Expr* parse_row_format(bool match_row = false) override {
    // These tests only look ahead, so the base parser still finds USING unread.
    if (!match_row || curr_token == nullptr || curr_token->token_type != TT::USING ||
        next_token == nullptr || next_token->token_type == TT::STRING) {
      return Spark2Parser::parse_row_format(match_row);
    }
    advance_cursor();
    Expr* format = parse_id_var();
    if (match_text_seq("OPTIONS")) skip_options();
    return build(exp::FileFormatProperty, {{key::this_, format}});
  }
  // Entered after OPTIONS: the options ('key' 'value', key = value, a.b 'value', ...) tune the
  // reader or writer of a table's files; none of them is a column.
  void skip_options() {
    if (!match_token(TT::L_PAREN)) return;
    // Depth starts at 1 for the parenthesis just taken. The rest of `(a (b))` takes it to 2, 1 and
    // 0, and the loop's advance still runs after the last `)`, leaving the cursor just past it.
    // Running out of tokens also ends the loop, without an error.
    for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN) --depth;
    }
  }

 private:
  // Consumes nothing; the word counts as a name at the end of the input too.
  bool values_names_a_column() const {
    return present(curr_token) && curr_token->token_type == TT::VALUES &&
           (!present(next_token) || next_token->token_type != TT::L_PAREN);
  }
  // Entered after LIVE TABLE (or VIEW), or STREAMING TABLE: a pipeline table, in the pipeline's
  // schema when written LIVE.
  Expr* parse_live_table(bool in_pipeline_schema);
  // A column definition of a pipeline table, or nullptr for an expectation, which holds no
  // column.
  Expr* parse_live_table_item();
};

void SparkParser::build_tables(sqlkit::ParserTables& t) {
  // The inherited tables are filled first, so the settings below override them.
  Spark2Parser::build_tables(t);
  t.colon_is_variant_extract = true;
  // CREATE TABLE ... USING fmt OPTIONS (...): the format's settings.
  t.property_parsers["OPTIONS"] = [](sqlkit::Parser& p,
                                     const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
    // Passing false checks for the parenthesis without consuming it, so `first` is the opening
    // one. After skip_options() prev_token is the closing one, and the stored text spans both.
    if (!p.match_token(TT::L_PAREN, false)) return {};
    const sqlkit::Token* first = p.curr_token;
    // The downcast holds because these tables are handed out only through SparkParser::tables().
    static_cast<SparkParser&>(p).skip_options();
    return p.build(exp::Property,
                   {{key::this_, "OPTIONS"}, {key::value, p.var(p.find_sql(first, p.prev_token))}});
  };
}

const sqlkit::ParserTables& SparkParser::class_tables() {
  return sqlkit::kept_tables<sqlkit::ParserTables, &SparkParser::build_tables>();
}

Expr* SparkParser::parse_create() {
  const int64_t start = token_index;
  // The result is ignored: OR REFRESH does not change the node that is built.
  match_text_seq({"OR", "REFRESH"});
  const bool streaming = match_texts({"STREAMING", "INCREMENTAL"});
  if (match_text_seq({"LIVE"}) && match_set(sqlkit::TokenSet{TT::TABLE, TT::VIEW})) {
    return parse_live_table(true);
  }
  if (streaming && match_token(TT::TABLE)) return parse_live_table(false);
  // Gives back whatever OR REFRESH, STREAMING or LIVE consumed, so the base parser sees the
  // statement from its saved start.
  retreat_to(start);
  return Spark2Parser::parse_create();
}

Expr* SparkParser::parse_live_table(bool in_pipeline_schema) {
  Expr* table = parse_table_parts(true);
  if (table == nullptr) return nullptr;
  // `LIVE TABLE t` becomes live.t, while a schema written out, as in `LIVE TABLE s.t`, is kept.
  if (in_pipeline_schema && table->text(key::db).empty()) {
    table->set(key::db, identifier(kPipelineSchema));
  }
  Expr* target = table;
  // Only a look ahead, since parse_wrapped_csv() reads the parentheses itself.
  if (match_token(TT::L_PAREN, false)) {
    Exprs columns;
    for (Expr* item : parse_wrapped_csv([&] { return parse_live_table_item(); })) {
      if (item != nullptr) columns.push_back(item);
    }
    target = build(exp::Schema, {{key::this_, table}, {key::expressions, columns}});
  }
  Expr* properties = parse_properties();
  // Without AS the query stays null and the node describes a table with no source.
  Expr* query = match_token(TT::ALIAS) ? parse_ddl_select() : nullptr;
  return build(exp::Create, {{key::this_, target},
                             {key::kind, std::string("TABLE")},
                             {key::expression, query},
                             {key::properties, properties}});
}

Expr* SparkParser::parse_live_table_item() {
  const int64_t start = token_index;
  if (match_token(TT::CONSTRAINT)) {
    parse_id_var();
    if (match_text_seq({"EXPECT"})) {
      // The condition is parsed only to move the cursor past it; its expression is dropped.
      parse_wrapped([&] { return parse_assignment(); });
      if (match_text_seq({"ON", "VIOLATION"})) {
        if (!match_text_seq({"DROP", "ROW"})) match_text_seq({"FAIL", "UPDATE"});
      }
      return nullptr;
    }
    // A constraint without EXPECT is read again from the word CONSTRAINT as an ordinary
    // definition.
    retreat_to(start);
  }
  return parse_field_def();
}

Expr* SparkParser::parse_table(bool schema, bool joins, const sqlkit::TokenSet* alias_tokens,
                               bool parse_bracket, bool is_db_reference, bool parse_partition,
                               bool consume_pipe) {
  // STREAM(live.s) and STREAM live.s read the table as a stream: its rows, its columns.
  if (!schema && curr_token->token_type == TT::VAR && upper(curr_token->text) == "STREAM" &&
      (next_token->token_type == TT::L_PAREN || next_token->token_type == TT::VAR)) {
    const int64_t start = token_index;
    advance_cursor();
    const bool wrapped = match_token(TT::L_PAREN);
    Expr* table = parse_table_parts();
    if (table != nullptr && (!wrapped || match_token(TT::R_PAREN))) {
      // The alias is read after the closing parenthesis, so in `STREAM(live.s) AS x` it lands on
      // the table live.s.
      if (Expr* alias = parse_table_alias(alias_tokens)) table->set(key::alias, alias);
      return table;
    }
    // With no table or no closing parenthesis the cursor returns to STREAM, and the base parser
    // reads the word afresh.
    retreat_to(start);
  }
  return Spark2Parser::parse_table(schema, joins, alias_tokens, parse_bracket, is_db_reference,
                                   parse_partition, consume_pipe);
}

}  // namespace

// Takes Spark 2's settings and tokenizer under the name "spark"; only the parser differs.
Spark::Spark()
    : sqlkit::Spark2("spark", sqlkit::Spark2::class_settings(),
                     sqlkit::Tokenizer::for_dialect("spark2")) {}

std::unique_ptr<sqlkit::Parser> Spark::make_parser(sqlkit::ErrorLevel error_level,
                                                   int error_message_context,
                                                   int max_errors) const {
  auto parser = std::make_unique<SparkParser>(settings(), error_level, error_message_context,
                                              max_errors, &tokenizer());
  parser->set_pivot_name_renderer(&pivot_name_sql);
  return parser;
}

void register_spark_dialect() {
  static std::once_flag once;
  // Concurrent callers wait until the first registration is done; if it throws, a later call tries
  // again.
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Spark>("spark"); });
}

}  // namespace ostrel::lineage::parser::dialects
