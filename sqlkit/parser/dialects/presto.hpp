#pragma once
// Presto's grammar over the base parser: its function names (ARBITRARY, ELEMENT_AT, DATE_PARSE,
// ...), LOCALTIME/LOCALTIMESTAMP, VALUES without parentheses, zone-aware TIMESTAMP literals and
// TRIM as a plain function. Trino derives from it.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class PrestoParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }
};

}  // namespace sqlkit
