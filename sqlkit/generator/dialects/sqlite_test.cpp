// SQLite's grammar and SQL: each case is read in one dialect and written as SQLite, with the
// reference's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {
namespace {

// One conversion: the dialect to read in, the input statement, and the exact SQLite text expected
// back. The fields are plain pointers to string literals, so the table copies no text.
struct Case {
  const char* read;
  const char* sql;
  const char* expected;
};

// Cases whose input and expected text match check that SQLite's own syntax survives a round trip;
// the others check a rewrite. For example, OFFSET 2 alone gains LIMIT -1, because SQLite accepts
// OFFSET only after a LIMIT and takes a negative limit as no limit. INT turns into INTEGER, which
// SQLite requires for an AUTOINCREMENT key, and a one-column PRIMARY KEY (a) moves into the
// column's own definition.
const Case kCases[] = {
    {"sqlite", R"sql(PRAGMA main.cache_size = 10000)sql",
     R"sql(PRAGMA main.cache_size = 10000)sql"},
    {"sqlite", R"sql(PRAGMA table_info(t))sql", R"sql(PRAGMA table_info = t)sql"},
    {"sqlite", R"sql(ATTACH DATABASE 'x.db' AS x)sql", R"sql(ATTACH 'x.db' AS x)sql"},
    {"sqlite", R"sql(DETACH DATABASE x)sql", R"sql(DETACH x)sql"},
    {"sqlite", R"sql(SELECT * FROM t WHERE t MATCH 'abc')sql",
     R"sql(SELECT * FROM t WHERE t MATCH 'abc')sql"},
    {"sqlite", R"sql(CREATE VIRTUAL TABLE v USING fts5(a, b))sql",
     R"sql(CREATE VIRTUAL TABLE v USING fts5(a, b))sql"},
    {"sqlite", R"sql(CREATE TABLE t (a INTEGER UNIQUE REFERENCES b (c)))sql",
     R"sql(CREATE TABLE t (a INTEGER UNIQUE REFERENCES b (c)))sql"},
    {"sqlite", R"sql(CREATE TABLE t (a INT AUTOINCREMENT PRIMARY KEY))sql",
     R"sql(CREATE TABLE t (a INTEGER PRIMARY KEY AUTOINCREMENT))sql"},
    {"sqlite", R"sql(CREATE TABLE t (a INT, b TEXT, PRIMARY KEY (a)))sql",
     R"sql(CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT))sql"},
    {"sqlite",
     R"sql(SELECT STRFTIME('%Y', d), STRFTIME('%s'), DATETIME(d, '+1 day'), TIME(d), EDITDIST3(a, b))sql",
     R"sql(SELECT STRFTIME('%Y', d), STRFTIME('%s', CURRENT_TIMESTAMP), DATETIME(d, '+1 day'), TIME(d), EDITDIST3(a, b))sql"},
    {"sqlite", R"sql(SELECT JSON_GROUP_ARRAY(a), JSON_GROUP_OBJECT(k, v), SQLITE_VERSION())sql",
     R"sql(SELECT JSON_GROUP_ARRAY(a), JSON_GROUP_OBJECT(k, v), SQLITE_VERSION())sql"},
    {"sqlite", R"sql(INSERT OR IGNORE INTO t VALUES (1))sql",
     R"sql(INSERT OR IGNORE INTO t VALUES (1))sql"},
    {"sqlite", R"sql(SELECT a FROM t LIMIT 5 OFFSET 2)sql",
     R"sql(SELECT a FROM t LIMIT 5 OFFSET 2)sql"},
    {"generic", R"sql(SELECT a FROM t OFFSET 2)sql", R"sql(SELECT a FROM t LIMIT -1 OFFSET 2)sql"},
    {"generic",
     R"sql(SELECT CAST(a AS DATE), CAST(b AS VARCHAR(10)), CAST(c AS BIGINT), CAST(d AS DOUBLE))sql",
     R"sql(SELECT DATE(a), CAST(b AS TEXT(10)), CAST(c AS INTEGER), CAST(d AS REAL))sql"},
    {"generic",
     R"sql(SELECT IF(a, 1, 2), RAND(), CONCAT(a, b, c), COUNT_IF(x > 1), ANY_VALUE(y))sql",
     R"sql(SELECT IIF(a, 1, 2), RANDOM(), a || b || c, SUM(IIF(x > 1, 1, 0)), MAX(y))sql"},
    {"generic", R"sql(SELECT DATEDIFF(a, b), LEAST(a, b), GREATEST(a, b), CHR(65))sql",
     R"sql(SELECT CAST((JULIANDAY(a) - JULIANDAY(b)) AS INTEGER), MIN(a, b), MAX(a, b), CHAR(65))sql"},
    {"mysql", R"sql(SELECT GROUP_CONCAT(DISTINCT a SEPARATOR '-') FROM t)sql",
     R"sql(SELECT GROUP_CONCAT(DISTINCT a, '-') FROM t)sql"},
    {"generic", R"sql(SELECT a ILIKE 'x%', STRPOS(a, 'b'), TRY_CAST(x AS INT))sql",
     R"sql(SELECT LOWER(a) LIKE LOWER('x%'), INSTR(a, 'b'), CAST(x AS INTEGER))sql"},
    {"generic", R"sql(SELECT DATE_ADD(d, 1, 'DAY'))sql", R"sql(SELECT DATE(d, '1 DAY'))sql"},
    {"postgres", R"sql(SELECT DISTINCT ON (a) a, b FROM t ORDER BY a)sql",
     R"sql(SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a NULLS LAST) AS _row_number FROM t) AS _t WHERE _row_number = 1)sql"},
    {"generic", R"sql(BEGIN)sql", R"sql(BEGIN TRANSACTION)sql"},
};

// Runs the whole table in one test. A mismatch is recorded without stopping the loop, so one run
// reports every case that differs.
TEST(SQLiteDialectTest, WritesAsTheReference) {
  for (const Case& c : kCases) {
    // "generic" is a label of this table and is swapped out before the call; other names pass
    // through unchanged. The string_view makes the comparison look at characters, where two bare
    // pointers would compare addresses.
    std::string_view read = std::string_view(c.read) == "generic" ? "" : c.read;
    // The result is compared as a list of exactly one statement, so a case also fails if its input
    // yields none or several. The input is streamed out to identify the failing case.
    EXPECT_EQ(transpile(c.sql, read, "sqlite"), std::vector<std::string>{c.expected}) << c.sql;
  }
}

}  // namespace
}  // namespace sqlkit
