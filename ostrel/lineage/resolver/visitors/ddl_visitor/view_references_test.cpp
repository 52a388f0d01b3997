/*
 * Runs view expansion and set-operation flattening against an in-memory catalogue. The expansion
 * tests register plain sources in a scope, call expand_view_references and read the same names
 * back: a resolved view has been replaced by a non-physical source, and one that could not be
 * resolved is still the source first registered. The set resolving_views is checked both as a
 * guard filled beforehand and as state that must be empty afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::StatementRun;
using testing::TableColumnsProvider;

TEST(ViewReferences, CatalogueViewsBecomeSourcesWithTheirOwnColumns) {
  TableColumnsProvider provider(
      testing::Tables{{"orders", {"id", "amount"}}},
      testing::Views{{"orders_v", "CREATE VIEW orders_v AS SELECT id, amount FROM orders"},
                     {"bare_v", "SELECT id FROM orders"},
                     {"set_v", "SELECT id FROM orders UNION SELECT id FROM orders"},
                     {"broken_v", "SELECT FROM WHERE ("}});
  StatementRun run("mysql", &provider);
  // A column an earlier query wrote under the result table is no column of the views.
  run.run("SELECT 1 AS stale");
  Scope scope(nullptr, &provider);
  // Registration has to come before the expansion, which starts from the sources the scope already
  // holds. The provider has no definition for "plain".
  for (const char* name : {"orders_v", "bare_v", "set_v", "broken_v", "plain"}) {
    scope.register_table(TableSource::create({.name = name}));
  }
  run.visitor().ddl_visitor().expand_view_references(scope);
  const TableSource* orders_v = scope.get_table("orders_v");
  ASSERT_NE(orders_v, nullptr);
  EXPECT_EQ(orders_v->node_type, "VIEW");
  EXPECT_FALSE(orders_v->is_physical);
  EXPECT_TRUE(orders_v->is_subquery);
  std::vector<std::string> keys;
  for (const auto& [key, node] : orders_v->columns) keys.push_back(key);
  // The keys follow the SELECT list: sorted order would put amount before id.
  EXPECT_THAT(keys, ElementsAre("id", "amount"));
  // A definition may be the bare query, without CREATE VIEW around it.
  EXPECT_EQ(scope.get_table("bare_v")->columns.size(), 1u);
  // A replacement is registered only when it has at least one column, so this is still the source
  // from the loop above.
  EXPECT_TRUE(scope.get_table("set_v")->columns.empty());
  EXPECT_TRUE(scope.get_table("broken_v")->is_physical);
  EXPECT_TRUE(scope.get_table("plain")->is_physical);
  // Names leave the set through a destructor, so a definition that fails to parse, like that of
  // broken_v, does not stay marked as being resolved.
  EXPECT_THAT(run.visitor().ddl_visitor().resolving_views, IsEmpty());
}

TEST(ViewReferences, ViewsBeingResolvedAreSkipped) {
  TableColumnsProvider provider(
      testing::Tables{},
      testing::Views{{"orders_v", "SELECT id FROM orders"}, {"items_v", "SELECT sku FROM items"}});
  StatementRun run("mysql", &provider);
  Scope scope(nullptr, &provider);
  scope.register_table(TableSource::create({.name = "orders_v"}));
  scope.register_table(TableSource::create({.name = "items_v"}));
  DdlVisitor& ddl = run.visitor().ddl_visitor();
  // This is the state in the middle of resolving orders_v. Skipping a marked name is what stops a
  // view that reaches itself through its own definition from recursing without end.
  ddl.resolving_views.insert("orders_v");
  ddl.expand_view_references(scope);
  EXPECT_TRUE(scope.get_table("orders_v")->is_physical);
  // The guard works per name: items_v is expanded although the provider lists no tables, since its
  // column name comes from its own SELECT.
  EXPECT_FALSE(scope.get_table("items_v")->is_physical);
}

TEST(ViewReferences, SelectBranchesFlattenSetOperations) {
  sqlkit::ParseResult parsed =
      sqlkit::parse("SELECT 1 UNION SELECT 2 EXCEPT SELECT 3; SELECT 4", "");
  std::vector<std::string> branches;
  // However the parser nests the two operations, visiting the left side before the right gives 1,
  // 2, 3.
  for (const sqlkit::Expr* branch : DdlVisitor::select_branches(*parsed.statements.at(0))) {
    branches.push_back(branch->sql());
  }
  EXPECT_THAT(branches, ElementsAre("SELECT 1", "SELECT 2", "SELECT 3"));
  // A plain SELECT has no branches and is not returned as a single one, so callers must handle it
  // themselves.
  EXPECT_THAT(DdlVisitor::select_branches(*parsed.statements.at(1)), IsEmpty());
}

}  // namespace
}  // namespace ostrel::lineage::resolver
