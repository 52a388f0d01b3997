/*
 * Checks split_statements against a table of bodies and fold_concat against small parsed
 * expressions. Each table row names the readings it holds for and the exact entries expected, so
 * text, offset and conditional flag are compared together through StatementEntry's equality. A row
 * meant for both readings is run twice against one expected list; where the readings differ, a
 * body can appear in two rows with different lists. The fold tests parse their expression first,
 * because fold_concat works on a syntax tree and not on text.
 */
#include "ostrel/lineage/source/stored_procedure/scanners/statement_splitter.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "ostrel/lineage/source/stored_procedure/scanners/fold_concat.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::source::stored_procedure {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of StatementEntry and outside the unnamed one below. Without it a failed comparison would show
// the entries as raw bytes instead of text, offset and flag.
void PrintTo(const StatementEntry& entry, std::ostream* out) {
  *out << "{\"" << entry.statement_text << "\", " << entry.char_offset_in_body << ", "
       << (entry.is_conditional ? "true" : "false") << "}";
}

namespace {

using Entries = std::vector<StatementEntry>;

// The routine scanners' reading (the defaults) and the pre-processing package's plain one.
constexpr SplitOptions kRoutine{};
// Both options differ from the defaults, so a row run with this reading exercises the two
// together. "a := $$ open; b" shows the first, its statement ending in an added "$$"; "RAISE
// EXCEPTION 'bad'; x; END; y" shows the second, with everything up to and including END
// conditional.
constexpr SplitOptions kPlain{.dollar_quoting = DollarQuoting::double_dollar,
                              .exception_sections = ExceptionSections::any_mention};

// Use both only where the two readings agree on every field of every entry. A body on which they
// differ needs a row for each reading, as "a := $tag$ x; $tag$" has: one statement in the routine
// reading, two in the plain one.
enum class Readings { routine, plain, both };

// The first row shows how the offsets are counted. "x := 1;" takes characters 0 to 6, so the IF
// segment starts at 7, on the newline before the word, although its text is trimmed. Its semicolon
// stands at 48, which puts ELSE at 49; the next ones at 70 and 78 give 71 and 79. The two branch
// statements are conditional, while END IF is not, because it closes the construct it belongs to.
TEST(StatementSplitter, CutsOffsetsAndConditionalFlags) {
  // The body is kept as UTF-8 bytes while the expected offsets count characters, so they cannot be
  // taken from body.size() or find() once a row holds non-ASCII text.
  struct Case {
    std::string body;
    Readings readings;
    Entries expected;
  };
  // Two groups of rows deserve care when the counting changes. In "BEGIN IF c THEN x; END IF; y;
  // END" the END of END IF brings the nesting back to zero, so the cut falls at 25 and y starts at
  // 26. In the rows with a nested handler the first long statement opens one section and holds one
  // bare END: the plain reading closes the section with it and leaves "z := 3" unconditional,
  // while the routine reading gives that END to the nested BEGIN and keeps "z := 3" conditional
  // until the next END.
  const std::vector<Case> cases = {
      {"x := 1;\nIF a > 0 THEN\n  INSERT INTO t VALUES (1);\nELSE\n  DELETE FROM t;\nEND IF;\n"
       "UPDATE u SET c = 1",
       Readings::both,
       {{"x := 1", 0, false},
        {"IF a > 0 THEN\n  INSERT INTO t VALUES (1)", 7, true},
        {"ELSE\n  DELETE FROM t", 49, true},
        {"END IF", 71, false},
        {"UPDATE u SET c = 1", 79, false}}},
      // Offsets point at the segment's start and count characters, not bytes.
      {"", Readings::both, {}},
      {" ; ;\n", Readings::both, {}},
      {"SELECT 1", Readings::both, {{"SELECT 1", 0, false}}},
      {"a; b", Readings::both, {{"a", 0, false}, {"b", 2, false}}},
      {"a;;b", Readings::both, {{"a", 0, false}, {"b", 3, false}}},
      {"x := 'é'; y", Readings::both, {{"x := 'é'", 0, false}, {"y", 9, false}}},
      {"über; ärger; z",
       Readings::both,
       {{"über", 0, false}, {"ärger", 5, false}, {"z", 12, false}}},
      // Quoted text keeps its semicolons; an unclosed quote runs to the end.
      {"v := 'it''s; ok'; y", Readings::both, {{"v := 'it''s; ok'", 0, false}, {"y", 17, false}}},
      {"x := 'it''s; fine'; y := 1",
       Readings::both,
       {{"x := 'it''s; fine'", 0, false}, {"y := 1", 19, false}}},
      {"SELECT \"a;b\" FROM t; z",
       Readings::both,
       {{"SELECT \"a;b\" FROM t", 0, false}, {"z", 20, false}}},
      {"a := 'open; b", Readings::both, {{"a := 'open; b", 0, false}}},
      {"x := 'open; y", Readings::both, {{"x := 'open; y", 0, false}}},
      {"a := 'x\\'; b", Readings::both, {{"a := 'x\\'", 0, false}, {"b", 10, false}}},
      // Neither backticks, brackets nor comments are recognised.
      {"a := `x;y`; [p;q]",
       Readings::both,
       {{"a := `x", 0, false}, {"y`", 8, false}, {"[p", 11, false}, {"q]", 15, false}}},
      {"-- c; d\nx", Readings::both, {{"-- c", 0, false}, {"d\nx", 5, false}}},
      // Dollar quotes.
      {"a := \"x;y\"; b := $$ ; ' $$; c",
       Readings::both,
       {{"a := \"x;y\"", 0, false}, {"b := $$ ; ' $$", 11, false}, {"c", 27, false}}},
      {"x := $1; y := $2;", Readings::both, {{"x := $1", 0, false}, {"y := $2", 8, false}}},
      {"v$a := 1; v$b := 2", Readings::both, {{"v$a := 1", 0, false}, {"v$b := 2", 9, false}}},
      {"a := $tag$ x; $tag$", Readings::routine, {{"a := $tag$ x; $tag$", 0, false}}},
      {"a := $tag$ x; $tag$", Readings::plain, {{"a := $tag$ x", 0, false}, {"$tag$", 13, false}}},
      {"$body$ a; $$ b; $$ c; $body$; d",
       Readings::routine,
       {{"$body$ a; $$ b; $$ c; $body$", 0, false}, {"d", 29, false}}},
      {"$body$ a; $$ b; $$ c; $body$; d",
       Readings::plain,
       {{"$body$ a", 0, false}, {"$$ b; $$ c", 9, false}, {"$body$", 21, false}, {"d", 29, false}}},
      {"a := $$ open; b", Readings::routine, {{"a := $$ open; b", 0, false}}},
      {"a := $$ open; b", Readings::plain, {{"a := $$ open; b$$", 0, false}}},
      // An unclosed tagged run leaves its last characters to the code.
      {"a := $t$ open; b", Readings::routine, {{"a := $t$ open; b", 0, false}}},
      // BEGIN ... END blocks keep their semicolons; only whole words count.
      {"BEGIN x; y; END; z", Readings::both, {{"BEGIN x; y; END", 0, false}, {"z", 16, false}}},
      {"BEGIN x := 1; y := 2; END; z := 3;",
       Readings::both,
       {{"BEGIN x := 1; y := 2; END", 0, false}, {"z := 3", 26, false}}},
      {"BEGIN TRANSACTION; x; y", Readings::both, {{"BEGIN TRANSACTION; x; y", 0, false}}},
      {"BEGIN IF c THEN x; END IF; y; END",
       Readings::both,
       {{"BEGIN IF c THEN x; END IF", 0, false}, {"y", 26, false}, {"END", 29, false}}},
      {"BEGIN IF a THEN x := 1; END IF; y := 2; END;",
       Readings::both,
       {{"BEGIN IF a THEN x := 1; END IF", 0, false}, {"y := 2", 31, false}, {"END", 39, false}}},
      {"END; x", Readings::both, {{"END", 0, false}, {"x", 4, false}}},
      {"legend; append; weekend; end_date; beginning; x",
       Readings::both,
       {{"legend", 0, false},
        {"append", 7, false},
        {"weekend", 15, false},
        {"end_date", 24, false},
        {"beginning", 34, false},
        {"x", 45, false}}},
      {"v_end := 1; v_begin := 2;",
       Readings::both,
       {{"v_end := 1", 0, false}, {"v_begin := 2", 11, false}}},
      // A non-breaking space or a euro sign is no part of a word.
      {"x := 1;\u00a0BEGIN y := 2; END; z",
       Readings::both,
       {{"x := 1", 0, false}, {"BEGIN y := 2; END", 7, false}, {"z", 26, false}}},
      {"x := 1; €BEGIN y := 2; END; z",
       Readings::both,
       {{"x := 1", 0, false}, {"€BEGIN y := 2; END", 7, false}, {"z", 27, false}}},
      // Control flow.
      {"ELSE x; y", Readings::both, {{"ELSE x", 0, true}, {"y", 7, false}}},
      {"IF a THEN x; END IF; y",
       Readings::both,
       {{"IF a THEN x", 0, true}, {"END IF", 12, false}, {"y", 20, false}}},
      {"IF a THEN x := 1; ELSE x := 2; END IF; y := 3;",
       Readings::both,
       {{"IF a THEN x := 1", 0, true},
        {"ELSE x := 2", 17, true},
        {"END IF", 30, false},
        {"y := 3", 38, false}}},
      // A construct opened and closed in one statement leaves no depth behind.
      {"BEGIN IF a THEN x; END IF; END; y",
       Readings::both,
       {{"BEGIN IF a THEN x; END IF", 0, false}, {"END", 26, false}, {"y", 31, false}}},
      {"BEGIN IF a THEN x; END IF; WHILE b LOOP y; END LOOP; END; z",
       Readings::both,
       {{"BEGIN IF a THEN x; END IF", 0, false},
        {"WHILE b LOOP y", 26, true},
        {"END LOOP", 42, false},
        {"END", 52, false},
        {"z", 57, false}}},
      {"IF a THEN BEGIN x; END; END IF; y",
       Readings::both,
       {{"IF a THEN BEGIN x; END", 0, true}, {"END IF", 23, false}, {"y", 31, false}}},
      {"WHILE a LOOP x; END LOOP; y",
       Readings::both,
       {{"WHILE a LOOP x", 0, true}, {"END LOOP", 15, false}, {"y", 25, false}}},
      {"FOR r IN SELECT a FROM t LOOP INSERT INTO u VALUES (r.a); END LOOP; z := 1;",
       Readings::both,
       {{"FOR r IN SELECT a FROM t LOOP INSERT INTO u VALUES (r.a)", 0, true},
        {"END LOOP", 57, false},
        {"z := 1", 67, false}}},
      // Look-alikes of control flow leave the following statements unconditional.
      {"SELECT CASE WHEN a THEN 1 END FROM t; x",
       Readings::both,
       {{"SELECT CASE WHEN a THEN 1 END FROM t", 0, false}, {"x", 37, false}}},
      {"x := CASE WHEN a THEN 1 ELSE 2 END; y := 1;",
       Readings::both,
       {{"x := CASE WHEN a THEN 1 ELSE 2 END", 0, false}, {"y := 1", 35, false}}},
      {"SELECT a FROM t FOR UPDATE; x",
       Readings::both,
       {{"SELECT a FROM t FOR UPDATE", 0, false}, {"x", 27, false}}},
      {"OPEN c FOR SELECT a FROM t; x",
       Readings::both,
       {{"OPEN c FOR SELECT a FROM t", 0, false}, {"x", 27, false}}},
      {"msg := 'END IF'; x", Readings::both, {{"msg := 'END IF'", 0, false}, {"x", 16, false}}},
      {"msg := 'IF'; x", Readings::both, {{"msg := 'IF'", 0, false}, {"x", 12, false}}},
      {"msg := 'EXCEPTION'; x",
       Readings::both,
       {{"msg := 'EXCEPTION'", 0, false}, {"x", 19, false}}},
      // Exception sections: a handler opens one in both readings; a mention only in the plain one.
      {"x := 1; EXCEPTION WHEN others THEN INSERT INTO log VALUES (1); UPDATE t SET a = 1;",
       Readings::both,
       {{"x := 1", 0, false},
        {"EXCEPTION WHEN others THEN INSERT INTO log VALUES (1)", 7, true},
        {"UPDATE t SET a = 1", 62, true}}},
      {"RAISE EXCEPTION 'bad'; y := 1;",
       Readings::routine,
       {{"RAISE EXCEPTION 'bad'", 0, false}, {"y := 1", 22, false}}},
      {"RAISE EXCEPTION 'bad'; x; END; y",
       Readings::plain,
       {{"RAISE EXCEPTION 'bad'", 0, true}, {"x", 22, true}, {"END", 25, true}, {"y", 30, false}}},
      // The END of a nested block with its own handler closes that block, not the outer handler.
      {"x := 1; EXCEPTION WHEN others THEN BEGIN y := 2; EXCEPTION WHEN others THEN NULL; END; "
       "z := 3; END; w := 4",
       Readings::routine,
       {{"x := 1", 0, false},
        {"EXCEPTION WHEN others THEN BEGIN y := 2; EXCEPTION WHEN others THEN NULL; END", 7, true},
        {"z := 3", 86, true},
        {"END", 94, true},
        {"w := 4", 99, false}}},
      {"x := 1; EXCEPTION WHEN others THEN BEGIN y := 2; EXCEPTION WHEN others THEN NULL; END; "
       "z := 3; END; w := 4",
       Readings::plain,
       {{"x := 1", 0, false},
        {"EXCEPTION WHEN others THEN BEGIN y := 2; EXCEPTION WHEN others THEN NULL; END", 7, true},
        {"z := 3", 86, false},
        {"END", 94, false},
        {"w := 4", 99, false}}},
  };
  // EXPECT_EQ does not stop the test, so one run reports every failing row. The reading and the
  // body are added to the message because the rows have no names of their own.
  for (const Case& c : cases) {
    // Excluding the opposite reading, instead of asking for this one, lets a row marked both enter
    // this check and the next.
    if (c.readings != Readings::plain) {
      EXPECT_EQ(split_statements(c.body, kRoutine), c.expected) << "routine: " << c.body;
    }
    if (c.readings != Readings::routine) {
      EXPECT_EQ(split_statements(c.body, kPlain), c.expected) << "plain: " << c.body;
    }
  }
}

TEST(FoldConcat, JoinsTheKnownPartsOfAParsedConcatenation) {
  // Parses with the "postgres" dialect and hands over the first statement. The parse result stays
  // in a local so that its tree is alive while fold_concat reads it.
  const auto fold = [](std::string_view expression, const VariableValues& values) {
    const sqlkit::ParseResult parsed = sqlkit::parse_one(expression, "postgres");
    return fold_concat(parsed.statements.front(), values);
  };
  // The literal loses its SQL quotes, but a variable's value is inserted as it stands, so the
  // quotes around 'emp' survive.
  EXPECT_EQ(fold("'SELECT ' || v", {{"v", "'emp'"}}), "SELECT 'emp'");
  // A variable without a value adds nothing, and the known part before it is still returned.
  EXPECT_EQ(fold("'SELECT ' || v", {}), "SELECT ");
  // Something other than a concatenation folds to an empty string, even though v has a value here.
  EXPECT_EQ(fold("upper(v)", {{"v", "x"}}), "");
  // An unknown part at the front does not stop the fold: v is skipped, then 'a' and the value z
  // are joined.
  EXPECT_EQ(fold("v || 'a' || w", {{"w", "z"}}), "az");
  // A long chain folds without a deep recursion.
  std::string chain = "'a'";
  // One literal plus 3000 appended ones gives 3001 single characters, so the size checked below
  // also shows that no part was lost.
  for (int i = 0; i < 3000; ++i) chain += " || 'a'";
  EXPECT_EQ(fold(chain, {}).size(), 3001u);
}

}  // namespace
}  // namespace ostrel::lineage::source::stored_procedure
