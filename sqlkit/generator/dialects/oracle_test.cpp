// Oracle's generator: each case reads and writes Oracle SQL as the reference does.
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
    {R"sql(SELECT a INTO x FROM t)sql",
     R"sql(SELECT a INTO x FROM t)sql"},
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
    {R"sql(SELECT NEXT VALUE FOR s)sql",
     R"sql(SELECT NEXT VALUE FOR s)sql"},
    {R"sql(SELECT * FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY)sql",
     R"sql(SELECT * FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY)sql"},
};

TEST(OracleGeneratorTest, RoundTripsAsTheReference) {
  for (const Case& c : kCases) {
    EXPECT_EQ(transpile(c.sql, "oracle", "oracle"), std::vector<std::string>{c.expected}) << c.sql;
  }
}

}  // namespace
}  // namespace sqlkit
