// What the README tells a new user about the command line, held against the program: each case
// names a statement of the README (whitespace as a paragraph wraps it) and runs what it says.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ostrel/cli/cli_run_test.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/source_files.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::cli {
namespace {

using testing::run_cli;

// The README with every run of white space (and a list item's indent) as one blank.
std::string readme_words() {
  std::string words;
  for (const char c : ostrel::test_support::source_text("README.md")) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!blank) {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      // Blanks at the very start are dropped because words is still empty: "\n\n a \n b" becomes
      // "a b".
      words += ' ';
    }
  }
  return words;
}

// Holds the collapsed README and a temporary directory for each test. A test first checks that the
// README makes a statement, then runs the program to see that it holds, so a change to either side
// alone makes it fail.
class ReadmeStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    readme_ = readme_words();
    // A fatal failure in SetUp keeps the test body from running, so a README that cannot be found
    // gives this one message and not a failure for each statement.
    ASSERT_FALSE(readme_.empty()) << "OSTREL_SOURCE_DIR must name the source folder";
  }
  // The statement must be written with single blanks, also where the README breaks the line,
  // because readme_ has its white space collapsed.
  void expect_said(const std::string& statement) const {
    EXPECT_NE(readme_.find(statement), std::string::npos) << "README.md should say: " << statement;
  }
  // Exit code 1 is accepted as well as 0, since the output is still read as a JSON graph then. A
  // higher code is reported with the program's error text.
  Json analyse(const std::string& dialect, const std::string& sql) {
    const testing::CliRun run = run_cli({"analyze", "-d", dialect, "-s", sql}, dir_.path());
    EXPECT_LE(run.code, 1) << run.err;
    return Json::parse(run.out);
  }

  std::string readme_;
  ostrel::test_support::TempDir dir_;
  // Set for the life of the fixture, so output compared as plain text, such as the "Saved to"
  // line, carries no colour codes.
  ostrel::test_support::ScopedEnv no_colour_{"NO_COLOR", "1"};
};

// A set drops order and repeats, so the tests ask which names exist and not where they stand in
// the output.
std::set<std::string> node_ids(const Json& graph) {
  std::set<std::string> ids;
  for (const Json& node : graph["nodes"]) ids.insert(node["id"].get<std::string>());
  return ids;
}

// "source -> target TYPE" for each edge.
std::set<std::string> edges(const Json& graph) {
  std::set<std::string> out;
  for (const Json& edge : graph["edges"]) {
    out.insert(edge["source_id"].get<std::string>() + " -> " +
               edge["target_id"].get<std::string>() + " " + edge["type"].get<std::string>());
  }
  return out;
}

TEST_F(ReadmeStatements, StepNamesAreNumberedAsTheReadmeSays) {
  expect_said(
      "each statement's result is numbered by its place in the script, `__result___1`, "
      "`__result___2`, ..., three underscores before the number)");
  expect_said(
      "a CTE or another step (not `__result__`, numbered as above) whose name an earlier "
      "statement used already gets a suffix (`c:2`, `__insert_src__:2`)");
  // A script of a single statement keeps the plain `__result__`; numbers appear only with several
  // statements.
  const std::set<std::string> one = node_ids(analyse("postgres", "SELECT a FROM t"));
  EXPECT_TRUE(one.count("__result__.a"));
  // The numbers count statements, not results of one kind: the second query over c is the third
  // statement, hence `__result___3`. The repeated CTE becomes `c:2`, and the fifth statement, the
  // second INSERT, gets `__insert_src__:2`.
  const std::set<std::string> several =
      node_ids(analyse("postgres",
                       "SELECT a FROM t; WITH c AS (SELECT 1 AS x) SELECT x FROM c; "
                       "WITH c AS (SELECT 2 AS x) SELECT x FROM c; INSERT INTO z SELECT a FROM t; "
                       "INSERT INTO z SELECT b FROM u;"));
  for (const char* id : {"__result___1.a", "__result___3.x", "c.x", "c:2.x", "__insert_src__.a",
                         "__insert_src__:2.b"}) {
    EXPECT_TRUE(several.count(id)) << id;
  }
  // Results take a number and never the suffix that CTEs and other steps get.
  EXPECT_FALSE(several.count("__result__:2.x"));
}

TEST_F(ReadmeStatements, CursorAndReturnStepsAreNamedAsTheReadmeSays) {
  expect_said(
      "`__cursor__<cursor>` (the rows a cursor hands out; `__cursor_src__<cursor>` is its "
      "query), `<routine>.__return__` (what a function returns)");
  // Cursor c selects id, so the column appears twice: once in the cursor's query and once in the
  // rows it hands out to FETCH.
  const std::set<std::string> cursor = node_ids(
      analyse("mysql",
              "CREATE PROCEDURE p() BEGIN DECLARE v INT; DECLARE c CURSOR FOR SELECT id FROM t; "
              "OPEN c; FETCH c INTO v; INSERT INTO u (x) VALUES (v); CLOSE c; END"));
  EXPECT_TRUE(cursor.count("__cursor__c.id")) << ::testing::PrintToString(cursor);
  EXPECT_TRUE(cursor.count("__cursor_src__c.id")) << ::testing::PrintToString(cursor);
  const std::set<std::string> returned = node_ids(analyse(
      "postgres",
      "CREATE FUNCTION f(a int) RETURNS int AS $$ BEGIN RETURN a + 1; END; $$ LANGUAGE plpgsql;"));
  EXPECT_TRUE(returned.count("f.__return__")) << ::testing::PrintToString(returned);
}

TEST_F(ReadmeStatements, RenameEdgesComeFromRenamesAndAnAliasIsDirect) {
  expect_said(
      "RENAME (a column, table or event that ALTER renames, or MySQL's `CHANGE old new`; an "
      "alias in a query is no rename: `SELECT id AS customer_id` gives a DIRECT edge)");
  const std::vector<std::pair<std::string, std::string>> renames = {
      {"postgres", "CREATE TABLE t (a INT); ALTER TABLE t RENAME COLUMN a TO b;"},
      {"mysql", "CREATE TABLE t (a INT); ALTER TABLE t CHANGE a b INT;"},
  };
  // The standard RENAME COLUMN and MySQL's CHANGE must both end in the same edge.
  for (const auto& [dialect, sql] : renames) {
    EXPECT_TRUE(edges(analyse(dialect, sql)).count("t.a -> t.b RENAME")) << sql;
  }
  const std::set<std::string> aliased =
      edges(analyse("postgres", "SELECT id AS customer_id FROM t"));
  // The whole set is compared, so a RENAME edge beside the DIRECT one would fail the test too.
  EXPECT_EQ(aliased, (std::set<std::string>{"t.id -> __result__.customer_id DIRECT"}));
}

// The README once said these did not parse.
TEST_F(ReadmeStatements, TsqlOutputIntoATableGivesLineage) {
  EXPECT_EQ(readme_.find("OUTPUT ... INTO"), std::string::npos);
  for (const std::string sql :
       {"UPDATE dbo.t SET a = b OUTPUT inserted.a INTO audit.log (a) WHERE id = 2",
        "INSERT INTO dbo.t (a) OUTPUT inserted.a INTO audit.log (a) SELECT x FROM dbo.s",
        "DELETE FROM dbo.t OUTPUT deleted.a INTO audit.log (a) WHERE id = 2"}) {
    const std::set<std::string> found = edges(analyse("tsql", sql));
    // Only the target is fixed; the source and the edge type may differ between UPDATE, INSERT and
    // DELETE. The blank after the column name keeps a longer name that begins with "a" from
    // matching.
    EXPECT_TRUE(std::any_of(
        found.begin(), found.end(),
        [](const std::string& edge) { return edge.find(" -> audit.log.a ") != std::string::npos; }))
        << sql << ": " << ::testing::PrintToString(found);
  }
}

TEST_F(ReadmeStatements, OscarSaysWhenAPlsqlUnitGivesNothing) {
  expect_said(
      "Oscar reads its `$$` routines and DO blocks as PostgreSQL does, but not its PL/SQL units");
  // The same kind of INSERT is given twice, here inside a PL/SQL unit and below inside a `$$`
  // block, so the wrapping decides whether lineage comes out.
  const std::string unit =
      "CREATE OR REPLACE PROCEDURE p(v IN NUMBER) IS\n  n NUMBER;\nBEGIN\n"
      "  INSERT INTO t1 (x) SELECT y FROM s1 WHERE z = v;\nEND;\n";
  const Json unread = analyse("oscar", unit);
  EXPECT_TRUE(unread["edges"].empty());
  // Fatal, because the next line reads the first warning.
  ASSERT_EQ(unread["warnings"].size(), 1u) << unread["warnings"];
  EXPECT_EQ(unread["warnings"][0]["code"], "STMT_SKIPPED");
  const Json read =
      analyse("oscar", "DO $$\nBEGIN\n  INSERT INTO t1 (x) SELECT y FROM s1;\nEND;\n$$;\n");
  // The edge into t1 starts at the INSERT's source step, not at s1 itself.
  EXPECT_TRUE(edges(read).count("__insert_src__.y -> t1.x DIRECT")) << read["edges"];
}

TEST_F(ReadmeStatements, ASettingsFileWithoutDbPathSavesInTheDataDirectory) {
  expect_said(
      "The data directory is the server's: `OSTREL_DATA_DIR`, else `data` beside the program "
      "(`build/ostrel/data`).");
  expect_said(
      "its \"Saved to ostrel.toml (project=..., id=...)\" line names the settings file, not the "
      "store");
  // The settings name a backend but no path, which leaves the place of the store to the data
  // directory.
  std::ofstream(dir_.path() / "ostrel.toml") << "[storage]\nbackend = \"kuzu\"\n";
  const std::filesystem::path data = dir_.path() / "data_here";
  // Must be set before the run and stay alive through it. The directory itself is not created
  // here, so finding the store file in it later shows that the program made it.
  const ostrel::test_support::ScopedEnv data_dir("OSTREL_DATA_DIR", data.c_str());
  const testing::CliRun run = run_cli({"analyze", "-d", "postgres", "-s", "SELECT 1"}, dir_.path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("Saved to ostrel.toml (project=")) << run.out;
  EXPECT_TRUE(std::filesystem::exists(data / "ostrel_kuzu.db"));
}

TEST_F(ReadmeStatements, AutoPicksTheFirstDialectThatReadsTheText) {
  expect_said(
      "`select a from t` and `a || b` read as ClickHouse, PostgreSQL's `x::date` as "
      "KingbaseES");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"select a from t", "clickhouse"},
      {"select a || b from t", "clickhouse"},
      {"select x::date from t", "kingbase"},
  };
  // Each text is valid in several dialects, so the expected name depends on the order in which
  // they are tried.
  for (const auto& [sql, dialect] : cases) {
    EXPECT_EQ(analyse("auto", sql)["dialect"], dialect) << sql;
  }
}

TEST_F(ReadmeStatements, ProjectCommandsOnAnEmptyPathMakeAStore) {
  expect_said(
      "`project list` and `project export` on a `--db-path` that holds no store create an "
      "empty one there; `project export` of a project the store does not hold writes "
      "`[]` and exits 0.");
  // Each command gets a path of its own: with a shared one, the export could pass on the store
  // that the listing had already made.
  const std::filesystem::path listed = dir_.path() / "listed.kuzu";
  EXPECT_EQ(run_cli({"project", "list", "--db-path", listed.string()}, dir_.path()).code, 0);
  EXPECT_TRUE(std::filesystem::exists(listed));
  const std::filesystem::path exported = dir_.path() / "exported.kuzu";
  const std::filesystem::path out = dir_.path() / "out.json";
  const testing::CliRun run =
      run_cli({"project", "export", "nosuch", "-o", out.string(), "--db-path", exported.string()},
              dir_.path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(exported));
  // No analysis is found, so the list is opened and closed with nothing between, and the file
  // holds exactly these two characters.
  EXPECT_EQ(testing::read_text(out), "[]");
}

}  // namespace
}  // namespace ostrel::cli
