/*
 * Drives the analysis from SQL text to JSON and checks hook order, the written text, metadata,
 * failures and deep nesting. Most tests collect the text in a string, parse it back and look for
 * edges by their ids, so they do not depend on the order of the edges.
 */
#include "ostrel/lineage/analysis/analysis.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/metadata/registry_provider.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage::analysis {
namespace {

constexpr std::string_view INSERT_SELECT = "INSERT INTO t (a) SELECT s.x + 1 FROM s";

// The sink appends because the text may come in several pieces. It holds a reference, so `text`
// must outlive the analysis and start empty.
ResultText into(std::string& text, int indent = -1) {
  return {.indent = indent, .sink = [&text](std::string_view piece) { text += piece; }};
}

bool has_edge(const Json& result, std::string_view source, std::string_view target) {
  for (const Json& edge : result["edges"]) {
    if (edge["source_id"] == source && edge["target_id"] == target) return true;
  }
  return false;
}

TEST(Analyse, StepsRunInOrderAndTheResultShowsWhatTheLastStepAdded) {
  std::vector<std::string> steps;
  std::string text;
  const auto analysis =
      analyse(std::string(INSERT_SELECT), "mysql",
              {.parsed =
                   [&](const parser::NormalizedAST& ast) {
                     steps.push_back("parsed " + std::to_string(ast.statements.size()));
                   },
               .resolved =
                   [&](LineageGraph& graph) {
                     steps.push_back("resolved");
                     // Still empty at this point, which shows that writing starts after the hook
                     // and can include the warning added next.
                     EXPECT_TRUE(text.empty());
                     graph.warnings.push_back({.code = "OWN", .message = "m"});
                   },
               .json = into(text)});
  EXPECT_EQ(steps, (std::vector<std::string>{"parsed 1", "resolved"}));
  const Json result = Json::parse(text);
  EXPECT_EQ(result["analysis_id"], analysis->graph.id);
  EXPECT_EQ(result["warnings"].back()["code"], "OWN");
  // The lineage runs in two steps through __insert_src__, the name given to the SELECT part. The
  // expression s.x + 1 has no alias and becomes _col1, which then feeds t.a.
  EXPECT_TRUE(has_edge(result, "s.x", "__insert_src__._col1")) << text;
  EXPECT_TRUE(has_edge(result, "__insert_src__._col1", "t.a")) << text;
  ASSERT_TRUE(analysis->shown);
  EXPECT_EQ(analysis->shown->edges.size(), result["edges"].size());
  // The text was dropped once parsed; the graph holds the parse's copy.
  EXPECT_EQ(analysis->graph.sql, INSERT_SELECT);
}

TEST(Analyse, WritesNothingWithoutASink) {
  const auto analysis = analyse(std::string(INSERT_SELECT), "mysql");
  // Without ResultText there is no shown selection, although the graph itself is complete.
  EXPECT_FALSE(analysis->shown);
  EXPECT_FALSE(analysis->graph.edges.empty());
}

TEST(Analyse, ThePrintedAndTheCompactTextHoldTheSameResult) {
  std::string compact, indented;
  const auto analysis = analyse(std::string(INSERT_SELECT), "mysql", {.json = into(compact)});
  // Writes the same graph a second time instead of analysing again, so the id and the other values
  // must agree and only the layout may differ.
  write_result(analysis->graph, into(indented, 2));
  EXPECT_EQ(compact.find('\n'), std::string::npos);
  // With an indent of 2, a top-level key follows a line break and two blanks.
  EXPECT_NE(indented.find("\n  \"analysis_id\""), std::string::npos);
  EXPECT_EQ(Json::parse(compact), Json::parse(indented));
}

// Without the caller's metadata the star has no columns to spread to.
TEST(Analyse, TheCallersMetadataResolvesTheStar) {
  // Column y has no data type on purpose: its name alone is enough for the star to reach it.
  std::vector<TableMeta> tables{
      {.table = "s", .columns = {{.name = "x", .data_type = "INT"}, {.name = "y"}}}};
  const auto provider = std::make_shared<metadata::RegistryMetadataProvider>(
      std::make_shared<const MetadataRegistry>(std::move(tables)));
  std::string with, without;
  const std::string sql = "INSERT INTO t SELECT * FROM s";
  analyse(sql, "mysql", {.metadata = provider, .json = into(with)});
  analyse(sql, "mysql", {.json = into(without)});
  // The star over s (x, y) gives the SELECT part a column y fed by s.y. The run without metadata
  // must lack that edge, which shows that the provider supplied it.
  EXPECT_TRUE(has_edge(Json::parse(with), "s.y", "__insert_src__.y")) << with;
  EXPECT_FALSE(has_edge(Json::parse(without), "s.y", "__insert_src__.y")) << without;
}

TEST(Analyse, AFailedParseReachesTheHookThenTheCallerAsItIs) {
  std::vector<Stage> seen;
  const auto record = [&](Stage stage, const std::exception&) { seen.push_back(stage); };
  // The dialect is looked up inside the parse stage, so an unknown one is reported as PARSE. The
  // hook returns, and MissingKey arrives with its type unchanged.
  EXPECT_THROW(analyse("SELECT 1", "no-such-dialect", {.failed = record}), MissingKey);
  EXPECT_EQ(seen, std::vector<Stage>{Stage::PARSE});
  // A hook may answer with a failure of its own.
  struct OwnFailure {};
  const auto own = [](Stage, const std::exception&) { throw OwnFailure{}; };
  // OwnFailure does not derive from std::exception, so a hook may throw a type of any kind.
  EXPECT_THROW(analyse("SELECT 1", "no-such-dialect", {.failed = own}), OwnFailure);
}

// Blocks nested 10,000 deep are read and resolved by recursion, which the analysis's stack holds.
TEST(Analyse, ReadsBlocksNestedTenThousandDeep) {
  constexpr int kLevels = 10'000;
  std::string sql = "CREATE PROCEDURE p @x INT AS\nBEGIN\n";
  // Each level opens an IF with its BEGIN and needs one END. The procedure's own BEGIN takes one
  // more, so 10,000 levels are closed by 10,001 ENDs.
  for (int i = 0; i < kLevels; ++i) sql += "IF @x = 1\nBEGIN\n";
  sql += "INSERT INTO t (a) SELECT a FROM s;\n";
  for (int i = 0; i < kLevels; ++i) sql += "END\n";
  sql += "END\nGO\n";
  std::string text;
  analyse(sql, "tsql", {.json = into(text)});
  const Json result = Json::parse(text);
  // Unqualified table names get the schema dbo in this dialect, so s becomes dbo.s, while
  // __insert_src__ stays bare.
  EXPECT_TRUE(has_edge(result, "dbo.s.a", "__insert_src__.a"));
  EXPECT_TRUE(has_edge(result, "__insert_src__.a", "dbo.t.a"));
  EXPECT_TRUE(result["warnings"].empty()) << result["warnings"].dump();
}

}  // namespace
}  // namespace ostrel::lineage::analysis
