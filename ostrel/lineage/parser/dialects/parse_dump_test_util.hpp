#pragma once
// Parses a script in a dialect at the WARN level and gives each statement's tree in the corpus
// dump format ("null" for an empty statement), for the grammar tests.
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects::test_support {

inline std::vector<std::string> parse_dumps(std::string_view sql, std::string_view dialect,
                                            std::vector<std::string>* diagnostics = nullptr) {
  sqlkit::ParseResult result = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::WARN, diagnostics);
  std::vector<std::string> out;
  for (const sqlkit::Expr* statement : result.statements) {
    out.push_back(statement == nullptr ? "null" : statement->dump());
  }
  return out;
}

// The one statement's dump (all statements joined by a line feed when there are several).
inline std::string parse_dump(std::string_view sql, std::string_view dialect,
                              std::vector<std::string>* diagnostics = nullptr) {
  std::string out;
  for (const std::string& dump : parse_dumps(sql, dialect, diagnostics)) {
    out += (out.empty() ? "" : "\n") + dump;
  }
  return out;
}

}  // namespace ostrel::lineage::parser::dialects::test_support
