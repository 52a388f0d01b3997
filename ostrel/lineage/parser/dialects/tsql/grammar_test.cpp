/*
 * Parses short T-SQL texts with the customtsql dialect and compares a dump of the resulting tree
 * with an exact expected string, so a lost quoted flag or a changed argument fails a test. The
 * cursor, FETCH and DECLARE tests set accepted forms beside near misses, which must come back as a
 * Command holding the unread text instead of a partial tree. A few tests also render a tree back
 * to SQL or compare it with the tsql dialect's. The parses name their dialect by string, so the
 * fixture registers it before each test body runs.
 */
#include "ostrel/lineage/parser/dialects/tsql/grammar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;
using test_support::parse_dumps;

// Shared by tests whose cursor is a plain c over SELECT a FROM t. An unquoted name has no quoted
// argument at all, so a bracketed name can never match this dump.
constexpr const char* kCursorC =
    "CursorDef(this=Identifier(this=\"c\"), "
    "expression=Select(expressions=[Column(this=Identifier(this=\"a\"))], "
    "from_=From(this=Table(this=Identifier(this=\"t\")))))";

// `rest` is pasted in as it stands, including the space that followed the keyword:
// command("DECLARE", " c CURSOR") is what DECLARE c CURSOR must dump as.
std::string command(const std::string& keyword, const std::string& rest) {
  return "Command(this=\"" + keyword + "\", expression=\"" + rest + "\")";
}

class CustomTSQLTest : public ::testing::Test {
 protected:
  // gtest runs this once per test, so registration has to tolerate being repeated within one
  // process.
  void SetUp() override { register_tsql_dialect(); }
};

// Cursor options, a missing FOR and lower-case keywords must leave no trace: the four spellings
// share one expected dump.
TEST_F(CustomTSQLTest, CursorDeclarations) {
  for (const char* sql : {"DECLARE c CURSOR FOR SELECT a FROM t",
                          "DECLARE c CURSOR LOCAL FAST_FORWARD READ_ONLY FOR SELECT a FROM t",
                          "declare c cursor static scroll_locks for select a from t",
                          "DECLARE c CURSOR SELECT a FROM t"}) {
    EXPECT_EQ(parse_dump(sql, "customtsql"), kCursorC) << sql;
  }
  // The result stays in a named variable because `cursor` points into a tree that its arena keeps
  // alive.
  sqlkit::ParseResult parsed = sqlkit::parse("DECLARE c CURSOR FOR SELECT a FROM t", "customtsql");
  const sqlkit::Expr* cursor = parsed.statements.front();
  // The dump shows only a class name; this checks that the node has the very class
  // procedural_nodes() hands out.
  EXPECT_EQ(cursor->cls(), procedural_nodes().CursorDef);
  // The text comes back whole because it has no options. LOCAL or STATIC could not, as those forms
  // give the same dump as this one.
  EXPECT_EQ(cursor->sql("customtsql"), "DECLARE c CURSOR FOR SELECT a FROM t");
}

// The name keeps its upper case, loses its brackets and gains quoted=true.
TEST_F(CustomTSQLTest, ABracketedCursorNameIsTheCursorsQuotedName) {
  const std::string quoted_c1 = "Identifier(this=\"C1\", quoted=true)";
  EXPECT_EQ(parse_dump("DECLARE [C1] CURSOR FOR SELECT a FROM t", "customtsql"),
            "CursorDef(this=" + quoted_c1 +
                ", expression=Select(expressions=[Column(this=Identifier(this=\"a\"))], "
                "from_=From(this=Table(this=Identifier(this=\"t\")))))");
  // Brackets and double quotes must give the same identifier as the declaration, with NEXT FROM or
  // without it, so that a fetch can be matched to its cursor.
  for (const char* fetch : {"FETCH NEXT FROM [C1] INTO @a", "FETCH \"C1\" INTO @a"}) {
    EXPECT_EQ(parse_dump(fetch, "customtsql"),
              "CursorFetch(this=" + quoted_c1 + ", variables=[Parameter(this=\"a\")])")
        << fetch;
  }
}

// The fallback takes the whole statement: even DECLARE @x INT foo, which starts as a valid
// variable declaration, must not leave a Declare tree without its last word.
TEST_F(CustomTSQLTest, IncompleteOrForeignCursorDeclarationsAreCommands) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"DECLARE c CURSOR", command("DECLARE", " c CURSOR")},
      {"DECLARE c CURSOR FOR", command("DECLARE", " c CURSOR FOR")},
      // Options before CURSOR are not a cursor declaration.
      {"DECLARE c INSENSITIVE SCROLL CURSOR FOR SELECT a FROM t",
       command("DECLARE", " c INSENSITIVE SCROLL CURSOR FOR SELECT a FROM t")},
      {"DECLARE @x INT foo", command("DECLARE", " @x INT foo")},
  };
  for (const auto& [sql, expected] : cases)
    EXPECT_EQ(parse_dump(sql, "customtsql"), expected) << sql;
}

// A declared variable is a Parameter around a Var, while FETCH gives a Parameter holding the bare
// name, so the two dumps are not interchangeable. `this` of a DeclareItem is a list even for one
// variable.
TEST_F(CustomTSQLTest, VariableDeclarations) {
  EXPECT_EQ(
      parse_dump("DECLARE @x INT, @y VARCHAR(10)", "customtsql"),
      "Declare(expressions=[DeclareItem(this=[Parameter(this=Var(this=\"x\"))], "
      "kind=DataType(this=\"INT\")), DeclareItem(this=[Parameter(this=Var(this=\"y\"))], "
      "kind=DataType(this=\"VARCHAR\", expressions=[DataTypeParam(this=Literal(this=\"10\"))]))])");
  EXPECT_EQ(parse_dump("DECLARE OR REPLACE @x INT", "customtsql"),
            "Declare(expressions=[DeclareItem(this=[Parameter(this=Var(this=\"x\"))], "
            "kind=DataType(this=\"INT\"))], replace=true)");
}

// A CursorFetch needs a cursor name, either bare or after NEXT FROM, and at least one variable
// after INTO.
TEST_F(CustomTSQLTest, FetchIntoVariables) {
  const std::string ab =
      "CursorFetch(this=Identifier(this=\"c\"), variables=[Parameter(this=\"a\"), "
      "Parameter(this=\"b\")])";
  // The last five entries each break one condition: no INTO, PRIOR for NEXT, NEXT without FROM, no
  // variable after INTO, and nothing after FETCH, where the Command still has an empty expression.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FETCH NEXT FROM c INTO @a, @b", ab},
      {"fetch next from c into @a , @b", ab},
      {"FETCH NEXT FROM c INTO @a,@b", ab},
      {"FETCH c INTO @a",
       "CursorFetch(this=Identifier(this=\"c\"), variables=[Parameter(this=\"a\")])"},
      {"FETCH NEXT FROM c", command("FETCH", " NEXT FROM c")},
      {"FETCH PRIOR FROM c INTO @a", command("FETCH", " PRIOR FROM c INTO @a")},
      {"FETCH NEXT c INTO @a", command("FETCH", " NEXT c INTO @a")},
      {"FETCH NEXT FROM c INTO ,", command("FETCH", " NEXT FROM c INTO ,")},
      {"FETCH", command("FETCH", "")},
  };
  for (const auto& [sql, expected] : cases)
    EXPECT_EQ(parse_dump(sql, "customtsql"), expected) << sql;
  sqlkit::ParseResult parsed = sqlkit::parse("FETCH NEXT FROM c INTO @a, @b", "customtsql");
  // Rendered without a dialect, the statement loses NEXT FROM and the @ signs, so this text is not
  // the source again.
  EXPECT_EQ(parsed.statements.front()->sql(), "FETCH c INTO a, b");
}

// Here the whole statement sits in `this`, with no separate expression: token texts joined by one
// space, case kept, brackets gone. The adapter's is_cursor_command relies on the keyword being the
// first word of it.
TEST_F(CustomTSQLTest, CursorLifecycleStatementsKeepTheirTokenTexts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"OPEN c", "Command(this=\"OPEN c\")"},
      {"close    c", "Command(this=\"close c\")"},
      {"DEALLOCATE [my cur]", "Command(this=\"DEALLOCATE my cur\")"},
  };
  for (const auto& [sql, expected] : cases)
    EXPECT_EQ(parse_dump(sql, "customtsql"), expected) << sql;
}

// One dump per statement, in source order; the last statement needs no closing semicolon.
TEST_F(CustomTSQLTest, CursorScript) {
  EXPECT_EQ(parse_dumps("DECLARE c CURSOR FOR SELECT a FROM t; OPEN c; FETCH NEXT FROM c INTO @a; "
                        "CLOSE c",
                        "customtsql"),
            (std::vector<std::string>{
                kCursorC, "Command(this=\"OPEN c\")",
                "CursorFetch(this=Identifier(this=\"c\"), variables=[Parameter(this=\"a\")])",
                "Command(this=\"CLOSE c\")"}));
}

// A space inside the brackets must not end the name, in the declaration or in either form of
// FETCH.
TEST_F(CustomTSQLTest, ABracketedCursorNameIsOneName) {
  EXPECT_EQ(parse_dumps("DECLARE [c cur] CURSOR FOR SELECT a FROM t; "
                        "FETCH NEXT FROM [c cur] INTO @a, @b; FETCH [c cur] INTO @a",
                        "customtsql"),
            (std::vector<std::string>{
                "CursorDef(this=Identifier(this=\"c cur\", quoted=true), "
                "expression=Select(expressions=[Column(this=Identifier(this=\"a\"))], "
                "from_=From(this=Table(this=Identifier(this=\"t\")))))",
                "CursorFetch(this=Identifier(this=\"c cur\", quoted=true), "
                "variables=[Parameter(this=\"a\"), Parameter(this=\"b\")])",
                "CursorFetch(this=Identifier(this=\"c cur\", quoted=true), "
                "variables=[Parameter(this=\"a\")])"}));
}

// The procedure stands where a SELECT would, as a Table: dbo.p gives this=p and db=dbo.
TEST_F(CustomTSQLTest, InsertExecTakesTheProcedureAsSource) {
  const std::string insert_exec =
      "Insert(this=Schema(this=Table(this=Identifier(this=\"t\")), "
      "expressions=[Identifier(this=\"a\"), Identifier(this=\"b\")]), "
      "expression=Table(this=Identifier(this=\"p\"), db=Identifier(this=\"dbo\")))";
  EXPECT_EQ(parse_dump("INSERT INTO t (a, b) EXEC dbo.p", "customtsql"), insert_exec);
  EXPECT_EQ(parse_dump("INSERT INTO t (a, b) EXECUTE dbo.p", "customtsql"), insert_exec);
  // The procedure's arguments, positional or named, are read and left out of the tree.
  for (const char* sql : {"INSERT INTO t (a, b) EXEC dbo.p 1, 2",
                          "INSERT INTO t (a, b) EXEC dbo.p @day = 1, @v OUTPUT"}) {
    // Declared inside the loop so that one statement's messages cannot count against the next. The
    // dump alone would not show arguments that were skipped with a complaint.
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "customtsql", &diagnostics), insert_exec) << sql;
    // front() is reached only when the check fails, and then the list has an element.
    EXPECT_TRUE(diagnostics.empty()) << sql << ": " << diagnostics.front();
  }
  // Other sources must parse just as in the tsql dialect, so the EXEC rule may not disturb them.
  for (const char* sql : {"INSERT INTO t SELECT a FROM u", "INSERT INTO t VALUES (1)"}) {
    EXPECT_EQ(parse_dump(sql, "customtsql"), parse_dump(sql, "tsql")) << sql;
  }
}

TEST_F(CustomTSQLTest, RegistersTheProceduralNodes) {
  EXPECT_EQ(sqlkit::find_node_class("Call"), procedural_nodes().Call);
  // Adding customtsql must not replace tsql: each name still has to lead to its own dialect class.
  EXPECT_EQ(typeid(sqlkit::Dialect::get_or_raise("customtsql")), typeid(CustomTSQL));
  EXPECT_EQ(typeid(sqlkit::Dialect::get_or_raise("tsql")), typeid(sqlkit::TSQL));
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
