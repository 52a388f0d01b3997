#pragma once
// SQLite's grammar over the base parser: PRAGMA, ATTACH/DETACH, MATCH, virtual tables (USING
// module) and its date/JSON function names.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class SQLiteParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // PRAGMA [schema.]name [= value | (value)].
  virtual Expr* parse_pragma();
  // ATTACH/DETACH [DATABASE] expression.
  virtual Expr* parse_attach_detach(bool is_attach = true);
  // CREATE VIRTUAL TABLE ... USING module[(arguments)].
  virtual Expr* parse_module_property();

  Expr* parse_unique() override;
};

}  // namespace sqlkit
