// ClickHouse's generator: each case's SQL is the reference's.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/generator/generator_test_util.hpp"

namespace sqlkit {
namespace {

// Runs a table of SQL texts through the transpiler with ClickHouse as the target and compares each
// result with the expected text. A case names the dialect its input is read as, so the table
// covers both ClickHouse read back into itself and other dialects converted to it. One loop
// handles the whole table, so a new case needs only a new row.
struct Case {
  // The dialect that sql is parsed as. It affects the types as well as the syntax: a cast to TEXT
  // read as ClickHouse gives String, while a DATE read as Postgres gives Nullable(DATE).
  const char* read;
  const char* sql;
  // Compared character for character, so spacing and letter case count too.
  const char* expected;
};

// Rows with equal input and output check that ClickHouse syntax survives unchanged. The others pin
// a normal form: ANY LEFT JOIN becomes LEFT ANY JOIN, x ? two : 2 becomes a CASE, and splitByChar
// becomes splitByString.
const Case kCases[] = {
    {"clickhouse",
     R"sql(SELECT quantile(0.9)(x), quantiles(0.1, 0.5)(x) OVER (PARTITION BY y), groupConcat(',', 3)(s))sql",
     R"sql(SELECT quantile(0.9)(x), quantiles(0.1, 0.5)(x) OVER (PARTITION BY y), groupConcat(',', 3)(s))sql"},
    {"clickhouse", R"sql(SELECT * FROM a GLOBAL ANY LEFT JOIN b USING (c) ARRAY JOIN arr AS el)sql",
     R"sql(SELECT * FROM a GLOBAL LEFT ANY JOIN b USING (c) ARRAY JOIN arr AS el)sql"},
    {"clickhouse", R"sql(WITH 1 + 1 AS two SELECT x ? two : 2)sql",
     R"sql(WITH 1 + 1 AS two SELECT CASE WHEN x THEN two ELSE 2 END)sql"},
    {"clickhouse",
     R"sql(SELECT * FROM t FINAL PREWHERE a = 1 SETTINGS max_threads = 8 FORMAT JSON)sql",
     R"sql(SELECT * FROM t FINAL PREWHERE a = 1 SETTINGS max_threads = 8 FORMAT JSON)sql"},
    {"clickhouse",
     R"sql(SELECT x GLOBAL NOT IN (SELECT y FROM t), x NOT IN (1), {'a': 1}, json.a[][], a IS NOT NULL)sql",
     R"sql(SELECT x GLOBAL NOT IN (SELECT y FROM t), NOT (x IN (1)), map('a', 1), json.a.:"Array(Array(JSON))", NOT (a IS NULL))sql"},
    {"clickhouse",
     R"sql(CREATE TABLE t ON CLUSTER c (a UInt8 CODEC(ZSTD), b Nullable(String), m Map(String, Int32), INDEX i a TYPE minmax GRANULARITY 4) ENGINE=MergeTree() PARTITION BY toYYYYMM(d) ORDER BY a)sql",
     R"sql(CREATE TABLE t ON CLUSTER c (a UInt8 CODEC(ZSTD), b Nullable(String), m Map(String, Int32), INDEX i a TYPE minmax GRANULARITY 4) ENGINE=MergeTree() PARTITION BY toYYYYMM(d) ORDER BY a)sql"},
    // Types read here are not nullable; TRY_CAST becomes a cast to Nullable.
    {"clickhouse",
     R"sql(SELECT CAST(x AS TEXT), CAST(y AS VARCHAR(10)), CAST(z AS ARRAY<INT>), TRY_CAST(w AS INT), CAST(v AS MAP<TEXT, INT>))sql",
     R"sql(SELECT CAST(x AS String), CAST(y AS String), CAST(z AS Array(Int32)), CAST(w AS Nullable(Int32)), CAST(v AS Map(String, Int32)))sql"},
    {"clickhouse",
     R"sql(SELECT DATE_ADD(DAY, 1, x), date_diff('second', a, b), toStartOfMonth(d), splitByChar(',', s))sql",
     R"sql(SELECT DATE_ADD(DAY, 1, x), DATE_DIFF(SECOND, a, b), dateTrunc('MONTH', d), splitByString(',', s))sql"},
    // Other dialects' types are nullable, except composite types and map keys.
    {"",
     R"sql(SELECT CAST(x AS TEXT), CAST(y AS VARCHAR(10)), CAST(z AS ARRAY<INT>), TRY_CAST(w AS INT), CAST(v AS MAP<TEXT, INT>))sql",
     R"sql(SELECT CAST(x AS Nullable(String)), CAST(y AS Nullable(String)), CAST(z AS Array(Nullable(Int32))), CAST(w AS Nullable(Int32)), CAST(v AS Map(String, Nullable(Int32))))sql"},
    {"postgres",
     R"sql(SELECT x = ANY(arr), STR_TO_DATE(a, '%Y'), DATE_TRUNC('month', d), LAG(x, 1) OVER (ORDER BY y))sql",
     R"sql(SELECT has(arr, x), CAST(STR_TO_DATE(a, '%Y') AS Nullable(DATE)), dateTrunc('MONTH', d), lagInFrame(x, 1) OVER (ORDER BY y))sql"},
    // Timestamps with a zone lose their UTC offset.
    {"",
     R"sql(SELECT TIME_STR_TO_TIME('2020-01-01 12:13:14.123-08:00', 'UTC'), TIME_STR_TO_TIME('2020-01-01T12:13:14+01:00', 'UTC'), TIME_STR_TO_TIME('2020-01-01', 'UTC'), TIME_STR_TO_TIME(x))sql",
     R"sql(SELECT CAST('2020-01-01 12:13:14.123000' AS DateTime64(6, 'UTC')), CAST('2020-01-01 12:13:14' AS DateTime64(6, 'UTC')), CAST('2020-01-01 00:00:00' AS DateTime64(6, 'UTC')), CAST(x AS DateTime64(6)))sql"},
};

TEST(ClickHouseGeneratorTest, SqlMatchesTheReference) {
  for (const Case& c : kCases) {
    // EXPECT_EQ does not stop the test, so one run shows every row that differs. The dialect and
    // the input are added to the message because all rows share this line.
    EXPECT_EQ(testing_util::transpiled_lines(c.sql, c.read, "clickhouse"), c.expected)
        << c.read << ": " << c.sql;
  }
}

}  // namespace
}  // namespace sqlkit
