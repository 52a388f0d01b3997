#pragma once
// IBM DB2: the generic dialect with five DB2 functions (VALUE as COALESCE, RAISE_ERROR,
// GENERATE_UNIQUE, IDENTITY_VAL_LOCAL, XMLELEMENT) and a trailing isolation clause
// (WITH UR|CS|RS|RR|NC) dropped after a query. Registered under "db2".
#include <memory>

#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/parser/parser.hpp"

namespace ostrel::lineage::parser::dialects {

class DB2Parser : public sqlkit::Parser {
 public:
  using sqlkit::Parser::Parser;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // The base modifiers, then WITH and an isolation word, consumed and left out of the tree.
  sqlkit::Expr* parse_query_modifiers(sqlkit::Expr* this_) override;
};

class DB2 : public sqlkit::Dialect {
 public:
  DB2();
  static const sqlkit::DialectSettings& class_settings();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Registers "db2" with sqlkit's dialect registry, once per process; safe from any thread.
void register_db2_dialect();

}  // namespace ostrel::lineage::parser::dialects
