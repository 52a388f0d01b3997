/*
 * Tests the naming helpers on parsed SQL and hand-built nodes, then how visit_create picks its
 * handler. The static helpers are called directly, while those that read the run's context go
 * through the visitor of a StatementRun, with default_db set for each case. The dispatch tests
 * alter a parsed CREATE in place to reach forms the SQL text would not give.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::IsEmpty;
using testing::StatementRun;

TEST(DdlNaming, DataTypesAsThePaserRecordedThem) {
  struct Case {
    const char* grammar;
    const char* column;
    const char* type;
  };
  // INT[] comes out as ARRAY with its element type as the parameter, and a name the grammar
  // doesn't know as a built-in type, emp_tab, comes out as written.
  for (const Case& c : {
           Case{"custommysql", "a INT", "INT"},
           Case{"custommysql", "a VARCHAR(255)", "VARCHAR(255)"},
           Case{"custommysql", "a DECIMAL(10,2)", "DECIMAL(10, 2)"},
           Case{"custommysql", "a BLOB", "BLOB"},
           Case{"postgres", "a INT[]", "ARRAY(INT)"},
           Case{"postgres", "a emp_tab", "emp_tab"},
       }) {
    sqlkit::ParseResult parsed =
        sqlkit::parse(std::string("CREATE TABLE t (") + c.column + ")", c.grammar);
    const sqlkit::Expr* column_def = parsed.statements.at(0)->this_()->expressions()[0];
    EXPECT_EQ(DdlVisitor::data_type_str(*column_def->arg(sqlkit::key::kind).node()), c.type)
        << c.column;
  }
}

// Built by hand with no kind argument, so there is no type name to return and the respelled marker
// is the result.
TEST(DdlNaming, UserDefinedMarkerWithoutItsTypeName) {
  sqlkit::ParseResult parsed = sqlkit::parse("SELECT 1", "");
  sqlkit::Expr* type = parsed.arena->make(
      sqlkit::exp::DataType, {{sqlkit::key::this_, sqlkit::Value::member("USERDEFINED")}});
  EXPECT_EQ(DdlVisitor::data_type_str(*type), "USER-DEFINED");
}

TEST(DdlNaming, TablePartsAndDottedNames) {
  StatementRun run;
  DdlVisitor& ddl = run.visitor().ddl_visitor();
  struct Case {
    const char* default_db;
    const char* table;
    TableParts parts;
  };
  // A written schema shuts out the default: with d entered, b.t has schema b and no database. A
  // bare t takes d as its database and still has no schema.
  for (const Case& c : {
           Case{"", "a.b.t", {"a", "b", "t"}},
           Case{"d", "b.t", {"", "b", "t"}},
           Case{"", "t", {"", "", "t"}},
           Case{"d", "t", {"d", "", "t"}},
       }) {
    run.context.default_db = c.default_db;
    sqlkit::ParseResult parsed = sqlkit::parse(std::string("SELECT * FROM ") + c.table, "");
    const sqlkit::Expr* table = parsed.statements.at(0)->find(sqlkit::exp::Table);
    EXPECT_EQ(ddl.extract_table_parts(*table), c.parts) << c.table;
  }
  using Parts = std::tuple<std::string, std::string, std::string>;
  EXPECT_EQ(DdlVisitor::parse_fqn("t"), Parts("", "", "t"));
  EXPECT_EQ(DdlVisitor::parse_fqn("s.t"), Parts("", "s", "t"));
  // The part up to :: is dropped before the split on dots.
  EXPECT_EQ(DdlVisitor::parse_fqn("ds::db.s.t"), Parts("db", "s", "t"));
  // With four parts the first three are kept and the last is lost.
  EXPECT_EQ(DdlVisitor::parse_fqn("a.b.c.d"), Parts("a", "b", "c"));
}

// Neither statement may leave a node or raise a warning.
TEST(CreateDispatch, KindsWithoutAHandlerChangeNothing) {
  for (const char* sql : {"CREATE SEQUENCE s", "CREATE TYPE t AS OBJECT (a INT)"}) {
    StatementRun run("oracle");
    run.run(sql);
    EXPECT_THAT(run.lineage.nodes, IsEmpty()) << sql;
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << sql;
  }
}

TEST(CreateDispatch, KindIsComparedInUpperCase) {
  StatementRun run;
  sqlkit::ParseResult parsed = sqlkit::parse("CREATE VIEW v AS SELECT a FROM t", "custommysql");
  sqlkit::Expr* create = parsed.statements.at(0);
  // Lower case on purpose: v must still become a VIEW node.
  create->set(sqlkit::key::kind, "view");
  run.visitor().ddl_visitor().visit_create(*create, run.root());
  EXPECT_EQ(run.graph.get_node_by_fqn("v")->type, NodeType::VIEW);
  // Clears the kind, so the same CREATE now arrives with none and a bare table as its target.
  create->set(sqlkit::key::kind, sqlkit::ValueRef());
  // The copy goes into the arena of the CREATE because the ParseResult that holds w is a
  // temporary, gone at the end of this statement.
  create->set(sqlkit::key::this_, sqlkit::parse("SELECT * FROM w", "")
                                      .statements.at(0)
                                      ->find(sqlkit::exp::Table)
                                      ->copy(*parsed.arena));
  run.visitor().ddl_visitor().visit_create(*create, run.root());
  // A CREATE without a kind still files its target, marked as coming from DDL.
  EXPECT_EQ(run.graph.get_node_by_fqn("w")->metadata.at("_from_ddl"), true);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
