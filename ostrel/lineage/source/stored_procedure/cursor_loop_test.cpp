/*
 * Tests the cursor-loop tracker at three levels: header matchers on single statements, stack
 * operations with their rewriting and counting, and whole bodies fed through walk, a small driver
 * defined here. walk also shows a working order of calls: try the headers, then END LOOP, and for
 * other statements count inner loops, substitute and collect. Combined texts are compared in full,
 * whitespace included, so a change of layout fails here.
 */
#include "ostrel/lineage/source/stored_procedure/cursor_loop.hpp"

#include <gtest/gtest.h>

#include "ostrel/lineage/source/stored_procedure/scanners/patterns.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::source::stored_procedure {
namespace {

using Pair = std::pair<std::string, std::string>;

// The key is lower case because the matcher lowers the cursor name before looking it up.
const CursorDefinitions kDefs{{"c_emp", "SELECT id, name FROM emp"}};

TEST(CursorLoopHeaderTest, NamedCursorHeaders) {
  // The rejected headers fail for different reasons: a cursor not in the map, text after LOOP, and
  // a numeric range. The second row shows that names come back as written.
  const std::pair<const char*, std::optional<Pair>> cases[] = {
      {"FOR r IN c_emp LOOP", Pair{"r", "c_emp"}},
      {"  FOR R IN C_Emp\n LOOP  ", Pair{"R", "C_Emp"}},
      {"FOR r IN c_other LOOP", std::nullopt},
      {"FOR r IN c_emp LOOP INSERT INTO t VALUES (r.id)", std::nullopt},
      {"FOR i IN 1..10 LOOP", std::nullopt},
  };
  for (const auto& [stmt, expected] : cases) {
    EXPECT_EQ(CursorLoopContext::match_named_cursor(stmt, kDefs), expected) << stmt;
  }
}

TEST(CursorLoopHeaderTest, InlineQueryHeaders) {
  // The query must begin with SELECT, so the one starting with WITH is turned down.
  const std::pair<const char*, std::optional<Pair>> cases[] = {
      {"FOR r IN (SELECT a FROM (SELECT a FROM t) x) LOOP",
       Pair{"r", "SELECT a FROM (SELECT a FROM t) x"}},
      {"for r in (select a from t) loop", Pair{"r", "select a from t"}},
      {"FOR r IN (\n  SELECT a\n  FROM t\n) LOOP", Pair{"r", "SELECT a\n  FROM t"}},
      {"FOR r IN (WITH w AS (SELECT 1) SELECT * FROM w) LOOP", std::nullopt},
      {"FOR i IN 1..10 LOOP", std::nullopt},
  };
  for (const auto& [stmt, expected] : cases) {
    EXPECT_EQ(CursorLoopContext::match_inline_cursor(stmt), expected) << stmt;
  }
}

TEST(CursorLoopHeaderTest, ExecuteHeadersAreReadNotRun) {
  EXPECT_EQ(CursorLoopContext::detect_execute_cursor(
                "FOR r IN EXECUTE 'SELECT id FROM t WHERE d = :1 AND e = :2' USING v_d, v_e LOOP"),
            (Pair{"r", "SELECT id FROM t WHERE d = v_d AND e = v_e"}));
  // The record name keeps its case here; it is lowered when the loop is pushed.
  EXPECT_EQ(CursorLoopContext::detect_execute_cursor("FOR R IN EXECUTE 'SELECT 1' LOOP"),
            (Pair{"R", "SELECT 1"}));
  // A query held in a variable, a plain cursor, an unfinished header, a range and empty text all
  // give no value instead of an exception.
  for (const char* stmt : {"FOR r IN EXECUTE l_sql LOOP", "FOR r IN c LOOP", "FOR r IN (",
                           "FOR i IN 1..10 LOOP", ""}) {
    EXPECT_FALSE(CursorLoopContext::detect_execute_cursor(stmt)) << stmt;
  }
}

TEST(CursorLoopHeaderTest, EndLoop) {
  for (const char* stmt : {"END LOOP", "end loop outer_lbl", " END LOOP x"}) {
    EXPECT_TRUE(CursorLoopContext::is_end_loop(stmt)) << stmt;
  }
  // These miss for lack of a space, for a longer word after END, and because END LOOP must open
  // the statement.
  for (const char* stmt : {"END IF", "ENDLOOP", "END LOOPS", "x; END LOOP"}) {
    EXPECT_FALSE(CursorLoopContext::is_end_loop(stmt)) << stmt;
  }
}

TEST(CursorLoopContextTest, SyntheticNamesOnlyGrow) {
  CursorLoopContext context;
  EXPECT_EQ(context.push_inline_cursor("R", "SELECT 1"), "inline_0");
  ASSERT_TRUE(context.pop());
  // The pop in between does not free "inline_0", so this loop gets the next number.
  EXPECT_EQ(context.push_inline_cursor("s", "SELECT 2"), "inline_1");
  EXPECT_EQ(context.stack().back().loop_var, "s");
  EXPECT_FALSE(CursorLoopContext().is_active());
  CursorLoopContext empty;
  EXPECT_FALSE(empty.pop());
  // Ignored, since there is no loop to collect it.
  empty.add_dml("INSERT INTO t VALUES (1)");
  EXPECT_FALSE(empty.is_active());
}

TEST(CursorLoopContextTest, SubstituteRewritesRecordFields) {
  CursorLoopContext context;
  // With no loop open the text comes back unchanged.
  EXPECT_EQ(context.substitute("r.id"), "r.id");
  context.push_named_cursor("R", "C_Emp", "SELECT id FROM emp");
  // Matching ignores letter case but wants the dot directly between record and column, so "r . id"
  // stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"INSERT INTO t VALUES (r.id, R.Name)",
       "INSERT INTO t VALUES (__cursor__c_emp.id, __cursor__c_emp.Name)"},
      {"myr.id + r . id", "myr.id + r . id"},
      {"x.r.id", "x.__cursor__c_emp.id"},
      {"'r.id'", "'__cursor__c_emp.id'"},
  };
  for (const auto& [sql, rewritten] : cases) EXPECT_EQ(context.substitute(sql), rewritten) << sql;
}

TEST(CursorLoopContextTest, InnerLoopClaimsSharedRecordNames) {
  CursorLoopContext context;
  context.push_named_cursor("o", "c1", "q1");
  context.push_named_cursor("i", "c2", "q2");
  EXPECT_EQ(context.substitute("o.a + i.b"), "__cursor__c1.a + __cursor__c2.b");
  CursorLoopContext same;
  same.push_named_cursor("r", "c1", "q1");
  same.push_named_cursor("r", "c2", "q2");
  // The inner loop over c2 is applied first and leaves no "r." for the outer one.
  EXPECT_EQ(same.substitute("r.x"), "__cursor__c2.x");
}

TEST(CursorLoopContextTest, RecordNamesAreMatchedLiterally) {
  CursorLoopContext context;
  // Unescaped, "$" would be an end anchor in the pattern and the reference would not be found.
  context.push_named_cursor("r$", "c", "q");
  EXPECT_EQ(context.substitute("r$.a rx.a"), "__cursor__c.a rx.a");
}

TEST(CursorLoopContextTest, CombinedSql) {
  // The fields left out take their defaults: no statements and no inner loops.
  CursorLoopBinding binding{"r", "c", "SELECT a FROM t"};
  EXPECT_EQ(CursorLoopContext::build_combined_sql(binding), "CURSOR c FOR SELECT a FROM t;");
  binding.dml_stmts = {"DELETE FROM x", "INSERT INTO y VALUES (__cursor__c.a)"};
  EXPECT_EQ(CursorLoopContext::build_combined_sql(binding),
            "CURSOR c FOR SELECT a FROM t;\nDELETE FROM x;\nINSERT INTO y VALUES (__cursor__c.a);");
}

TEST(CursorLoopContextTest, CountsLoopsOfOtherKinds) {
  // The word counts only outside quotes and outside END LOOP.
  const std::pair<const char*, int> cases[] = {
      {"WHILE v_i < 10 LOOP", 1},
      {"FOR i IN 1..3 LOOP", 1},
      {"LOOP", 1},
      {"x := 'loop'", 0},
      {"END LOOP", 0},
      {"EXIT WHEN done", 0},
      {"INSERT INTO t VALUES (r.a)", 0},
  };
  for (const auto& [stmt, count] : cases) {
    EXPECT_EQ(CursorLoopContext::count_loop_openings(stmt), count) << stmt;
  }
}

// The cursor-loop steps of a body walk: headers push, END LOOP ends, data statements of an open
// loop are collected. Returns the combined texts of the finished loops.
std::vector<std::string> walk(const std::vector<std::string>& statements,
                              const CursorDefinitions& defs) {
  CursorLoopContext context;
  std::vector<std::string> combined;
  for (const std::string& raw : statements) {
    // Headers are matched on the stripped text, but the raw text is what gets rewritten and
    // stored, so leading spaces survive into the combined result.
    const std::string stmt = text::strip(raw);
    if (auto named = CursorLoopContext::match_named_cursor(stmt, defs)) {
      // The cursor name comes back as written, so it is lowered for defs.at, which cannot throw
      // here because the matcher has already found that key.
      context.push_named_cursor(named->first, named->second, defs.at(text::lower(named->second)));
    } else if (auto inline_query = CursorLoopContext::match_inline_cursor(stmt)) {
      context.push_inline_cursor(inline_query->first, inline_query->second);
    } else if (auto execute = CursorLoopContext::detect_execute_cursor(stmt)) {
      context.push_inline_cursor(execute->first, execute->second);
    } else if (CursorLoopContext::is_end_loop(stmt)) {
      auto binding = context.end_loop();
      // There is no binding when the END LOOP belonged to an inner loop or nothing was open. A
      // cursor loop that collected no statements yields no text.
      if (binding && !binding->dml_stmts.empty()) {
        combined.push_back(CursorLoopContext::build_combined_sql(*binding));
      }
    } else if (context.is_active()) {
      // Without this count, the END LOOP of an inner WHILE would pop the cursor loop too early.
      context.note_inner_loops(raw);
      std::string rewritten = context.substitute(raw);
      if (DML_RE().match(text::strip(rewritten))) context.add_dml(std::move(rewritten));
    }
  }
  return combined;
}

TEST(CursorLoopWalkTest, EndLoopOfAnInnerWhileLeavesTheCursorLoopOpen) {
  // WHILE raises the count to 1 and its END LOOP lowers it to 0; the numeric FOR does the same
  // again. The cursor loop is therefore still open for the UPDATE, and the last END LOOP pops it.
  const std::vector<std::string> body = {
      "FOR r IN c_emp LOOP",
      " WHILE v_i < 10 LOOP",
      " INSERT INTO t2 (a) VALUES (r.id)",
      " v_i := v_i + 1",
      " END LOOP",
      " FOR i IN 1..3 LOOP",
      " NULL",
      " END LOOP",
      " UPDATE t3 SET n = r.name",
      " END LOOP",
  };
  EXPECT_EQ(walk(body, kDefs),
            std::vector<std::string>{"CURSOR c_emp FOR SELECT id, name FROM emp;\n"
                                     " INSERT INTO t2 (a) VALUES (__cursor__c_emp.id);\n"
                                     " UPDATE t3 SET n = __cursor__c_emp.name;"});
}

TEST(CursorLoopWalkTest, NestedAndDynamicLoops) {
  // The INSERT goes to the inner loop only, so the outer one ends empty and gives no text. The
  // first loop over c_emp holds just an assignment, and the second is never closed.
  const std::vector<std::string> body = {
      "FOR o IN (SELECT a FROM t) LOOP",
      "FOR i IN EXECUTE 'SELECT b FROM u WHERE k = :1' USING v LOOP",
      "INSERT INTO x VALUES (o.a, i.b)",
      "END LOOP",
      "v := 1",
      "END LOOP",
      "FOR r IN c_emp LOOP",
      "v := r.id",
      "END LOOP",
      "FOR r IN c_emp LOOP",
      "SELECT r.id INTO v FROM dual",
  };
  // The outer loop took "inline_0", so the inner query is "inline_1", and the INSERT refers to
  // both.
  EXPECT_EQ(walk(body, kDefs),
            std::vector<std::string>{
                "CURSOR inline_1 FOR SELECT b FROM u WHERE k = v;\n"
                "INSERT INTO x VALUES (__cursor__inline_0.a, __cursor__inline_1.b);"});
}

}  // namespace
}  // namespace ostrel::lineage::source::stored_procedure
