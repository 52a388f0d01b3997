/*
 * Runs MySQL scripts through the default registry, so that adapter, preprocessing and parsing are
 * tested together. The helpers reduce the resulting AST to statement kinds and warning codes,
 * which the tests compare as whole lists.
 */
#include "ostrel/lineage/parser/dialects/mysql/adapter.hpp"

#include <gtest/gtest.h>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

// Keeps the order of the statements, so one comparison checks their number, kind and sequence.
std::vector<std::string> statement_keys(const NormalizedAST& ast) {
  std::vector<std::string> keys;
  for (const sqlkit::Expr* statement : ast.statements) keys.emplace_back(statement->key());
  return keys;
}

std::vector<std::string> warning_codes(const NormalizedAST& ast) {
  std::vector<std::string> codes;
  for (const ParseWarning& w : ast.warnings) codes.push_back(w.code);
  return codes;
}

TEST(MySQLAdapter, ClientScriptParsesAsPlainStatements) {
  const std::string sql =
      "-- nightly load\n"
      "DELIMITER $$\n"
      "CREATE TRIGGER trg BEFORE INSERT ON orders FOR EACH ROW\n"
      "BEGIN\n"
      "  SET NEW.total = NEW.qty * NEW.price;\n"
      "END $$\n"
      "DELIMITER ;\n"
      "INSERT INTO dw.orders SELECT id, qty FROM orders; -- copy\n"
      "# done\n"
      "SELECT 'a -- b' AS s FROM dual;\n";
  // The mixed-case spellings must resolve to the adapter's lower-case aliases, and the AST names
  // the dialect mysql for all three.
  for (std::string_view alias : {"mysql", "TiDB", "MariaDB"}) {
    NormalizedAST ast = get_default_registry()->parse(sql, alias);
    EXPECT_EQ(ast.dialect, "mysql");
    // The AST keeps the caller's text, comments and DELIMITER lines included, not the preprocessed
    // one.
    EXPECT_EQ(ast.raw_sql, sql);
    // The trigger is one statement: its body's semicolon no longer ends it.
    EXPECT_EQ(statement_keys(ast), (std::vector<std::string>{"create", "insert", "select"}))
        << alias;
    EXPECT_EQ(warning_codes(ast), std::vector<std::string>{}) << alias;
  }
}

// The unclosed quote on the second line must cost only that statement: the INSERT after it is
// still parsed.
TEST(MySQLAdapter, UnreadableStatementBecomesAWarningOfItsOwn) {
  const std::string sql =
      "SELECT a FROM t;\n"
      "SELECT 'never closed FROM u;\n"
      "INSERT INTO r SELECT b FROM v;\n";
  NormalizedAST ast = get_default_registry()->parse(sql, "mysql");
  EXPECT_EQ(statement_keys(ast), (std::vector<std::string>{"select", "insert"}));
  ASSERT_EQ(warning_codes(ast), std::vector<std::string>{"PARSE_ERROR"});
  // The fragment ends before the semicolon that separates the statements.
  EXPECT_EQ(ast.warnings[0].sql_fragment, "SELECT 'never closed FROM u");
  ASSERT_TRUE(ast.warnings[0].position.has_value());
  EXPECT_EQ((*ast.warnings[0].position)[0], 2);  // its line in the caller's text
  EXPECT_EQ(ast.raw_sql, sql);
}

// The {oj ...} wrapper around the join must leave one ordinary select.
TEST(MySQLAdapter, OdbcEscapeIsUnwrappedWithoutAWarning) {
  NormalizedAST ast = get_default_registry()->parse(
      "SELECT a.x FROM {oj a LEFT OUTER JOIN b ON a.id = b.id}", "mysql");
  EXPECT_EQ(statement_keys(ast), std::vector<std::string>{"select"});
  EXPECT_TRUE(ast.warnings.empty());
}

}  // namespace
}  // namespace ostrel::lineage::parser
