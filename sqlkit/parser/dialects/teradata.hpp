#pragma once
// Teradata's grammar over the base parser: LOCKING ... SELECT, SET QUERY_BAND, DATABASE x,
// UPDATE ... FROM ... SET, RANGE_N, TRANSLATE ... USING, `**` and the `(FORMAT '...')` phrase.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class TeradataParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  virtual Expr* parse_locking_statement();
  virtual Expr* parse_translate();
  virtual Expr* parse_rangen();
  virtual Expr* parse_query_band();

  Expr* parse_update() override;
  Expr* parse_index_params() override;
  Expr* parse_function(const FunctionTable* functions = nullptr, bool anonymous = false,
                       bool optional_parens = true, bool any_token = false) override;
  Expr* parse_column_ops(Expr* this_) override;
};

}  // namespace sqlkit
