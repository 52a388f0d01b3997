#pragma once
// PostgreSQL's grammar over the base parser: `%s`/`%(name)s` and `?` placeholders, the JSON and
// array operators (->, ->>, &&, @@, #), `~` as a unary bitwise NOT, END as COMMIT, DATE_PART,
// JSONB_EXISTS, function parameter modes (IN, OUT, INOUT, VARIADIC) and Postgres's builders
// (TO_TIMESTAMP, TO_CHAR, GENERATE_SERIES, ...). Redshift derives from it.
#include <optional>
#include <string_view>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class PostgresParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // ARG_MODE_TOKENS: the words that may give a function parameter's mode.
  static const TokenSet& arg_mode_tokens();

  // exp.to_interval: `INTERVAL <text>` parsed on its own ("1 day" -> INTERVAL '1' DAY); throws
  // ParseError for text that does not parse and std::logic_error for one that is no interval.
  Expr* to_interval(std::string_view text);

  // `%s` or `%(name)s` after the `%` token.
  virtual Expr* parse_query_parameter();
  // DATE_PART(part, value) as Extract.
  virtual Expr* parse_date_part();
  virtual Expr* parse_jsonb_exists();
  // The mode token when the current token is a parameter mode rather than a parameter's name
  // ("OUT x INT" versus "out INT").
  virtual std::optional<TokenType> parse_parameter_mode();
  virtual Expr* create_mode_constraint(TokenType param_mode);

  // --- overrides
  Expr* parse_function_parameter() override;
  // Postgres has no UNIQUE KEY: UNIQUE takes no key word.
  Expr* parse_unique_key() override;
  Expr* parse_generated_as_identity() override;
  Expr* parse_user_defined_type(Expr* identifier) override;
};

}  // namespace sqlkit
