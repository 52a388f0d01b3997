/*
 * Pins how the DML visitor spells the tables it writes and how it tells whether an expression
 * reads the old or the new row. Table names depend on the run's default database, so those tests
 * go through a StatementRun; detect_version is static and needs just a parsed expression.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::StatementRun;

TEST(DmlNaming, TableNamesAsWrittenWithTheDefaultDatabase) {
  struct Case {
    std::string dialect;
    std::string table;
    std::string default_db;
    std::string expected;
  };
  // The default database fills in for a missing schema and never replaces a written one: with
  // "other" set, t becomes other.t but db.t stays. Quotes go and their casing stays, so "MyTable"
  // gives MyTable.
  const std::vector<Case> cases = {
      {"postgres", "cat.db.t", "", "cat.db.t"},
      {"postgres", "db.t", "other", "db.t"},
      {"postgres", "t", "other", "other.t"},
      {"postgres", "t", "", "t"},
      {"postgres", "\"MyTable\"", "", "MyTable"},
      {"oracle", "orders@remote", "", "orders@remote"},
      // A schema part without a name keeps its text here.
      {"postgres", "\"\".t", "other", "\"\".t"},
  };
  for (const Case& c : cases) {
    StatementRun run(c.dialect);
    // Setting this after the run is built still works, because table_node_fqn reads the context at
    // the time of the call.
    run.context.default_db = c.default_db;
    sqlkit::ParseResult parsed = sqlkit::parse("DELETE FROM " + c.table, c.dialect);
    const sqlkit::Expr* table = parsed.statements[0]->this_();
    ASSERT_NE(table, nullptr) << c.table;
    EXPECT_EQ(run.visitor().dml_visitor().table_node_fqn(*table), c.expected) << c.table;
  }
}

TEST(DmlNaming, RowVersionOfAnExpression) {
  struct Case {
    std::string expression;
    std::optional<std::string> expected;
  };
  // Qualifiers match in any casing and are found inside subqueries too. An expression that reads
  // both versions has no single answer and gives nullopt, the same as one that reads neither.
  const std::vector<Case> cases = {
      {"old.price", "old"},
      {"NEW.price + 1", "new"},
      {"new.price - old.price", std::nullopt},
      {"t.price", std::nullopt},
      {"(SELECT MAX(old.v) FROM s)", "old"},
  };
  for (const Case& c : cases) {
    sqlkit::ParseResult parsed = sqlkit::parse("SELECT " + c.expression, "postgres");
    const sqlkit::Expr* item = parsed.statements[0]->expressions()[0];
    EXPECT_EQ(DmlVisitor::detect_version(*item), c.expected) << c.expression;
  }
}

TEST(DmlNaming, SubVisitorsNameTablesWithTheRunsDefaultDatabase) {
  StatementRun run("postgres");
  run.context.default_db = "shop";
  std::unique_ptr<DmlVisitor> made = run.visitor().make_dml_visitor();
  EXPECT_FALSE(made->table_index);
  sqlkit::ParseResult parsed = sqlkit::parse("DELETE FROM t", "postgres");
  EXPECT_EQ(made->table_node_fqn(*parsed.statements[0]->this_()), "shop.t");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
