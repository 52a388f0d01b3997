// Presto's and Trino's generators: SQL read in a dialect and written in one of theirs, as the
// reference writes it.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/generator/generator_test_util.hpp"

namespace sqlkit {
namespace {

// Checks the SQL written for Presto and Trino against fixed expected text. A table of rows gives
// the reading dialect, the writing dialect, the input and the exact output, and one test runs the
// rows through parsing and generation. Two further tests cover input that must end in an
// exception: constructs reported as unsupported, and a POSEXPLODE view that names no columns. The
// tests share nothing but the constant table, so they can run in any order, and covering another
// rewrite usually takes just another row.
struct Case {
  // Dialect the text is parsed in. It matters for the result as much as the writer does: arr[0]
  // read as spark is written arr[1], while a[1] read as presto stays a[1].
  const char* read;
  // Dialect the text is written in, either presto or trino. The two share one table but not all
  // output: GROUP_CONCAT from mysql becomes ARRAY_JOIN over ARRAY_AGG for presto and LISTAGG ...
  // WITHIN GROUP for trino.
  const char* write;
  // Input of one row, a single statement. The rows use raw strings, so quotes and backslashes
  // stand exactly as the parser or the comparison sees them.
  const char* sql;
  // Full output, where letter case, spacing and brackets count. Reading and writing the same
  // dialect need not give the input back: 'day' comes out as 'DAY', and the time part %H:%i:%s is
  // shortened to %T.
  const char* expected;
};

// Rows are independent, so their order carries no meaning. Several pin down the rewrites in
// presto_transforms.cpp. For example, WITH RECURSIVE t AS (SELECT 1 UNION ALL ...) must come out
// as t("1"), because with_sql takes the column name from the first branch, whose one projection is
// the literal 1. In the hive POSEXPLODE row, pos - 1 turns the position that WITH ORDINALITY
// counts from 1 back into one counted from 0. The long spark rows spell out the whole join and
// filter built by explode_projection_to_unnest, so a change to its alias numbering shows up there
// first.
const Case kCases[] =
    {
        {"presto", "presto",
         R"sql(SELECT DATE_ADD('day', x, y), DATE_ADD('day', FLOOR(5), y), DATE_ADD('day', MOD(5, 2.5), y))sql",
         R"sql(SELECT DATE_ADD('DAY', CAST(x AS BIGINT), y), DATE_ADD('DAY', FLOOR(5), y), DATE_ADD('DAY', CAST(5 % 2.5 AS BIGINT), y))sql"},
        {"presto", "presto",
         R"sql(SELECT ELEMENT_AT(m, 'k'), a[1], CAST(ROW(1, 2) AS ROW(a INTEGER, b INTEGER)))sql",
         R"sql(SELECT ELEMENT_AT(m, 'k'), a[1], CAST(ROW(1, 2) AS ROW(a INTEGER, b INTEGER)))sql"},
        {"presto", "presto",
         R"sql(SELECT TIMESTAMP(x, '12:00:00'), TIMESTAMP(x, 'Europe/Prague'))sql",
         R"sql(SELECT TIMESTAMP(x, '12:00:00'), AT_TIMEZONE(CAST(x AS TIMESTAMP), 'Europe/Prague'))sql"},
        {"presto", "presto",
         R"sql(CREATE OR REPLACE VIEW v SECURITY DEFINER AS SELECT id FROM t)sql",
         R"sql(CREATE OR REPLACE VIEW v SECURITY DEFINER AS SELECT id FROM t)sql"},
        {"presto", "presto", R"sql(START TRANSACTION READ ONLY, ISOLATION LEVEL SERIALIZABLE)sql",
         R"sql(START TRANSACTION READ ONLY, ISOLATION LEVEL SERIALIZABLE)sql"},
        {"presto", "presto",
         R"sql(SELECT TO_CHAR(ts, 'yyyy-mm-dd'), DATE_PARSE(s, '%Y-%m-%d %H:%i:%s'), FROM_UNIXTIME(t))sql",
         R"sql(SELECT DATE_FORMAT(ts, '%Y-%m-%d'), DATE_PARSE(s, '%Y-%m-%d %T'), FROM_UNIXTIME(t))sql"},
        {"presto", "presto",
         R"sql(SELECT BITWISE_AND(a, b), BITWISE_NOT(a), MD5(x), SHA512(x), ARBITRARY(y))sql",
         R"sql(SELECT BITWISE_AND(a, b), BITWISE_NOT(a), MD5(x), SHA512(x), ARBITRARY(y))sql"},
        {"trino", "trino",
         R"sql(SELECT JSON_QUERY(content, 'lax $.HY.*' WITH UNCONDITIONAL WRAPPER KEEP QUOTES ON SCALAR STRING NULL ON ERROR))sql",
         R"sql(SELECT JSON_QUERY(content, 'lax $.HY.*' WITH UNCONDITIONAL WRAPPER KEEP QUOTES ON SCALAR STRING NULL ON ERROR))sql"},
        {"trino", "trino",
         R"sql(SELECT LISTAGG(x, ',') WITHIN GROUP (ORDER BY y), TRIM(LEADING 'x' FROM y), VERSION())sql",
         R"sql(SELECT LISTAGG(x, ',') WITHIN GROUP (ORDER BY y), TRIM(LEADING 'x' FROM y), VERSION())sql"},
        {"trino", "trino", R"sql(SELECT a FROM t EXCEPT ALL SELECT a FROM u)sql",
         R"sql(SELECT a FROM t EXCEPT ALL SELECT a FROM u)sql"},
        {"trino", "trino", R"sql(CREATE TABLE t WITH (LOCATION='s3://b/x') AS SELECT 1)sql",
         R"sql(CREATE TABLE t WITH (LOCATION='s3://b/x') AS SELECT 1)sql"},
        {"", "presto",
         R"sql(SELECT DATE_SUB(x, 2, 'day'), DATEDIFF(a, b), TS_OR_DS_ADD(x, 1, 'DAY'), TS_OR_DS_TO_DATE(x))sql",
         R"sql(SELECT DATE_ADD('DAY', 2 * -1, x), DATE_DIFF('DAY', b, a), DATE_ADD('DAY', 1, CAST(CAST(x AS TIMESTAMP) AS DATE)), CAST(CAST(x AS TIMESTAMP) AS DATE))sql"},
        {"", "presto", R"sql(SELECT CAST('epoch' AS TIMESTAMP), TRY_CAST('epoch' AS DATE))sql",
         R"sql(SELECT CAST('1970-01-01 00:00:00' AS TIMESTAMP), TRY_CAST('1970-01-01 00:00:00' AS DATE))sql"},
        {"", "presto",
         R"sql(WITH RECURSIVE t AS (SELECT 1 UNION ALL SELECT n + 1 FROM t) SELECT * FROM t)sql",
         R"sql(WITH RECURSIVE t("1") AS (SELECT 1 UNION ALL SELECT n + 1 FROM t) SELECT * FROM t)sql"},
        {"", "presto", R"sql(DELETE FROM t AS a WHERE a.x = 1)sql",
         R"sql(DELETE FROM t WHERE x = 1)sql"},
        {"", "presto", R"sql(CREATE VIEW v (a, b) AS SELECT 1, 2)sql",
         R"sql(CREATE VIEW v AS SELECT 1, 2)sql"},
        {"", "presto", R"sql(SELECT * FROM t LIMIT 5 OFFSET 2)sql",
         R"sql(SELECT * FROM t OFFSET 2 LIMIT 5)sql"},
        {"", "presto", R"sql(BEGIN)sql", R"sql(START TRANSACTION)sql"},
        {"", "presto",
         R"sql(SELECT STRUCT(1 AS a, y AS b), DAYOFWEEK(x), LAST_DAY(z), SHA2(x, 512), INITCAP(y))sql",
         R"sql(SELECT ROW(1, y), ((DAY_OF_WEEK(x) % 7) + 1), LAST_DAY_OF_MONTH(z), SHA512(x), REGEXP_REPLACE(y, '(\w)(\w*)', x -> UPPER(x[1]) || LOWER(x[2])))sql"},
        {"", "presto",
         R"sql(SELECT DATE_STR_TO_DATE(x), UNIX_TO_TIME(x, 3), UNIX_TO_STR(x, '%Y'), UNIX_TO_TIME_STR(x))sql",
         R"sql(SELECT CAST(x AS DATE), FROM_UNIXTIME(CAST(x AS DOUBLE) / POW(10, 3)), DATE_FORMAT(FROM_UNIXTIME(x), '%Y'), CAST(FROM_UNIXTIME(x) AS VARCHAR))sql"},
        {"", "presto",
         R"sql(SELECT DATE_TO_DI(x), DI_TO_DATE(y), TS_OR_DI_TO_DI(z), ENCODE(x, 'utf-8'), DECODE(y, 'utf-8'))sql",
         R"sql(SELECT CAST(DATE_FORMAT(x, '%Y%m%d') AS INT), CAST(DATE_PARSE(CAST(y AS VARCHAR), '%Y%m%d') AS DATE), CAST(SUBSTR(REPLACE(CAST(z AS VARCHAR), '-', ''), 1, 8) AS INT), TO_UTF8(x), FROM_UTF8(y))sql"},
        {"", "presto",
         R"sql(SELECT REGEXP_EXTRACT(x, 'a', 0), REGEXP_EXTRACT(x, 'a', 1), ARRAY_CONTAINS(x, 1), ARRAY_SIZE(x))sql",
         R"sql(SELECT REGEXP_EXTRACT(x, 'a'), REGEXP_EXTRACT(x, 'a'), CONTAINS(x, 1), CARDINALITY(x))sql"},
        {"", "presto",
         R"sql(SELECT IF(a, b), APPROX_QUANTILE(x, 0.5), TIME_TO_STR(x, '%Y'), TIME_STR_TO_UNIX(x))sql",
         R"sql(SELECT IF(a, b), APPROX_PERCENTILE(x, 0.5), DATE_FORMAT(x, '%Y'), TO_UNIXTIME(DATE_PARSE(x, '%Y-%m-%d %T')))sql"},
        {"", "presto",
         R"sql(SELECT JSON_FORMAT(y), TIMESTAMP(x), TIMESTAMP(x, 'UTC'), STR_TO_UNIX(x, '%Y-%m-%d'))sql",
         R"sql(SELECT JSON_FORMAT(CAST(y AS JSON)), CAST(x AS TIMESTAMP), AT_TIMEZONE(CAST(x AS TIMESTAMP), 'UTC'), TO_UNIXTIME(COALESCE(TRY(DATE_PARSE(CAST(x AS VARCHAR), '%Y-%m-%d')), PARSE_DATETIME(DATE_FORMAT(x, '%Y-%m-%d'), 'yyyy-MM-dd'))))sql"},
        {"", "presto", R"sql(SELECT a FROM t WINDOW w AS (PARTITION BY b) ORDER BY a)sql",
         R"sql(SELECT a FROM t ORDER BY a NULLS FIRST)sql"},
        {"", "presto",
         R"sql(SELECT SUM(x) OVER w FROM t WINDOW w AS (PARTITION BY b ORDER BY c))sql",
         R"sql(SELECT SUM(x) OVER (PARTITION BY b ORDER BY c NULLS FIRST) FROM t)sql"},
        {"", "trino",
         R"sql(SELECT TIME_STR_TO_TIME('2020-01-01 00:00:00.123'), TIME_STR_TO_TIME('2020-01-01 12:00:00.123456'))sql",
         R"sql(SELECT CAST('2020-01-01 00:00:00.123' AS TIMESTAMP(3)), CAST('2020-01-01 12:00:00.123456' AS TIMESTAMP(6)))sql"},
        {"", "trino",
         R"sql(MERGE INTO t AS tgt USING s ON tgt.id = s.id WHEN MATCHED THEN UPDATE SET tgt.v = s.v WHEN NOT MATCHED THEN INSERT (tgt.id, tgt.v) VALUES (s.id, s.v))sql",
         R"sql(MERGE INTO t AS tgt USING s ON tgt.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, s.v))sql"},
        {"hive", "presto", R"sql(SELECT a FROM t LATERAL VIEW EXPLODE(arr) tbl AS a)sql",
         R"sql(SELECT a FROM t CROSS JOIN UNNEST(arr) AS tbl(a))sql"},
        {"hive", "presto",
         R"sql(SELECT pos, col FROM t LATERAL VIEW POSEXPLODE(arr) tbl AS pos, col)sql",
         R"sql(SELECT pos, col FROM t CROSS JOIN LATERAL (SELECT pos - 1 AS pos, col FROM UNNEST(arr) WITH ORDINALITY AS tbl(col, pos)))sql"},
        {"hive", "presto", R"sql(SELECT UNIX_TIMESTAMP('2020-01-01', 'yyyy-MM-dd'))sql",
         R"sql(SELECT TO_UNIXTIME(COALESCE(TRY(DATE_PARSE(CAST('2020-01-01' AS VARCHAR), '%Y-%m-%d')), PARSE_DATETIME(DATE_FORMAT(CAST('2020-01-01' AS TIMESTAMP), '%Y-%m-%d'), 'yyyy-MM-dd'))))sql"},
        {"duckdb", "presto",
         R"sql(SELECT x + INTERVAL 2 WEEK, EPOCH_MS(x), EXTRACT(EPOCH FROM x), MD5('abc'), MD5(x))sql",
         R"sql(SELECT x + (2 * INTERVAL '7' DAY), FROM_UNIXTIME(CAST(x AS DOUBLE) / POW(10, 3)), TO_UNIXTIME(CAST(x AS TIMESTAMP)), LOWER(TO_HEX(MD5(TO_UTF8('abc')))), LOWER(TO_HEX(MD5(x))))sql"},
        {"duckdb", "presto", R"sql(SELECT LIST_SORT(x), ARRAY_REVERSE_SORT(x))sql",
         R"sql(SELECT ARRAY_SORT(x), ARRAY_SORT(x, (a, b) -> CASE WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END))sql"},
        {"", "trino", R"sql(SELECT ARRAY_SUM(x), ARRAY_UNIQUE_AGG(y) FROM t)sql",
         R"sql(SELECT REDUCE(x, 0, (acc, x) -> acc + x, acc -> acc), ARRAY_AGG(DISTINCT y) FROM t)sql"},
        {"mysql", "presto", R"sql(SELECT GROUP_CONCAT(x SEPARATOR '-') FROM t)sql",
         R"sql(SELECT ARRAY_JOIN(ARRAY_AGG(x), '-') FROM t)sql"},
        {"mysql", "trino", R"sql(SELECT GROUP_CONCAT(x ORDER BY y SEPARATOR '-') FROM t)sql",
         R"sql(SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y NULLS FIRST) FROM t)sql"},
        {"mysql", "presto",
         R"sql(SELECT DATE_FORMAT(x, '%Y-%m-%d'), STR_TO_DATE(x, '%Y'), x << 1, x ^ y)sql",
         R"sql(SELECT DATE_FORMAT(CAST(x AS TIMESTAMP), '%Y-%m-%d'), CAST(DATE_PARSE(x, '%Y') AS DATE), BITWISE_ARITHMETIC_SHIFT_LEFT(x, 1), BITWISE_XOR(x, y))sql"},
        {"postgres", "presto",
         R"sql(SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t)sql",
         R"sql(SELECT APPROX_PERCENTILE(x, 0.5) FROM t)sql"},
        {"postgres", "presto", R"sql(SELECT * FROM GENERATE_SERIES(1, 3) AS s)sql",
         R"sql(SELECT * FROM UNNEST(SEQUENCE(1, 3)) AS _u(s))sql"},
        {"postgres", "presto",
         R"sql(SELECT a FROM t WHERE s ILIKE 'a%' AND LEFT(s, 2) = RIGHT(s, 2))sql",
         R"sql(SELECT a FROM t WHERE LOWER(s) LIKE LOWER('a%') AND SUBSTR(s, 1, 2) = SUBSTR(s, LENGTH(s) - (2 - 1)))sql"},
        {"spark", "presto", R"sql(SELECT FIRST(x), LAST(y), ELEMENT_AT(arr, 1), arr[0] FROM t)sql",
         R"sql(SELECT ARBITRARY(x), ARBITRARY(y), arr[1], arr[1] FROM t)sql"},
        {"spark", "presto", R"sql(SELECT EXPLODE(c) FROM t)sql",
         R"sql(SELECT IF(_u.pos = _u_2.pos_2, _u_2.col) AS col FROM t CROSS JOIN UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(c)))) AS _u(pos) CROSS JOIN UNNEST(c) WITH ORDINALITY AS _u_2(col, pos_2) WHERE _u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(c) AND _u_2.pos_2 = CARDINALITY(c)))sql"},
        {"spark", "presto", R"sql(SELECT POSEXPLODE(x) AS (p, v), y FROM t WHERE y > 0)sql", R"sql(SELECT IF(_u.pos = _u_2.p, _u_2.v) AS v, IF(_u.pos = _u_2.p, _u_2.p) AS p, y FROM t CROSS JOIN UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(x)))) AS _u(pos) CROSS JOIN UNNEST(x) WITH ORDINALITY AS _u_2(v, p) WHERE y > 0 AND (_u.pos = _u_2.p OR (_u.pos > CARDINALITY(x) AND _u_2.p = CARDINALITY(x))))sql"},
        {"spark", "trino", R"sql(SELECT EXPLODE_OUTER(a) AS e FROM t)sql",
         R"sql(SELECT IF(_u.pos = _u_2.pos_2, _u_2.e) AS e FROM t CROSS JOIN UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(IF(CARDINALITY(COALESCE(a, ARRAY[])) = 0, ARRAY[ELEMENT_AT(a, 0)], a))))) AS _u(pos) CROSS JOIN UNNEST(IF(CARDINALITY(COALESCE(a, ARRAY[])) = 0, ARRAY[ELEMENT_AT(a, 0)], a)) WITH ORDINALITY AS _u_2(e, pos_2) WHERE _u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(IF(CARDINALITY(COALESCE(a, ARRAY[])) = 0, ARRAY[ELEMENT_AT(a, 0)], a)) AND _u_2.pos_2 = CARDINALITY(IF(CARDINALITY(COALESCE(a, ARRAY[])) = 0, ARRAY[ELEMENT_AT(a, 0)], a))))sql"},
        {"", "presto", R"sql(SELECT DATE_SUB(CURRENT_DATE, 1 + 1))sql",
         R"sql(SELECT DATE_ADD('DAY', (1 + 1) * -1, CURRENT_DATE))sql"},
        {"duckdb", "presto", R"sql(SELECT CAST(x AS INT[3])[1], a / b)sql",
         R"sql(SELECT CAST(x AS ARRAY(INTEGER)[3])[1], CAST(a AS DOUBLE) / NULLIF(b, 0))sql"},
        {"mysql", "presto", R"sql(SELECT x DIV y)sql",
         R"sql(SELECT CAST(CAST(x AS DOUBLE) / y AS INTEGER))sql"},
        {"", "trino",
         R"sql(MERGE INTO mytable AS T USING s AS S ON T.id = S.id WHEN MATCHED THEN UPDATE SET T.v = S.v)sql",
         R"sql(MERGE INTO mytable AS t USING s AS S ON T.id = S.id WHEN MATCHED THEN UPDATE SET v = S.v)sql"},
        {"hive", "presto", R"sql(SELECT * FROM t DISTRIBUTE BY y SORT BY x)sql",
         R"sql(SELECT * FROM t)sql"},
        {"", "presto", R"sql(SELECT x[0], y[-1])sql", R"sql(SELECT x[1], y[0])sql"},
        {"duckdb", "presto", R"sql(SELECT {'a': {'b': 1}, 'c': [1.5, 2]})sql",
         R"sql(SELECT CAST(ROW(CAST(ROW(1) AS ROW(b INTEGER)), ARRAY[1.5, 2]) AS ROW(a ROW(b INTEGER), c ARRAY(DOUBLE))))sql"},
};

// Runs the whole table in one test. A row that throws ends the loop, and the rows after it go
// unchecked until that one is dealt with; a row that merely differs does not.
TEST(PrestoFamilyGeneratorTest, SqlMatchesTheReference) {
  for (const Case& c : kCases) {
    // EXPECT_EQ is non-fatal, so one run lists the differing rows together. The streamed text
    // names the dialect pair and the input, since the line number of the failure is the same for
    // each row.
    EXPECT_EQ(testing_util::transpiled_lines(c.sql, c.read, c.write), c.expected)
        << c.read << " -> " << c.write << ": " << c.sql;
  }
}

// QUANTILE and ENCODE with a character set other than utf-8 have no Presto form here. Both stand
// in one statement, so the test also shows that generation goes on after the first problem and
// reports the two together.
TEST(PrestoFamilyGeneratorTest, UnsupportedConstructsAreReported) {
  GeneratorOptions options;
  // RAISE turns unsupported constructs into an exception whose text can be checked. The other
  // tests leave the options at their defaults.
  options.unsupported_level = ErrorLevel::RAISE;
  // Parsed without naming a dialect, unlike the rows above, as the subject here is what the writer
  // refuses. The statement itself parses normally.
  ParseResult parsed = parse("SELECT QUANTILE(x, 0.5), ENCODE(y, 'latin1')");
  try {
    // The returned SQL is ignored, because reaching the next line already means that the expected
    // exception did not come.
    generate(parsed.statements[0], "presto", options);
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it. An
    // exception of another type passes the catch and is reported by GoogleTest as a failure.
    FAIL() << "expected UnsupportedError";
  } catch (const UnsupportedError& e) {
    std::string message = e.what();
    // Searches for parts of the message, so the text around the two reports may change without
    // breaking the test. Both searches must succeed on the same exception.
    EXPECT_NE(message.find("Presto does not support exact quantiles"), std::string::npos);
    EXPECT_NE(message.find("Expected utf-8 character set"), std::string::npos);
  }
}

// An alias without columns leaves the position nowhere to go: the generation fails as the
// reference's does, for every writer of the family.
TEST(PrestoFamilyGeneratorTest, PosexplodeLateralWithoutColumnsFailsAsAnIndexError) {
  // The first statement has no FROM and gives the view no name at all; the second names it t.
  // Neither lists a column, which is the condition explode_to_unnest_sql throws on.
  for (const char* sql :
       {"SELECT LATERAL VIEW POSEXPLODE(y)", "SELECT 1 FROM x LATERAL VIEW POSEXPLODE(y) t"}) {
    for (const char* dialect : {"presto", "trino"}) {
      // The dialect is used for reading as well as writing, so each pass needs a tree of its own.
      // Parsing stays outside EXPECT_THROW, so an error from the parser cannot pass for the
      // expected one.
      ParseResult parsed = parse(sql, dialect);
      // IndexError is the required type: another exception, or a normal return, fails the check.
      // The loops still go on, and the message tells which dialect and statement were at fault.
      EXPECT_THROW(generate(parsed.statements[0], dialect), IndexError) << dialect << ": " << sql;
    }
  }
}

}  // namespace
}  // namespace sqlkit
