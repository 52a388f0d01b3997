// Whole scripts whose lineage depends on how names are read: the run's case folding, the
// script's own DDL as it stands at each statement, qualified and temporary names, and the
// sources of data-changing statements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::IsEmpty;

// A new resolver for each call, so one case's resolver is not reused by the next.
LineageGraph resolve(std::string_view sql, std::string_view dialect) {
  return LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
}

// "source -> target TYPE", with "on_trigger" after edges marked as trigger code.
std::vector<std::string> edge_lines(const LineageGraph& graph) {
  // Lines keep the order of graph.edges, so comparing them checks the order of the edges as well
  // as their content.
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    std::string line =
        edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
    // The empty default covers edges whose metadata has no "execution" entry; they get no suffix.
    if (edge.metadata.value("execution", "") == "on_trigger") line += " on_trigger";
    lines.push_back(line);
  }
  return lines;
}

// One script with the full list of edges it must give: an extra, missing or reordered edge fails
// the case.
struct Case {
  std::string name;
  std::string dialect;
  std::string sql;
  std::vector<std::string> edges;
};

void expect_edges(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the streamed name and dialect
    // tell which case failed, since all of them share this line.
    EXPECT_EQ(edge_lines(resolve(test.sql, test.dialect)), test.edges)
        << test.name << " (" << test.dialect << ")";
  }
}

// The INSERT names the table without its schema and selects "*", so the column names can come only
// from the CREATE TABLE before it, found by the short name EMPLOYEES.
constexpr const char* kDeclaredUpperCase =
    "CREATE TABLE HR.EMPLOYEES (ID NUMBER, NAME VARCHAR2(10)); "
    "INSERT INTO EMP_COPY SELECT * FROM EMPLOYEES;";

TEST(ScriptNames, ADeclaredTableIsFoundUnderEveryFoldingOfTheRun) {
  const std::vector<std::string> declared = {
      "HR.EMPLOYEES.ID -> __insert_src__.ID DIRECT",
      "HR.EMPLOYEES.NAME -> __insert_src__.NAME DIRECT",
      "__insert_src__.ID -> EMP_COPY.ID DIRECT",
      "__insert_src__.NAME -> EMP_COPY.NAME DIRECT",
  };
  std::vector<Case> cases;
  // One expected list serves all five dialects: folding may decide how the short name is looked
  // up, but the ids in the edges keep the script's upper case, under postgres too.
  for (const char* dialect : {"oracle", "db2", "dameng", "clickhouse", "postgres"}) {
    cases.push_back({"declared upper-case table", dialect, kDeclaredUpperCase, declared});
  }
  // The counterpart in lower case: the ids follow the spelling of the script here as well, so they
  // are not simply upper-cased.
  cases.push_back(
      {"the same script in lower case",
       "postgres",
       "create table hr.employees (id numeric, name varchar(10)); "
       "insert into emp_copy select * from employees;",
       {"hr.employees.id -> __insert_src__.id DIRECT",
        "hr.employees.name -> __insert_src__.name DIRECT",
        "__insert_src__.id -> emp_copy.id DIRECT", "__insert_src__.name -> emp_copy.name DIRECT"}});
  expect_edges(cases);
}

TEST(ScriptNames, EachStatementSeesTheDeclaredTableAsTheDdlBeforeItLeftIt) {
  // In the first case the first "*" expands to a and b. After the rename and the drop, t holds
  // only a2, so the second "*" gives a2 alone, under "__insert_src__:2" because the run's first
  // INSERT from a query keeps the plain id. The rename adds its own edge, t.a to t.a2, between the
  // two. In the last case t is read before its CREATE TABLE: "*" still expands to a, but not to c,
  // which only the later ALTER adds.
  expect_edges({
      {"rename and drop after a read",
       "postgres",
       "CREATE TABLE t (a INT, b INT); INSERT INTO u SELECT * FROM t; "
       "ALTER TABLE t RENAME COLUMN a TO a2; ALTER TABLE t DROP COLUMN b; "
       "INSERT INTO w SELECT * FROM t;",
       {"t.a -> __insert_src__.a DIRECT", "t.b -> __insert_src__.b DIRECT",
        "__insert_src__.a -> u.a DIRECT", "__insert_src__.b -> u.b DIRECT", "t.a -> t.a2 RENAME",
        "t.a2 -> __insert_src__:2.a2 DIRECT", "__insert_src__:2.a2 -> w.a2 DIRECT"}},
      {"a column added later is not read before",
       "postgres",
       "CREATE TABLE t (a INT); INSERT INTO u SELECT * FROM t; ALTER TABLE t ADD COLUMN c INT; "
       "INSERT INTO w SELECT * FROM t;",
       {"t.a -> __insert_src__.a DIRECT", "__insert_src__.a -> u.a DIRECT",
        "t.a -> __insert_src__:2.a DIRECT", "t.c -> __insert_src__:2.c DIRECT",
        "__insert_src__:2.a -> w.a DIRECT", "__insert_src__:2.c -> w.c DIRECT"}},
      {"a table declared later keeps its first declaration",
       "postgres",
       "INSERT INTO u SELECT * FROM t; CREATE TABLE t (a INT); ALTER TABLE t ADD COLUMN c INT;",
       {"t.a -> __insert_src__.a DIRECT", "__insert_src__.a -> u.a DIRECT"}},
  });
}

}  // namespace
}  // namespace ostrel::lineage::resolver
