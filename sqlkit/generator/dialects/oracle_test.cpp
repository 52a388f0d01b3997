// Oracle's generator: each case reads and writes Oracle SQL as the reference does.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {
namespace {

// One statement that is both read and written as Oracle SQL. The two texts are kept apart because
// some spellings are normalized on the way, so the output need not repeat the input.
struct Case {
  const char* sql;
  const char* expected;
};

// Many rows expect their input back unchanged. The others pin a normal form: TRUNC(SYSDATE) gains
// 'DD', SQUARE(x) becomes POWER(x, 2), UNIQUE becomes DISTINCT, and DATE '2020-01-02' becomes a
// TO_DATE call with its format. TRUNC(SYSTIMESTAMP) stays as it is, which shows that the 'DD' is
// not added to every one-argument TRUNC.
const Case kCases[] = {
    {R"sql(SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD'), TO_CHAR(x), TO_CHAR(123, '999'))sql",
     R"sql(SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD'), TO_CHAR(x), TO_CHAR(123, '999'))sql"},
    {R"sql(SELECT TRUNC(SYSDATE), TRUNC(3.14159, 2), TRUNC(foo, bar), TRUNC(col, 'MONTH'), TRUNC(x + 1, 2), TRUNC(SYSTIMESTAMP))sql",
     R"sql(SELECT TRUNC(SYSDATE, 'DD'), TRUNC(3.14159, 2), TRUNC(foo, bar), TRUNC(col, 'MONTH'), TRUNC(x + 1, 2), TRUNC(SYSTIMESTAMP))sql"},
    {R"sql(SELECT NVL(a, b), SQUARE(x), L2_DISTANCE(a, b), CONVERT('foo', 'dst'))sql",
     R"sql(SELECT NVL(a, b), POWER(x, 2), L2_DISTANCE(a, b), CONVERT('foo', 'dst'))sql"},
    {R"sql(SELECT TO_DATE('2024-01-02', 'YYYY-MM-DD'), TO_TIMESTAMP('x'), TO_TIMESTAMP('x', 'HH24:MI'))sql",
     R"sql(SELECT TO_DATE('2024-01-02', 'YYYY-MM-DD'), TO_TIMESTAMP('x'), TO_TIMESTAMP('x', 'HH24:MI'))sql"},
    {R"sql(SELECT SYSDATE, SYSTIMESTAMP, DBMS_RANDOM.VALUE, DBMS_RANDOM.VALUE(1, 2), DATE '2020-01-02', TIMESTAMP '2020-01-02 03:04:05')sql",
     R"sql(SELECT SYSDATE, SYSTIMESTAMP, DBMS_RANDOM.VALUE(), DBMS_RANDOM.VALUE(1, 2), TO_DATE('2020-01-02', 'YYYY-MM-DD'), TO_TIMESTAMP('2020-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS.FF6'))sql"},
    {R"sql(SELECT UNIQUE a FROM t START WITH a = 1 CONNECT BY NOCYCLE PRIOR a = b ORDER SIBLINGS BY a)sql",
     R"sql(SELECT DISTINCT a FROM t START WITH a = 1 CONNECT BY NOCYCLE PRIOR a = b ORDER SIBLINGS BY a)sql"},
    {R"sql(SELECT * FROM t WITH CHECK OPTION CONSTRAINT c)sql",
     R"sql(SELECT * FROM t WITH CHECK OPTION CONSTRAINT c)sql"},
    {R"sql(SELECT a BULK COLLECT INTO x, y FROM t)sql",
     R"sql(SELECT a BULK COLLECT INTO x, y FROM t)sql"},
    {R"sql(SELECT a INTO x FROM t)sql", R"sql(SELECT a INTO x FROM t)sql"},
    {R"sql(INSERT INTO t a (x, y) VALUES (1, 2))sql",
     R"sql(INSERT INTO t a (x, y) VALUES (1, 2))sql"},
    {R"sql(SELECT /*+ USE_NL(a b) LEADING(a) */ 1 FROM t)sql",
     R"sql(SELECT /*+ USE_NL(a b) LEADING(a) */ 1 FROM t)sql"},
    {R"sql(SELECT /*+ LEADING(a, b) */ 1 FROM t)sql",
     R"sql(SELECT /*+ LEADING(a, b) */ 1 FROM t)sql"},
    {R"sql(SELECT (a - b) DAY(9) TO SECOND(3) FROM t)sql",
     R"sql(SELECT (a - b) DAY(9) TO SECOND(3) FROM t)sql"},
    {R"sql(SELECT TO_NUMBER('1' DEFAULT 0 ON CONVERSION ERROR, '9', 'x'))sql",
     R"sql(SELECT TO_NUMBER('1' DEFAULT 0 ON CONVERSION ERROR, '9', 'x'))sql"},
    {R"sql(SELECT JSON_ARRAY(a, b ABSENT ON NULL RETURNING CLOB STRICT), JSON_ARRAYAGG(a ORDER BY b), JSON_EXISTS(j, '$.a' PASSING 1 AS x TRUE ON ERROR))sql",
     R"sql(SELECT JSON_ARRAY(a, b ABSENT ON NULL RETURNING CLOB STRICT), JSON_ARRAYAGG(a ORDER BY b), JSON_EXISTS(j, '$.a' PASSING 1 AS x TRUE ON ERROR))sql"},
    {R"sql(CREATE PRIVATE TEMPORARY TABLE t (a INT))sql",
     R"sql(CREATE PRIVATE TEMPORARY TABLE t (a INT))sql"},
    {R"sql(CREATE OR REPLACE FORCE VIEW v AS SELECT 1 FROM dual)sql",
     R"sql(CREATE OR REPLACE FORCE VIEW v AS SELECT 1 FROM dual)sql"},
    {R"sql(SELECT MIN(a) KEEP (DENSE_RANK FIRST ORDER BY b) FROM t)sql",
     R"sql(SELECT MIN(a) KEEP (DENSE_RANK FIRST ORDER BY b) FROM t)sql"},
    {R"sql(SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY b) FROM t)sql",
     R"sql(SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY b) FROM t)sql"},
    {R"sql(SELECT NEXT VALUE FOR s)sql", R"sql(SELECT NEXT VALUE FOR s)sql"},
    {R"sql(SELECT * FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY)sql",
     R"sql(SELECT * FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY)sql"},
};

// Parses and writes with the same dialect, so a mismatch may come from Oracle's parser as well as
// from its generator.
TEST(OracleGeneratorTest, RoundTripsAsTheReference) {
  for (const Case& c : kCases) {
    // transpile returns a list with one string per statement. Comparing with a one-element vector
    // therefore also checks that the input was taken as a single statement. EXPECT_EQ lets the
    // loop go on after a mismatch, and the streamed SQL tells which row failed.
    EXPECT_EQ(transpile(c.sql, "oracle", "oracle"), std::vector<std::string>{c.expected}) << c.sql;
  }
}

// Adds the source dialect to the pair of texts; the target is Oracle in each run.
struct TranspileCase {
  // Name of the dialect that parses the input. The word "generic" is a label of this table, which
  // the test replaces before it calls transpile.
  const char* read;
  // Input in the syntax of the dialect named by read, so the same function name can stand for
  // different trees: TO_TIMESTAMP(x) read as DuckDB is a count of seconds, while Oracle's own
  // TO_TIMESTAMP parses text.
  const char* sql;
  // Exact Oracle text, blanks and letter case included. Additions made by the translation belong
  // here too, such as the NULLS FIRST after a MySQL ORDER BY or the _t and _row_number names of a
  // rewritten DISTINCT ON.
  const char* expected;
};

// Other dialects' trees written as Oracle: renamed functions, rewritten SELECTs, type names.
const TranspileCase kTranspileCases[] = {
    {"generic", R"sql(SELECT a FROM t LIMIT 10 OFFSET 5)sql",
     R"sql(SELECT a FROM t OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY)sql"},
    {"mysql", R"sql(SELECT GROUP_CONCAT(a ORDER BY b SEPARATOR '-') FROM t)sql",
     R"sql(SELECT LISTAGG(a, '-') WITHIN GROUP (ORDER BY b NULLS FIRST) FROM t)sql"},
    {"generic",
     R"sql(SELECT STRPOS(s, 'a'), UNICODE(x), BOOL_OR(x), BOOL_AND(x), RAND(), a % b, SUBSTRING(s, 1, 2))sql",
     R"sql(SELECT INSTR(s, 'a'), ASCII(UNISTR(x)), MAX(x), MIN(x), DBMS_RANDOM.VALUE(), MOD(a, b), SUBSTR(s, 1, 2))sql"},
    {"duckdb", R"sql(SELECT TO_TIMESTAMP(x))sql",
     R"sql(SELECT TO_DATE('1970-01-01', 'YYYY-MM-DD') + (x / 86400))sql"},
    {"postgres", R"sql(SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b)sql",
     R"sql(SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a, b) AS _row_number FROM t) _t WHERE _row_number = 1)sql"},
    {"generic", R"sql(SELECT x FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY x) = 1)sql",
     R"sql(SELECT x FROM (SELECT x, ROW_NUMBER() OVER (ORDER BY x NULLS FIRST) AS _w FROM t) _t WHERE _w = 1)sql"},
    {"generic",
     R"sql(CREATE TEMPORARY TABLE t (a TEXT, b VARBINARY, c DECIMAL(10, 2), d BIGINT, e TIMESTAMPTZ, f VARCHAR(5)))sql",
     R"sql(CREATE GLOBAL TEMPORARY TABLE t (a CLOB, b BLOB, c NUMBER(10, 2), d INT, e TIMESTAMP WITH TIME ZONE, f VARCHAR2(5)))sql"},
    {"generic",
     R"sql(SELECT a ILIKE 'x%', TRIM(BOTH 'x' FROM y), TRIM(LEADING 'x' FROM y), DATE_TRUNC('month', d))sql",
     R"sql(SELECT LOWER(a) LIKE LOWER('x%'), TRIM(BOTH 'x' FROM y), LTRIM(y, 'x'), TRUNC(d, 'MONTH'))sql"},
    {"tsql", R"sql(SELECT TOP 5 * FROM t)sql", R"sql(SELECT * FROM t FETCH FIRST 5 ROWS ONLY)sql"},
    {"generic", R"sql(SELECT * FROM (SELECT 1) AS s JOIN u AS v ON s.a = v.a)sql",
     R"sql(SELECT * FROM (SELECT 1) s JOIN u v ON s.a = v.a)sql"},
    {"mysql", R"sql(SELECT STR_TO_DATE(x, '%Y-%m-%d'), DATE_FORMAT(d, '%Y'))sql",
     R"sql(SELECT TO_DATE(x, 'YYYY-MM-DD'), TO_CHAR(CAST(d AS TIMESTAMP), 'YYYY'))sql"},
};

// Covers what an Oracle round trip cannot reach, because the trees come from syntax that Oracle
// lacks: LIMIT, QUALIFY, DISTINCT ON, ILIKE, TOP and foreign type names.
TEST(OracleGeneratorTest, WritesOtherDialectsAsTheReference) {
  for (const TranspileCase& c : kTranspileCases) {
    // The label is compared as a string_view, by content; comparing the two char pointers would
    // compare addresses.
    std::string_view read = std::string_view(c.read) == "generic" ? "" : c.read;
    // As in the round-trip test, one output statement is expected for each row and the input is
    // printed on failure.
    EXPECT_EQ(transpile(c.sql, read, "oracle"), std::vector<std::string>{c.expected}) << c.sql;
  }
}

}  // namespace
}  // namespace sqlkit
