// T-SQL's SQL: each case reads T-SQL and writes what the reference writes.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {
namespace {

// Checks T-SQL output end to end through transpile, comparing complete strings. A table of pairs
// is read and written as T-SQL, and each input must give exactly one statement with the expected
// text. A separate test reads the default dialect instead, because it covers a paging rewrite that
// starts from LIMIT, which T-SQL itself does not have. To cover a new round trip, a row in the
// table is enough.
struct Case {
  // Input in T-SQL; it also labels the failure message, as all rows share the same assertions.
  const char* sql;
  // Compared character by character, so spacing, keyword case and quoting all count.
  const char* out;
};

// The output is normalised and often differs from the input: `EXEC` becomes `EXECUTE`, `INT`
// becomes `INTEGER`, and `a = 1` in a select list becomes `1 AS a`. Some inputs borrow syntax that
// T-SQL lacks, such as CREATE TABLE AS or IF NOT EXISTS, in order to reach the rewrites in
// create_sql. The CTE and subquery rows pin the names given to unnamed outputs, for instance
// `_col_3` for the fourth column.
const Case kCases[] = {
    {R"sql(SELECT TOP 5 a = 1, [b] = x FROM #t AS t WITH (NOLOCK) OPTION(MAXDOP 1, LABEL = 'x'))sql",
     R"sql(SELECT TOP 5 1 AS a, x AS [b] FROM #t AS t WITH (NOLOCK) OPTION(MAXDOP 1, LABEL = 'x'))sql"},
    {R"sql(DECLARE @X INT = 1, @Y VARCHAR(10))sql",
     R"sql(DECLARE @X INTEGER = 1, @Y VARCHAR(10))sql"},
    {R"sql(EXEC sp_executesql @stmt = N'SELECT 1')sql",
     R"sql(EXECUTE sp_executesql @stmt = N'SELECT 1')sql"},
    {R"sql(SELECT DATEPART(dw, x), DATEDIFF(day, 0, y), CONVERT(VARCHAR(10), z, 120), TRY_CONVERT(INT, w))sql",
     R"sql(SELECT DATEPART(WEEKDAY, x), DATEDIFF(DAY, CAST('1900-01-01' AS DATETIME2), CAST(y AS DATETIME2)), CONVERT(VARCHAR(10), z, 120), TRY_CONVERT(INTEGER, w))sql"},
    {R"sql(SELECT DATEADD(qq, 1, x), DATEDIFF_BIG(HOUR, 1.5, '2021-01-01'), DATENAME(dw, x), DATETRUNC(month, 'foo'))sql",
     R"sql(SELECT DATEADD(QUARTER, 1, x), DATEDIFF_BIG(HOUR, 1.5, '2021-01-01'), FORMAT(CAST(x AS DATETIME2), 'dddd'), DATETRUNC(MONTH, CAST('foo' AS DATETIME2)))sql"},
    {R"sql(IF @x = 1 BEGIN SELECT 1; END)sql", R"sql(IF @x = 1 BEGIN SELECT 1; END)sql"},
    {R"sql(CREATE PROCEDURE dbo.p @a INT = 1 OUTPUT WITH RECOMPILE AS SELECT @a)sql",
     R"sql(CREATE PROCEDURE dbo.p @a INTEGER = 1 OUTPUT WITH RECOMPILE AS SELECT @a)sql"},
    {R"sql(CREATE PROCEDURE test(@v1 INTEGER = 1, @v2 CHAR(1) = 'c'))sql",
     R"sql(CREATE PROCEDURE test(@v1 INTEGER = 1, @v2 CHAR(1) = 'c'))sql"},
    {R"sql(CREATE FUNCTION foo() RETURNS @contacts TABLE (first_name VARCHAR(50)) AS SELECT @fname)sql",
     R"sql(CREATE FUNCTION foo() RETURNS @contacts TABLE (first_name VARCHAR(50)) AS SELECT @fname)sql"},
    {R"sql(SELECT * FROM t CROSS APPLY f(t.x) AS a OUTER APPLY (SELECT 1 AS y) AS b)sql",
     R"sql(SELECT * FROM t CROSS APPLY F(t.x) AS a OUTER APPLY (SELECT 1 AS y) AS b)sql"},
    {R"sql(INSERT INTO t (a) OUTPUT inserted.a INTO @log VALUES (1))sql",
     R"sql(INSERT INTO t (a) OUTPUT inserted.a INTO @log VALUES (1))sql"},
    {R"sql(SELECT x::y FROM t FOR XML PATH('r'), ROOT('x'))sql",
     R"sql(SELECT x::y FROM t FOR XML PATH('r'), ROOT('x'))sql"},
    {R"sql(COMMIT TRAN t1 WITH (DELAYED_DURABILITY = ON))sql",
     R"sql(COMMIT TRANSACTION t1 WITH (DELAYED_DURABILITY = ON))sql"},
    {R"sql(BEGIN TRAN)sql", R"sql(BEGIN TRANSACTION)sql"},
    {R"sql(SELECT * INTO ##g FROM #t)sql", R"sql(SELECT * INTO ##g FROM #t)sql"},
    {R"sql(CREATE TABLE #tmp (a INTEGER))sql", R"sql(CREATE TABLE #tmp (a INTEGER))sql"},
    {R"sql(SELECT IIF(a > 1, 'x', 'y'), ISNULL(a, 0), LEN(b), FORMAT(c, 'yyyy-MM-dd'), FORMAT(n, 'N'), EOMONTH(d, 1))sql",
     R"sql(SELECT IIF(a > 1, 'x', 'y'), ISNULL(a, 0), LEN(b), FORMAT(c, 'yyyy-MM-dd'), FORMAT(n, 'N'), EOMONTH(DATEADD(MONTH, 1, CAST(d AS DATE))))sql"},
    {R"sql(SELECT HASHBYTES('SHA2_256', x), HASHBYTES('MD5', y), PARSENAME('a.b.c', 1), CHARINDEX(a, b, 2))sql",
     R"sql(SELECT HASHBYTES('SHA2_256', x), HASHBYTES('MD5', y), PARSENAME('a.b.c', 1), CHARINDEX(a, b, 2))sql"},
    {R"sql(SELECT JSON_QUERY(x, '$.a'), COUNT_BIG(*), GETDATE(), NEWID(), SQUARE(2), REPLICATE('x', 2))sql",
     R"sql(SELECT ISNULL(JSON_QUERY(x, '$.a'), JSON_VALUE(x, '$.a')), COUNT_BIG(*), GETDATE(), NEWID(), POWER(2, 2), REPLICATE('x', 2))sql"},
    {R"sql(SELECT a FROM t ORDER BY a OFFSET 2 ROWS FETCH NEXT 1 ROWS ONLY)sql",
     R"sql(SELECT a FROM t ORDER BY a OFFSET 2 ROWS FETCH NEXT 1 ROWS ONLY)sql"},
    {R"sql(SELECT a FROM t WHERE x = TRUE AND y = 1 AND z)sql",
     R"sql(SELECT a FROM t WHERE x = 1 AND y = 1 AND z <> 0)sql"},
    {R"sql(CREATE TABLE t AS SELECT 1 AS a)sql",
     R"sql(SELECT * INTO t FROM (SELECT 1 AS a) AS temp)sql"},
    {R"sql(CREATE TABLE IF NOT EXISTS foo.bar.baz (a INTEGER))sql",
     R"sql(IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'baz' AND TABLE_SCHEMA = 'bar' AND TABLE_CATALOG = 'foo') EXEC('CREATE TABLE foo.bar.baz (a INTEGER)'))sql"},
    {R"sql(CREATE OR REPLACE VIEW v AS SELECT 1 AS a)sql",
     R"sql(CREATE OR ALTER VIEW v AS SELECT 1 AS a)sql"},
    {R"sql(ALTER TABLE db.t1 RENAME TO t2)sql", R"sql(EXEC sp_rename 'db.t1', 't2')sql"},
    {R"sql(WITH t AS (SELECT a, 1, [b], x + 1, (SELECT 2) FROM s) SELECT * FROM t)sql",
     R"sql(WITH t AS (SELECT a AS a, 1 AS [1], [b] AS [b], x + 1 AS _col_3, (SELECT 2 AS [2]) AS _col_4 FROM s) SELECT * FROM t)sql"},
    {R"sql(SELECT * FROM (SELECT TOP 1 x FROM t) AS s)sql",
     R"sql(SELECT * FROM (SELECT TOP 1 x AS x FROM t) AS s)sql"},
    {R"sql(SET XACT_ABORT ON)sql", R"sql(SET XACT_ABORT ON)sql"},
    {R"sql(SET @x = 1)sql", R"sql(SET @x = 1)sql"},
    {R"sql(SELECT STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y) FROM t)sql",
     R"sql(SELECT STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y) FROM t)sql"},
    {R"sql(SELECT a FROM t FOR SYSTEM_TIME AS OF '2020-01-01')sql",
     R"sql(SELECT a FROM t FOR SYSTEM_TIME AS OF '2020-01-01')sql"},
};

TEST(TSQLGenerator, SqlIsTheReferences) {
  for (const Case& c : kCases) {
    // Both dialect names are the same, so a difference between input and output comes from parsing
    // and rendering T-SQL, not from converting between dialects.
    std::vector<std::string> out = transpile(c.sql, "tsql", "tsql");
    // ASSERT ends the test here because the next line reads out[0]. The size check also shows that
    // the semicolon inside `BEGIN SELECT 1; END` does not split the statement.
    ASSERT_EQ(out.size(), 1u) << c.sql;
    // EXPECT lets the loop go on, so one run reports all rows whose text differs.
    EXPECT_EQ(out[0], c.out) << c.sql;
  }
}

// The empty name selects the default dialect for reading. Rendering adds `ORDER BY (SELECT NULL)`
// because the query has no ordering, turns the limit of 5 into `FETCH FIRST 5 ROWS ONLY`, and puts
// ROWS after the offset of 2.
TEST(TSQLGenerator, LimitWithOffsetBecomesFetch) {
  // TOP cannot go with OFFSET, and OFFSET needs an ORDER BY.
  EXPECT_EQ(transpile("SELECT a FROM t LIMIT 5 OFFSET 2", "", "tsql")[0],
            "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 2 ROWS FETCH FIRST 5 ROWS ONLY");
}

}  // namespace
}  // namespace sqlkit
