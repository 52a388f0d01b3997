// FROM sources through whole scripts: each case's edges, in graph order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// "source -> target TYPE [text]" per edge of the resolved script, in graph order.
std::vector<std::string> edge_lines(const LineageGraph& graph) {
  // Every expected string in kCases follows this layout: an edge from u.x to __result__.x without
  // transform text reads "u.x -> __result__.x DIRECT". A change to the layout changes them all.
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    std::string line =
        edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
    // No transform text means no brackets at all, so an expectation without brackets also checks
    // that the edge carries no expression.
    if (!edge.transform_expr.empty()) line += " [" + edge.transform_expr + "]";
    lines.push_back(line);
  }
  return lines;
}

// Keeps only the codes of ERROR severity, in list order. Lesser severities are dropped, so a case
// can pass while its script still warns; returning the codes and not a count lets a failed check
// print them.
std::vector<std::string> error_codes(const LineageGraph& graph) {
  std::vector<std::string> codes;
  for (const ParseWarning& warning : graph.warnings) {
    if (warning.severity == WarningSeverity::ERROR) codes.push_back(warning.code);
  }
  return codes;
}

// One script and what it must yield. The entries of kCases fill these members by position, so a
// member moved or inserted here shifts them all; only a trailing member with a default, like
// tables, can be left out of an entry.
struct SourceCase {
  const char* name;
  const char* dialect;
  // May hold several statements: adjacent literals join into one string, so each statement before
  // the last brings its own semicolon. Later statements get a numbered result table: after two
  // CREATE TABLE statements the SELECT writes __result___3, not __result__.
  const char* sql;
  std::vector<std::string> edges;
  testing::Tables tables{};  // the catalogue's columns, none when empty
};

// Holds no state; each case builds its own provider, resolver and graph. The leading :: picks
// GoogleTest's namespace, since plain testing:: here finds the project's own, home of Tables and
// TableColumnsProvider.
class FromSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(FromSources, GiveTheirEdges) {
  const SourceCase& c = GetParam();
  // Stays null for a case without tables, whose columns must then come from the script's own text.
  // SELECT * over a and b names no x or y, so that case has to supply them.
  std::shared_ptr<const metadata::MetadataProvider> metadata;
  if (!c.tables.empty()) metadata = std::make_shared<testing::TableColumnsProvider>(c.tables);
  LineageGraph graph = LineageResolver(std::nullopt, metadata)
                           .resolve(parser::get_default_registry()->parse(c.sql, c.dialect));
  EXPECT_THAT(error_codes(graph), IsEmpty());
  // Compares length, order and text, so an extra edge fails just as a missing one does. In
  // InheritedChildren, readings_old.id must feed the same __join_0__.id as readings.id and gain no
  // output of its own.
  EXPECT_THAT(edge_lines(graph), ElementsAreArray(c.edges));
}

// With a(id, x) and b(id, y), __join_0__ takes a.id as id and b.id as id_2, because id is already
// used; the star passes id, x, id_2 and y on to __insert_src__ and t. In RowsFrom the alias list
// is dealt out in order: f's two declared columns become p and q, g's single one becomes r, and n
// is the ordinality, which no edge feeds.
const SourceCase kCases[] = {
    {"UnnestWithoutOrdinalityHasNoOrdinalityColumn",
     "postgres",
     "SELECT * FROM UNNEST(ARRAY[1, 2]) AS u(x)",
     {"__constants__.ARRAY(1, 2) -> u.x TRANSFORM [ARRAY(1, 2)]", "u.x -> __result__.x DIRECT"}},
    {"UnnestAliasWithoutColumnListNamesTheElement",
     "postgres",
     "SELECT item.sku FROM orders o CROSS JOIN UNNEST(o.items) AS item",
     {"orders.items -> item.__unnest_0__ TRANSFORM [o.items]",
      "orders.items -> item.sku TRANSFORM [o.items]", "item.sku -> __join_0__.sku DIRECT",
      "__join_0__.sku -> __result__.sku DIRECT"}},
    {"ParenthesisedJoinReadsEveryTable",
     "postgres",
     "INSERT INTO t SELECT * FROM (a JOIN b ON a.id = b.id)",
     {"a.id -> b.id JOIN", "a.id -> __join_0__.id DIRECT",
      "__join_0__.id -> __insert_src__.id DIRECT", "a.x -> __join_0__.x DIRECT",
      "__join_0__.x -> __insert_src__.x DIRECT", "b.id -> __join_0__.id_2 DIRECT",
      "__join_0__.id_2 -> __insert_src__.id_2 DIRECT", "b.y -> __join_0__.y DIRECT",
      "__join_0__.y -> __insert_src__.y DIRECT", "__insert_src__.id -> t.id DIRECT",
      "__insert_src__.x -> t.x DIRECT", "__insert_src__.id_2 -> t.id_2 DIRECT",
      "__insert_src__.y -> t.y DIRECT"},
     {{"a", {"id", "x"}}, {"b", {"id", "y"}}}},
    {"InnerAliasOfATableListReadsItsOwnColumns",
     "postgres",
     "SELECT a.x FROM (a JOIN b ON a.id = b.id) AS c",
     {"a.id -> b.id JOIN", "a.id -> __join_0__.id DIRECT", "__join_0__.id -> c.id DIRECT",
      "a.x -> __join_0__.x DIRECT", "__join_0__.x -> c.x DIRECT", "b.id -> __join_0__.id_2 DIRECT",
      "__join_0__.id_2 -> c.id_2 DIRECT", "b.y -> __join_0__.y DIRECT",
      "__join_0__.y -> c.y DIRECT", "c.x -> __result__.x DIRECT"},
     {{"a", {"id", "x"}}, {"b", {"id", "y"}}}},
    {"CteNamedLikeTheTableItReads",
     "postgres",
     "WITH orders AS (SELECT id, amount FROM orders WHERE amount > 0) SELECT id FROM orders",
     {"orders.id -> __cte_orders__.id DIRECT", "orders.amount -> __cte_orders__.amount DIRECT",
      "orders.amount -> __cte_orders__.* FILTER", "__constants__.0 -> __cte_orders__.* FILTER",
      "__cte_orders__.id -> __result__.id DIRECT"}},
    {"GenerateSeries",
     "postgres",
     "SELECT g.n FROM generate_series(1, 10) AS g(n)",
     {"__constants__.1 -> __func__.GENERATE_SERIES TRANSFORM [UNNEST(GENERATE_SERIES(1, 10))]",
      "__constants__.10 -> __func__.GENERATE_SERIES TRANSFORM [UNNEST(GENERATE_SERIES(1, 10))]",
      "__func__.GENERATE_SERIES -> g.n DIRECT", "g.n -> __result__.n DIRECT"}},
    {"UndeclaredFunction",
     "postgres",
     "SELECT * FROM my_func(1)",
     {"__constants__.1 -> __func__.MY_FUNC TRANSFORM [MY_FUNC(1)]",
      "__func__.MY_FUNC -> my_func.my_func DIRECT",
      "my_func.my_func -> __result__.my_func DIRECT"}},
    {"ReadParquet",
     "duckdb",
     "SELECT a, b FROM read_parquet('x.parquet')",
     {"__constants__.'x.parquet' -> __func__.READ_PARQUET TRANSFORM [READ_PARQUET('x.parquet')]",
      "__func__.READ_PARQUET -> read_parquet.a DIRECT",
      "__func__.READ_PARQUET -> read_parquet.b DIRECT", "read_parquet.a -> __result__.a DIRECT",
      "read_parquet.b -> __result__.b DIRECT"}},
    {"RowsFrom",
     "postgres",
     "SELECT t.p, t.q, t.n FROM ROWS FROM (f(1, 'x') AS (a int, b text), g(2)) WITH ORDINALITY "
     "AS t(p, q, r, n)",
     {"__constants__.1 -> t.p TRANSFORM [F(1, 'x')]",
      "__constants__.'x' -> t.p TRANSFORM [F(1, 'x')]",
      "__constants__.1 -> t.q TRANSFORM [F(1, 'x')]",
      "__constants__.'x' -> t.q TRANSFORM [F(1, 'x')]", "__constants__.2 -> t.r TRANSFORM [G(2)]",
      "t.p -> __result__.p DIRECT", "t.q -> __result__.q DIRECT", "t.n -> __result__.n DIRECT"}},
    {"InheritedChildren",
     "postgres",
     "CREATE TABLE readings (id int, value numeric);"
     "CREATE TABLE readings_old (note text) INHERITS (readings);"
     "SELECT * FROM readings",
     {"readings.id -> __join_0__.id DIRECT", "__join_0__.id -> __result___3.id DIRECT",
      "readings.value -> __join_0__.value DIRECT", "__join_0__.value -> __result___3.value DIRECT",
      "readings_old.note -> __join_0__.note DIRECT", "__join_0__.note -> __result___3.note DIRECT",
      "readings_old.id -> __join_0__.id DIRECT", "readings_old.value -> __join_0__.value DIRECT"}},
    {"OnlyReadsTheParent",
     "postgres",
     "CREATE TABLE readings (id int, value numeric);"
     "CREATE TABLE readings_old (note text) INHERITS (readings);"
     "SELECT * FROM ONLY readings",
     {"readings.id -> __result___3.id DIRECT", "readings.value -> __result___3.value DIRECT"}},
    {"CollectionWithoutTypes",
     "oracle",
     "SELECT l.qty FROM orders o, TABLE(o.lines) l",
     {"orders.lines -> l.* DIRECT", "orders.lines -> l.qty DIRECT",
      "l.qty -> __result__.qty DIRECT"}},
    {"CollectionOfDeclaredType",
     "oracle",
     "CREATE TYPE line_rec AS OBJECT (sku VARCHAR2(20), qty NUMBER);"
     "CREATE TYPE line_list AS TABLE OF line_rec;"
     "CREATE TABLE orders (id NUMBER, lines line_list);"
     "SELECT l.qty FROM orders o, TABLE(o.lines) l",
     {"orders.lines.sku -> l.sku DIRECT", "orders.lines.qty -> l.qty DIRECT",
      "l.qty -> __result___4.qty DIRECT"}},
    {"DeclaredTableFunction",
     "postgres",
     "CREATE FUNCTION top_orders(n int) RETURNS TABLE (id int, total numeric) AS $$ BEGIN "
     "RETURN QUERY SELECT o.id, o.amount FROM orders o; END $$ LANGUAGE plpgsql;"
     "SELECT t.id, t.total FROM top_orders(5) AS t",
     {"orders.id -> __return_query__top_orders.id DIRECT",
      "orders.amount -> __return_query__top_orders.amount DIRECT",
      "__return_query__top_orders.id -> top_orders.id DIRECT",
      "__return_query__top_orders.amount -> top_orders.total DIRECT",
      "__constants__.5 -> top_orders.n DIRECT", "top_orders.id -> __result___3.id DIRECT",
      "top_orders.total -> __result___3.total DIRECT"}},
};

// ValuesIn takes the whole array, so a new entry runs without further registration. The lambda
// turns its name into the end of the test's name, as in
// Cases/FromSources.GiveTheirEdges/ReadParquet, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FromSources, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::lineage::resolver
