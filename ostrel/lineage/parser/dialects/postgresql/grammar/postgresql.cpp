/*
 * Builds the parser and tokenizer tables that turn sqlkit's Postgres into the custom dialect, and
 * registers that dialect. The tables start as copies of the stock ones, are changed once and then
 * stay in function-local statics. Callbacks that need the grammar's own methods cast the parser
 * they are given, so the tables fit only the parser class that make_parser creates. The parser
 * also keeps what PREPARE stores for the length of a batch, and re-parses text cut out of a
 * statement with the stock "postgres" dialect.
 */
#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"

#include <memory>
#include <mutex>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {

namespace postgresql {

using TT = sqlkit::TokenType;

const sqlkit::ParserTables& CustomPostgresParser::class_tables() {
  static const sqlkit::ParserTables tables = [] {
    // A copy, so the changes below leave the stock tables alone. The BYTE_STRING rule depends on
    // this: it calls the stock entry and would call itself if both were one table.
    sqlkit::ParserTables t = PostgresParser::class_tables();
    // psql's :'name' is a placeholder like :name.
    t.colon_placeholder_tokens.insert(TT::STRING);
    // ALTER, LOAD, DROP, COPY, GRANT and REVOKE reach this grammar through the virtual rules
    // that sqlkit's entries call; COMMENT and SET get rules of their own.
    t.statement_parsers.set(TT::COMMENT, [](sqlkit::Parser& p) {
      return static_cast<CustomPostgresParser&>(p).parse_pg_comment();
    });
    t.statement_parsers.set(TT::SET, [](sqlkit::Parser& p) {
      return static_cast<CustomPostgresParser&>(p).parse_pg_set();
    });
    t.constraint_parsers["OPTIONS"] = [](sqlkit::Parser& p) {
      return static_cast<CustomPostgresParser&>(p).parse_column_options();
    };
    // WITH OIDS / WITHOUT OIDS: a storage choice of old servers, no part of the table's columns.
    t.property_parsers["WITHOUT"] = [](sqlkit::Parser& p, const sqlkit::PropertyArgs&) {
      return sqlkit::Parsed(p.match_text_seq("OIDS") ? p.var("WITHOUT OIDS") : nullptr);
    };
    t.function_parsers["JSON_VALUE"] = [](sqlkit::Parser& p) {
      return static_cast<CustomPostgresParser&>(p).parse_json_call("JSON_VALUE");
    };
    t.function_parsers["JSON_SERIALIZE"] = [](sqlkit::Parser& p) {
      return static_cast<CustomPostgresParser&>(p).parse_json_call("JSON_SERIALIZE");
    };
    t.property_parsers["WITH"] = [](sqlkit::Parser& p, const sqlkit::PropertyArgs& args) {
      return static_cast<CustomPostgresParser&>(p).parse_with_options(args);
    };
    // One handler serves all five words and captures nothing, because parse_routine_attribute
    // reads the word back from prev_token.
    for (const char* attribute : {"PARALLEL", "LEAKPROOF", "COST", "ROWS", "SUPPORT"}) {
      t.property_parsers[attribute] = [](sqlkit::Parser& p, const sqlkit::PropertyArgs&) {
        return static_cast<CustomPostgresParser&>(p).parse_routine_attribute();
      };
    }
    // VARIADIC arr => ARRAY[...]: the array passed by its parameter's name.
    t.no_paren_function_parsers["VARIADIC"] = [](sqlkit::Parser& p) -> Expr* {
      Expr* this_ = p.parse_bitwise();
      // Only the arrow tells a parameter name from a value. VARIADIC arr gives Variadic(arr),
      // while VARIADIC arr => x gives a Kwarg named arr whose expression is Variadic(x).
      if (this_ == nullptr || !p.match_token(TT::FARROW)) {
        return p.build(sqlkit::exp::Variadic, {{sqlkit::key::this_, this_}});
      }
      Expr* array = p.build(sqlkit::exp::Variadic, {{sqlkit::key::this_, p.parse_bitwise()}});
      return p.build(sqlkit::exp::Kwarg, {{sqlkit::key::this_, p.var(this_->name())},
                                          {sqlkit::key::expression, array}});
    };
    // e'a' followed by 'b' on a later line is one string, as two plain strings are.
    t.primary_parsers.set(TT::BYTE_STRING, [](sqlkit::Parser& p, const sqlkit::Token& token) {
      Expr* first = PostgresParser::class_tables().primary_parsers[TT::BYTE_STRING](p, token);
      sqlkit::Exprs parts{first};
      while (p.match_token(TT::STRING)) {
        parts.push_back(sqlkit::Literal::string(p.arena(), p.prev_token->text));
      }
      // A lone e'a' keeps the stock node, and e'a' 'b' 'c' becomes one Concat of three parts.
      if (parts.size() == 1) return first;
      return p.build(sqlkit::exp::Concat, {{sqlkit::key::expressions, parts}});
    });
    t.range_parsers.set(kExtensionOperator, [](sqlkit::Parser& p, Expr* left) {
      return static_cast<CustomPostgresParser&>(p).parse_extension_operator(left);
    });
    return t;
  }();
  return tables;
}

std::vector<Expr*> CustomPostgresParser::parse_batch(StatementMethod parse_method,
                                                     std::span<const sqlkit::Token> raw_tokens,
                                                     std::string_view sql) {
  // Prepared names last for one batch: later statements of the batch can look them up, and a
  // parser used again starts with none.
  if (!prepared_statements_.empty()) prepared_statements_.clear();
  return PostgresParser::parse_batch(parse_method, raw_tokens, sql);
}

// Keys are stored in lower case, so the name must arrive in lower case too. The result is the
// stored node itself, the same one parse_pg_prepare returned as its statement, or null for an
// unknown name.
Expr* CustomPostgresParser::prepared_statement(const std::string& name) const {
  auto it = prepared_statements_.find(name);
  return it == prepared_statements_.end() ? nullptr : it->second;
}

// Takes back what was reported after the mark: with a mark of 2 and five entries, the first two
// stay. The size checks matter when a list is already shorter, since resize would then add entries
// and the erase would start past the end.
void CustomPostgresParser::forget_reports_since(const ReportMark& mark) {
  if (diagnostics_.size() > mark.diagnostics) diagnostics_.resize(mark.diagnostics);
  if (errors_.size() > mark.errors) {
    errors_.erase(errors_.begin() + static_cast<std::ptrdiff_t>(mark.errors), errors_.end());
  }
}

// Null stands for a failed parse as well as for an empty one, so callers need a single check
// before they fall back. Only the first statement of the text is used.
Expr* CustomPostgresParser::reparse_one(std::string_view sql) {
  try {
    sqlkit::ParseResult parsed = sqlkit::parse_one(sql, "postgres");
    Expr* statement = parsed.statements.empty() ? nullptr : parsed.statements.front();
    // The parse result is gone when this function returns, so the tree is copied into this
    // parser's own arena first.
    return statement == nullptr ? nullptr : statement->copy(arena());
  } catch (...) {  // any failure of the re-parse means the fall-back
    return nullptr;
  }
}

// Null statements keep their place in the list. The flag is set on failure but not cleared on
// success, so a caller must start it at false; it separates a failed parse from an empty list.
Exprs CustomPostgresParser::reparse_all(std::string_view sql, bool* failed) {
  Exprs out;
  try {
    sqlkit::ParseResult parsed = sqlkit::parse(sql, "postgres");
    for (Expr* statement : parsed.statements) {
      out.push_back(statement == nullptr ? nullptr : statement->copy(arena()));
    }
  } catch (...) {  // any failure of the re-parse means the fall-back
    if (failed != nullptr) *failed = true;
    out.clear();
  }
  return out;
}

}  // namespace postgresql

const sqlkit::Tokenizer& CustomPostgres::class_tokenizer() {
  static const sqlkit::Tokenizer tokenizer = [] {
    sqlkit::Tokenizer::Tables t = sqlkit::Tokenizer::for_dialect("postgres").tables();
    t.single_tokens.erase('\\');
    // U&'d\0061t' [UESCAPE '!']: a string of Unicode escapes, not a column U and a string.
    t.unicode_strings = {{"U&'", "'"}, {"u&'", "'"}};
    // All these operators share one token type, the one that has a range parser in class_tables.
    // The two registrations have to stay in step.
    for (std::string_view op : postgresql::CustomPostgresParser::extension_operators()) {
      t.keywords[op] = postgresql::CustomPostgresParser::kExtensionOperator;
    }
    return sqlkit::Tokenizer(std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(t)));
  }();
  return tokenizer;
}

const sqlkit::DialectSettings& CustomPostgres::class_settings() {
  // Asking for the tokenizer here builds it first, whichever of the two functions is called first.
  static const sqlkit::DialectSettings settings =
      finish_settings(Postgres::class_settings(), class_tokenizer());
  return settings;
}

CustomPostgres::CustomPostgres()
    : sqlkit::Postgres("custompostgres", class_settings(), class_tokenizer()) {}

std::unique_ptr<sqlkit::Parser> CustomPostgres::make_parser(sqlkit::ErrorLevel error_level,
                                                            int error_message_context,
                                                            int max_errors) const {
  return std::make_unique<postgresql::CustomPostgresParser>(
      settings(), error_level, error_message_context, max_errors, &tokenizer());
}

void register_postgresql_dialect() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The node classes go in before the dialect, so a parser obtained by its name can already
    // build them. If either step throws, call_once lets the next caller try again.
    install_procedural_nodes();
    sqlkit::Dialect::register_dialect<CustomPostgres>("custompostgres");
  });
}

}  // namespace ostrel::lineage::parser::dialects
