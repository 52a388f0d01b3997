#pragma once
// Shared pieces of the PostgreSQL grammar's tests: the dialect registered, statements parsed at
// the engine's WARN level, and a few node dumps that many cases share.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {

constexpr std::string_view kDialect = "custompostgres";

inline std::string dump(std::string_view sql, std::vector<std::string>* diagnostics = nullptr) {
  return test_support::parse_dump(sql, kDialect, diagnostics);
}

inline std::vector<std::string> dumps(std::string_view sql) {
  return test_support::parse_dumps(sql, kDialect);
}

// The statements of `sql`, kept alive for inspecting arguments the dump does not show.
struct Parsed {
  sqlkit::ParseResult result;
  std::vector<std::string> diagnostics;
  const sqlkit::Expr* first() const { return result.statements.at(0); }
};

inline Parsed parse(std::string_view sql) {
  Parsed parsed;
  parsed.result = sqlkit::parse(sql, kDialect, sqlkit::ErrorLevel::WARN, &parsed.diagnostics);
  return parsed;
}

inline std::string table(std::string_view name) {
  return "Table(this=Identifier(this=\"" + std::string(name) + "\"))";
}

inline std::string marker(std::string_view kind) {
  return "Create(kind=\"" + std::string(kind) + "\")";
}

class CustomPostgresTest : public ::testing::Test {
 protected:
  void SetUp() override { register_postgresql_dialect(); }
};

}  // namespace ostrel::lineage::parser::dialects::postgresql_test
