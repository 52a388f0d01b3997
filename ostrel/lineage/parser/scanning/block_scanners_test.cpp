/*
 * Checks the two per-statement measures against tables of statements, each row giving the expected
 * net change and number of bare ENDs. The first table covers real openers and closers, the second
 * words that only resemble them. Both measures are checked on the same text, so a word moved from
 * one count to the other shows up.
 */
#include "ostrel/lineage/parser/scanning/block_scanners.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::parser::scanning {
namespace {

struct CountCase {
  const char* stmt;
  int net_change;
  int bare_ends;
};

TEST(ControlFlowCountTest, OpenersClosersAndBareEnds) {
  // ELSIF is a single word and opens nothing, whereas ELSE IF contains a whole-word IF and counts
  // as one. REPEAT is neither opener nor closer, so the END of END REPEAT remains a bare END.
  // "END; \nEND IF" yields one of each: the closer gives -1, the first END is bare.
  const CountCase cases[] = {
      {"IF cond THEN x := 1", 1, 0},
      {"END IF", -1, 0},
      {"ENDIF", -1, 0},
      {"ELSIF cond THEN x", 0, 0},
      {"ELSE IF x THEN", 1, 0},
      {"FOR i IN 1..10 LOOP", 1, 0},
      {"WHILE x < 5 LOOP", 1, 0},
      {"WHILE x DO", 1, 0},
      {"LOOP", 1, 0},
      {"FOR i IN 1..10 LOOP x := i; END LOOP", 0, 0},
      {"LOOP FOR", 2, 0},
      {"WHILE a LOOP FOR", 3, 0},
      {"END LOOP; END IF", -2, 0},
      {"END\n  LOOP", -1, 0},
      {"DROP TABLE IF EXISTS t", 0, 0},
      {"CREATE TABLE IF NOT EXISTS t (a int)", 0, 0},
      {"IF EXISTS (SELECT 1 FROM t)", 0, 0},
      {"IF(EXISTS(SELECT 1))", 1, 0},
      {"SELECT format(v_for, end_date) FROM ending", 0, 0},
      {"REPEAT x; UNTIL y END REPEAT", 0, 1},
      {"END", 0, 1},
      {"END; \nEND IF", -1, 1},
      {"END my_proc;", 0, 1},
      {"end", 0, 1},
      {"ENDIF END", -1, 1},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cf_net_change(c.stmt), c.net_change) << c.stmt;
    EXPECT_EQ(count_bare_ends(c.stmt), c.bare_ends) << c.stmt;
  }
}

// Words that read like control flow without being it must not move a splitter's depth, or every
// later statement of the body would be taken as conditional.
TEST(ControlFlowCountTest, LookAlikesChangeNoDepth) {
  // Some rows hold a genuine opener beside a look-alike. In "FOR r IN (SELECT a FROM t FOR UPDATE)
  // LOOP" the second FOR is blanked, then FOR and LOOP count as one. "CASE v WHEN 1 THEN x := 1"
  // has no END, so it is an opener.
  const CountCase cases[] = {
      {"SELECT CASE WHEN a > 0 THEN 1 ELSE 0 END FROM t", 0, 0},
      {"SELECT CASE WHEN a THEN CASE b WHEN 1 THEN 2 END END AS c FROM t", 0, 0},
      {"x := CASE WHEN a THEN 1 END", 0, 0},
      {"SELECT a FROM t FOR UPDATE", 0, 0},
      {"SELECT a FROM t FOR SHARE", 0, 0},
      {"SELECT a FROM t FOR NO KEY UPDATE", 0, 0},
      {"OPEN c FOR SELECT a FROM t", 0, 0},
      {"OPEN c FOR v_sql USING v", 0, 0},
      {"CURSOR c FOR SELECT a FROM t", 0, 0},
      {"CURSOR c (p INT) FOR SELECT a FROM t WHERE b = p", 0, 0},
      {"DECLARE c CURSOR LOCAL FAST_FORWARD FOR SELECT a FROM t", 0, 0},
      {"x := 'END IF'", 0, 0},
      {"x := 'END'", 0, 0},
      {"INSERT INTO log VALUES ('loop for while if case')", 0, 0},
      {"x := 'it''s END IF'", 0, 0},
      {"CASE v WHEN 1 THEN x := 1", 1, 0},
      {"FOR r IN (SELECT a FROM t FOR UPDATE) LOOP", 1, 0},
      {"IF x = 'a' THEN", 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cf_net_change(c.stmt), c.net_change) << c.stmt;
    EXPECT_EQ(count_bare_ends(c.stmt), c.bare_ends) << c.stmt;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::scanning
