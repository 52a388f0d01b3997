#pragma once
// PostgreSQL and openGauss: the system's PostgreSQL grammar through the common pipeline, with
// the parsed statements reworked: TABLE name as a query, CREATE SCHEMA elements as statements
// of their own, and the tables of a schema-qualified view's body in that schema.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class PostgreSQLAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  PostgreSQLAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;

  // Drops the TABLESPACE name clauses of CREATE TABLE, INDEX, MATERIALIZED VIEW and constraint
  // indexes; statements about tablespaces, literals, quoted identifiers and comments stay.
  std::string preprocess_sql(std::string_view sql) const override;
  // Unless the text may PREPARE a statement, which a later EXECUTE reads.
  bool reads_statements_apart(std::string_view text) const override;
  NormalizedAST parse_script(std::string_view sql) const override;

  // Puts the object that `stmt` creates into `schema_name` unless it names a schema already.
  static void inject_schema(sqlkit::Expr* stmt, std::string_view schema_name);
  // Puts every unqualified named table of `expr` into `schema_name`.
  static void inject_schema_into_expression(sqlkit::Expr* expr, std::string_view schema_name);
};

}  // namespace ostrel::lineage::parser
