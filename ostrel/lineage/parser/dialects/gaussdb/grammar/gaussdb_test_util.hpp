#pragma once
// Parsing and rendering helpers for the GaussDB grammar's tests.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects::gaussdb_test {

inline constexpr std::string_view kDialect = "customgaussdb";

inline std::string dump(std::string_view sql, std::vector<std::string>* diagnostics = nullptr) {
  register_gaussdb_dialect();
  return test_support::parse_dump(sql, kDialect, diagnostics);
}

inline std::vector<std::string> dumps(std::string_view sql,
                                      std::vector<std::string>* diagnostics = nullptr) {
  register_gaussdb_dialect();
  return test_support::parse_dumps(sql, kDialect, diagnostics);
}

// Each statement rendered by the dialect's generator, joined by a line feed.
inline std::string render(std::string_view sql) {
  register_gaussdb_dialect();
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise(kDialect);
  sqlkit::ParseResult parsed = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::WARN);
  std::string out;
  for (const sqlkit::Expr* statement : parsed.statements) {
    if (!out.empty()) out += "\n";
    if (statement != nullptr) out += dialect.make_generator()->generate(statement);
  }
  return out;
}

// The diagnostics of a parse at the WARN level; empty when the script parses cleanly.
inline std::vector<std::string> problems(std::string_view sql) {
  std::vector<std::string> diagnostics;
  dumps(sql, &diagnostics);
  return diagnostics;
}

inline bool reports(const std::vector<std::string>& diagnostics, std::string_view text) {
  for (const std::string& line : diagnostics) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// The statements' trees, for tests that read arguments the dump leaves out.
inline sqlkit::ParseResult parse(std::string_view sql) {
  register_gaussdb_dialect();
  return sqlkit::parse(sql, kDialect, sqlkit::ErrorLevel::WARN);
}

}  // namespace ostrel::lineage::parser::dialects::gaussdb_test
