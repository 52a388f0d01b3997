/*
 * Checks, through gtest tables, how a PL/pgSQL SELECT ... INTO is read as text and turned into
 * lineage records. Some tests cover the readers that pull the table, condition and target names
 * out of a statement. Others pass a statement with a given target list to the edge builder and
 * compare the records as JSON. The rest cover moving a leading INTO behind the select list,
 * telling row types from scalar types, and collecting array literals from a parsed expression.
 */
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"

namespace ostrel::lineage::parser::styles::pgpl {
namespace {

TEST(PgplFromAndWhere, TextReaders) {
  struct Case {
    std::string stmt;
    std::string from;
    std::string where;
  };
  // Both readers work on the text. The table is one whitespace-delimited word without its
  // semicolon, so "t1, t2" yields t1 while "t1,t2" comes back whole. FROM must be a full word,
  // hence the empty result for "fromage". The condition ends ahead of ORDER BY, RETURNING, INTO or
  // trailing semicolons.
  const std::vector<Case> cases = {
      {"SELECT amount INTO v FROM public.orders o WHERE id = 1", "public.orders", "id = 1"},
      {"SELECT a INTO v FROM orders;", "orders", ""},
      {"SELECT a INTO v FROM t1, t2", "t1", ""},
      {"SELECT a INTO v FROM t1,t2", "t1,t2", ""},
      {"SELECT fromage INTO v", "", ""},
      {"SELECT a FROM t WHERE x = 1 ORDER BY y LIMIT 5", "t", "x = 1"},
      {"SELECT a FROM t WHERE x = 1 INTO v", "t", "x = 1"},
      {"UPDATE t SET a = 1 WHERE id = 2 RETURNING a INTO v", "", "id = 2"},
      {"SELECT a FROM t WHERE a IN (SELECT b FROM u WHERE c = 1)", "t", "c = 1)"},
      {"SELECT a FROM t\nWHERE x = 1", "t", ""},
      {"DELETE FROM t WHERE x = 1 ;;", "t", "x = 1"},
  };
  // EXPECT lets the loop go on after a mismatch, and the streamed statement tells which row
  // failed.
  for (const Case& c : cases) {
    EXPECT_EQ(extract_from_table_fqn(c.stmt), c.from) << c.stmt;
    EXPECT_EQ(extract_where_from_stmt(c.stmt), c.where) << c.stmt;
  }
}

TEST(PgplSelectIntoTargets, Cases) {
  struct Case {
    std::string stmt;
    std::vector<std::string> targets;
  };
  // Targets keep their order and spelling, as v_Total shows. A statement without INTO gives an
  // empty list, and leading blanks do not hide the SELECT.
  const std::vector<Case> cases = {
      {"UPDATE t SET a = 1", {}},
      {"CALL p()", {}},
      {"  ", {}},
      {"  select a into v from t", {"v"}},
      {"SELECT a, b INTO x, y FROM t", {"x", "y"}},
      {"SELECT a FROM t", {}},
      {"WITH c AS (SELECT 1 AS a) SELECT a FROM c", {}},
      {"SELECT a INTO v_Total FROM t", {"v_Total"}},
      // A comma join of the FROM list is no second target.
      {"SELECT a INTO x FROM t1, t2", {"x"}},
      {"SELECT a INTO x FROM t1 JOIN t2 ON t1.k = t2.k", {"x"}},
      {"SELECT(a) INTO v FROM t", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_select_into_vars(c.stmt), c.targets) << c.stmt;
}

// "s.f" is the scope put before target names, so target a becomes s.f.a. The set of known names is
// a by-value parameter, so its address stays valid for the whole call, and by default it is empty
// rather than null.
Json edges(std::string_view stmt, std::vector<std::string> into, std::set<std::string> known = {}) {
  return protocol::to_json(build_select_into_edges(stmt, "s.f", into, &known));
}

TEST(PgplSelectIntoEdges, ValueRecords) {
  struct Case {
    std::string stmt;
    // Handed to the builder directly instead of being detected in the statement; the last row
    // passes none and gets no records although its text has INTO x.
    std::vector<std::string> into;
    // The J delimiter is needed because text such as COUNT(*)" contains the two characters that
    // would end a plain raw string.
    std::string expected;
  };
  // Items pair with targets by position: with "a, b INTO x" only a gets a record. An expression
  // gives one record per distinct column, so a + b gives two and a * a one. A literal is stored
  // under literal_value with its target instead of a source. Without a FROM, column c resolves in
  // the scope as s.f.c.
  const std::vector<Case> cases = {
      {"SELECT 42, 'abc' INTO a, b",
       {"a", "b"},
       R"J([{"literal_value": "42", "tgt_var": "a", "tgt_fqn": "s.f.a"},
            {"literal_value": "abc", "tgt_var": "b", "tgt_fqn": "s.f.b"}])J"},
      {"SELECT count(*) INTO n FROM orders",
       {"n"},
       R"J([{"src_fqn": "orders.*", "tgt_fqn": "s.f.n", "transform_expr": "COUNT(*)", "edge_type": "AGGREGATION"}])J"},
      {"SELECT sum(amount) AS t INTO total FROM orders",
       {"total"},
       R"J([{"src_fqn": "orders.amount", "tgt_fqn": "s.f.total"}])J"},
      {"SELECT count(1) INTO n FROM t",
       {"n"},
       R"J([{"literal_value": "1", "tgt_var": "n", "tgt_fqn": "s.f.n", "transform_expr": "COUNT(1)", "edge_type": "AGGREGATION"}])J"},
      {"SELECT a + b INTO x FROM t",
       {"x"},
       R"J([{"src_fqn": "t.a", "tgt_fqn": "s.f.x", "transform_expr": "a + b"},
            {"src_fqn": "t.b", "tgt_fqn": "s.f.x", "transform_expr": "a + b"}])J"},
      {"SELECT (a) INTO x FROM t",
       {"x"},
       R"J([{"src_fqn": "t.a", "tgt_fqn": "s.f.x", "transform_expr": "(a)"}])J"},
      {"SELECT a * a INTO x FROM t",
       {"x"},
       R"J([{"src_fqn": "t.a", "tgt_fqn": "s.f.x", "transform_expr": "a * a"}])J"},
      {"SELECT coalesce(c, 0) INTO x FROM t",
       {"x"},
       R"J([{"src_fqn": "t.c", "tgt_fqn": "s.f.x", "transform_expr": "COALESCE(c, 0)"}])J"},
      {"SELECT * INTO r FROM t",
       {"r"},
       R"J([{"src_fqn": "t.*", "tgt_fqn": "s.f.r", "transform_expr": "*"}])J"},
      {"SELECT now() INTO ts",
       {"ts"},
       R"J([{"literal_value": "CURRENT_TIMESTAMP", "tgt_var": "ts", "tgt_fqn": "s.f.ts", "transform_expr": "CURRENT_TIMESTAMP"}])J"},
      {"SELECT c INTO x", {"x"}, R"J([{"src_fqn": "s.f.c", "tgt_fqn": "s.f.x"}])J"},
      {"SELECT a, b INTO x FROM t", {"x"}, R"J([{"src_fqn": "t.a", "tgt_fqn": "s.f.x"}])J"},
      // A qualified column belongs to the table its qualifier names.
      {"SELECT c.name INTO v FROM orders o JOIN customers c ON c.id = o.cid",
       {"v"},
       R"J([{"src_fqn": "customers.name", "tgt_fqn": "s.f.v"}])J"},
      // INTO on a line of its own; a FROM inside the select list is no end of it.
      {"SELECT a\nINTO x FROM t", {"x"}, R"J([{"src_fqn": "t.a", "tgt_fqn": "s.f.x"}])J"},
      {"SELECT extract(year FROM d) INTO y FROM t",
       {"y"},
       R"J([{"src_fqn": "t.d", "tgt_fqn": "s.f.y"}])J"},
      {"SELECT (SELECT max(u.n) FROM u), b INTO y, z\nFROM t",
       {"y", "z"},
       R"J([{"src_fqn": "u.n", "tgt_fqn": "s.f.y"}, {"src_fqn": "t.b", "tgt_fqn": "s.f.z"}])J"},
      {"SELECT a INTO x FROM t", {}, "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(edges(c.stmt, c.into), Json::parse(c.expected)) << c.stmt;
}

// Target V_X must come out as s.f.v_x in both kinds of record, or one variable would split into
// two. In the condition, p_id is among the known names and resolves to s.f.p_id, whereas status is
// taken as a column of the table.
TEST(PgplSelectIntoEdges, ConditionRecordsNameTheSameTargetAsTheValueRecords) {
  EXPECT_EQ(
      edges("SELECT amount INTO V_X FROM Orders WHERE status = 1 AND p_id = 2", {"V_X"}, {"p_id"}),
      Json::parse(R"J([
    {"src_fqn": "Orders.amount", "tgt_fqn": "s.f.v_x"},
    {"src_fqn": "orders.status", "tgt_fqn": "s.f.v_x", "condition": "WHERE status = 1 AND p_id = 2"},
    {"src_fqn": "s.f.p_id", "tgt_fqn": "s.f.v_x", "condition": "WHERE status = 1 AND p_id = 2"}
  ])J"));
  // One item for two targets: a pairs with x for a single value record, then k = 1 yields one
  // condition record per target, 1 + 2 = 3, with the value record first.
  const Json both = edges("SELECT a INTO x, y FROM t WHERE k = 1", {"x", "y"});
  // ASSERT ends the test on a wrong size, so the indexing below cannot run past a shorter array.
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[1]["tgt_fqn"], "s.f.x");
  EXPECT_EQ(both[2]["tgt_fqn"], "s.f.y");
  // An unparsable condition leaves the value records.
  EXPECT_EQ(edges("SELECT a INTO x FROM t WHERE (((", {"x"}).size(), 1u);
}

TEST(PgplSelectIntoEdges, IntoAheadOfTheSelectListMovesBehindIt) {
  // The target list ends at the first name with no comma after it: in "v, w a, b" the targets are
  // v, w and the list is a, b. A FROM inside parentheses or quotes does not end the list, and
  // STRICT is dropped. With INTO already behind the list, or no list at all, the text stays as it
  // was.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT INTO v, w a, b FROM t WHERE k = 1", "SELECT a, b INTO v, w FROM t WHERE k = 1"},
      {"select into STRICT v\n  (SELECT max(x) FROM u), 'from' FROM t",
       "SELECT (SELECT max(x) FROM u), 'from' INTO v FROM t"},
      {"SELECT INTO v now()", "SELECT now() INTO v"},
      {"SELECT a INTO v FROM t", "SELECT a INTO v FROM t"},
      {"SELECT INTO new_t FROM t", "SELECT INTO new_t FROM t"},
  };
  for (const auto& [written, moved] : cases) {
    EXPECT_EQ(select_list_before_into(written), moved) << written;
  }
}

TEST(PgplRowTargets, RowTypesItemNamesAndTheSingleTable) {
  for (const char* type : {"RECORD", "t1%ROWTYPE", "public.accounts", "\"Order\""}) {
    EXPECT_TRUE(is_row_type(type)) << type;
  }
  // A dot alone does not make a row type: t.c%TYPE is the type of one column, while
  // public.accounts names a table's row.
  for (const char* type :
       {"int", "numeric(12, 2)", "text", "t.c%TYPE", "timestamp with time zone"}) {
    EXPECT_FALSE(is_row_type(type)) << type;
  }
  // An alias wins over the column name, and an unnamed item gives an empty string, so three items
  // still give three names and positions match.
  EXPECT_EQ(select_item_names("SELECT x.a, x.b AS c, 1 INTO r FROM t1 x"),
            (std::vector<std::string>{"a", "c", ""}));
  EXPECT_EQ(select_item_names("SELECT * INTO r FROM t1"), (std::vector<std::string>{"*"}));
  EXPECT_EQ(single_from_table("SELECT * INTO r FROM s.t1 WHERE id = 1"), "s.t1");
  // Two tables, a join or a subquery leave no single table to name, which is reported as an empty
  // string.
  for (const char* query :
       {"SELECT * INTO r FROM t1, t2", "SELECT * INTO r FROM t1 JOIN t2 ON true",
        "SELECT * INTO r FROM (SELECT 1) q"}) {
    EXPECT_EQ(single_from_table(query), "") << query;
  }
}

TEST(PgplArrayLiterals, LiteralElementsInWalkOrder) {
  const auto literals = [](std::string_view sql) {
    // The named parse result outlives the walk over the root taken from it.
    const sqlkit::ParseResult parsed = pg_parse_one(sql);
    return extract_array_literals(root_of(parsed));
  };
  // The array is found beneath the surrounding call, and the column x is skipped because it is no
  // literal. Numbers come back as their text.
  EXPECT_EQ(literals("unnest(ARRAY['a', 'b', x])"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(literals("ARRAY[1, 2.5]"), (std::vector<std::string>{"1", "2.5"}));
  EXPECT_TRUE(literals("a + 1").empty());
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles::pgpl
