// The MySQL family's generators: each case reads and writes SQL in one dialect, as the
// reference does.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/generator/generator_test_util.hpp"

namespace sqlkit {
namespace {

// One row of the tables below. The dialect is both the one read and the one written, so a row
// exercises parser and generator together, and the expected text is compared exactly, spacing and
// quoting included. Rows are filled by position and all three members have the same type, so
// swapping the input and the expected text would still compile.
struct Case {
  const char* dialect;
  const char* sql;
  const char* expected;
};

// Rows whose two texts are equal pin syntax that must survive unchanged; the others pin a rewrite.
// An unsized VARCHAR, for instance, becomes TEXT in a column but CHAR in a cast, because cast_sql
// maps the type first. LIMIT (2 * 3) OFFSET 5 - 1 must fold to 6 and 4, and LIMIT 1 - 3 to -2,
// since folding does no range check. The texts are raw strings with their own delimiter, so quotes
// and parentheses need no escaping and \n stands for a backslash and an n, not a line break.
const Case kCases[] = {
    // Escapes amid plain runs, a non-ASCII character and a quote.
    {"mysql", R"sql(SELECT 'a\nb\tc\\d é\'q', 'plain', '\\')sql",
     R"sql(SELECT 'a\nb\tc\\d é''q', 'plain', '\\')sql"},
    {"mysql", R"sql(SHOW FULL COLUMNS FROM t FROM db LIKE '%a%')sql",
     R"sql(SHOW FULL COLUMNS FROM t FROM db LIKE '%a%')sql"},
    {"mysql", R"sql(SHOW PROFILE CPU, BLOCK IO FOR QUERY 2 OFFSET 1 LIMIT 3)sql",
     R"sql(SHOW PROFILE CPU, BLOCK IO FOR QUERY 2 OFFSET 1 LIMIT 3)sql"},
    {"mysql", R"sql(SHOW BINLOG EVENTS IN 'log.1' FROM 4 LIMIT 2, 5)sql",
     R"sql(SHOW BINLOG EVENTS IN 'log.1' FROM 4 LIMIT 2, 5)sql"},
    {"mysql", R"sql(SHOW ENGINE innodb STATUS)sql", R"sql(SHOW ENGINE innodb STATUS)sql"},
    {"mysql",
     R"sql(SELECT CAST(a AS TEXT), CAST(b AS INT), CAST(c AS UNSIGNED), CAST(d AS TIMESTAMP), CAST(e AS VARCHAR))sql",
     R"sql(SELECT CAST(a AS CHAR), CAST(b AS SIGNED), CAST(c AS UNSIGNED), TIMESTAMP(d), CAST(e AS CHAR))sql"},
    {"mysql",
     R"sql(CREATE TABLE t (a INT UNSIGNED, b VARCHAR, c LONGTEXT, d BLOB, e DOUBLE(10, 2) UNSIGNED))sql",
     R"sql(CREATE TABLE t (a INT UNSIGNED, b TEXT, c LONGTEXT, d BLOB, e DOUBLE(10, 2) UNSIGNED))sql"},
    {"mysql",
     R"sql(SELECT DATE_ADD(d, INTERVAL 2 HOUR), DATE_SUB(DATE(d), INTERVAL 1 DAY), TIMESTAMPDIFF(month, b, a))sql",
     R"sql(SELECT DATE_ADD(d, INTERVAL '2' HOUR), DATE_SUB(d, INTERVAL '1' DAY), TIMESTAMPDIFF(MONTH, b, a))sql"},
    {"mysql",
     R"sql(SELECT DATE_FORMAT(d, '%M %i'), STR_TO_DATE(x, '%Y-%m-%d %H'), FROM_UNIXTIME(t), MONTHNAME(d))sql",
     R"sql(SELECT DATE_FORMAT(d, '%M %i'), STR_TO_DATE(x, '%Y-%m-%d %H'), FROM_UNIXTIME(t), DATE_FORMAT(d, '%M'))sql"},
    {"mysql",
     R"sql(SELECT GROUP_CONCAT(x), GROUP_CONCAT(DISTINCT x ORDER BY y SEPARATOR '-'), LOCATE('a', s, 2))sql",
     R"sql(SELECT GROUP_CONCAT(x SEPARATOR ','), GROUP_CONCAT(DISTINCT x ORDER BY y SEPARATOR '-'), LOCATE('a', s, 2))sql"},
    {"mysql", R"sql(SELECT a <=> b, NOT a <=> b, a SOUNDS LIKE b, 3 MEMBER OF('[1,3]'), a || b)sql",
     R"sql(SELECT a <=> b, NOT a <=> b, SOUNDEX(a) = SOUNDEX(b), 3 MEMBER OF('[1,3]'), a OR b)sql"},
    {"mysql",
     R"sql(SELECT BIT_AND(x), BIT_COUNT(x), MAKETIME(1, 2, 3), SCHEMA(), VERSION(), WEEKOFYEAR(d), LENGTH(s), CHAR_LENGTH(s))sql",
     R"sql(SELECT BIT_AND(x), BIT_COUNT(x), MAKETIME(1, 2, 3), SCHEMA(), VERSION(), WEEKOFYEAR(d), LENGTH(s), CHAR_LENGTH(s))sql"},
    {"mysql",
     R"sql(SELECT CONVERT_TZ(d, 'UTC', 'EST'), UNIX_TIMESTAMP(d), EXTRACT(EPOCH FROM d))sql",
     R"sql(SELECT CONVERT_TZ(d, 'UTC', 'EST'), UNIX_TIMESTAMP(d), UNIX_TIMESTAMP(d))sql"},
    {"mysql", R"sql(SELECT * FROM t ORDER BY a NULLS FIRST LIMIT 1 OFFSET 2)sql",
     R"sql(SELECT * FROM t ORDER BY a LIMIT 1 OFFSET 2)sql"},
    {"mysql", R"sql(INSERT INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = VALUES(a))sql",
     R"sql(INSERT INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = VALUES(a))sql"},
    {"mysql", R"sql(ALTER TABLE t CHANGE COLUMN a b INT, ALTER INDEX i VISIBLE, RENAME TO u)sql",
     R"sql(ALTER TABLE t CHANGE COLUMN a b INT, ALTER INDEX i VISIBLE, RENAME TO u)sql"},
    {"mysql", R"sql(ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT)sql",
     R"sql(ALTER TABLE t MODIFY COLUMN a BIGINT)sql"},
    {"mysql",
     R"sql(CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a + 1) VIRTUAL, KEY k (a(10))))sql",
     R"sql(CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a + 1) VIRTUAL, INDEX k (A(10))))sql"},
    {"mysql",
     R"sql(CREATE TABLE t (a INT) PARTITION BY LIST (a) (PARTITION p0 VALUES IN (1, 2)))sql",
     R"sql(CREATE TABLE t (a INT) PARTITION BY LIST (a) (PARTITION p0 VALUES IN (1, 2)))sql"},
    {"mysql", R"sql(CREATE SQL SECURITY INVOKER VIEW v AS SELECT 1)sql",
     R"sql(CREATE SQL SECURITY INVOKER VIEW v AS SELECT 1)sql"},
    {"mysql", R"sql(SELECT `select`, `key` FROM `t`)sql",
     R"sql(SELECT `select`, `key` FROM `t`)sql"},
    {"doris",
     R"sql(SELECT DATE_TRUNC(d, 'month'), ARRAY_AGG(x), COLLECT_SET(x), MONTHS_ADD(d, 1), L2_DISTANCE(a, b))sql",
     R"sql(SELECT DATE_TRUNC(d, 'MONTH'), COLLECT_LIST(x), COLLECT_SET(x), MONTHS_ADD(d, 1), L2_DISTANCE(a, b))sql"},
    {"doris",
     R"sql(SELECT GROUP_CONCAT(x), LAG(x) OVER (ORDER BY y), CURRENT_DATE, CURRENT_TIMESTAMP, TO_DATE(x), CAST(a AS TEXT))sql",
     R"sql(SELECT GROUP_CONCAT(x, ','), LAG(x, 1, NULL) OVER (ORDER BY y), `CURRENT_DATE`, NOW(), TO_DATE(x), CAST(a AS STRING))sql"},
    {"doris",
     R"sql(CREATE TABLE t (a INT) UNIQUE KEY (a) PARTITION BY RANGE (a) (PARTITION p0 VALUES [('1'), ('5'))) PROPERTIES ('replication_num'='1'))sql",
     R"sql(CREATE TABLE t (a INT) UNIQUE KEY (a) PARTITION BY RANGE (a) (PARTITION p0 VALUES [('1'), ('5'))) PROPERTIES ('replication_num'='1'))sql"},
    {"doris",
     R"sql(CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (FROM ('2000-01-01') TO ('2000-02-01') INTERVAL 1 DAY))sql",
     R"sql(CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (FROM ('2000-01-01') TO ('2000-02-01') INTERVAL 1 DAY))sql"},
    {"doris", R"sql(UPDATE t AS a SET x = 1 FROM u WHERE a.id = u.id)sql",
     R"sql(UPDATE t a SET x = 1 FROM u WHERE a.id = u.id)sql"},
    {"doris", R"sql(CREATE TABLE t (a VARCHAR) PARTITION BY (a))sql",
     R"sql(CREATE TABLE t (a VARCHAR) PARTITION BY (a))sql"},
    {"starrocks",
     R"sql(SELECT DATE_TRUNC('day', d), DATEDIFF(a, b), DATE_DIFF('hour', a, b), ARRAY_AGG(x), [1, 2], ARRAY_FLATTEN(a))sql",
     R"sql(SELECT DATE_TRUNC('DAY', d), DATE_DIFF('DAY', a, b), DATE_DIFF('HOUR', a, b), ARRAY_AGG(x), [1, 2], ARRAY_FLATTEN(a))sql"},
    {"starrocks", R"sql(SELECT * FROM t, UNNEST(arr))sql",
     R"sql(SELECT * FROM t, UNNEST(arr) AS unnest(unnest))sql"},
    {"starrocks",
     R"sql(CREATE TABLE t (a INT) PRIMARY KEY (a) DISTRIBUTED BY HASH (a) BUCKETS 4)sql",
     R"sql(CREATE TABLE t (a INT) PRIMARY KEY (a) DISTRIBUTED BY HASH (a) BUCKETS 4)sql"},
    {"starrocks",
     R"sql(CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (START ('2000-01-01') END ('2000-02-01') EVERY (INTERVAL 1 DAY)))sql",
     R"sql(CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (START ('2000-01-01') END ('2000-02-01') EVERY (INTERVAL 1 DAY)))sql"},
    {"starrocks",
     R"sql(CREATE MATERIALIZED VIEW mv REFRESH DEFERRED ASYNC START ('2024-01-01') EVERY (INTERVAL 1 DAY) AS SELECT 1)sql",
     R"sql(CREATE MATERIALIZED VIEW mv REFRESH DEFERRED ASYNC START ('2024-01-01') EVERY (INTERVAL 1 DAY) AS SELECT 1)sql"},
    {"starrocks", R"sql(DELETE FROM t WHERE x BETWEEN 1 AND 10)sql",
     R"sql(DELETE FROM t WHERE x >= 1 AND x <= 10)sql"},
    {"starrocks", R"sql(SELECT x -> '$.a', CAST(a AS TEXT), CAST(b AS TIMESTAMP))sql",
     R"sql(SELECT x -> '$.a', CAST(a AS STRING), TIMESTAMP(b))sql"},
    {"starrocks", R"sql(CREATE TABLE t (a INT) ORDER BY (a))sql",
     R"sql(CREATE TABLE t (a INT) ORDER BY (a))sql"},
    {"mysql", R"sql(SELECT * FROM t LIMIT (2 * 3) OFFSET 5 - 1)sql",
     R"sql(SELECT * FROM t LIMIT 6 OFFSET 4)sql"},
    {"mysql", R"sql(SELECT * FROM t LIMIT 0 + 1, 0 + 1)sql",
     R"sql(SELECT * FROM t LIMIT 1 OFFSET 1)sql"},
    {"mysql", R"sql(SELECT * FROM t LIMIT 1 - 3)sql", R"sql(SELECT * FROM t LIMIT -2)sql"},
    {"mysql", R"sql(SELECT a FROM t CLUSTER BY a)sql", R"sql(SELECT a FROM t)sql"},
    {"doris", R"sql(CREATE MATERIALIZED VIEW test_table (c1 INT, c2 INT) KEY (c1))sql",
     R"sql(CREATE MATERIALIZED VIEW test_table (c1 INT, c2 INT) KEY (c1))sql"},
    {"doris", R"sql(CREATE TABLE t (c1 INT) UNIQUE KEY (c1))sql",
     R"sql(CREATE TABLE t (c1 INT) UNIQUE KEY (c1))sql"},
    {"mysql", R"sql(SELECT a NOT ILIKE 'x%', b ILIKE c ESCAPE '!')sql",
     R"sql(SELECT LOWER(a) NOT LIKE LOWER('x%'), LOWER(b) LIKE LOWER(c) ESCAPE '!')sql"},
};

// SELECT forms the family rewrites: DISTINCT ON, QUALIFY, SEMI/ANTI and FULL OUTER joins.
const Case kRewrites[] = {
    {"mysql", R"sql(SELECT DISTINCT ON (a) a, b AS c, 1 FROM x ORDER BY c DESC)sql",
     R"sql(SELECT a, c, `1` FROM (SELECT a AS a, b AS c, 1 AS `1`, ROW_NUMBER() OVER (PARTITION BY a ORDER BY c DESC) AS _row_number FROM x) AS _t WHERE _row_number = 1)sql"},
    {"mysql", R"sql(SELECT DISTINCT ON (a, b) * FROM x)sql",
     R"sql(SELECT * FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY a, b ORDER BY a, b) AS _row_number FROM x) AS _t WHERE _row_number = 1)sql"},
    {"mysql",
     R"sql(SELECT a, b FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1)sql",
     R"sql(SELECT a, b FROM (SELECT a, b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS _w FROM t) AS _t WHERE _w = 1)sql"},
    {"mysql",
     R"sql(SELECT a AS x, b FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY x) = 1 AND c > 0)sql",
     R"sql(SELECT x, b FROM (SELECT a AS x, b, ROW_NUMBER() OVER (PARTITION BY a) AS _w, c FROM t) AS _t WHERE _w = 1 AND c > 0)sql"},
    {"mysql", R"sql(SELECT * FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1)sql",
     R"sql(SELECT * FROM (SELECT *, ROW_NUMBER() OVER (ORDER BY a) AS _w FROM t) AS _t WHERE _w = 1)sql"},
    {"mysql", R"sql(SELECT * FROM a SEMI JOIN b ON a.x = b.x WHERE a.y = 1)sql",
     R"sql(SELECT * FROM a WHERE a.y = 1 AND EXISTS(SELECT 1 FROM b WHERE a.x = b.x))sql"},
    {"mysql", R"sql(SELECT * FROM a LEFT ANTI JOIN b ON a.x = b.x)sql",
     R"sql(SELECT * FROM a WHERE NOT EXISTS(SELECT 1 FROM b WHERE a.x = b.x))sql"},
    {"mysql", R"sql(SELECT a.x, b.y FROM a FULL OUTER JOIN b ON a.id = b.id ORDER BY 1 LIMIT 5)sql",
     R"sql(SELECT a.x, b.y FROM a LEFT OUTER JOIN b ON a.id = b.id UNION ALL SELECT a.x, b.y FROM a RIGHT OUTER JOIN b ON a.id = b.id WHERE NOT EXISTS(SELECT 1 FROM a WHERE a.id = b.id) ORDER BY 1 LIMIT 5)sql"},
    {"mysql", R"sql(SELECT * FROM a FULL JOIN b USING (id))sql",
     R"sql(SELECT * FROM a LEFT JOIN b USING (id) UNION ALL SELECT * FROM a RIGHT JOIN b USING (id) WHERE NOT EXISTS(SELECT 1 FROM a WHERE a.id = b.id))sql"},
    {"starrocks", R"sql(SELECT DISTINCT ON (a) a, b FROM x ORDER BY c DESC)sql",
     R"sql(SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY c DESC) AS _row_number FROM x) AS _t WHERE _row_number = 1)sql"},
    {"starrocks", R"sql(SELECT * FROM a FULL OUTER JOIN b ON a.id = b.id)sql",
     R"sql(SELECT * FROM a FULL OUTER JOIN b ON a.id = b.id)sql"},
    // A FULL join with no FROM has no left side to rewrite: it is written as it stands.
    {"mysql", R"sql(SELECT a x FULL JOIN y)sql", R"sql(SELECT a AS x FULL JOIN y)sql"},
    {"doris", R"sql(SELECT a x FULL JOIN y)sql", R"sql(SELECT a AS x FULL JOIN y)sql"},
    {"mysql",
     R"sql(SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(DATE '2020-01-01', DATE '2020-02-01', INTERVAL 1 WEEK)) AS _q(`d w`))sql",
     R"sql(WITH RECURSIVE _generated_dates(`d w`) AS (SELECT CAST('2020-01-01' AS DATE) AS `d w` UNION ALL SELECT CAST(DATE_ADD(`d w`, INTERVAL 1 WEEK) AS DATE) FROM _generated_dates WHERE CAST(DATE_ADD(`d w`, INTERVAL 1 WEEK) AS DATE) <= CAST('2020-02-01' AS DATE)) SELECT * FROM (SELECT `d w` FROM _generated_dates) AS _generated_dates)sql"},
    {"mysql",
     R"sql(SELECT * FROM t CROSS JOIN UNNEST(GENERATE_DATE_ARRAY('2020-01-01', '2020-01-05', INTERVAL 2 DAY)), UNNEST(GENERATE_DATE_ARRAY(a, b, INTERVAL 1 MONTH)) AS u(m))sql", R"sql(WITH RECURSIVE _generated_dates(date_value) AS (SELECT CAST('2020-01-01' AS DATE) AS date_value UNION ALL SELECT CAST(DATE_ADD(date_value, INTERVAL 2 DAY) AS DATE) FROM _generated_dates WHERE CAST(DATE_ADD(date_value, INTERVAL 2 DAY) AS DATE) <= CAST('2020-01-05' AS DATE)), _generated_dates_1(m) AS (SELECT CAST(a AS DATE) AS m UNION ALL SELECT CAST(DATE_ADD(m, INTERVAL 1 MONTH) AS DATE) FROM _generated_dates_1 WHERE CAST(DATE_ADD(m, INTERVAL 1 MONTH) AS DATE) <= CAST(b AS DATE)) SELECT * FROM t CROSS JOIN (SELECT date_value FROM _generated_dates) AS _generated_dates, (SELECT m FROM _generated_dates_1) AS _generated_dates_1)sql"},
    {"starrocks",
     R"sql(WITH x AS (SELECT 1) SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(DATE '2020-01-01', DATE '2020-02-01', INTERVAL 1 WEEK)) AS _q(date_week))sql",
     R"sql(WITH RECURSIVE _generated_dates(date_week) AS (SELECT CAST('2020-01-01' AS DATE) AS date_week UNION ALL SELECT CAST(DATE_ADD(date_week, INTERVAL 1 WEEK) AS DATE) FROM _generated_dates WHERE CAST(DATE_ADD(date_week, INTERVAL 1 WEEK) AS DATE) <= CAST('2020-02-01' AS DATE)), x AS (SELECT 1) SELECT * FROM (SELECT date_week FROM _generated_dates) AS _generated_dates)sql"},
};

// Reads and writes in the same dialect, so the tables reach only those renderers whose nodes the
// dialect's own parser can produce. MySQL reads a || b as OR, for example, so that row does not
// get to dpipe_sql; covering it takes SQL read in another dialect, as the last test does for
// arrays.
std::string roundtrip(std::string_view dialect, std::string_view sql) {
  return testing_util::transpiled_lines(sql, dialect, dialect);
}

// Covers the plain renderers, one statement per row. To trace a failure, follow the clauses: in
// SHOW BINLOG EVENTS IN 'log.1' FROM 4 LIMIT 2, 5 the log argument gives the IN part, the position
// gives FROM 4, and oldstyle_limit_sql joins offset 2 and limit 5 with a comma. SHOW PROFILE takes
// the other branch and keeps OFFSET 1 LIMIT 3 as two clauses. Doris and StarRocks rows sit in the
// same table because their generators derive from MySQL's, so a change to a shared method can show
// up there first.
TEST(MySQLFamilyGeneratorTest, SqlMatchesTheReference) {
  for (const Case& c : kCases) {
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists every
    // failing row. The dialect and input are added to the message because all rows share this one
    // line.
    EXPECT_EQ(roundtrip(c.dialect, c.sql), c.expected) << c.dialect << ": " << c.sql;
  }
}

// Covers rewrites that change the shape of a query. DISTINCT ON and QUALIFY move into a subquery
// that computes ROW_NUMBER, since WHERE cannot use a window function directly; the outer query
// filters on it and lists only the columns first asked for. So c, used only in QUALIFY, is added
// inside but not outside, and the alias x inside the window is replaced by its column a. Without
// an ORDER BY, DISTINCT ON (a, b) numbers its rows by a, b. An unnamed 1 gets the alias `1` so
// that the outer query can refer to it.
TEST(MySQLFamilyGeneratorTest, RewritesMatchTheReference) {
  // A FULL JOIN becomes a LEFT JOIN plus a RIGHT JOIN under UNION ALL; the NOT EXISTS keeps only
  // right rows without a match, as matched pairs would otherwise appear twice. ORDER BY and LIMIT
  // are written once, at the end, so they apply to the whole union. StarRocks keeps its FULL OUTER
  // JOIN as it is.
  for (const Case& c : kRewrites) {
    // The date array rows expect a recursive CTE that tests the next date before adding it, so the
    // end date is included: from 2020-01-01 to 2020-01-05 in steps of 2 days it yields the 1st,
    // 3rd and 5th. A second array in the same query gets the suffix _1 to keep the names apart.
    // Where the query already has a WITH, the new CTE goes in front of the existing one and the
    // whole clause becomes RECURSIVE.
    EXPECT_EQ(roundtrip(c.dialect, c.sql), c.expected) << c.dialect << ": " << c.sql;
  }
}

// Checks that a construct MySQL lacks is reported and not just written out, and that the report
// depends on the target dialect.
TEST(MySQLFamilyGeneratorTest, UnsupportedConstructsAreReported) {
  GeneratorOptions options;
  // With RAISE, a call to unsupported() ends in an exception. A level that does not raise would
  // let generate return the fallback text, and the first expectation would fail.
  options.unsupported_level = ErrorLevel::RAISE;
  // The input is read as DuckDB so that an array node reaches both generators from the same tree,
  // whatever their own parsers make of this syntax.
  ParseResult parsed = parse("SELECT ARRAY(1, 2)", "duckdb");
  // MySQL's array_sql reports every array, whatever its elements, before it falls back to a
  // function call.
  EXPECT_THROW(generate(parsed.statements[0], "mysql", options), UnsupportedError);
  // The same tree is used again after the failed call, so generating for MySQL must leave it fit
  // for another dialect. StarRocks has arrays, so although its generator derives from MySQL's it
  // must not inherit the report.
  EXPECT_NO_THROW(generate(parsed.statements[0], "starrocks", options));
}

}  // namespace
}  // namespace sqlkit
