// Parses SQL texts with the base parser and compares the trees, errors and diagnostics with
// what sqlglot gives for them.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <thread>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

// One SQL text and the dumps expected for its statements, one entry for each statement in source
// order. Tests compare the whole vector, so a statement too many or too few fails just as a wrong
// tree does. For example "SELECT 1; SELECT 2;" has two entries, since the closing semicolon adds
// no empty statement.
struct TreeCase {
  // Given to the parser as it stands and also used as the trace message. The texts are raw strings
  // with the delimiter sql, so quotes, backslashes and parentheses need no escaping.
  std::string sql;
  // Each entry is the full text of a dump, so the order of the arguments counts. Arguments that
  // are false or absent do not appear in it: UNION gives distinct=true while UNION ALL has no
  // distinct at all, and FALSE is written as Boolean().
  std::vector<std::string> trees;  // "" for an empty statement
};

// Expected values from sqlglot 30.9.0 (default dialect).
const std::vector<TreeCase>& tree_cases() {
  // Built on the first call and constant from then on. The language runs this initialiser once
  // even if several threads arrive together, which the thread test relies on. The trees fix
  // precedence as well as shape: 1 + 2 * 3 - 4 / 5 % 6 has Mod outermost, over Sub(Add(1, Mul(2,
  // 3)), Div(4, 5)) and 6, so % binds as loosely as + and - and the chain groups from the left.
  static const std::vector<TreeCase>
      cases =
          {
              {R"sql(SELECT a, b AS c, t.d FROM t)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a")), Alias(this=Column(this=Identifier(this="b")), alias=Identifier(this="c")), Column(this=Identifier(this="d"), table=Identifier(this="t"))], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT DISTINCT a FROM db.t AS x WHERE a > 1 AND NOT b OR c IS NULL)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], distinct=Distinct(), from_=From(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="x")), db=Identifier(this="db"))), where=Where(this=Or(this=And(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), expression=Not(this=Column(this=Identifier(this="b")))), expression=Is(this=Column(this=Identifier(this="c")), expression=Null())))))sql"}},
              {R"sql(SELECT 1 + 2 * 3 - 4 / 5 % 6)sql",
               {R"sql(Select(expressions=[Mod(this=Sub(this=Add(this=Literal(this="1"), expression=Mul(this=Literal(this="2"), expression=Literal(this="3"))), expression=Div(this=Literal(this="4"), expression=Literal(this="5"))), expression=Literal(this="6"))]))sql"}},
              {R"sql(SELECT -x, ~y, +z, a || b)sql",
               {R"sql(Select(expressions=[Neg(this=Column(this=Identifier(this="x"))), BitwiseNot(this=Column(this=Identifier(this="y"))), Column(this=Identifier(this="z")), DPipe(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")), safe=true)]))sql"}},
              {R"sql(SELECT a FROM t1 JOIN t2 ON t1.id = t2.id LEFT OUTER JOIN t3 USING (id) CROSS JOIN t4)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t1"))), joins=[Join(this=Table(this=Identifier(this="t2")), on=EQ(this=Column(this=Identifier(this="id"), table=Identifier(this="t1")), expression=Column(this=Identifier(this="id"), table=Identifier(this="t2")))), Join(this=Table(this=Identifier(this="t3")), side="LEFT", kind="OUTER", using=[Identifier(this="id")]), Join(this=Table(this=Identifier(this="t4")), kind="CROSS")]))sql"}},
              {R"sql(SELECT * FROM a, b WHERE a.x = b.y)sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="a"))), joins=[Join(this=Table(this=Identifier(this="b")))], where=Where(this=EQ(this=Column(this=Identifier(this="x"), table=Identifier(this="a")), expression=Column(this=Identifier(this="y"), table=Identifier(this="b"))))))sql"}},
              {R"sql(SELECT COUNT(*), SUM(x) OVER (PARTITION BY y ORDER BY z DESC NULLS LAST ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t)sql",
               {R"sql(Select(expressions=[Count(this=Star(), big_int=true), Window(this=Sum(this=Column(this=Identifier(this="x"))), partition_by=[Column(this=Identifier(this="y"))], order=Order(expressions=[Ordered(this=Column(this=Identifier(this="z")), desc=true)]), spec=WindowSpec(kind="ROWS", start="UNBOUNDED", start_side="PRECEDING", end="CURRENT ROW"), over="OVER")], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT a FROM t GROUP BY a, b HAVING COUNT(*) > 1 ORDER BY a LIMIT 10 OFFSET 5)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), group=Group(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))]), having=Having(this=GT(this=Count(this=Star(), big_int=true), expression=Literal(this="1"))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true)]), limit=Limit(expression=Literal(this="10")), offset=Offset(expression=Literal(this="5"))))sql"}},
              {R"sql(WITH x AS (SELECT 1 AS a), y AS (SELECT a FROM x) SELECT * FROM y)sql",
               {R"sql(Select(with_=With(expressions=[CTE(this=Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="a"))]), alias=TableAlias(this=Identifier(this="x"))), CTE(this=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="x")))), alias=TableAlias(this=Identifier(this="y")))]), expressions=[Star()], from_=From(this=Table(this=Identifier(this="y")))))sql"}},
              {R"sql(SELECT a FROM t UNION ALL SELECT b FROM u UNION SELECT c FROM v ORDER BY 1 LIMIT 3)sql",
               {R"sql(Union(this=Union(this=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), expression=Select(expressions=[Column(this=Identifier(this="b"))], from_=From(this=Table(this=Identifier(this="u"))))), expression=Select(expressions=[Column(this=Identifier(this="c"))], from_=From(this=Table(this=Identifier(this="v")))), distinct=true, order=Order(expressions=[Ordered(this=Literal(this="1"), nulls_first=true)]), limit=Limit(expression=Literal(this="3"))))sql"}},
              {R"sql(SELECT CASE WHEN a = 1 THEN 'x' WHEN a = 2 THEN 'y' ELSE 'z' END FROM t)sql", {R"sql(Select(expressions=[Case(ifs=[If(this=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), true=Literal(this="x", is_string=true)), If(this=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="2")), true=Literal(this="y", is_string=true))], default=Literal(this="z", is_string=true))], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT CASE a WHEN 1 THEN 2 END)sql",
               {R"sql(Select(expressions=[Case(this=Column(this=Identifier(this="a")), ifs=[If(this=Literal(this="1"), true=Literal(this="2"))])]))sql"}},
              {R"sql(SELECT x BETWEEN 1 AND 10, y NOT IN (1, 2), z IN (SELECT a FROM t), w LIKE '%a%' ESCAPE '!', v NOT LIKE 'b')sql",
               {R"sql(Select(expressions=[Between(this=Column(this=Identifier(this="x")), low=Literal(this="1"), high=Literal(this="10")), Not(this=In(this=Column(this=Identifier(this="y")), expressions=[Literal(this="1"), Literal(this="2")])), In(this=Column(this=Identifier(this="z")), query=Subquery(this=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))))), Escape(this=Like(this=Column(this=Identifier(this="w")), expression=Literal(this="%a%", is_string=true)), expression=Literal(this="!", is_string=true)), Like(this=Column(this=Identifier(this="v")), expression=Literal(this="b", is_string=true), negate=true)]))sql"}},
              {R"sql(SELECT CAST(a AS INT), CAST(b AS VARCHAR(10)), TRY_CAST(c AS DECIMAL(10, 2)), d::TEXT)sql",
               {R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="INT")), Cast(this=Column(this=Identifier(this="b")), to=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="10"))])), TryCast(this=Column(this=Identifier(this="c")), to=DataType(this="DECIMAL", expressions=[DataTypeParam(this=Literal(this="10")), DataTypeParam(this=Literal(this="2"))]), safe=true), Cast(this=Column(this=Identifier(this="d")), to=DataType(this="TEXT"))]))sql"}},
              {R"sql(SELECT INTERVAL '1' DAY, INTERVAL '2 hours', INTERVAL 3 MONTH)sql",
               {R"sql(Select(expressions=[Interval(this=Literal(this="1", is_string=true), unit=Var(this="DAY")), Interval(this=Literal(this="2", is_string=true), unit=Var(this="HOURS")), Interval(this=Literal(this="3", is_string=true), unit=Var(this="MONTH"))]))sql"}},
              {R"sql(SELECT * FROM (SELECT a FROM t) AS sub WHERE EXISTS (SELECT 1 FROM u))sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Subquery(this=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), alias=TableAlias(this=Identifier(this="sub")))), where=Where(this=Exists(this=Select(expressions=[Literal(this="1")], from_=From(this=Table(this=Identifier(this="u"))))))))sql"}},
              {R"sql(SELECT a[1], b['key'], c.d.e FROM t)sql",
               {R"sql(Select(expressions=[Bracket(this=Column(this=Identifier(this="a")), expressions=[Literal(this="1")]), Bracket(this=Column(this=Identifier(this="b")), expressions=[Literal(this="key", is_string=true)]), Column(this=Identifier(this="e"), table=Identifier(this="d"), db=Identifier(this="c"))], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT x -> '$.a', y ->> 'b' FROM t)sql", {R"sql(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a")])), JSONExtractScalar(this=Column(this=Identifier(this="y")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="b")]))], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT f(a, b), g(), "quoted"(c) FROM t)sql",
               {R"sql(Select(expressions=[Anonymous(this="f", expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))]), Anonymous(this="g"), Anonymous(this=Identifier(this="quoted", quoted=true), expressions=[Column(this=Identifier(this="c"))])], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT COALESCE(a, b, c), IFNULL(x, 0), NVL(y, 1))sql",
               {R"sql(Select(expressions=[Coalesce(this=Column(this=Identifier(this="a")), expressions=[Column(this=Identifier(this="b")), Column(this=Identifier(this="c"))]), Coalesce(this=Column(this=Identifier(this="x")), expressions=[Literal(this="0")]), Coalesce(this=Column(this=Identifier(this="y")), expressions=[Literal(this="1")])]))sql"}},
              {R"sql(SELECT * FROM t TABLESAMPLE (10 PERCENT))sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), sample=TableSample(percent=Literal(this="10"))))))sql"}},
              {R"sql(SELECT a FROM t WHERE b IS NOT NULL AND c IS TRUE AND d IS DISTINCT FROM e)sql", {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), where=Where(this=And(this=And(this=Not(this=Is(this=Column(this=Identifier(this="b")), expression=Null())), expression=Is(this=Column(this=Identifier(this="c")), expression=Boolean(this=true))), expression=NullSafeNEQ(this=Column(this=Identifier(this="d")), expression=Column(this=Identifier(this="e")))))))sql"}},
              {R"sql(SELECT ARRAY[1, 2, 3], STRUCT(1 AS a), (1, 2))sql",
               {R"sql(Select(expressions=[Array(expressions=[Literal(this="1"), Literal(this="2"), Literal(this="3")]), Struct(expressions=[PropertyEQ(this=Identifier(this="a"), expression=Literal(this="1"))]), Tuple(expressions=[Literal(this="1"), Literal(this="2")])]))sql"}},
              {R"sql(SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY b ORDER BY c) = 1)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), qualify=Qualify(this=EQ(this=Window(this=RowNumber(), partition_by=[Column(this=Identifier(this="b"))], order=Order(expressions=[Ordered(this=Column(this=Identifier(this="c")), nulls_first=true)]), over="OVER"), expression=Literal(this="1")))))sql"}},
              {R"sql(SELECT * FROM t1 FULL JOIN t2 ON t1.a = t2.a NATURAL JOIN t3)sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t1"))), joins=[Join(this=Table(this=Identifier(this="t2")), on=EQ(this=Column(this=Identifier(this="a"), table=Identifier(this="t1")), expression=Column(this=Identifier(this="a"), table=Identifier(this="t2"))), side="FULL"), Join(this=Table(this=Identifier(this="t3")), method="NATURAL")]))sql"}},
              {R"sql(SELECT EXTRACT(YEAR FROM d), SUBSTRING(s, 1, 2), SUBSTRING(s FROM 2 FOR 3), TRIM(BOTH 'x' FROM y), POSITION('a' IN b))sql", {R"sql(Select(expressions=[Extract(this=Var(this="YEAR"), expression=Column(this=Identifier(this="d"))), Substring(this=Column(this=Identifier(this="s")), start=Literal(this="1"), length=Literal(this="2")), Substring(this=Column(this=Identifier(this="s")), start=Literal(this="2"), length=Literal(this="3")), Trim(this=Column(this=Identifier(this="y")), expression=Literal(this="x", is_string=true), position="BOTH"), StrPosition(this=Column(this=Identifier(this="b")), substr=Literal(this="a", is_string=true))]))sql"}},
              {R"sql(SELECT x FROM t WHERE y = :param AND z = ? AND w = @v)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="x"))], from_=From(this=Table(this=Identifier(this="t"))), where=Where(this=And(this=And(this=EQ(this=Column(this=Identifier(this="y")), expression=Placeholder(this="param")), expression=EQ(this=Column(this=Identifier(this="z")), expression=Placeholder())), expression=EQ(this=Column(this=Identifier(this="w")), expression=Parameter(this=Var(this="v")))))))sql"}},
              {R"sql(SELECT a AS "b", 'c' AS d FROM t AS "T")sql",
               {R"sql(Select(expressions=[Alias(this=Column(this=Identifier(this="a")), alias=Identifier(this="b", quoted=true)), Alias(this=Literal(this="c", is_string=true), alias=Identifier(this="d"))], from_=From(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="T", quoted=true))))))sql"}},
              {R"sql(SELECT * FROM t LATERAL VIEW EXPLODE(arr) x AS item)sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), laterals=[Lateral(this=Explode(this=Column(this=Identifier(this="arr"))), view=true, alias=TableAlias(this=Identifier(this="x"), columns=[Identifier(this="item")]))]))sql"}},
              {R"sql(SELECT * FROM UNNEST(ARRAY[1, 2]) AS t(x))sql", {R"sql(Select(expressions=[Star()], from_=From(this=Unnest(expressions=[Array(expressions=[Literal(this="1"), Literal(this="2")])], alias=TableAlias(this=Identifier(this="t"), columns=[Identifier(this="x")])))))sql"}},
              {R"sql(SELECT * FROM (VALUES (1, 'a'), (2, 'b')) AS v(id, name))sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Values(expressions=[Tuple(expressions=[Literal(this="1"), Literal(this="a", is_string=true)]), Tuple(expressions=[Literal(this="2"), Literal(this="b", is_string=true)])], alias=TableAlias(this=Identifier(this="v"), columns=[Identifier(this="id"), Identifier(this="name")])))))sql"}},
              {R"sql(SELECT a FROM t ORDER BY a NULLS FIRST, b ASC)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true), Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)])))sql"}},
              {R"sql(SELECT TIMESTAMP '2020-01-01', DATE '2020-01-01')sql",
               {R"sql(Select(expressions=[Cast(this=Literal(this="2020-01-01", is_string=true), to=DataType(this="TIMESTAMP")), Cast(this=Literal(this="2020-01-01", is_string=true), to=DataType(this="DATE"))]))sql"}},
              {R"sql(SELECT 1; SELECT 2;)sql",
               {R"sql(Select(expressions=[Literal(this="1")]))sql",
                R"sql(Select(expressions=[Literal(this="2")]))sql"}},
              {R"sql(SELECT x FROM t WHERE a = 1 -- comment)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="x"))], from_=From(this=Table(this=Identifier(this="t"))), where=Where(this=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1")))))sql"}},
              {R"sql(SELECT * EXCEPT (a, b) FROM t)sql",
               {R"sql(Select(expressions=[Star(except_=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))])], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT COUNT(DISTINCT a), MAX(b) FILTER (WHERE c > 0) FROM t)sql", {R"sql(Select(expressions=[Count(this=Distinct(expressions=[Column(this=Identifier(this="a"))]), big_int=true), Filter(this=Max(this=Column(this=Identifier(this="b"))), expression=Where(this=GT(this=Column(this=Identifier(this="c")), expression=Literal(this="0"))))], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT a FROM t FOR UPDATE)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), locks=[Lock(update=true)]))sql"}},
              {R"sql(SELECT x FROM t INTERSECT SELECT y FROM u EXCEPT SELECT z FROM v)sql",
               {R"sql(Except(this=Intersect(this=Select(expressions=[Column(this=Identifier(this="x"))], from_=From(this=Table(this=Identifier(this="t")))), expression=Select(expressions=[Column(this=Identifier(this="y"))], from_=From(this=Table(this=Identifier(this="u")))), distinct=true), expression=Select(expressions=[Column(this=Identifier(this="z"))], from_=From(this=Table(this=Identifier(this="v")))), distinct=true))sql"}},
              {R"sql(SELECT * FROM t PIVOT (SUM(x) FOR y IN ('a', 'b')))sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), pivots=[Pivot(expressions=[Sum(this=Column(this=Identifier(this="x")))], fields=[In(this=Column(this=Identifier(this="y")), expressions=[Literal(this="a", is_string=true), Literal(this="b", is_string=true)])], columns=[Identifier(this="a"), Identifier(this="b")], pivot_column_naming="agg_name_if_aliased")]))))sql"}},
              {R"sql(SELECT a.* FROM a)sql",
               {R"sql(Select(expressions=[Column(this=Star(), table=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="a")))))sql"}},
              {R"sql(SELECT 1.5, .5, 1e3, 'it''s', TRUE, FALSE, NULL)sql",
               {R"sql(Select(expressions=[Literal(this="1.5"), Literal(this="0.5"), Literal(this="1e3"), Literal(this="it's", is_string=true), Boolean(this=true), Boolean(), Null()]))sql"}},
              {R"sql(SELECT LOG(10, 100), MOD(a + 1, 7), LOWER(HEX(x)))sql", {R"sql(Select(expressions=[Log(this=Literal(this="10"), expression=Literal(this="100")), Mod(this=Paren(this=Add(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))), expression=Literal(this="7")), LowerHex(this=Column(this=Identifier(this="x")))]))sql"}},
              {R"sql(SELECT (SELECT MAX(a) FROM t) AS m)sql",
               {R"sql(Select(expressions=[Alias(this=Subquery(this=Select(expressions=[Max(this=Column(this=Identifier(this="a")))], from_=From(this=Table(this=Identifier(this="t"))))), alias=Identifier(this="m"))]))sql"}},
              {R"sql(SELECT a FROM t WHERE (a, b) IN ((1, 2), (3, 4)))sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), where=Where(this=In(this=Tuple(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))]), expressions=[Tuple(expressions=[Literal(this="1"), Literal(this="2")]), Tuple(expressions=[Literal(this="3"), Literal(this="4")])]))))sql"}},
              {R"sql(SELECT CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_USER)sql",
               {R"sql(Select(expressions=[CurrentDate(), CurrentTimestamp(), CurrentUser()]))sql"}},
              {R"sql(SELECT IF(a > 1, 'x', 'y'))sql",
               {R"sql(Select(expressions=[If(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), true=Literal(this="x", is_string=true), false=Literal(this="y", is_string=true))]))sql"}},
              {R"sql(SELECT x FROM t GROUP BY ROLLUP (a, b))sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="x"))], from_=From(this=Table(this=Identifier(this="t"))), group=Group(rollup=[Rollup(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))])])))sql"}},
              {R"sql(SELECT x FROM t GROUP BY GROUPING SETS ((a), (b, c)))sql", {R"sql(Select(expressions=[Column(this=Identifier(this="x"))], from_=From(this=Table(this=Identifier(this="t"))), group=Group(grouping_sets=[GroupingSets(expressions=[Paren(this=Column(this=Identifier(this="a"))), Tuple(expressions=[Column(this=Identifier(this="b")), Column(this=Identifier(this="c"))])])])))sql"}},
              {R"sql(SELECT a FROM t1 AS x INNER JOIN (t2 AS y JOIN t3 AS z ON y.a = z.a) ON x.a = y.a)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t1"), alias=TableAlias(this=Identifier(this="x")))), joins=[Join(this=Subquery(this=Table(this=Identifier(this="t2"), alias=TableAlias(this=Identifier(this="y")), joins=[Join(this=Table(this=Identifier(this="t3"), alias=TableAlias(this=Identifier(this="z"))), on=EQ(this=Column(this=Identifier(this="a"), table=Identifier(this="y")), expression=Column(this=Identifier(this="a"), table=Identifier(this="z"))))])), on=EQ(this=Column(this=Identifier(this="a"), table=Identifier(this="x")), expression=Column(this=Identifier(this="a"), table=Identifier(this="y"))), kind="INNER")]))sql"}},
              {R"sql(SELECT * FROM a..b)sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="b"), db="", catalog=Identifier(this="a")))))sql"}},
              {R"sql(SELECT * FROM t WHERE a = 1 START WITH b = 2 CONNECT BY PRIOR c = d)sql", {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), connect=Connect(start=EQ(this=Column(this=Identifier(this="b")), expression=Literal(this="2")), connect=EQ(this=Prior(this=Column(this=Identifier(this="c"))), expression=Column(this=Identifier(this="d")))), where=Where(this=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1")))))sql"}},
              {R"sql(SELECT x -> '$.a[0]', JSON_EXTRACT(y, '$.b.*'))sql",
               {R"sql(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a"), JSONPathSubscript(this="0")])), JSONExtract(this=Column(this=Identifier(this="y")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="b"), JSONPathKey(this=JSONPathWildcard())]))]))sql"}},
              {R"sql(FROM x |> WHERE a > 1 |> WHERE b < 2)sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="x"))), where=Where(this=And(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), expression=LT(this=Column(this=Identifier(this="b")), expression=Literal(this="2"))))))sql"}},
              {R"sql(FROM x |> SELECT a |> AS y |> SELECT b)sql", {R"sql(Select(with_=With(expressions=[CTE(this=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="x")))), alias=TableAlias(this=Identifier(this="__tmp1"))), CTE(this=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="__tmp1")))), alias=TableAlias(this=Identifier(this="y"))), CTE(this=Select(expressions=[Column(this=Identifier(this="b"))], from_=From(this=TableAlias(this=Identifier(this="y")))), alias=TableAlias(this=Identifier(this="__tmp2")))]), expressions=[Star()], from_=From(this=Table(this=Identifier(this="__tmp2")))))sql"}},
              {R"sql(FROM x |> AGGREGATE SUM(a) AS s GROUP BY b)sql",
               {R"sql(Select(with_=With(expressions=[CTE(this=Select(expressions=[Column(this=Identifier(this="b")), Alias(this=Sum(this=Column(this=Identifier(this="a"))), alias=Identifier(this="s"))], from_=From(this=Table(this=Identifier(this="x"))), group=Group(expressions=[Column(this=Identifier(this="b"))])), alias=TableAlias(this=Identifier(this="__tmp1")))]), expressions=[Star()], from_=From(this=Table(this=Identifier(this="__tmp1")))))sql"}},
              {R"sql(FROM x |> UNION ALL (SELECT 1), (SELECT 2))sql",
               {R"sql(Select(with_=With(expressions=[CTE(this=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="x")))), alias=TableAlias(this=Identifier(this="__tmp1"))), CTE(this=Union(this=Union(this=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="__tmp1")))), expression=Select(expressions=[Literal(this="1")])), expression=Select(expressions=[Literal(this="2")])), alias=TableAlias(this=Identifier(this="__tmp2")))]), expressions=[Star()], from_=From(this=Table(this=Identifier(this="__tmp2")))))sql"}},
              {R"sql(FROM x |> LIMIT 10 |> LIMIT 5 OFFSET 2)sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="x"))), limit=Limit(expression=Literal(this="5")), offset=Offset(expression=Literal(this="2"))))sql"}},
              {R"sql(SELECT FIRST_VALUE(x) IGNORE NULLS OVER (ORDER BY y) FROM t)sql", {R"sql(Select(expressions=[Window(this=IgnoreNulls(this=FirstValue(this=Column(this=Identifier(this="x")))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="y")), nulls_first=true)]), over="OVER")], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT a FROM t1 LEFT SEMI JOIN t2 ON t1.a = t2.a)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t1"))), joins=[Join(this=Table(this=Identifier(this="t2")), on=EQ(this=Column(this=Identifier(this="a"), table=Identifier(this="t1")), expression=Column(this=Identifier(this="a"), table=Identifier(this="t2"))), side="LEFT", kind="SEMI")]))sql"}},
              {R"sql(SELECT * FROM t1 CROSS JOIN UNNEST(arr) WITH ORDINALITY AS u(x, n))sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t1"))), joins=[Join(this=Unnest(expressions=[Column(this=Identifier(this="arr"))], alias=TableAlias(this=Identifier(this="u"), columns=[Identifier(this="x")]), offset=Identifier(this="n")), kind="CROSS")]))sql"}},
              {R"sql(SELECT * FROM t PIVOT (SUM(v) AS s, COUNT(*) AS c FOR k IN ('a' AS x, 'b')))sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), pivots=[Pivot(expressions=[Alias(this=Sum(this=Column(this=Identifier(this="v"))), alias=Identifier(this="s")), Alias(this=Count(this=Star(), big_int=true), alias=Identifier(this="c"))], fields=[In(this=Column(this=Identifier(this="k")), expressions=[PivotAlias(this=Literal(this="a", is_string=true), alias=Identifier(this="x")), Literal(this="b", is_string=true)])], columns=[Identifier(this="x_s"), Identifier(this="x_c"), Identifier(this="b_s"), Identifier(this="b_c")], pivot_column_naming="agg_name_if_aliased")]))))sql"}},
              {R"sql(SELECT * FROM t UNPIVOT (v FOR k IN (a, b)))sql",
               {R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), pivots=[Pivot(expressions=[Identifier(this="v")], fields=[In(this=Identifier(this="k"), expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))])], unpivot=true)]))))sql"}},
              {R"sql(SELECT /*+ BROADCAST(t) */ a FROM t)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], hint=Hint(expressions=[Anonymous(this="BROADCAST", expressions=[Column(this=Identifier(this="t"))])]), from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT * EXCLUDE (a) REPLACE (b AS c) FROM t)sql",
               {R"sql(Select(expressions=[Star(except_=[Column(this=Identifier(this="a"))], replace=[Alias(this=Column(this=Identifier(this="b")), alias=Identifier(this="c"))])], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
              {R"sql(SELECT 1 AS limit)sql",
               {R"sql(Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="limit"))]))sql"}},
              {R"sql(SELECT a FROM t offset)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="offset"))))))sql"}},
              {R"sql(SELECT {'a': 1, 'b': 2}, [1, 2][0])sql",
               {R"sql(Select(expressions=[Struct(expressions=[PropertyEQ(this=Identifier(this="a"), expression=Literal(this="1")), PropertyEQ(this=Identifier(this="b"), expression=Literal(this="2"))]), Bracket(this=Array(expressions=[Literal(this="1"), Literal(this="2")]), expressions=[Literal(this="0")])]))sql"}},
              {R"sql(SELECT STRUCT<a INT, b STRING>(1, 'x'))sql", {R"sql(Select(expressions=[Cast(this=Struct(expressions=[Literal(this="1"), Literal(this="x", is_string=true)]), to=DataType(this="STRUCT", expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="TEXT"))], nested=true))]))sql"}},
              {R"sql(SELECT a FROM t GROUP BY a WITH ROLLUP)sql",
               {R"sql(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), group=Group(expressions=[Column(this=Identifier(this="a"))], rollup=[Rollup()])))sql"}},
              // No-paren function names in any case, one only upper-cased to ASCII (dotless i).
              {R"sql(SELECT cAsE WHEN a THEN 1 END, ıf(b, 1, 2) FROM t)sql",
               {R"sql(Select(expressions=[Case(ifs=[If(this=Column(this=Identifier(this="a")), true=Literal(this="1"))]), If(this=Column(this=Identifier(this="b")), true=Literal(this="1"), false=Literal(this="2"))], from_=From(this=Table(this=Identifier(this="t")))))sql"}},
          };
  // The reference stays valid until static objects are destroyed at exit, so callers may keep
  // references to single cases without copying them.
  return cases;
}

// Runs the whole shared table through the dump helper on one thread. The thread test below uses
// the same table, so a wrong entry shows up in both; this test is the one that names the SQL.
TEST(ParserTrees, MatchTheReference) {
  for (const TreeCase& c : tree_cases()) {
    // Adds the SQL to the message of a failure in this iteration and goes away at its end. Without
    // it a failure would show two long dumps and leave the reader to work out which input they
    // came from.
    SCOPED_TRACE(c.sql);
    std::vector<std::string> dumps = testing_util::parse_dumps(c.sql);
    // EXPECT rather than ASSERT, so one wrong tree is recorded and the remaining cases still run.
    EXPECT_EQ(dumps, c.trees);
  }
}

// An operator of each level of the precedence chain right after an operand (the chain skips
// its levels when none follows), AT TIME ZONE matched by its text in any case.
TEST(ParserTrees, OperatorsRightAfterAnOperand) {
  // The first text gives each operator its own select item, the second mixes levels to show how
  // they nest. In 2 * 3 + 1 > 4 the tree is GT(Add(Mul(2, 3), 1), 4), and g ^ h & i | j nests to
  // the left with BitwiseXor innermost. ISNULL becomes Is with Null, while NOTNULL and IS NOT NULL
  // both become Not around that same Is. The left side of := is a bare Identifier, not a Column.
  const std::vector<TreeCase> cases = {
      {R"sql(SELECT a AT TIME ZONE 'UTC', b ?? c, d << 1, e >> 2, f COLLATE g, h ISNULL, i NOTNULL, j IS NOT NULL, k NOT BETWEEN 1 AND 2, l at time zone m)sql",
       {R"sql(Select(expressions=[AtTimeZone(this=Column(this=Identifier(this="a")), zone=Literal(this="UTC", is_string=true)), Coalesce(this=Column(this=Identifier(this="b")), expressions=[Column(this=Identifier(this="c"))]), BitwiseLeftShift(this=Column(this=Identifier(this="d")), expression=Literal(this="1")), BitwiseRightShift(this=Column(this=Identifier(this="e")), expression=Literal(this="2")), Collate(this=Column(this=Identifier(this="f")), expression=Var(this="g")), Is(this=Column(this=Identifier(this="h")), expression=Null()), Not(this=Is(this=Column(this=Identifier(this="i")), expression=Null())), Not(this=Is(this=Column(this=Identifier(this="j")), expression=Null())), Not(this=Between(this=Column(this=Identifier(this="k")), low=Literal(this="1"), high=Literal(this="2"))), AtTimeZone(this=Column(this=Identifier(this="l")), zone=Column(this=Identifier(this="m")))]))sql"}},
      {R"sql(SELECT a := 1, b = c AND d <> e OR NOT f, g ^ h & i | j, 2 * 3 + 1 > 4)sql",
       {R"sql(Select(expressions=[PropertyEQ(this=Identifier(this="a"), expression=Literal(this="1")), Or(this=And(this=EQ(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="c"))), expression=NEQ(this=Column(this=Identifier(this="d")), expression=Column(this=Identifier(this="e")))), expression=Not(this=Column(this=Identifier(this="f")))), BitwiseOr(this=BitwiseAnd(this=BitwiseXor(this=Column(this=Identifier(this="g")), expression=Column(this=Identifier(this="h"))), expression=Column(this=Identifier(this="i"))), expression=Column(this=Identifier(this="j"))), GT(this=Add(this=Mul(this=Literal(this="2"), expression=Literal(this="3")), expression=Literal(this="1")), expression=Literal(this="4"))]))sql"}},
  };
  for (const TreeCase& c : cases) {
    // Both texts are long and hold many operators, so the trace tells at once which of the two
    // failed.
    SCOPED_TRACE(c.sql);
    // Each text is a single statement, so the expected vector has one entry, and an input split in
    // two or cut short would fail on the size.
    EXPECT_EQ(testing_util::parse_dumps(c.sql), c.trees);
  }
}

// A script read statement by statement keeps an arena per statement: a short statement's tree
// fits one block, sized by its tokens.
TEST(ParserArenas, ShortStatementsFitOneBlock) {
  // Covers a bare literal, reads with and without a filter, an INSERT with a query and an UPDATE,
  // so the bound is checked for several kinds of tree and not just for SELECT.
  for (const char* sql : {"SELECT 1", "SELECT a FROM t", "SELECT a, b FROM t WHERE c = 1",
                          "INSERT INTO t (a) SELECT a FROM s", "UPDATE t SET a = 1 WHERE b = 2"}) {
    SCOPED_TRACE(sql);
    // This is the call that returns a ParseResult directly, not the helper in testing_util, whose
    // return value wraps one in its result member. The arena is reached through parsed, so parsed
    // has to stay alive while the sizes are read.
    ParseResult parsed = parse(sql);
    // The two checks below dereference the arena, so a null one has to end the test here.
    ASSERT_TRUE(parsed.arena);
    // One block whose size is a power of two has a single bit set. Blocks of different powers add
    // up to a number with more bits, for example 1024 + 2048 = 3072, and fail. Zero has no bit
    // set, so an arena that reserved nothing fails too.
    EXPECT_TRUE(std::has_single_bit(parsed.arena->bytes_reserved()));
    // The comparison is strict: a single block of exactly kFirstBlockSize would pass the check
    // above but fail here. This is what shows that the block was sized for the short statement and
    // not taken at the usual first size.
    EXPECT_LT(parsed.arena->bytes_reserved(), Arena::kFirstBlockSize);
  }
}

// Pins how semicolons and empty text turn into entries. A caller that walks the statements has to
// expect null ones, which the dump helper shows as "".
TEST(ParserTrees, EmptyStatementsAreNull) {
  // Each leading semicolon closes a statement with nothing in it, so two of them give two empty
  // entries before the SELECT. The parentheses around the expected vector keep the preprocessor
  // from splitting the macro's arguments at the commas inside the braces.
  EXPECT_EQ(testing_util::parse_dumps(";;SELECT 1"),
            (std::vector<std::string>{"", "", R"(Select(expressions=[Literal(this="1")]))"}));
  // Empty text still yields one entry, an empty statement, and not an empty list.
  EXPECT_EQ(testing_util::parse_dumps(""), (std::vector<std::string>{""}));
}

// Under IGNORE a dot path cut short by an error reaches the lambda column rewrite incomplete.
TEST(ParserErrors, IncompleteDotPathInLambdaUnderIgnore) {
  // The last dot in x.a.r.c./d is followed by a slash where a name should stand, so the path lacks
  // its final part. IGNORE lets the parse carry on past that error, and the rewrite of the
  // lambda's parameter x then has to cope with the half-built path.
  auto parsed = testing_util::parse("FILTER(a, x -> x.a.r.c./d)", ErrorLevel::IGNORE);
  // The main point is that the call above returns. The tree for such broken input is not pinned
  // down, just that some statement came back.
  EXPECT_FALSE(parsed.result.statements.empty());
}

// Deep nesting stops with an error instead of running out of stack, at every error level.
TEST(ParserErrors, NestingTooDeepStopsTheParse) {
  // Repeats the opener, puts the operand 1 in the middle and then repeats the closer as often.
  // With depth 2, "(" and ")" give SELECT ((1)), while "- " and an empty closer give SELECT - - 1.
  // Both texts are well formed, so depth is the one thing that varies.
  auto nested = [](int depth, std::string_view open, std::string_view close) {
    std::string sql = "SELECT ";
    for (int i = 0; i < depth; ++i) sql += open;
    sql += "1";
    for (int i = 0; i < depth; ++i) sql += close;
    return sql;
  };
  // The lower bound of the limit: 300 nested parentheses still have to parse. A limit tightened
  // too far to save stack would show up here.
  EXPECT_FALSE(testing_util::parse(nested(300, "(", ")")).result.statements.empty());
  // IGNORE otherwise carries on past errors and IMMEDIATE throws at the first one. Testing both
  // shows that the depth stop does not depend on the level, since recording it and continuing
  // would keep using up stack.
  for (ErrorLevel level : {ErrorLevel::IGNORE, ErrorLevel::IMMEDIATE}) {
    // EXPECT_THROW also accepts types derived from the one named, so this asks for a catchable
    // exception and leaves its exact class and message open. A stack overflow could not be caught
    // and would end the whole test program.
    EXPECT_THROW(testing_util::parse(nested(5000, "(", ")"), level), std::runtime_error);
    // The space after the minus sign matters: two dashes in a row start a comment, so "--"
    // repeated would leave nothing nested to parse. Unary operators recurse by another path than
    // parentheses, hence the separate check.
    EXPECT_THROW(testing_util::parse(nested(5000, "- ", ""), level), std::runtime_error);
  }
  // Nested types are a third way to recurse. The text built here is SELECT CAST(x AS
  // ARRAY<ARRAY<...INT> > ), with as many closers as openers.
  std::string types = "SELECT CAST(x AS ";
  // 500 levels have to throw here, although 300 parentheses above still parse. The two numbers
  // belong to different constructs and are not a shared limit.
  for (int i = 0; i < 500; ++i) types += "ARRAY<";
  types += "INT";
  // The space keeps each closing bracket apart from the next, so the text never contains >>, which
  // the operator test above reads as a shift.
  for (int i = 0; i < 500; ++i) types += "> ";
  // The added parenthesis closes the CAST. The text is then complete, so the exception comes from
  // the depth and not from an input that stops too early.
  EXPECT_THROW(testing_util::parse(types + ")"), std::runtime_error);
  // DESC followed by a dot reads its own statement again, as in the reference, which stops at
  // its recursion limit.
  EXPECT_THROW(testing_util::parse("DESC.IBE x"), std::runtime_error);
}

// A list item whose rule gives back the separator before it (a column constraint here) would
// have the list read that separator forever, as the reference does; the list ends there instead.
TEST(ParserErrors, ListItemGivingBackItsSeparatorEndsTheList) {
  // RAISE collects errors and throws after the statement, IMMEDIATE throws at the first. Both have
  // to reach their throw, which takes a list that ends: a list that kept reading the same comma
  // would hang the test instead of failing it.
  for (ErrorLevel level : {ErrorLevel::RAISE, ErrorLevel::IMMEDIATE}) {
    // Nothing stands between AS and the comma, so the constraint has no expression to read, and
    // the text after the comma starts with NOT and not with a column name.
    EXPECT_THROW(testing_util::parse("CREATE TABLE t (b INT GENERATED ALWAYS AS ,NOT a)", level),
                 ParseError);
  }
  // With errors ignored the same text has to come back as one statement. The rest of the column
  // list must not be split off into a second one, and the call has to return at all, which is the
  // real check against an endless list.
  EXPECT_EQ(
      testing_util::parse("CREATE TABLE t (b INT GENERATED ALWAYS AS ,NOT a)", ErrorLevel::IGNORE)
          .result.statements.size(),
      1u);
}

// Eight threads parse the whole table at once, each into its own slot, and the dumps are compared
// after they have finished. The comparison is against the expected trees and not just between
// threads, so a mistake made alike by all eight is noticed as well.
TEST(ParserThreads, ParsesOnManyThreadsAgree) {
  // Each thread has its own Parser; the class tables are shared and only read.
  std::vector<std::vector<std::vector<std::string>>> results(8);
  // The eight result slots exist before the first thread starts and that outer vector is not
  // resized afterwards. Each thread therefore writes to a fixed element of its own and no lock is
  // needed.
  std::vector<std::thread> threads;
  // The reference is needed: a copy would be filled by the thread and then dropped, leaving the
  // slot in results empty.
  for (auto& result : results) {
    // The capture refers to the element of results that the loop variable names, not to something
    // that ends with the iteration. That element lives until the end of the test, past the joins
    // below.
    threads.emplace_back([&result] {
      // The threads only collect dumps and check nothing. If this test runs by itself, several
      // threads may ask for the table at the same moment; one of them builds it while the others
      // wait.
      for (const TreeCase& c : tree_cases()) result.push_back(testing_util::parse_dumps(c.sql));
    });
  }
  // Joining has to come before results is read, as it makes the threads' writes visible here. It
  // is also required before the vector goes away, because destroying a std::thread that is still
  // joinable ends the program.
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) {
    // Guards the indexing below, which uses the position in one list for the other. Stopping at a
    // wrong size avoids reading past the end of the table.
    ASSERT_EQ(result.size(), tree_cases().size());
    // Dumps were added in table order, so index i is the same case in both lists.
    for (size_t i = 0; i < result.size(); ++i) EXPECT_EQ(result[i], tree_cases()[i].trees);
  }
}

// A broken SQL text and the messages it has to produce, in the order in which they are found. An
// empty list means that the text has to parse without an error.
struct ErrorCase {
  std::string sql;
  // The bare descriptions, without position or context; those are checked on one example in a test
  // of their own.
  std::vector<std::string> descriptions;  // the errors a parse at RAISE collects
};

const std::vector<ErrorCase>& error_cases() {
  // How the end of the input appears in a message that quotes the token it found. Texts that stop
  // where a table name should follow, such as "SELECT * FROM", end with it. It has to be declared
  // before cases, whose initialiser reads it.
  static const std::string sentinel =
      "<Token token_type: TokenType.SENTINEL, text: SENTINEL, line: 1, col: 1, start: 0, end: 0, "
      "comments: []>";
  // Several errors from one statement are kept together: CAST(x AS) reports the absent type and
  // then the Cast without its 'to'. Errors of a later statement are not reached: "FOO bar baz;
  // SELECT 1 +" lists just the one for FOO, though the second statement is broken too, as the WARN
  // test shows. COUNT(a, b, c) stands for input that looks wrong but gives no error.
  static const std::vector<ErrorCase> cases = {
      {"SELECT * FROM", {"Expected table name but got " + sentinel}},
      {"SELECT (1", {"Expecting )"}},
      {"SELECT CAST(x AS) , a.b.c.d.e.",
       {"Expected TYPE after CAST",
        "Required keyword: 'to' missing for <class 'sqlglot.expressions.functions.Cast'>",
        "Required keyword: 'expression' missing for <class 'sqlglot.expressions.core.Dot'>"}},
      {"FOO bar baz; SELECT 1 +", {"Invalid expression / Unexpected token"}},
      {"SELECT a FROM t WHERE",
       {"Required keyword: 'this' missing for <class 'sqlglot.expressions.query.Where'>"}},
      {"SELECT CASE WHEN a THEN b", {"Expected END after CASE"}},
      {"SELECT 1 FROM t LIMIT 1 LIMIT 2", {"Found multiple 'LIMIT' clauses"}},
      {"SELECT a FROM t1 JOIN", {"Expected table name but got " + sentinel}},
      {"SELECT x FROM (SELECT 1", {"Expecting )"}},
      {"WITH AS (SELECT 1) SELECT 2",
       {"Expected CTE to have alias",
        "Required keyword: 'alias' missing for <class 'sqlglot.expressions.query.CTE'>"}},
      {"SELECT ALL DISTINCT a FROM t", {"Cannot specify both ALL and DISTINCT after SELECT"}},
      {"SELECT a b c FROM t", {"Invalid expression / Unexpected token"}},
      {"UPSERT INTO t VALUES (1)", {"Invalid expression / Unexpected token"}},
      {"SELECT ARRAY[1, 2", {"Expected ]"}},
      {"SELECT COUNT(a, b, c) FROM t", {}},
  };
  return cases;
}

// Compares whole lists, so an additional follow-on error, one fewer or a different order fails as
// well as a changed wording. Messages quote class names in Python form, and those are part of the
// comparison.
TEST(ParserErrors, RaiseCollectsTheReferenceErrors) {
  for (const ErrorCase& c : error_cases()) {
    // Some descriptions are shared by several cases, such as "Expecting )", so the SQL is needed
    // to tell which one failed.
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(testing_util::raise_descriptions(c.sql), c.descriptions);
  }
}

// Checks the fields of the collected errors and the message joined from them. The text contains
// two separate mistakes, the CAST without a type and the path ending in a dot, and gives three
// errors, because the first mistake also leaves the Cast node without its 'to'.
TEST(ParserErrors, RecordsCarryPositionAndContext) {
  // A try block and not EXPECT_THROW, because the fields of the caught exception are examined.
  try {
    testing_util::parse("SELECT CAST(x AS) , a.b.c.d.e.", ErrorLevel::RAISE);
    // Without this the test would pass when nothing is thrown, since every check sits in the
    // handler.
    FAIL() << "no error raised";
  } catch (const ParseError& e) {
    // The checks below index up to errors[2], so the count has to be right before they run.
    ASSERT_EQ(e.errors.size(), 3u);
    EXPECT_EQ(e.errors[0].line, 1);
    // Columns count from 1 and point at the last character of the token. In SELECT CAST(x AS) the
    // closing parenthesis is the 17th character. For a longer token the end counts: baz in "FOO
    // bar baz" is reported at column 11, not 9.
    EXPECT_EQ(e.errors[0].col, 17);
    // The text before the token, the token itself and the text after it are stored apart, and
    // joined again they give the input. This input is short enough that neither side is cut.
    EXPECT_EQ(e.errors[0].start_context, "SELECT CAST(x AS");
    EXPECT_EQ(e.errors[0].highlight, ")");
    EXPECT_EQ(e.errors[0].end_context, " , a.b.c.d.e.");
    // The third error points at the final dot, the 30th and last character, so nothing follows its
    // highlight. The second error is not checked field by field, but the joined message below
    // shows it at column 17, like the first.
    EXPECT_EQ(e.errors[2].col, 30);
    EXPECT_EQ(e.errors[2].highlight, ".");
    // Set when the caller asked for a certain class through parse_into. An ordinary parse leaves
    // it without a value, which differs from an empty name.
    EXPECT_FALSE(e.errors[0].into_expression.has_value());
    // The message joins the errors with a blank line between them, each with its position and an
    // indented context line. The escape codes 4 and 0 switch underlining on and off in a terminal,
    // so they enclose the highlighted token.
    EXPECT_EQ(std::string(e.what()),
              "Expected TYPE after CAST. Line 1, Col: 17.\n  SELECT CAST(x AS\033[4m)\033[0m , "
              "a.b.c.d.e.\n\nRequired keyword: 'to' missing for <class "
              "'sqlglot.expressions.functions.Cast'>. Line 1, Col: 17.\n  SELECT CAST(x "
              "AS\033[4m)\033[0m , a.b.c.d.e.\n\nRequired keyword: 'expression' missing for <class "
              "'sqlglot.expressions.core.Dot'>. Line 1, Col: 30.\n  SELECT CAST(x AS) , "
              "a.b.c.d.e\033[4m.\033[0m");
  }
}

// The same text as in the test above gives three errors under RAISE. Here the parse has to stop at
// the first, so neither follow-on error may appear in the exception.
TEST(ParserErrors, ImmediateRaisesTheFirstError) {
  try {
    testing_util::parse("SELECT CAST(x AS) , a.b.c.d.e.", ErrorLevel::IMMEDIATE);
    // Fails the test if the parse comes back normally, as the checks on the error run only in the
    // handler.
    FAIL() << "no error raised";
  } catch (const ParseError& e) {
    // Exactly one error is expected, and the ASSERT also covers the access to errors[0] below.
    ASSERT_EQ(e.errors.size(), 1u);
    EXPECT_EQ(e.errors[0].description, "Expected TYPE after CAST");
  }
}

// Calls the joining function directly with made-up errors, so the cut-off can be tested without an
// SQL text that has that many mistakes.
TEST(ParserErrors, MoreErrorsThanMaxAreCounted) {
  ParseError a("a"), b("b"), c("c"), d("d");
  // Four errors with a limit of three: the first three are written out and the last line counts
  // the rest, 4 - 3 = 1. The counting line is separated by a blank line like the messages.
  EXPECT_EQ(concat_messages({a, b, c, d}, 3), "a\n\nb\n\nc\n\n... and 1 more");
  // Below the limit there is no counting line, so two errors give two messages and nothing more.
  EXPECT_EQ(concat_messages({a, b}, 3), "a\n\nb");
}

// Six lines are expected, two for each logged error: the message and its indented context. The
// first statement logs its own error (2 lines); the second logs that one again and then its own (4
// lines). Its position counts from the start of the whole text, not of the statement: the + at the
// end is character 23. WARN also reaches the second statement, where RAISE stops after the first.
TEST(ParserDiagnostics, WarnLogsEveryErrorOfEachChunkAgain) {
  // Errors are not cleared between statements, so the first one is logged twice.
  EXPECT_EQ(testing_util::warn_lines("FOO bar baz; SELECT 1 +"),
            (std::vector<std::string>{
                "Invalid expression / Unexpected token. Line 1, Col: 11.",
                "  FOO bar \033[4mbaz\033[0m; SELECT 1 +",
                "Invalid expression / Unexpected token. Line 1, Col: 11.",
                "  FOO bar \033[4mbaz\033[0m; SELECT 1 +",
                "Required keyword: 'expression' missing for <class "
                "'sqlglot.expressions.core.Add'>. Line 1, Col: 23.",
                "  FOO bar baz; SELECT 1 \033[4m+\033[0m",
            }));
}

// A statement that the base grammar does not know in detail is kept as a Command and not rejected.
// The test checks both sides of this, the warning and the tree.
TEST(ParserDiagnostics, CommandFallbackWarns) {
  // SELECT 1 parses normally and adds no line. The warning quotes the text of the second statement
  // alone, without the one before it.
  EXPECT_EQ(testing_util::warn_lines("SELECT 1; SHOW x"),
            (std::vector<std::string>{
                "'SHOW x' contains unsupported syntax. Falling back to parsing as a 'Command'."}));
  // The keyword goes into this and what follows is kept as unparsed text in one string literal, so
  // TABLES does not become an identifier or a table.
  EXPECT_EQ(testing_util::parse_dumps("SHOW TABLES"),
            (std::vector<std::string>{
                R"(Command(this="SHOW", expression=Literal(this="TABLES", is_string=true)))"}));
}

// Parses a fragment that is not a statement by itself, such as a type or a table name, by naming
// the class wanted. A failure is reported differently here than in an ordinary parse, which the
// last part checks.
TEST(ParserInto, ParsesIntoTheGivenClass) {
  // Shared by the three calls below and returns the dump of the first tree. An exception from the
  // parser passes through it, which the failing case relies on.
  auto into = [](const NodeClass* cls, std::string_view sql) {
    // Tokens are kept in a local variable and not passed as a temporary, so they last for the
    // whole use of the parser and the tree.
    std::vector<Token> tokens = testing_util::generic_tokenizer().tokenize(sql);
    // Built by hand because the test needs parse_into on the parser itself. IMMEDIATE makes the
    // first error in the fragment throw.
    Parser parser(testing_util::generic_settings(), ErrorLevel::IMMEDIATE,
                  kErrorMessageContextDefault, 3, &testing_util::generic_tokenizer());
    ParseResult result = parser.parse_into(cls, tokens, sql);
    // The access through at() throws on an empty list, so a parse that gives back nothing fails
    // clearly. The dump is taken while result is still alive, since the tree depends on it.
    return result.statements.at(0)->dump();
  };
  EXPECT_EQ(into(exp::DataType, "INT"), R"(DataType(this="INT"))");
  // Name parts are assigned from the right: the last one is the table, the one before it the
  // database and the first the catalog. With a.b.c that gives c, b and a.
  EXPECT_EQ(
      into(exp::Table, "a.b.c"),
      R"(Table(this=Identifier(this="c"), db=Identifier(this="b"), catalog=Identifier(this="a")))");
  try {
    // SELECT is a keyword and cannot serve as a table name here, so the very first token fails.
    into(exp::Table, "SELECT");
    FAIL() << "no error raised";
  } catch (const ParseError& e) {
    // The outer message names the input and the class that was asked for but gives no reason or
    // position. The reason is in the errors list checked below.
    EXPECT_EQ(std::string(e.what()),
              "Failed to parse 'SELECT' into <class 'sqlglot.expressions.query.Table'>");
    ASSERT_EQ(e.errors.size(), 1u);
    // The quoted token shows how positions are counted: start 0 and end 5 are offsets from zero
    // with both ends included, while col 6 counts from one and marks the last letter of SELECT.
    EXPECT_EQ(e.errors[0].description,
              "Expected table name but got <Token token_type: TokenType.SELECT, text: SELECT, "
              "line: 1, col: 6, start: 0, end: 5, comments: []>");
    // The field is an optional. Comparing it with a string is false when it has no value, so this
    // checks that it is set as well as what it holds.
    EXPECT_EQ(e.errors[0].into_expression, "<class 'sqlglot.expressions.query.Table'>");
  }
}

// Covers two things with one text: a string that is not a valid JSON path after -> gives a warning
// and not an error, and columns count characters and not bytes when the text is not plain ASCII.
TEST(ParserDiagnostics, InvalidJsonPathWarnsAndContextCountsCodePoints) {
  // The two accented letters come before the final +, which has no right operand. In UTF-8 each
  // takes two bytes, so the + is character 32 but byte 34, and a parser that counted bytes would
  // report the wrong column.
  std::string sql = "SELECT x -> 'en-US', '\u00fc' + '\u00e9' +";
  // The path warning comes first, as its string is read before the broken sum, and it has no
  // context line. Its index counts tokens: in en-US the dash is token 1 but character 2.
  EXPECT_EQ(testing_util::warn_lines(sql),
            (std::vector<std::string>{
                "Invalid JSON path syntax. Unexpected TokenType.DASH at index 1: en-US",
                "Required keyword: 'expression' missing for <class "
                "'sqlglot.expressions.core.Add'>. Line 1, Col: 32.",
                "  SELECT x -> 'en-US', '\u00fc' + '\u00e9' \033[4m+\033[0m",
            }));
  try {
    // The same text is parsed again at a level that throws, to look at the fields of the error
    // itself and not at the logged lines.
    testing_util::parse(sql, ErrorLevel::RAISE);
    FAIL() << "no error raised";
  } catch (const ParseError& e) {
    // One error, not two: the invalid JSON path does not count as an error even at RAISE.
    ASSERT_EQ(e.errors.size(), 1u);
    // The context must not cut a letter in half. An offset taken in bytes on one side and in
    // characters on the other would move the border between this part and the highlight.
    EXPECT_EQ(e.errors[0].start_context, "SELECT x -> 'en-US', '\u00fc' + '\u00e9' ");
    EXPECT_EQ(e.errors[0].highlight, "+");
  }
}

// A grammar in the shape dialect parsers have: its tables are a copy of its parent's with edits,
// built once, and its rules are members reached through rule<>().
class ShowAsSelectParser : public Parser {
 public:
  using Parser::Parser;
  // Hides the parent's static function of the same name and does not override it. Code that knows
  // just a Parser gets these tables through the virtual tables() below.
  static const ParserTables& class_tables() {
    // The lambda is called on the spot, so the edits happen inside the initialiser and the
    // finished tables can be const. They are built once, on first use, and shared by all parsers
    // of this class.
    static const ParserTables tables = [] {
      // Must be a copy and not a reference: the edits below would otherwise change the grammar of
      // the base parser for every other user in the process.
      ParserTables t = Parser::class_tables();
      // Replaces the base rule for SHOW, which falls back to a Command. The rule is a member of
      // this class, so these tables fit parsers of this class or ones derived from it, not a plain
      // Parser.
      t.statement_parsers.set(TokenType::SHOW, rule<&ShowAsSelectParser::_parse_show_as_select>());
      // Takes FULL out of the tokens allowed as names. No SQL here uses it; the test compares this
      // set with the parent's to show that an erased entry stays local to the copy.
      t.id_var_tokens.erase(TokenType::FULL);
      return t;
    }();
    return tables;
  }
  // The link between the base parser's code and this grammar. Without the override a
  // ShowAsSelectParser would parse with the parent's tables, and SHOW would become a Command with
  // a warning.
  const ParserTables& tables() const override { return class_tables(); }

  // Reads no token itself, so SHOW has to be taken before the rule runs, and anything written
  // after it would be left over. The test therefore uses the keyword alone.
  Expr* _parse_show_as_select() {
    // Gives the same tree as SELECT * without a FROM: one argument, expressions, holding a single
    // Star. The result is easy to tell from the Command that the parent grammar would give.
    return build(exp::Select, {{key::expressions, Exprs{make(exp::Star)}}});
  }
};

// Checks that a derived grammar takes effect when parsing and that the parent's tables stay as
// they were.
TEST(ParserGrammars, SubclassTablesOverrideTheParents) {
  std::string sql = "SHOW";
  // Tokenized with the generic tokenizer, so the difference in the result comes from the parser's
  // tables and not from other tokens.
  std::vector<Token> tokens = testing_util::generic_tokenizer().tokenize(sql);
  // Uses the constructor inherited from Parser. IMMEDIATE turns any error in the replaced rule
  // into an exception, so nothing is dropped quietly.
  ShowAsSelectParser parser(testing_util::generic_settings(), ErrorLevel::IMMEDIATE,
                            kErrorMessageContextDefault, 3, &testing_util::generic_tokenizer());
  ParseResult result = parser.parse(tokens, sql);
  // The next check takes the first statement, so the test ends here if there is none.
  ASSERT_EQ(result.statements.size(), 1u);
  EXPECT_EQ(result.statements[0]->dump(), "Select(expressions=[Star()])");
  // The fallback to a Command would leave a warning. Having none confirms that the new rule was
  // used in its place.
  EXPECT_TRUE(parser.diagnostics().empty());
  // The two checks belong together: the first shows that the erase reached the copy, the second
  // that it did not reach the parent. The second would fail if class_tables() edited a reference.
  EXPECT_FALSE(ShowAsSelectParser::class_tables().id_var_tokens.contains(TokenType::FULL));
  EXPECT_TRUE(Parser::class_tables().id_var_tokens.contains(TokenType::FULL));
}

}  // namespace
}  // namespace sqlkit
