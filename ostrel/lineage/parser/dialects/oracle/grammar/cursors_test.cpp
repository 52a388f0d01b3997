#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

using Cases = std::vector<std::pair<std::string, std::string>>;

class CustomOracleCursorsTest : public ::testing::Test {
 protected:
  void SetUp() override { register_oracle_dialect(); }

  static void expect_dumps(const Cases& cases) {
    for (const auto& [sql, expected] : cases) {
      EXPECT_EQ(parse_dump(sql, "customoracle"), expected) << sql;
    }
  }
};

constexpr const char* kCursorT =
    R"(CursorDef(this=Identifier(this="c"), expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))))))";

TEST_F(CustomOracleCursorsTest, CursorDeclarations) {
  expect_dumps({
      {"CURSOR c IS SELECT a FROM t", kCursorT},
      {"CURSOR c SELECT a FROM t", kCursorT},  // IS may be missing
      // Parameters and a RETURN type stand between the name and IS; the query is kept.
      {"CURSOR c (p NUMBER, q VARCHAR2(10)) IS SELECT a FROM t", kCursorT},
      {"CURSOR c RETURN emp%ROWTYPE IS SELECT a FROM t", kCursorT},
      {"CURSOR c (p NUMBER) RETURN emp%ROWTYPE IS SELECT a FROM t", kCursorT},
      {"CURSOR c_emp IS SELECT id, name FROM emp WHERE dept = 10 ORDER BY id",
       R"(CursorDef(this=Identifier(this="c_emp"), expression=Select(expressions=[Column(this=Identifier(this="id")), Column(this=Identifier(this="name"))], from_=From(this=Table(this=Identifier(this="emp"))), where=Where(this=EQ(this=Column(this=Identifier(this="dept")), expression=Literal(this="10"))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="id")))]))))"},
  });
  sqlkit::ParseResult parsed = sqlkit::parse("CURSOR c IS SELECT a FROM t", "customoracle");
  EXPECT_EQ(parsed.statements.front()->cls(), procedural_nodes().CursorDef);
}

TEST_F(CustomOracleCursorsTest, CursorsWithoutAQueryAreCommands) {
  expect_dumps({
      {"CURSOR c RETURN emp%ROWTYPE",
       R"(Command(this="CURSOR", expression=" c RETURN emp%ROWTYPE"))"},
      {"cursor c is", R"(Command(this="cursor", expression=" c is"))"},
      {"CURSOR", R"(Command(this="CURSOR", expression=""))"},
  });
}

TEST_F(CustomOracleCursorsTest, ForallYieldsTheStatementItDrives) {
  const Cases cases = {
      {"FORALL i IN 1 .. v.COUNT INSERT INTO t VALUES (v(i))", "INSERT INTO t VALUES (v(i))"},
      {"FORALL i IN 1 .. v.COUNT SAVE EXCEPTIONS INSERT INTO t SELECT a FROM s",
       "INSERT INTO t SELECT a FROM s"},
      {"FORALL i IN 1 .. v.COUNT UPDATE t SET a = v(i) WHERE id = i",
       "UPDATE t SET a = v(i) WHERE id = i"},
      {"FORALL i IN INDICES OF v DELETE FROM t WHERE id = v(i)", "DELETE FROM t WHERE id = v(i)"},
      {"FORALL i IN VALUES OF idx MERGE INTO t USING s ON (t.id = s.id) WHEN MATCHED THEN "
       "UPDATE SET t.a = s.a",
       "MERGE INTO t USING s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.a = s.a"},
  };
  for (const auto& [sql, alone] : cases) {
    const std::string expected = parse_dump(alone, "oracle");
    ASSERT_NE(expected.rfind("Command", 0), 0u) << alone;
    EXPECT_EQ(parse_dump(sql, "customoracle"), expected) << sql;
  }
  std::vector<std::string> diagnostics;
  EXPECT_EQ(parse_dump("FORALL i IN 1 .. 10 NULL", "customoracle", &diagnostics), "null");
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(CustomOracleCursorsTest, FetchIntoVariables) {
  expect_dumps({
      {"FETCH c1 INTO v_id, v_name",
       R"(CursorFetch(this=Identifier(this="c1"), variables=[Parameter(this="v_id"), Parameter(this="v_name")]))"},
      {"FETCH c1 INTO a , b",
       R"(CursorFetch(this=Identifier(this="c1"), variables=[Parameter(this="a"), Parameter(this="b")]))"},
      {"fetch c1 bulk collect into t_ids limit 100",
       R"(CursorFetch(this=Identifier(this="c1"), variables=[Parameter(this="t_ids")]))"},
      {"FETCH curseur_é INTO v_ä, w",
       R"(CursorFetch(this=Identifier(this="curseur_é"), variables=[Parameter(this="v_ä"), Parameter(this="w")]))"},
      // A record field is one target, not the record alone.
      {"FETCH c1 INTO rec.id, v_name",
       R"(CursorFetch(this=Identifier(this="c1"), variables=[Parameter(this="rec.id"), Parameter(this="v_name")]))"},
  });
  sqlkit::ParseResult parsed = sqlkit::parse("FETCH c1 INTO a", "customoracle");
  EXPECT_EQ(parsed.statements.front()->cls(), procedural_nodes().CursorFetch);
}

TEST_F(CustomOracleCursorsTest, OtherFetchShapesAreCommands) {
  expect_dumps({
      {"FETCH NEXT FROM c1 INTO x", R"(Command(this="FETCH", expression=" NEXT FROM c1 INTO x"))"},
      {"FETCH c1 INTO :x", R"(Command(this="FETCH", expression=" c1 INTO :x"))"},
      {"FETCH c$1 INTO x", R"(Command(this="FETCH", expression=" c$1 INTO x"))"},
      {"FETCH c1", R"(Command(this="FETCH", expression=" c1"))"},
      {"FETCH", R"(Command(this="FETCH", expression=""))"},
  });
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
