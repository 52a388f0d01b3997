#pragma once
// The system's DuckDB dialect: sqlkit's DuckDB with the PIVOT statement read as the query it
// stands for.
//  - PIVOT t ON y IN (...) USING agg(v) GROUP BY c, as a statement or as the body of a CREATE
//    ... AS -> SELECT * FROM t PIVOT (agg(v) FOR y IN (...) GROUP BY c); a PIVOT whose ON
//    columns have no IN list keeps sqlkit's reading, its output columns being known only to
//    the data.
// Registered under "customduckdb".
#include <memory>

#include "sqlkit/dialects/duckdb.hpp"

namespace ostrel::lineage::parser::dialects {

class CustomDuckDB : public sqlkit::DuckDB {
 public:
  CustomDuckDB();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Registers "customduckdb" with sqlkit's dialect registry, once per process; safe from any
// thread.
void register_duckdb_dialect();

}  // namespace ostrel::lineage::parser::dialects
