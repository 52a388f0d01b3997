// DuckDB's generator: each case reads and writes DuckDB SQL as the reference does.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {
namespace {

struct Case {
  const char* sql;
  const char* expected;
};

const Case kCases[] = {
    {R"sql(SELECT SPACE(3), SPACE(CAST(n AS BIGINT)))sql",
     R"sql(SELECT REPEAT(' ', CAST(3 AS BIGINT)), REPEAT(' ', CAST(n AS BIGINT)))sql"},
    // Text functions cast operands of other known types; BLOBs go through HEX.
    {R"sql(SELECT SHA1(CAST(x AS INT)), CONCAT_WS(',', CAST(a AS BLOB), b), REVERSE(CAST(x AS INT)), UPPER(CAST(x AS BLOB)), STRPOS(CAST(x AS BLOB), 'a'), LEFT(CAST(x AS BLOB), 2))sql",
     R"sql(SELECT SHA1(CAST(CAST(x AS INT) AS TEXT)), CAST(a AS BLOB) || ',' || b, REVERSE(CAST(CAST(x AS INT) AS TEXT)), UPPER(CAST(CAST(x AS BLOB) AS TEXT)), CAST((STRPOS(HEX(CAST(x AS BLOB)), HEX('a')) + 1) / 2 AS INT), UNHEX(LEFT(HEX(CAST(x AS BLOB)), 2 * 2)))sql"},
    // Bitwise operators take BIT, TRIM takes text.
    {R"sql(SELECT a << 1 | b, ~-a, TRIM(CAST(x AS INT), CAST(y AS BLOB)), TRIM(LEADING 'a' FROM CAST(x AS INT)))sql",
     R"sql(SELECT (a << 1) | b, ~(-a), TRIM(CAST(CAST(x AS INT) AS TEXT), CAST(CAST(y AS BLOB) AS TEXT)), LTRIM(CAST(CAST(x AS INT) AS TEXT), 'a'))sql"},
    {R"sql(SELECT CAST(a AS BLOB) & CAST(b AS BLOB), ~CAST(a AS BLOB), XOR(CAST(a AS BLOB), b), CAST(a AS BLOB) << 1)sql",
     R"sql(SELECT CAST(CAST(a AS BLOB) AS BIT) & CAST(CAST(b AS BLOB) AS BIT), CAST(~CAST(CAST(a AS BLOB) AS BIT) AS BLOB), XOR(CAST(CAST(a AS BLOB) AS BIT), b), CAST(CAST(CAST(a AS BLOB) AS BIT) << 1 AS BLOB))sql"},
    {R"sql(SELECT MAP {1: 2}[1], {'a': 1}[1], [1, 2][1], x[-1])sql",
     R"sql(SELECT MAP {1: 2}[1], {'a': 1}[1], [1, 2][1], x[-1])sql"},
    {R"sql(SELECT foo /* a */: 1 /* b */, bar: x + 1)sql",
     R"sql(SELECT 1 AS foo /* a */ /* b */, x + 1 AS bar)sql"},
    {R"sql(SELECT * FROM r: range(10), v: (VALUES (42)))sql",
     R"sql(SELECT * FROM RANGE(0, 10) AS r, (VALUES (42)) AS v)sql"},
    {R"sql(SELECT LIST_TRANSFORM(l, LAMBDA x, y : x + y))sql",
     R"sql(SELECT LIST_TRANSFORM(l, LAMBDA x, y : x + y))sql"},
    {R"sql(SELECT #2 AS a FROM t)sql", R"sql(SELECT #2 AS a FROM t)sql"},
    {R"sql(SELECT 2 ** 3, 2 ^ 3, a ~ 'x', a && b, a ^@ 'x', @a)sql",
     R"sql(SELECT POWER(2, 3), POWER(2, 3), REGEXP_FULL_MATCH(a, 'x'), a && b, STARTS_WITH(a, 'x'), ABS(a))sql"},
    {R"sql(SELECT MAP {'x': 1}, MAP([1], [2]))sql", R"sql(SELECT MAP {'x': 1}, MAP([1], [2]))sql"},
    {R"sql(SELECT 1 WHERE x > $1 AND y = $name)sql",
     R"sql(SELECT 1 WHERE x > $1 AND y = $name)sql"},
    {R"sql(ATTACH IF NOT EXISTS 'file.db' AS db (TYPE sqlite, READ_ONLY))sql",
     R"sql(ATTACH IF NOT EXISTS 'file.db' AS db (TYPE sqlite, READ_ONLY))sql"},
    {R"sql(DETACH DATABASE IF EXISTS db)sql", R"sql(DETACH DATABASE IF EXISTS db)sql"},
    {R"sql(FORCE INSTALL httpfs FROM 'https://extensions.duckdb.org')sql",
     R"sql(FORCE INSTALL httpfs FROM 'https://extensions.duckdb.org')sql"},
    {R"sql(FORCE CHECKPOINT db)sql", R"sql(FORCE CHECKPOINT db)sql"},
    {R"sql(SHOW ALL TABLES)sql", R"sql(SHOW ALL TABLES)sql"},
    {R"sql(SHOW TABLES FROM db.main)sql", R"sql(SHOW TABLES FROM db.main)sql"},
    {R"sql(SET VARIABLE x = 1)sql", R"sql(SET VARIABLE x = 1)sql"},
    {R"sql(CREATE TABLE t (a STRUCT(b INT), c DECIMAL, d TEXT(10)))sql",
     R"sql(CREATE TABLE t (a STRUCT(b INT), c DECIMAL(18, 3), d TEXT))sql"},
    {R"sql(SELECT * FROM t USING SAMPLE 10 ROWS)sql",
     R"sql(SELECT * FROM t USING SAMPLE RESERVOIR (10 ROWS))sql"},
    {R"sql(SELECT * FROM t TABLESAMPLE 10%)sql",
     R"sql(SELECT * FROM t TABLESAMPLE SYSTEM (10 PERCENT))sql"},
    {R"sql(SELECT x -> '/a/0', JSON_EXTRACT_STRING(x, '$.a'))sql",
     R"sql(SELECT x -> '/a/0', x ->> '$.a')sql"},
    {R"sql(CREATE FUNCTION f(a) AS TABLE SELECT a)sql",
     R"sql(CREATE FUNCTION f(a) AS TABLE SELECT a)sql"},
    {R"sql(SELECT DATE_DIFF('day', a, b), RANGE(3), GENERATE_SERIES(1, 3), EPOCH_MS(x), MAKE_TIMESTAMP(x))sql",
     R"sql(SELECT DATE_DIFF('DAY', a, b), RANGE(0, 3), GENERATE_SERIES(1, 3), EPOCH_MS(x), MAKE_TIMESTAMP(x))sql"},
    {R"sql(SELECT LIST_REVERSE_SORT(x), GET_BIT(a, 1), ENCODE(x), ANY_VALUE(x), XOR(a, b), SHA256(x))sql",
     R"sql(SELECT ARRAY_REVERSE_SORT(x), GET_BIT(a, 1), ENCODE(x), ANY_VALUE(x), XOR(a, b), SHA256(x))sql"},
    {R"sql(SELECT REGEXP_EXTRACT(a, 'p', 1), REGEXP_REPLACE(a, 'p', 'r'), STRFTIME(x, '%Y'), STRPTIME(x, '%d'))sql",
     R"sql(SELECT REGEXP_EXTRACT(a, 'p', 1), REGEXP_REPLACE(a, 'p', 'r'), STRFTIME(x, '%Y'), STRPTIME(x, '%d'))sql"},
    {R"sql(SELECT LISTAGG(x, ','), DATE_TRUNC('day', x), LIST_PREPEND(1, l))sql",
     R"sql(SELECT LISTAGG(x, ','), DATE_TRUNC('DAY', x), LIST_PREPEND(1, l))sql"},
    {R"sql(SELECT DATE_ADD(a, INTERVAL 1 DAY), DATE_ADD('2020-01-01', INTERVAL 2 MONTH))sql",
     R"sql(SELECT a + INTERVAL '1' DAY, CAST('2020-01-01' AS DATE) + INTERVAL '2' MONTH)sql"},
    {R"sql(SELECT * FROM t1 JOIN UNNEST(x) AS u(a))sql",
     R"sql(SELECT * FROM t1 JOIN UNNEST(x) AS u(a) ON TRUE)sql"},
    {R"sql(SELECT CAST([1, 2] AS DOUBLE[]), x::STRUCT(a INT)[], CAST(x AS TIMESTAMPTZ))sql",
     R"sql(SELECT CAST([1, 2] AS DOUBLE[]), CAST(x AS STRUCT(a INT)[]), CAST(x AS TIMESTAMPTZ))sql"},
    {R"sql(SELECT {'a': 1, 'b': [1, 2]}, ARRAY(SELECT 1))sql",
     R"sql(SELECT {'a': 1, 'b': [1, 2]}, ARRAY(SELECT 1))sql"},
    {R"sql(SELECT PERCENTILE_CONT(0.25) WITHIN GROUP (ORDER BY y DESC) FROM t)sql",
     R"sql(SELECT QUANTILE_CONT(y, 0.25 ORDER BY y DESC) FROM t)sql"},
    {R"sql(SELECT FLOOR(x, 2), BOOL_OR(x), RANDOM(), x // y)sql",
     R"sql(SELECT ROUND(FLOOR(x * POWER(10, 2)) / POWER(10, 2), 2), BOOL_OR(CAST(x AS BOOLEAN)), RANDOM(), x // y)sql"},
    {R"sql(SELECT CURRENT_TIMESTAMP, CURRENT_TIME, CURRENT_DATE)sql",
     R"sql(SELECT CURRENT_TIMESTAMP, CURRENT_TIME, CURRENT_DATE)sql"},
    {R"sql(SELECT JSON_EXTRACT(j, '$.a') = 1, j -> '$.a' -> '$.b')sql",
     R"sql(SELECT (j -> '$.a') = 1, j -> '$.a' -> '$.b')sql"},
};

TEST(DuckDBGeneratorTest, RoundTripsAsTheReference) {
  for (const Case& c : kCases) {
    ParseResult result = parse(c.sql, "duckdb");
    std::string out;
    for (const Expr* statement : result.statements) {
      if (!out.empty()) out += "\n";
      out += generate(statement, "duckdb");
    }
    EXPECT_EQ(out, c.expected) << c.sql;
  }
}

}  // namespace
}  // namespace sqlkit
