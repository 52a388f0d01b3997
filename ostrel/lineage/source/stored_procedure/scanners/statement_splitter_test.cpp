#include "ostrel/lineage/source/stored_procedure/scanners/statement_splitter.hpp"

#include <gtest/gtest.h>

#include "ostrel/lineage/source/stored_procedure/scanners/fold_concat.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::source::stored_procedure {
namespace {

std::vector<std::string> texts(std::string_view body) {
  std::vector<std::string> out;
  for (const auto& entry : _split_statements(body)) out.push_back(entry.statement_text);
  return out;
}

std::vector<bool> flags(std::string_view body) {
  std::vector<bool> out;
  for (const auto& entry : _split_statements(body)) out.push_back(entry.is_conditional);
  return out;
}

TEST(ProcedureStatementSplitter, OffsetsPointAtTheSegmentStart) {
  EXPECT_TRUE(_split_statements("").empty());
  EXPECT_TRUE(_split_statements(" ; ;\n").empty());
  EXPECT_EQ(_split_statements("a; b"),
            (std::vector<StatementEntry>{{"a", 0, false}, {"b", 2, false}}));
  EXPECT_EQ(_split_statements("a;;b"),
            (std::vector<StatementEntry>{{"a", 0, false}, {"b", 3, false}}));
  // Offsets count characters, not bytes.
  EXPECT_EQ(_split_statements("x := 'é'; y")[1].char_offset_in_body, 9u);
}

TEST(ProcedureStatementSplitter, QuotedAndNestedSemicolonsDoNotCut) {
  struct Case {
    std::string body;
    std::vector<std::string> statements;
  };
  const std::vector<Case> cases = {
      {"x := 'it''s; fine'; y := 1", {"x := 'it''s; fine'", "y := 1"}},
      {"SELECT \"a;b\" FROM t; z", {"SELECT \"a;b\" FROM t", "z"}},
      {"$body$ a; $$ b; $$ c; $body$; d", {"$body$ a; $$ b; $$ c; $body$", "d"}},
      // "$1" is a parameter, not a dollar quote.
      {"x := $1; y := $2;", {"x := $1", "y := $2"}},
      {"v$a := 1; v$b := 2", {"v$a := 1", "v$b := 2"}},
      {"BEGIN x := 1; y := 2; END; z := 3;", {"BEGIN x := 1; y := 2; END", "z := 3"}},
      {"v_end := 1; v_begin := 2;", {"v_end := 1", "v_begin := 2"}},
      {"BEGIN IF a THEN x := 1; END IF; y := 2; END;",
       {"BEGIN IF a THEN x := 1; END IF", "y := 2", "END"}},
      {"x := 'open; y", {"x := 'open; y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.body), c.statements) << c.body;
}

TEST(ProcedureStatementSplitter, ConditionalFlags) {
  struct Case {
    std::string body;
    std::vector<bool> flags;
  };
  const std::vector<Case> cases = {
      {"IF a THEN x := 1; ELSE x := 2; END IF; y := 3;", {true, true, false, false}},
      {"FOR r IN SELECT a FROM t LOOP INSERT INTO u VALUES (r.a); END LOOP; z := 1;",
       {true, false, false}},
      // None of these opens a construct or a handler.
      {"x := CASE WHEN a THEN 1 ELSE 2 END; y := 1;", {false, false}},
      {"SELECT a FROM t FOR UPDATE; y := 1;", {false, false}},
      {"OPEN c FOR SELECT a FROM t; y := 1;", {false, false}},
      {"RAISE EXCEPTION 'bad'; y := 1;", {false, false}},
      {"x := 1; EXCEPTION WHEN others THEN INSERT INTO log VALUES (1); UPDATE t SET a = 1;",
       {false, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(flags(c.body), c.flags) << c.body;
}

TEST(FoldConcat, JoinsTheKnownPartsOfAParsedConcatenation) {
  const auto fold = [](std::string_view expression, const VariableValues& values) {
    const sqlkit::ParseResult parsed = sqlkit::parse_one(expression, "postgres");
    return _fold_concat(parsed.statements.front(), values);
  };
  EXPECT_EQ(fold("'SELECT ' || v", {{"v", "'emp'"}}), "SELECT 'emp'");
  EXPECT_EQ(fold("'SELECT ' || v", {}), "SELECT ");
  EXPECT_EQ(fold("upper(v)", {{"v", "x"}}), "");
  EXPECT_EQ(fold("v || 'a' || w", {{"w", "z"}}), "az");
  // A long chain folds without a deep recursion.
  std::string chain = "'a'";
  for (int i = 0; i < 3000; ++i) chain += " || 'a'";
  EXPECT_EQ(fold(chain, {}).size(), 3001u);
}

}  // namespace
}  // namespace ostrel::lineage::source::stored_procedure
