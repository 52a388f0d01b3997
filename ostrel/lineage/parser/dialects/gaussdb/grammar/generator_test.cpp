/*
 * Pins the exact text that the GaussDB generator writes. The first two tests go through render(),
 * which registers the dialect, parses at the WARN level and generates each statement, so a failure
 * there can come from the parser as well as from the generator. The last test builds nodes by hand
 * in an arena and generates them directly, which reaches missing arguments without involving the
 * parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb_test_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using gaussdb_test::render;

// Texts the generator writes back exactly as they were parsed.
TEST(GaussDBGeneratorTest, RoundTrips) {
  // Each entry serves as both input and expected output, so it must already be in the generator's
  // own spelling and spacing. Neighbouring literals without a comma are one statement split over
  // lines; a comma lost between two entries would silently merge them into one case.
  for (const char* sql : {
           "CALL sch.p(1, 'x')",
           "CALL p()",
           "EXECUTE IMMEDIATE 'DELETE FROM t WHERE id = :1' INTO v_a USING v_id, v_x",
           "EXECUTE IMMEDIATE 'SELECT a, b FROM t' INTO v_a, v_b",
           "OPEN c1 FOR 'SELECT a FROM t' USING v_id",
           "OPEN c1 FOR SELECT a FROM t",
           "<<l1>>",
           "GOTO l1",
           "FORALL i IN 1..10 INSERT INTO t VALUES (1)",
           "FORALL i IN l_arr.FIRST..l_arr.LAST DELETE FROM t WHERE id = 1",
           "FOR r IN c LOOP INSERT INTO t VALUES (r.a);\nUPDATE u SET x = 1; END LOOP",
           "FOR r IN EXECUTE 'SELECT 1' USING a, b LOOP x; END LOOP",
           "FOR r IN EXECUTE 'SELECT 1' LOOP x; END LOOP",
           "FOR i IN 1..10 LOOP x := i; END LOOP",
           "PROCEDURE p(a INT) IS v NUMBER; BEGIN v := 'it''s;'; END p",
           "FUNCTION f(a INT) IS BEGIN RETURN a; END",
           "SELECT RATIO_TO_REPORT(sal) OVER () FROM emp",
           "SELECT NTH_VALUE(sal, 2) OVER (ORDER BY sal) FROM emp",
           "SELECT LISTAGG(name, ',') WITHIN GROUP (ORDER BY name), LISTAGG(name) FROM emp",
           "SELECT a FROM t ORDER SIBLINGS BY a",
           "UPDATE t SET a = 1 RETURNING a, b INTO l_a",
           "UPDATE t SET a = 1 RETURNING a, b INTO l_a, l_b",
           "DELETE FROM t RETURNING id BULK COLLECT INTO l_ids, l_names",
           "INSERT INTO t (a) VALUES (1) RETURNING a",
           "SELECT a BULK COLLECT INTO l_arr FROM t",
           "SELECT a, b INTO l_a, l_b FROM t",
           "INSERT ALL WHEN c1 < 4 THEN INTO t1 ELSE INTO t2 SELECT * FROM src",
           "CREATE TABLE t (a INT, b INT, PARTIAL CLUSTER KEY (a, b)) DISTRIBUTE BY HASH(a, b) "
           "TABLESPACE ts ENABLE ROW MOVEMENT",
           "CREATE TABLE t (a INT) DISTRIBUTE BY REPLICATION DISABLE ROW MOVEMENT",
           "CREATE LOCAL TEMPORARY TABLE t (a INT)",
           "CREATE TABLE t (a INT) PARTITION BY RANGE (a) INTERVAL ('1 month') "
           "(PARTITION p1 VALUES LESS THAN (10), PARTITION p2 VALUES LESS THAN (MAXVALUE))",
           "CREATE TABLE t (a INT) PARTITION BY RANGE (a) "
           "(PARTITION p1 START(1) END(100) EVERY(10), PARTITION p2 END(200))",
           "CREATE TABLE t (k INT, d INT) PARTITION BY LIST (k) SUBPARTITION BY HASH (d) "
           "(PARTITION p1 VALUES ('a', 'b') (SUBPARTITION s1, SUBPARTITION s2))",
           "CREATE TABLE t (a INT, b INT) PARTITION BY RANGE (a) SUBPARTITION BY LIST (b) "
           "(PARTITION p1 VALUES LESS THAN (10) (SUBPARTITION s1 VALUES (1, 2)))",
           "CREATE TABLE t (a INT) PARTITION BY HASH (a) (PARTITION p1, PARTITION p2)",
       }) {
    // The left side is a std::string, so the comparison is by content and not by pointer. EXPECT
    // lets the remaining entries run after a mismatch.
    EXPECT_EQ(render(sql), sql);
  }
}

// Forms the generator writes differently from how they were read.
TEST(GaussDBGeneratorTest, Renderings) {
  // Pairs of input and expected output. Some only normalise, such as CALL p gaining its
  // parentheses or INSERT WHEN gaining ALL. Others record what the output leaves out: the EXPLAIN
  // keyword, a cursor's parameters, the arguments of a cursor in a loop, the mode of a bind
  // variable, and the quotes around a HASH partition's name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CALL p", "CALL p()"},
      {"CALL p(a => 1)", "CALL p(a := 1)"},
      {"EXPLAIN ANALYZE SELECT a FROM t", "SELECT a FROM t"},
      {"DECLARE c1 CURSOR FOR SELECT a FROM t", "CURSOR c1 FOR SELECT a FROM t"},
      {"CURSOR c1 (p INT) IS SELECT a FROM t", "CURSOR c1 FOR SELECT a FROM t"},
      {"FETCH c1 BULK COLLECT INTO a, b LIMIT 10", "FETCH c1 INTO a, b"},
      {"FOR r IN c(1, 2) LOOP END LOOP", "FOR r IN c LOOP  END LOOP"},
      {"EXECUTE IMMEDIATE 'x' USING IN OUT v", "EXECUTE IMMEDIATE 'x' USING v"},
      {"PROCEDURE p() IS", "PROCEDURE p() IS"},
      {"SELECT NTH_VALUE(sal) OVER () FROM emp", "SELECT NTH_VALUE(sal) OVER () FROM emp"},
      {"INSERT WHEN c1 < 4 THEN INTO t1 SELECT * FROM src",
       "INSERT ALL WHEN c1 < 4 THEN INTO t1 SELECT * FROM src"},
      {"CREATE TABLE t (a INT) DISTRIBUTE BY (a)", "CREATE TABLE t (a INT) DISTRIBUTE BY HASH(a)"},
      {"CREATE TABLE t (a INT) distribute by roundrobin",
       "CREATE TABLE t (a INT) DISTRIBUTE BY ROUNDROBIN"},
      {"CREATE TABLE t (a INT) PARTITION BY RANGE (a)",
       "CREATE TABLE t (a INT) PARTITION BY RANGE (a) ()"},
      {"CREATE TABLE t (a INT) PARTITION BY HASH (a) (PARTITION \"P1\")",
       "CREATE TABLE t (a INT) PARTITION BY HASH (a) (PARTITION P1)"},
  };
  // The input is added to the message because the comparison itself shows only the rendered and
  // the expected text.
  for (const auto& [sql, expected] : cases) EXPECT_EQ(render(sql), expected) << sql;
}

// Covers the defaults for arguments that are absent from the node. The dialect is registered
// explicitly because this test looks it up itself instead of calling render().
TEST(GaussDBGeneratorTest, EmptyArgumentsKeepTheirKeywords) {
  register_gaussdb_dialect();
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise("customgaussdb");
  // The nodes below are held as raw pointers made by this arena, so it has to stay in scope until
  // the last of them is rendered.
  auto arena = sqlkit::Arena::create();
  const GaussDBNodes& nodes = gaussdb_nodes();
  // Each call makes a new generator, so no generator state carries over from one node to the next.
  auto text_of = [&](sqlkit::Expr* node) { return dialect.make_generator()->generate(node); };

  sqlkit::Expr* local = arena->make(nodes.LocalProperty);
  EXPECT_EQ(text_of(local), "LOCAL");
  // The enable argument is declared as required but left out here; the generator reads the null as
  // ENABLE.
  sqlkit::Expr* row_movement = arena->make(nodes.RowMovementProperty);
  EXPECT_EQ(text_of(row_movement), "ENABLE ROW MOVEMENT");
  // Neither kind nor columns are set: the kind falls back to HASH and the empty list still gets
  // its parentheses.
  sqlkit::Expr* distribution = arena->make(sqlkit::exp::DistributedByProperty);
  EXPECT_EQ(text_of(distribution), "DISTRIBUTE BY HASH()");
  // With end and every absent, the loop over the bounds writes START(1) and skips the other two,
  // leaving no stray keyword or space.
  sqlkit::Expr* start_only = arena->make(nodes.PartitionRangeStartEnd,
                                         {{sqlkit::key::this_, sqlkit::to_identifier(*arena, "p1")},
                                          {"start", sqlkit::Literal::number(*arena, 1)}});
  EXPECT_EQ(text_of(start_only), "PARTITION p1 START(1)");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
