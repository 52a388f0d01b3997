#include "ostrel/server/api/routers/analyze/response_text.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ostrel::server::api::routers::analyze
