#include "ostrel/lineage/parser/cutting/procedural_statements.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace ostrel::lineage::parser::cutting {

void PrintTo(const StatementEntry& entry, std::ostream* out) {
  *out << "{\"" << entry.statement_text << "\", " << entry.char_offset_in_body << ", "
       << (entry.is_conditional ? "true" : "false") << "}";
}

namespace {

using Entries = std::vector<StatementEntry>;

TEST(StatementSplitter, CutsOffsetsAndConditionalFlags) {
  struct Case {
    std::string body;
    Entries expected;
  };
  const std::vector<Case> cases = {
      {"x := 1;\nIF a > 0 THEN\n  INSERT INTO t VALUES (1);\nELSE\n  DELETE FROM t;\nEND IF;\n"
       "UPDATE u SET c = 1",
       {{"x := 1", 0, false},
        {"IF a > 0 THEN", 7, true},
        {"INSERT INTO t VALUES (1)", 21, true},
        {"ELSE", 49, true},
        {"DELETE FROM t", 54, true},
        {"END IF", 71, false},
        {"UPDATE u SET c = 1", 79, false}}},
      // Offsets point at the segment's start (past the cut: a semicolon, or a head's last word)
      // and count characters, not bytes.
      {"", {}},
      {" ; ;\n", {}},
      {"SELECT 1", {{"SELECT 1", 0, false}}},
      {"a; b", {{"a", 0, false}, {"b", 2, false}}},
      {"a;;b", {{"a", 0, false}, {"b", 3, false}}},
      {"x := 'é'; y", {{"x := 'é'", 0, false}, {"y", 9, false}}},
      {"über; ärger; z", {{"über", 0, false}, {"ärger", 5, false}, {"z", 12, false}}},
      // Quoted text keeps its semicolons; an unclosed quote runs to the end.
      {"v := 'it''s; ok'; y", {{"v := 'it''s; ok'", 0, false}, {"y", 17, false}}},
      {"x := 'it''s; fine'; y := 1", {{"x := 'it''s; fine'", 0, false}, {"y := 1", 19, false}}},
      {"SELECT \"a;b\" FROM t; z", {{"SELECT \"a;b\" FROM t", 0, false}, {"z", 20, false}}},
      {"a := 'open; b", {{"a := 'open; b", 0, false}}},
      {"x := 'open; y", {{"x := 'open; y", 0, false}}},
      {"a := 'x\\'; b", {{"a := 'x\\'", 0, false}, {"b", 10, false}}},
      // Neither backticks, brackets nor comments are recognised.
      {"a := `x;y`; [p;q]",
       {{"a := `x", 0, false}, {"y`", 8, false}, {"[p", 11, false}, {"q]", 15, false}}},
      {"-- c; d\nx", {{"-- c", 0, false}, {"d\nx", 5, false}}},
      // Dollar quotes.
      {"a := \"x;y\"; b := $$ ; ' $$; c",
       {{"a := \"x;y\"", 0, false}, {"b := $$ ; ' $$", 11, false}, {"c", 27, false}}},
      {"x := $1; y := $2;", {{"x := $1", 0, false}, {"y := $2", 8, false}}},
      {"v$a := 1; v$b := 2", {{"v$a := 1", 0, false}, {"v$b := 2", 9, false}}},
      {"a := $tag$ x; $tag$", {{"a := $tag$ x; $tag$", 0, false}}},
      {"$body$ a; $$ b; $$ c; $body$; d",
       {{"$body$ a; $$ b; $$ c; $body$", 0, false}, {"d", 29, false}}},
      {"a := $$ open; b", {{"a := $$ open; b", 0, false}}},
      // An unclosed tagged run leaves its last characters to the code.
      {"a := $t$ open; b", {{"a := $t$ open; b", 0, false}}},
      // BEGIN ... END blocks keep their semicolons; only whole words count.
      {"BEGIN x; y; END; z", {{"BEGIN x; y; END", 0, false}, {"z", 16, false}}},
      {"BEGIN x := 1; y := 2; END; z := 3;",
       {{"BEGIN x := 1; y := 2; END", 0, false}, {"z := 3", 26, false}}},
      {"BEGIN TRANSACTION; x; y", {{"BEGIN TRANSACTION; x; y", 0, false}}},
      // END IF and END LOOP close no block; a bare END or END CASE does.
      {"BEGIN IF c THEN x; END IF; y; END", {{"BEGIN IF c THEN x; END IF; y; END", 0, false}}},
      {"BEGIN IF a THEN x := 1; END IF; y := 2; END; z",
       {{"BEGIN IF a THEN x := 1; END IF; y := 2; END", 0, false}, {"z", 44, false}}},
      {"BEGIN x := CASE WHEN a THEN 1 END; y; END; z",
       {{"BEGIN x := CASE WHEN a THEN 1 END; y; END", 0, false}, {"z", 42, false}}},
      {"BEGIN CASE v WHEN 1 THEN x; END CASE; y; END; z",
       {{"BEGIN CASE v WHEN 1 THEN x; END CASE; y; END", 0, false}, {"z", 45, false}}},
      // A block after the head of a loop or branch is a statement of its own.
      {"FOR i IN 1..2 LOOP BEGIN x; EXCEPTION WHEN others THEN y; END; END LOOP; z",
       {{"FOR i IN 1..2 LOOP", 0, true},
        {"BEGIN x; EXCEPTION WHEN others THEN y; END", 18, true},
        {"END LOOP", 62, false},
        {"z", 72, false}}},
      // A head's THEN is read outside literals and CASE expressions only.
      {"IF a THEN x := 'THEN b'; y := CASE WHEN c THEN 1 ELSE 2 END; END IF",
       {{"IF a THEN", 0, true},
        {"x := 'THEN b'", 9, true},
        {"y := CASE WHEN c THEN 1 ELSE 2 END", 24, true},
        {"END IF", 60, false}}},
      // A MERGE's WHEN ... THEN heads no branch.
      {"IF a THEN MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET c = s.v "
       "WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id); x := 1; END IF",
       {{"IF a THEN", 0, true},
        {"MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET c = s.v "
         "WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id)",
         9, true},
        {"x := 1", 131, true},
        {"END IF", 139, false}}},
      {"END; x", {{"END", 0, false}, {"x", 4, false}}},
      {"legend; append; weekend; end_date; beginning; x",
       {{"legend", 0, false},
        {"append", 7, false},
        {"weekend", 15, false},
        {"end_date", 24, false},
        {"beginning", 34, false},
        {"x", 45, false}}},
      {"v_end := 1; v_begin := 2;", {{"v_end := 1", 0, false}, {"v_begin := 2", 11, false}}},
      // A non-breaking space or a euro sign is no part of a word.
      {"x := 1;\u00a0BEGIN y := 2; END; z",
       {{"x := 1", 0, false}, {"BEGIN y := 2; END", 7, false}, {"z", 26, false}}},
      {"x := 1; €BEGIN y := 2; END; z",
       {{"x := 1", 0, false}, {"€", 7, false}, {"BEGIN y := 2; END", 9, false}, {"z", 27, false}}},
      // Control flow.
      {"ELSE x; y", {{"ELSE", 0, true}, {"x", 4, true}, {"y", 7, false}}},
      {"IF a THEN x; END IF; y",
       {{"IF a THEN", 0, true}, {"x", 9, true}, {"END IF", 12, false}, {"y", 20, false}}},
      {"IF a THEN x := 1; ELSE x := 2; END IF; y := 3;",
       {{"IF a THEN", 0, true},
        {"x := 1", 9, true},
        {"ELSE", 17, true},
        {"x := 2", 22, true},
        {"END IF", 30, false},
        {"y := 3", 38, false}}},
      // The statement after a head runs under it, an opener or not.
      {"IF EXISTS (SELECT 1 FROM t) THEN x; END IF; y",
       {{"IF EXISTS (SELECT 1 FROM t) THEN", 0, true},
        {"x", 32, true},
        {"END IF", 35, false},
        {"y", 43, false}}},
      // A construct opened and closed in one statement leaves no depth behind.
      {"BEGIN IF a THEN x; END IF; END; y",
       {{"BEGIN IF a THEN x; END IF; END", 0, false}, {"y", 31, false}}},
      {"BEGIN IF a THEN x; END IF; WHILE b LOOP y; END LOOP; END; z",
       {{"BEGIN IF a THEN x; END IF; WHILE b LOOP y; END LOOP; END", 0, false}, {"z", 57, false}}},
      {"IF a THEN BEGIN x; END; END IF; y",
       {{"IF a THEN", 0, true},
        {"BEGIN x; END", 9, true},
        {"END IF", 23, false},
        {"y", 31, false}}},
      {"WHILE a LOOP x; END LOOP; y",
       {{"WHILE a LOOP", 0, true}, {"x", 12, true}, {"END LOOP", 15, false}, {"y", 25, false}}},
      {"FOR r IN SELECT a FROM t LOOP INSERT INTO u VALUES (r.a); END LOOP; z := 1;",
       {{"FOR r IN SELECT a FROM t LOOP", 0, true},
        {"INSERT INTO u VALUES (r.a)", 29, true},
        {"END LOOP", 57, false},
        {"z := 1", 67, false}}},
      // Look-alikes of control flow leave the following statements unconditional.
      {"SELECT CASE WHEN a THEN 1 END FROM t; x",
       {{"SELECT CASE WHEN a THEN 1 END FROM t", 0, false}, {"x", 37, false}}},
      {"x := CASE WHEN a THEN 1 ELSE 2 END; y := 1;",
       {{"x := CASE WHEN a THEN 1 ELSE 2 END", 0, false}, {"y := 1", 35, false}}},
      {"SELECT a FROM t FOR UPDATE; x",
       {{"SELECT a FROM t FOR UPDATE", 0, false}, {"x", 27, false}}},
      {"OPEN c FOR SELECT a FROM t; x",
       {{"OPEN c FOR SELECT a FROM t", 0, false}, {"x", 27, false}}},
      {"msg := 'END IF'; x", {{"msg := 'END IF'", 0, false}, {"x", 16, false}}},
      {"msg := 'IF'; x", {{"msg := 'IF'", 0, false}, {"x", 12, false}}},
      {"msg := 'EXCEPTION'; x", {{"msg := 'EXCEPTION'", 0, false}, {"x", 19, false}}},
      // Exception sections: a handler opens one; RAISE EXCEPTION opens none.
      {"x := 1; EXCEPTION WHEN others THEN INSERT INTO log VALUES (1); UPDATE t SET a = 1;",
       {{"x := 1", 0, false},
        {"EXCEPTION WHEN others THEN", 7, true},
        {"INSERT INTO log VALUES (1)", 34, true},
        {"UPDATE t SET a = 1", 62, true}}},
      {"RAISE EXCEPTION 'bad'; y := 1;",
       {{"RAISE EXCEPTION 'bad'", 0, false}, {"y := 1", 22, false}}},
      // The END of a nested block with its own handler closes that block, not the outer handler.
      {"x := 1; EXCEPTION WHEN others THEN BEGIN y := 2; EXCEPTION WHEN others THEN NULL; END; "
       "z := 3; END; w := 4",
       {{"x := 1", 0, false},
        {"EXCEPTION WHEN others THEN", 7, true},
        {"BEGIN y := 2; EXCEPTION WHEN others THEN NULL; END", 34, true},
        {"z := 3", 86, true},
        {"END", 94, true},
        {"w := 4", 99, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_statements(c.body), c.expected) << c.body;
}

}  // namespace
}  // namespace ostrel::lineage::parser::cutting
