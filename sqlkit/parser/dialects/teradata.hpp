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

  virtual Expr* _parse_locking_statement();
  virtual Expr* _parse_translate();
  virtual Expr* _parse_rangen();
  virtual Expr* _parse_query_band();

  Expr* _parse_update() override;
  Expr* _parse_index_params() override;
  Expr* _parse_function(const FunctionTable* functions = nullptr, bool anonymous = false,
                        bool optional_parens = true, bool any_token = false) override;
  Expr* _parse_column_ops(Expr* this_) override;
};

}  // namespace sqlkit
