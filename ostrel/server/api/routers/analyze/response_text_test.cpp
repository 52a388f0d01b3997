#include "ostrel/server/api/routers/analyze/response_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::routers::analyze {
namespace {

schemas::AnalyzeResponse sample() {
  schemas::AnalyzeResponse response{.analysis_id = "a1",
                                    .dialect = "mysql",
                                    .sql = "SELECT \"ä\"\n\t, '\\x01' FROM t",
                                    .created_at = timeutil::utc_now()};
  response.nodes.push_back({.id = "t.a",
                            .type = lineage::NodeType::COLUMN,
                            .name = "a",
                            .fqn = "t.a",
                            .confidence = 0.95,
                            .ordinal = 2,
                            .metadata = Json::object({{"nested", {{"list", {1, 2.5, "x"}}}}})});
  response.nodes.push_back({.id = "t", .type = lineage::NodeType::TABLE, .name = "t", .fqn = "t"});
  response.nodes.push_back({.id = "v.\"q\"",
                            .type = lineage::NodeType::PARAMETER,
                            .name = "straße",
                            .fqn = "v.\\p",
                            .table = "",
                            .confidence = 1.0,
                            .parent_id = "v",
                            .data_type = "VARCHAR(10)",
                            .direction = "INOUT",
                            .is_nullable = false,
                            .is_primary_key = true,
                            .is_foreign_key = false,
                            .is_distribution_key = true,
                            .is_partition_key = false,
                            .default_value = "'x'",
                            .description = "tab\there"});
  response.edges.push_back(
      {.id = "e", .source_id = "t.a", .target_id = "u.b", .transform_expr = "UPPER(\x01a)"});
  response.warnings.push_back({.code = "C", .message = "m", .position = {{1, 2, 3, 4}}});
  response.metadata_tree.push_back(
      {.type = "server", .name = "s", .fqn = "s", .children = {{.type = "db", .name = "d"}}});
  return response;
}

TEST(ResponseJsonText, EqualsTheWholeValueDumped) {
  const auto response = sample();
  for (int indent : {-1, 2, 4}) {
    EXPECT_EQ(response_json_text(response, indent), schemas::to_json_text(response, indent))
        << indent;
  }
  const schemas::AnalyzeResponse empty{.analysis_id = "x"};
  EXPECT_EQ(response_json_text(empty, 2), schemas::to_json_text(empty, 2));
  EXPECT_EQ(response_json_text(empty), schemas::to_json_text(empty));
}

TEST(ResponseJsonText, PiecesOfALargeResultJoinToTheSameText) {
  schemas::AnalyzeResponse response = sample();
  for (int i = 0; i < 6000; ++i) {
    const std::string name = "column_" + std::to_string(i);
    response.nodes.push_back({.id = "t." + name,
                              .name = name,
                              .fqn = "t." + name,
                              .description = std::string(200, 'd')});
  }
  std::vector<std::string> pieces;
  write_response_json(response, 2, [&](std::string_view piece) { pieces.emplace_back(piece); });
  ASSERT_GT(pieces.size(), 1u);  // more than a megabyte: written in pieces
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, response_json_text(response, 2));
}

}  // namespace
}  // namespace ostrel::server::api::routers::analyze
