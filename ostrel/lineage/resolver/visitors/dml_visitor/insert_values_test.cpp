/*
 * Checks that INSERT ... VALUES connects each value to the right target column, whether the names
 * come from the statement, metadata, DDL, an upsert clause or hints. Each test runs a short script
 * through StatementRun and compares the edges as text, or looks at nodes and warnings where edges
 * alone do not tell enough. Metadata, hints and declared columns are set up before the script
 * runs, because they are consulted while the rows are resolved.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using testing::TableColumnsProvider;

// The arrow and the dot around the name pin the match to the target side: for t it takes " -> t.a"
// but neither "t.a -> u.b" nor " -> xt.a". Names nested beneath the table, such as
// t.__alias__new.m, match as well.
std::vector<std::string> edges_into(const StatementRun& run, std::string_view table) {
  std::vector<std::string> out;
  std::string suffix = std::string(" -> ") + std::string(table) + ".";
  for (const std::string& edge : run.edges()) {
    if (edge.find(suffix) != std::string::npos) out.push_back(edge);
  }
  return out;
}

// Columns as a CREATE TABLE of the script declares them, with their defaults.
void declare_columns(
    StatementRun& run, const std::string& table,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& columns) {
  run.graph.add_node({.type = NodeType::TABLE,
                      .name = table,
                      .fqn = table,
                      .table = table,
                      .metadata = Json{{"_from_ddl", true}}});
  // Incremented before use, so ordinals start at 1 and follow the order in which the columns are
  // given.
  int ordinal = 0;
  for (const auto& [name, default_value] : columns) {
    run.graph.add_node({.type = NodeType::COLUMN,
                        .name = name,
                        .fqn = table + "." + name,
                        .table = table,
                        .parent_id = table,
                        .default_value = default_value,
                        .ordinal = ++ordinal});
  }
}

// Both rows write 1 to a, and that edge appears once, so four values give three edges.
TEST(InsertValues, EachValueFeedsTheColumnAtItsPosition) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) VALUES (1, 2), (1, 3)");
  EXPECT_THAT(run.edges(),
              ElementsAre("__constants__.1 -> t.a DIRECT", "__constants__.2 -> t.b DIRECT",
                          "__constants__.3 -> t.b DIRECT"));
  EXPECT_THAT(run.warning_codes(), IsEmpty());
}

// The a inside VALUES is read as the target's own listed column, hence an edge within the same
// table.
TEST(InsertValues, ValuesReadTheListedColumnsOfTheTarget) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) VALUES (1, a + 1)");
  EXPECT_THAT(run.edges(), Contains("t.a -> t.b TRANSFORM [a + 1]"));
}

TEST(InsertValues, ExtraValuesAreReportedAndLeftUnconnected) {
  StatementRun run;
  run.run("INSERT INTO t (a) VALUES (1, 2)");
  ASSERT_EQ(run.lineage.warnings.size(), 1u);
  EXPECT_EQ(run.lineage.warnings[0].message,
            "Row 1: VALUES has 2 expression(s) but INSERT specifies only 1 column(s). 1 extra "
            "value(s) ignored (no corresponding target column).");
  // The surplus value is resolved before it is dropped, so its constant exists as a node while no
  // edge uses it.
  EXPECT_NE(run.graph.get_node_by_fqn("__constants__.2"), nullptr);
  EXPECT_THAT(run.edges(), ElementsAre("__constants__.1 -> t.a DIRECT"));
}

TEST(InsertValues, ColumnsWithoutAListAreNamedByWhatTheRunKnows) {
  // One case for each source of names, plus one where two sources compete. The expected text joins
  // name and confidence: t.id@1 is a name that was looked up, t._col1@0 a placeholder.
  struct Case {
    const char* name;
    const char* script;
    bool declared;  // by the script's DDL
    testing::Tables metadata;
    // Left empty, the visitor's hints are not touched at all.
    std::optional<std::vector<std::string>> hints;
    std::vector<std::string> columns;  // fqn@confidence
  };
  const std::vector<Case> cases = {
      {"placeholders",
       "INSERT INTO t VALUES (1, 'x')",
       false,
       {},
       std::nullopt,
       {"t._col1@0", "t._col2@0"}},
      {"metadata",
       "INSERT INTO t VALUES (1, 'x')",
       false,
       {{"t", {"id", "name"}}},
       std::nullopt,
       {"t.id@1", "t.name@1"}},
      {"ddl", "INSERT INTO t VALUES (1, 'x')", true, {}, std::nullopt, {"t.id@1", "t.name@1"}},
      {"upsert names",
       "INSERT INTO t VALUES (1) ON DUPLICATE KEY UPDATE a = 2",
       false,
       {},
       std::nullopt,
       {"t.a@1"}},
      // A hint covers a position that nothing else names: the hint's name, not a placeholder.
      {"hint",
       "INSERT INTO t VALUES (1, 'x', 3)",
       false,
       {},
       std::vector<std::string>{"p", "q"},
       {"t.p@1", "t.q@1", "t._col3@0"}},
      {"metadata before hint",
       "INSERT INTO t VALUES (1, 'x', 3)",
       false,
       {{"t", {"id", "name", "v"}}},
       std::vector<std::string>{"p", "q"},
       {"t.id@1", "t.name@1", "t.v@1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the run, which receives a pointer to it, so that it is destroyed after the
    // run.
    TableColumnsProvider provider(c.metadata);
    StatementRun run("mysql", &provider);
    if (c.hints)
      run.visitor().dml_visitor().column_hints =
          std::make_shared<const ColumnHints>(ColumnHints{.ordered = {{"t", *c.hints}}});
    if (c.declared) declare_columns(run, "t", {{"id", std::nullopt}, {"name", std::nullopt}});
    run.run(c.script);
    std::vector<std::string> columns;
    for (const LineageNode& node : run.lineage.nodes) {
      if (node.type == NodeType::COLUMN && node.table == "t") {
        // The cast cuts off fractions, which does no harm as these cases expect 0 or 1. The
        // comparison below also depends on the nodes' order in the lineage.
        columns.push_back(node.fqn + "@" + std::to_string(static_cast<int>(node.confidence)));
      }
    }
    EXPECT_EQ(columns, c.columns);
  }
}

// Both values are the same keyword but get different sources: a has the declared default 0, while
// b has none and reads the DEFAULT node itself.
TEST(InsertValues, DefaultReadsTheDeclaredDefaultOrTheKeyword) {
  StatementRun run;
  declare_columns(run, "t", {{"a", "0"}, {"b", std::nullopt}});
  run.run("INSERT INTO t (a, b) VALUES (DEFAULT, DEFAULT)");
  EXPECT_THAT(edges_into(run, "t"), Contains("__constants__.0 -> t.a DIRECT"));
  EXPECT_THAT(edges_into(run, "t"), Contains("__constants__.DEFAULT -> t.b DIRECT"));
  const LineageNode* keyword = run.graph.get_node_by_fqn("__constants__.DEFAULT");
  ASSERT_NE(keyword, nullptr);
  // Tells the keyword's node apart from a literal with the same text.
  EXPECT_EQ(keyword->metadata.value("literal_type", ""), "keyword");
}

// Each row arrives as one call named ROW and has to be opened up. Otherwise the whole call would
// count as the single value for column a.
TEST(InsertValues, RowCallsAreRows) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) VALUES ROW(1, 2), ROW(3, 4)");
  EXPECT_THAT(run.edges(),
              ElementsAre("__constants__.1 -> t.a DIRECT", "__constants__.2 -> t.b DIRECT",
                          "__constants__.3 -> t.a DIRECT", "__constants__.4 -> t.b DIRECT"));
}

// The counter goes on across statements, so the second subquery gets 000002 rather than sharing a
// table with the first. An unnamed output such as max(x) is called _col1, while y keeps its name.
TEST(InsertValues, ValueSubqueriesGetARunWidePseudoTableEach) {
  StatementRun run;
  run.run(
      "INSERT INTO t (a) VALUES ((SELECT max(x) FROM s));"
      "INSERT INTO u (a) VALUES ((SELECT y FROM s))");
  EXPECT_THAT(run.edges(), Contains(HasSubstr("-> __val_subq_000001._col1")));
  EXPECT_THAT(run.edges(), Contains("__val_subq_000001._col1 -> t.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__val_subq_000002.y -> u.a DIRECT"));
}

TEST(InsertValues, RowAliasStandsBetweenValuesAndTargets) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) VALUES (1, 2) AS new (m, n) ON DUPLICATE KEY UPDATE b = new.m + 1");
  EXPECT_THAT(run.edges(), Contains("__constants__.1 -> t.__alias__new.m DIRECT"));
  EXPECT_THAT(run.edges(), Contains("t.__alias__new.m -> t.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__constants__.2 -> t.__alias__new.n DIRECT"));
  EXPECT_THAT(run.edges(), Contains("t.__alias__new.n -> t.b DIRECT"));
  // The update reads m through the alias, so its edge starts at the alias column and not at the
  // constant 1 behind it.
  EXPECT_THAT(run.edges(), Contains("t.__alias__new.m -> t.b TRANSFORM [new.m + 1]"));
}

// ElementsAre with one matcher demands exactly one edge into t; which node it starts from is left
// open.
TEST(InsertValues, ParameterFallsBackToTheScopeVariable) {
  StatementRun run;
  run.run("SET @v = 1; INSERT INTO t (a) VALUES (@v)");
  EXPECT_THAT(edges_into(run, "t"), ElementsAre(HasSubstr("-> t.a DIRECT")));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
