/*
 * Parses CREATE statements with the customoracle dialect and compares the printed tree with an
 * exact string. Where the parser's messages matter too, a test also collects the diagnostics and
 * expects none. The last test has no fixed trees: it compares the result with that of the plain
 * oracle dialect. A change to how nodes are printed therefore shows up in the fixed strings but
 * not there.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

class CustomOracleCreateTest : public ::testing::Test {
 protected:
  // GoogleTest runs this before each test, so registering the dialect has to bear being repeated
  // within one process.
  void SetUp() override { register_oracle_dialect(); }
};

// The one tree expected for all the option lists below: a materialized view is a Create of kind
// VIEW, told from a plain view only by MaterializedProperty.
constexpr const char* kMaterializedViewMv =
    R"(Create(this=Table(this=Identifier(this="mv")), kind="VIEW", expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), properties=Properties(expressions=[MaterializedProperty()])))";

TEST_F(CustomOracleCreateTest, MaterializedViewOptionsBeforeTheQuery) {
  // Several options hold words that could be taken for something else: START WITH, WITH PRIMARY
  // KEY and WITH ROWID contain the WITH that may also begin a query, and ON PREBUILT TABLE names
  // another kind of object. None of them may end the options early or leave a trace in the tree.
  for (const char* options :
       {"", "BUILD IMMEDIATE REFRESH FAST ON COMMIT ENABLE QUERY REWRITE", "REFRESH ON DEMAND",
        "REFRESH COMPLETE NEXT SYSDATE + 1",
        "REFRESH COMPLETE START WITH SYSDATE NEXT SYSDATE + 1/24", "ON PREBUILT TABLE",
        "ON PREBUILT TABLE WITH REDUCED PRECISION", "REFRESH FAST WITH PRIMARY KEY",
        "REFRESH FAST WITH ROWID ON DEMAND", "BUILD DEFERRED DISABLE QUERY REWRITE"}) {
    const std::string sql =
        std::string("CREATE MATERIALIZED VIEW mv ") + options + " AS SELECT a FROM t";
    // The tree alone does not show what the parser reported on its way, so the messages are
    // checked as well.
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "customoracle", &diagnostics), kMaterializedViewMv) << sql;
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
  // Without AS, the query begins at SELECT itself.
  EXPECT_EQ(parse_dump("CREATE MATERIALIZED VIEW mv SELECT a FROM t", "customoracle"),
            kMaterializedViewMv);
}

TEST_F(CustomOracleCreateTest, MaterializedViewReplaceAndWithQuery) {
  // OR REPLACE and OR ALTER give the same tree, with replace=true; which of them was written is
  // not kept.
  const std::string replaced =
      R"(Create(this=Table(this=Identifier(this="mv")), kind="VIEW", expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), properties=Properties(expressions=[MaterializedProperty()]), replace=true))";
  EXPECT_EQ(parse_dump("CREATE OR REPLACE MATERIALIZED VIEW mv AS SELECT a FROM t", "customoracle"),
            replaced);
  EXPECT_EQ(parse_dump("CREATE OR ALTER MATERIALIZED VIEW mv AS SELECT a FROM t", "customoracle"),
            replaced);
  // Here WITH does begin the query: it follows AS, and its CTE must end up inside the Select.
  EXPECT_EQ(
      parse_dump("CREATE MATERIALIZED VIEW mv REFRESH COMPLETE AS WITH c AS (SELECT a FROM t) "
                 "SELECT a FROM c",
                 "customoracle"),
      R"(Create(this=Table(this=Identifier(this="mv")), kind="VIEW", expression=Select(with_=With(expressions=[CTE(this=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), alias=TableAlias(this=Identifier(this="c")))]), expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="c")))), properties=Properties(expressions=[MaterializedProperty()])))");
}

TEST_F(CustomOracleCreateTest, MaterializedViewLogIsNoView) {
  // LOG followed by ON makes this a Command, which keeps the text after CREATE as written, leading
  // space included.
  EXPECT_EQ(parse_dump("CREATE MATERIALIZED VIEW LOG ON t WITH ROWID", "customoracle"),
            R"(Command(this="CREATE", expression=" MATERIALIZED VIEW LOG ON t WITH ROWID"))");
  // A view that is named log is still a view.
  EXPECT_NE(parse_dump("CREATE MATERIALIZED VIEW log AS SELECT a FROM t", "customoracle")
                .find(R"(this=Table(this=Identifier(this="log")), kind="VIEW")"),
            std::string::npos);
}

TEST_F(CustomOracleCreateTest, Zonemaps) {
  // Both forms become a materialized VIEW. The ON form has no query, so its table and column list
  // do not appear in the tree; the AS form keeps its query, including the GROUP BY.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE MATERIALIZED ZONEMAP sales_zmap ON sales (cust_id, prod_id)",
       R"(Create(this=Table(this=Identifier(this="sales_zmap")), kind="VIEW", properties=Properties(expressions=[MaterializedProperty()])))"},
      {"CREATE MATERIALIZED ZONEMAP z AS SELECT SYS_OP_ZONE_ID(rowid), MIN(a) FROM t GROUP BY "
       "SYS_OP_ZONE_ID(rowid)",
       R"(Create(this=Table(this=Identifier(this="z")), kind="VIEW", expression=Select(expressions=[Anonymous(this="SYS_OP_ZONE_ID", expressions=[Column(this=Identifier(this="rowid"))]), Min(this=Column(this=Identifier(this="a")))], from_=From(this=Table(this=Identifier(this="t"))), group=Group(expressions=[Anonymous(this="SYS_OP_ZONE_ID", expressions=[Column(this=Identifier(this="rowid"))])])), properties=Properties(expressions=[MaterializedProperty()])))"},
  };
  for (const auto& [sql, expected] : cases) {
    EXPECT_EQ(parse_dump(sql, "customoracle"), expected) << sql;
  }
}

TEST_F(CustomOracleCreateTest, RoutineHeaders) {
  // Shared by the first two cases, as a trailing IS is consumed without adding to the tree. The
  // parameter's IN becomes InOutColumnConstraint(input_=true), and NUMBER is printed as DECIMAL.
  const std::string procedure =
      R"(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="p")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="DECIMAL"), constraints=[InOutColumnConstraint(input_=true)])], wrapped=true), kind="PROCEDURE", replace=true))";
  // A function without a parameter list is a bare Table, not a UserDefinedFunction. The result
  // type VARCHAR2 is read but appears nowhere in the expected tree.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE OR REPLACE PROCEDURE p (a IN NUMBER) IS", procedure},
      {"CREATE OR REPLACE PROCEDURE p (a IN NUMBER)", procedure},
      {"CREATE FUNCTION f", R"(Create(this=Table(this=Identifier(this="f")), kind="FUNCTION"))"},
      // The result type is read, so that IS does not stay behind.
      {"CREATE OR REPLACE FUNCTION get_name(p_id IN NUMBER) RETURN VARCHAR2 IS",
       R"(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="get_name")), expressions=[ColumnDef(this=Identifier(this="p_id"), kind=DataType(this="DECIMAL"), constraints=[InOutColumnConstraint(input_=true)])], wrapped=true), kind="FUNCTION", replace=true))"},
  };
  for (const auto& [sql, expected] : cases) {
    // Declared inside the loop so that one statement's messages do not count against the next.
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "customoracle", &diagnostics), expected) << sql;
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
}

TEST_F(CustomOracleCreateTest, OtherCreatesAreSqlkits) {
  // The look-ahead in parse_create knows OR REPLACE but not OR ALTER, so the first statement
  // reaches sqlkit's own reading. A lone CREATE has no token after it and checks that looking
  // ahead copes with the end of the input.
  for (const char* sql : {"CREATE OR ALTER PROCEDURE p", "CREATE", "CREATE MATERIALIZED VIEW",
                          "CREATE TABLE t (c NUMBER)", "CREATE VIEW v AS SELECT a FROM t",
                          "CREATE INDEX i ON t (c)"}) {
    EXPECT_EQ(parse_dump(sql, "customoracle"), parse_dump(sql, "oracle")) << sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
