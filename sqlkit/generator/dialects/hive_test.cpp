// The Hive family's generators (Hive, Spark 2, Spark, Databricks): each case reads and writes
// SQL in one dialect, as the reference does.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {
namespace {

// Runs SQL text through transpile and compares the statement that comes back with an expected
// string. One table holds SQL that is read and written in the same dialect, and a second holds SQL
// that is read in the default dialect and written in a Hive family one. Two loops feed the tables
// to transpile, and a third test checks one Redshift statement against three target dialects. The
// rows share no state, so a new one can go anywhere in its table. A row needs SQL that yields
// exactly one statement, because the loops assert that count before they look at the text.
struct Case {
  // Handed to transpile unchanged, so it may carry settings after the name, as "spark,
  // version=3.5" does in the last row of kCases.
  const char* dialect;
  const char* sql;
  // Compared character for character, so spacing and keyword case count: the PIVOT row is read
  // with "PIVOT (" and must come back with "PIVOT(".
  const char* expected;
};

// Many rows expect their own input back, which shows that parsing and rendering lose nothing. The
// others fix a rewrite: Hive's DATE_SUB(d, 2) returns as DATE_ADD(d, 2 * -1), and Spark 2 turns
// CHANGE COLUMN a b INT into RENAME COLUMN a TO b. The last row lowers the Spark version, so
// LISTAGG becomes ARRAY_JOIN over COLLECT_LIST, with '' where the input gives no separator.
const Case kCases[] = {
    {"hive", R"sql(SELECT CAST(x AS VARCHAR(3)), TRY_CAST(y AS INT), a ILIKE 'x%', a RLIKE 'b')sql",
     R"sql(SELECT CAST(x AS STRING), CAST(y AS INT), LOWER(a) LIKE LOWER('x%'), a RLIKE 'b')sql"},
    {"hive",
     R"sql(SELECT FROM_UNIXTIME(x), UNIX_TIMESTAMP(s, 'yyyy'), DATE_FORMAT(d, 'yyyy-MM-dd'), TO_DATE(s))sql",
     R"sql(SELECT FROM_UNIXTIME(x), UNIX_TIMESTAMP(s, 'yyyy'), DATE_FORMAT(d, 'yyyy-MM-dd'), TO_DATE(s))sql"},
    {"hive",
     R"sql(SELECT COLLECT_LIST(x), COLLECT_SET(y), PERCENTILE(z, 0.5), SIZE(a), SPLIT(s, ','), FIRST(x, TRUE))sql",
     R"sql(SELECT COLLECT_LIST(x), COLLECT_SET(y), PERCENTILE(z, 0.5), SIZE(a), SPLIT(s, ','), FIRST(x, TRUE))sql"},
    {"hive",
     R"sql(CREATE TABLE t (a INT, b STRING) PARTITIONED BY (b) STORED AS PARQUET TBLPROPERTIES ('k'='v'))sql",
     R"sql(CREATE TABLE t (a INT, b STRING) PARTITIONED BY (b) STORED AS PARQUET TBLPROPERTIES ('k'='v'))sql"},
    {"hive",
     R"sql(CREATE TABLE t (a STRUCT<b: INT>) ROW FORMAT SERDE 'x' WITH SERDEPROPERTIES ('k'='v'))sql",
     R"sql(CREATE TABLE t (a STRUCT<b: INT>) ROW FORMAT SERDE 'x' WITH SERDEPROPERTIES ('k'='v'))sql"},
    {"hive", R"sql(ALTER TABLE t CHANGE COLUMN a b INT COMMENT 'c')sql",
     R"sql(ALTER TABLE t CHANGE COLUMN a b INT COMMENT 'c')sql"},
    {"hive", R"sql(SET x = ${y})sql", R"sql(SET x = y)sql"},
    {"hive", R"sql(SELECT * FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1)sql",
     R"sql(SELECT * FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS _w FROM t) AS _t WHERE _w = 1)sql"},
    {"spark2",
     R"sql(SELECT ELEMENT_AT(a, 1), SHIFTLEFT(x, 1), DATE_TRUNC('MM', d), TRUNC(d, 'MM'), ARRAY_JOIN(a, ','))sql",
     R"sql(SELECT ELEMENT_AT(a, 1), SHIFTLEFT(x, 1), DATE_TRUNC('MM', d), TRUNC(d, 'MM'), ARRAY_JOIN(a, ','))sql"},
    {"spark2", R"sql(ALTER TABLE t CHANGE COLUMN a b INT)sql",
     R"sql(ALTER TABLE t RENAME COLUMN a TO b)sql"},
    {"spark2", R"sql(CREATE TABLE t (a INT) USING PARQUET)sql",
     R"sql(CREATE TABLE t (a INT) USING PARQUET)sql"},
    {"spark",
     R"sql(SELECT DATE_ADD(MONTH, 2, x), DATEDIFF(DAY, a, b), DATEDIFF(a, b), TRY_ELEMENT_AT(a, 1), {w})sql",
     R"sql(SELECT DATE_ADD(MONTH, 2, x), DATEDIFF(DAY, a, b), DATEDIFF(a, b), TRY_ELEMENT_AT(a, 1), {w})sql"},
    {"spark",
     R"sql(SELECT LISTAGG(x, ','), TRY_DIVIDE(a, b), ANY_VALUE(x), ARRAY_INSERT(a, 1, 2), TIMESTAMPDIFF(DAY, a, b))sql",
     R"sql(SELECT LISTAGG(x, ','), TRY_DIVIDE(a, b), ANY_VALUE(x), ARRAY_INSERT(a, 1, 2), TIMESTAMPDIFF(DAY, a, b))sql"},
    {"spark", R"sql(CREATE TABLE t (a INT, b INT) PARTITIONED BY (b))sql",
     R"sql(CREATE TABLE t (a INT, b INT) PARTITIONED BY (b))sql"},
    {"spark", R"sql(CREATE TABLE t (a INT GENERATED ALWAYS AS (b + 1)))sql",
     R"sql(CREATE TABLE t (a INT GENERATED ALWAYS AS (b + 1)))sql"},
    {"spark", R"sql(SELECT * FROM t PIVOT (SUM(a) FOR t.b IN ('x')) AS p)sql",
     R"sql(SELECT * FROM (SELECT * FROM t PIVOT(SUM(a) FOR b IN ('x'))) AS p)sql"},
    {"databricks",
     R"sql(SELECT x:a.b, x:["x-y"], a?::INT, CURDATE, DATEDIFF(DAY, a, b), CAST(NULL AS VOID))sql",
     R"sql(SELECT x:a.b, x:["x-y"], TRY_CAST(a AS INT), CURRENT_DATE, DATEDIFF(DAY, a, b), CAST(NULL AS VOID))sql"},
    {"databricks", R"sql(CREATE TABLE t (id INT GENERATED ALWAYS AS IDENTITY))sql",
     R"sql(CREATE TABLE t (id BIGINT GENERATED ALWAYS AS IDENTITY))sql"},
    {"hive", R"sql(SELECT 'a\'b', GET_JSON_OBJECT(c, '$.x-y'), DATE_SUB(d, 2), DATEDIFF(a, b))sql",
     R"sql(SELECT 'a\'b', GET_JSON_OBJECT(c, '$.x-y'), DATE_ADD(d, 2 * -1), DATEDIFF(a, b))sql"},
    {"hive", R"sql(CREATE TEMPORARY TABLE t AS SELECT 1)sql",
     R"sql(CREATE TEMPORARY VIEW t AS SELECT 1)sql"},
    {"spark", R"sql(CREATE TEMPORARY TABLE t (a INT))sql",
     R"sql(CREATE TEMPORARY TABLE t (a INT) USING PARQUET)sql"},
    {"spark, version=3.5", R"sql(SELECT LISTAGG(x, '-'), LISTAGG(y))sql",
     R"sql(SELECT ARRAY_JOIN(COLLECT_LIST(x), '-'), ARRAY_JOIN(COLLECT_LIST(y), ''))sql"},
};

// The dialect of a row is passed twice, as reader and as writer, so a failure here may come from
// the parser as well as from the generator.
TEST(HiveFamilyGenerator, SqlMatchesTheReference) {
  for (const Case& c : kCases) {
    std::vector<std::string> out = transpile(c.sql, c.dialect, c.dialect);
    // An assertion and not an expectation, because out[0] below must not be read from an empty
    // vector. A wrong count ends the whole test, so later rows are not tried.
    ASSERT_EQ(out.size(), 1u) << c.sql;
    // A mismatch is recorded and the loop goes on, so one run lists all differing rows. The
    // dialect and SQL are added because the source position is the same for each row.
    EXPECT_EQ(out[0], c.expected) << c.dialect << ": " << c.sql;
  }
}

// Other dialects' UNNEST, ANY and GENERATE_SERIES, read in the default dialect.
const Case kFromGeneric[] = {
    {"hive", R"sql(SELECT a FROM UNNEST(ARRAY[1,2]) AS t(a))sql",
     R"sql(SELECT a FROM EXPLODE(ARRAY(1, 2)) AS t(a))sql"},
    {"spark", R"sql(SELECT a FROM UNNEST(ARRAY[1,2]) AS t(a))sql",
     R"sql(SELECT a FROM EXPLODE(ARRAY(1, 2)) AS t(a))sql"},
    {"hive", R"sql(SELECT * FROM x CROSS JOIN UNNEST(y) AS t(a))sql",
     R"sql(SELECT * FROM x LATERAL VIEW EXPLODE(y) t AS a)sql"},
    {"spark", R"sql(SELECT * FROM x CROSS JOIN UNNEST(y) AS t(a))sql",
     R"sql(SELECT * FROM x LATERAL VIEW EXPLODE(y) t AS a)sql"},
    {"hive", R"sql(SELECT * FROM x CROSS JOIN UNNEST(y, z) WITH ORDINALITY AS t(a, b, o))sql",
     R"sql(SELECT * FROM x CROSS JOIN EXPLODE(y, z, t(a, b), o))sql"},
    {"spark", R"sql(SELECT * FROM x CROSS JOIN UNNEST(y, z) WITH ORDINALITY AS t(a, b, o))sql",
     R"sql(SELECT * FROM x LATERAL VIEW POSEXPLODE(ARRAYS_ZIP(y, z)) t AS o, a, b)sql"},
    {"hive", R"sql(SELECT * FROM x WHERE 5 > ANY(x.arr))sql",
     R"sql(SELECT * FROM x WHERE EXISTS(x.arr, x -> 5 > x))sql"},
    {"spark", R"sql(SELECT * FROM x WHERE 5 > ANY(x.arr))sql",
     R"sql(SELECT * FROM x WHERE EXISTS(x.arr, x -> 5 > x))sql"},
    {"hive", R"sql(SELECT * FROM GENERATE_SERIES(1, 3) AS s)sql",
     R"sql(SELECT * FROM EXPLODE(SEQUENCE(1, 3), _u(s)))sql"},
    {"spark", R"sql(SELECT * FROM GENERATE_SERIES(1, 3) AS s)sql",
     R"sql(SELECT * FROM EXPLODE(SEQUENCE(1, 3), _u(s)))sql"},
    {"hive", R"sql(SELECT * FROM x CROSS JOIN UNNEST(y))sql",
     R"sql(SELECT * FROM x CROSS JOIN EXPLODE(y))sql"},
    {"spark", R"sql(SELECT * FROM x CROSS JOIN UNNEST(y))sql",
     R"sql(SELECT * FROM x CROSS JOIN EXPLODE(y))sql"},
    {"hive", R"sql(SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t)sql",
     R"sql(SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t)sql"},
    {"spark", R"sql(SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t)sql",
     R"sql(SELECT PERCENTILE_APPROX(x, 0.5) FROM t)sql"},
};

// An unnest whose alias names only its column (Redshift's ", c.position AS results").
TEST(HiveFamilyGenerator, ExplodesAnUnnestAliasedByColumnOnly) {
  // The three dialects must agree on the text. The alias gives no table name, so LATERAL VIEW has
  // nothing between EXPLODE(...) and AS results.
  for (const char* dialect : {"hive", "spark", "databricks"}) {
    // Comparing whole vectors checks the number of statements and the text together, so no size
    // assertion is needed before it.
    EXPECT_EQ(
        transpile("SELECT results FROM Coordinates AS c, c.position AS results", "redshift",
                  dialect),
        std::vector<std::string>{
            "SELECT results FROM Coordinates AS c LATERAL VIEW EXPLODE(c.position) AS results"})
        << dialect;
  }
}

// Hive and Spark rows come in pairs to show where the two part. For UNNEST(y, z) Spark zips the
// arrays into a LATERAL VIEW, while Hive keeps the CROSS JOIN and still yields a statement. For
// PERCENTILE_CONT Spark switches to PERCENTILE_APPROX and Hive keeps WITHIN GROUP.
TEST(HiveFamilyGenerator, RewritesWhatTheFamilyCannotExpress) {
  for (const Case& c : kFromGeneric) {
    // Here the row's dialect picks the writer alone, unlike in the same-dialect test above.
    std::vector<std::string> out = transpile(c.sql, "", c.dialect);
    ASSERT_EQ(out.size(), 1u) << c.sql;
    EXPECT_EQ(out[0], c.expected) << c.dialect << ": " << c.sql;
  }
}

}  // namespace
}  // namespace sqlkit
