/*
 * Turns SQL into text dumps under "custommysql" and compares them with expected text. The small
 * string builders spell out common nodes for those expectations, and the fixture registers the
 * dialect that the dumps look up by name, so tests that parse should use it.
 */
#pragma once
// Helpers for the MySQL grammar's tests: "custommysql" dumps and a few node texts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"

namespace ostrel::lineage::parser::dialects::test_support {

using Cases = std::vector<std::pair<std::string, std::string>>;

inline std::string mysql_dump(const std::string& sql, std::vector<std::string>* diagnostics) {
  return parse_dump(sql, "custommysql", diagnostics);
}

// Each statement gives its dump, with no diagnostic.
inline void expect_dumps(const Cases& cases) {
  for (const auto& [sql, expected] : cases) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(mysql_dump(sql, &diagnostics), expected) << sql;
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(diagnostics.empty()) << sql << ": " << diagnostics.front();
  }
}

inline std::string ddl(const std::string& text) { return "_DdlStatement(this=\"" + text + "\")"; }
inline std::string table(const std::string& name) {
  return "Table(this=Identifier(this=\"" + name + "\"))";
}
inline std::string column(const std::string& name) {
  return "Column(this=Identifier(this=\"" + name + "\"))";
}

class MySQLGrammarTest : public ::testing::Test {
 protected:
  // Runs before each test; repeated calls are fine because registration happens once per process.
  void SetUp() override { register_mysql_dialect(); }
};

}  // namespace ostrel::lineage::parser::dialects::test_support
