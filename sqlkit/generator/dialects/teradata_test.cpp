// Teradata's grammar and SQL: each case is read in one dialect and written as Teradata, with the
// reference's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {
namespace {

// Checks Teradata support through the public API. The first test runs each Case through transpile,
// from its own dialect to Teradata, and compares the whole result, so parser and generator are
// exercised together. The second only parses, and expects each listed text to be refused. The
// cases share no state, so rows can be added or reordered freely.
struct Case {
  // Name of the dialect the text is read in; "generic" is a label of this table that the test
  // replaces before the call.
  const char* read;
  const char* sql;
  // Has to match to the character, spacing and keyword case included.
  const char* expected;
};

// Most rows read as Teradata are round trips; SEL is an exception, as it comes back as SELECT.
// Rows read in other dialects cover the rewrites, such as LIMIT to TOP, quarters through TO_CHAR
// and folded interval amounts.
const Case kCases[] = {
    {"teradata", R"sql(SEL a FROM t SAMPLE 5)sql", R"sql(SELECT a FROM t SAMPLE 5)sql"},
    {"teradata", R"sql(SELECT TOP 10 a FROM t)sql", R"sql(SELECT TOP 10 a FROM t)sql"},
    {"teradata", R"sql(SELECT a ** 2, a MOD 3, RANDOM(1, 10), CARDINALITY(x))sql",
     R"sql(SELECT a ** 2, a MOD 3, RANDOM(1, 10), CARDINALITY(x))sql"},
    {"teradata", R"sql(LOCKING TABLE t FOR ACCESS SELECT * FROM t)sql",
     R"sql(LOCKING TABLE t FOR ACCESS SELECT * FROM t)sql"},
    {"teradata", R"sql(DATABASE my_db)sql", R"sql(DATABASE my_db)sql"},
    {"teradata", R"sql(SET QUERY_BAND = 'app=x;' UPDATE FOR SESSION VOLATILE)sql",
     R"sql(SET QUERY_BAND = 'app=x;' UPDATE FOR SESSION VOLATILE)sql"},
    {"teradata", R"sql(SET QUERY_BAND = NONE FOR TRANSACTION)sql",
     R"sql(SET QUERY_BAND = NONE FOR TRANSACTION)sql"},
    {"teradata", R"sql(SELECT TRANSLATE(a USING LATIN_TO_UNICODE WITH ERROR))sql",
     R"sql(SELECT TRANSLATE(a USING LATIN_TO_UNICODE WITH ERROR))sql"},
    {"teradata",
     R"sql(CREATE TABLE t (a INT) PRIMARY INDEX (a) PARTITION BY RANGE_N(a BETWEEN 1 AND 10 EACH 1))sql",
     R"sql(CREATE TABLE t (a INT) PRIMARY INDEX (a) PARTITION BY RANGE_N(a BETWEEN 1 AND 10 EACH 1))sql"},
    {"teradata", R"sql(SELECT a (FORMAT 'YYYY-MM-DD') FROM t)sql",
     R"sql(SELECT a (FORMAT 'YYYY-MM-DD') FROM t)sql"},
    {"teradata", R"sql(SELECT TRYCAST(a AS INT), CAST(a AS FORMAT 'YYYY'))sql",
     R"sql(SELECT TRYCAST(a AS INT), CAST(a AS FORMAT 'YYYY'))sql"},
    {"teradata", R"sql(SELECT CURRENT_TIMESTAMP(6), CURRENT_TIMESTAMP)sql",
     R"sql(SELECT CURRENT_TIMESTAMP(6), CURRENT_TIMESTAMP)sql"},
    {"generic", R"sql(SELECT a FROM t LIMIT 5)sql", R"sql(SELECT TOP 5 a FROM t)sql"},
    {"generic", R"sql(SELECT POWER(a, 2), MAX(a), GREATEST(a, b), ARG_MAX(a, b), QUARTER(d))sql",
     R"sql(SELECT a ** 2, MAX(a), GREATEST(a, b), MAX_BY(a, b), CAST(TO_CHAR(d, 'Q') AS INT))sql"},
    {"generic",
     R"sql(SELECT d + INTERVAL '2' WEEK, DATE_ADD(d, 1, 'DAY'), DATE_SUB(d, -1, 'DAY'))sql",
     R"sql(SELECT d + (7 * INTERVAL '2' DAY), d + INTERVAL '1' DAY, d + INTERVAL '1' DAY)sql"},
    {"generic", R"sql(SELECT STRPOS(a, 'b', 2), EXTRACT(QUARTER FROM d))sql",
     R"sql(SELECT INSTR(a, 'b', 2), CAST(TO_CHAR(d, 'Q') AS INT))sql"},
    {"generic", R"sql(SELECT CAST(a AS DOUBLE), CAST(b AS TIMESTAMPTZ))sql",
     R"sql(SELECT CAST(a AS DOUBLE PRECISION), CAST(b AS TIMESTAMP WITH TIME ZONE))sql"},
    {"presto", R"sql(DATE_ADD('DAY', 1 * -1, x))sql", R"sql(x - INTERVAL '1' DAY)sql"},
    {"mysql", R"sql(SELECT DATE_ADD(d, INTERVAL (2 * 2) MONTH) FROM foo)sql",
     R"sql(SELECT d + INTERVAL '4' MONTH FROM foo)sql"},
};

TEST(TeradataDialectTest, WritesAsTheReference) {
  for (const Case& c : kCases) {
    std::string_view read = std::string_view(c.read) == "generic" ? "" : c.read;
    // The expected value is a list of one, so a text that splits into two statements fails too.
    // EXPECT lets the loop go on after a mismatch, and the streamed SQL tells which row failed.
    EXPECT_EQ(transpile(c.sql, read, "teradata"), std::vector<std::string>{c.expected}) << c.sql;
  }
}

// Texts the reference rejects under this dialect.
const char* const kRejected[] = {
    R"sql(UPDATE a FROM b SET x = b.x WHERE a.id = b.id)sql",
    R"sql(CREATE INDEX idx (a) ON t)sql",
};

// The first text has FROM before SET, the order that update_sql writes, so that output is not
// expected to parse again in this dialect.
TEST(TeradataDialectTest, RejectsWhatTheReferenceRejects) {
  for (const char* sql : kRejected) {
    // Passes only when a ParseError is thrown; another exception type or a successful parse fails
    // the row.
    EXPECT_THROW(parse(sql, "teradata"), ParseError) << sql;
  }
}

}  // namespace
}  // namespace sqlkit
