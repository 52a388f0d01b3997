#pragma once
// Trino's grammar over Presto's: CURRENT_CATALOG, VERSION(), TRIM's SQL form, LISTAGG and the
// SQL/JSON JSON_QUERY and JSON_VALUE functions.
#include "sqlkit/parser/dialects/presto.hpp"

namespace sqlkit {

class TrinoParser : public PrestoParser {
 public:
  using PrestoParser::PrestoParser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // JSON_QUERY_OPTIONS: the wrapper behaviours JSON_QUERY accepts.
  static const Options& json_query_options();

  // KEEP QUOTES / OMIT QUOTES [ON SCALAR STRING].
  virtual Expr* parse_json_query_quote();
  // JSON_QUERY(json, path [wrapper] [quotes] [ON EMPTY/ERROR]).
  virtual Expr* parse_json_query();
};

}  // namespace sqlkit
