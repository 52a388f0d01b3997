#pragma once
// The analysis result as it crosses a wire: the graph's nodes, edges and relations, the warnings
// and the metadata tree, the same records for the command line's JSON and the server's reply.
//
// Build a result with designated initialisers; read one with from_json, which throws a
// ValidationError naming every offending field.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::lineage::exporters {

struct NodeOut {
  std::string id{};                 // required
  NodeType type = NodeType::TABLE;  // required
  std::string name{};               // required
  std::string fqn{};                // required
  std::optional<std::string> table{};
  std::optional<std::string> schema_name{};
  std::optional<std::string> database{};
  double confidence = 1.0;
  std::optional<std::string> parent_id{};
  std::optional<std::string> data_type{};
  std::optional<std::string> direction{};
  std::optional<bool> is_nullable{};
  std::optional<bool> is_primary_key{};
  std::optional<bool> is_foreign_key{};
  std::optional<bool> is_distribution_key{};
  std::optional<bool> is_partition_key{};
  std::optional<std::string> default_value{};
  std::optional<std::int64_t> ordinal{};
  std::optional<std::string> description{};
  Json metadata = Json::object();

  static NodeOut from_json(const Json& input);
  Json to_json() const;
};

struct EdgeOut {
  std::string id{};                  // required
  std::string source_id{};           // required
  std::string target_id{};           // required
  EdgeType type = EdgeType::DIRECT;  // required
  std::optional<std::string> transform_expr{};
  std::optional<std::int64_t> sql_start{};
  std::optional<std::int64_t> sql_end{};
  std::optional<std::string> condition{};
  Json metadata = Json::object();

  static EdgeOut from_json(const Json& input);
  Json to_json() const;
};

struct RelationOut {
  std::string id{};         // required
  std::string type{};       // required; any relation type text
  std::string source_id{};  // required
  std::string target_id{};  // required
  Json metadata = Json::object();

  static RelationOut from_json(const Json& input);
  Json to_json() const;
};

struct WarningOut {
  std::string code{};     // required
  std::string message{};  // required
  std::optional<std::string> sql_fragment{};
  // Start line, start column, end line, end column.
  std::optional<std::array<int, 4>> position{};
  WarningSeverity severity = WarningSeverity::WARNING;  // required

  static WarningOut from_json(const Json& input);
  Json to_json() const;
};

// A metadata explorer node: `type` holds catalog asset-type texts and the keys of `properties`
// are the catalog asset records' field names.
struct TreeNodeOut {
  static constexpr std::string_view DESCRIPTION =
      "Metadata tree node, mirroring MetadataTreeNode of the lineage model.\n\n`type` holds "
      "catalog asset-type strings; the keys of `properties` match the field names of\nthe catalog "
      "asset records.";

  std::string type{};  // required
  std::string name{};  // required
  std::string fqn{};   // required
  Json properties = Json::object();
  std::vector<TreeNodeOut> children{};

  static TreeNodeOut from_json(const Json& input);
  Json to_json() const;
};

struct AnalyzeResponse {
  std::string analysis_id{};     // required
  std::string dialect{};         // required
  std::string sql{};             // required
  std::vector<NodeOut> nodes{};  // required
  std::vector<EdgeOut> edges{};  // required
  std::vector<RelationOut> relations{};
  std::vector<WarningOut> warnings{};  // required
  timeutil::TimePoint created_at{};    // required
  std::vector<TreeNodeOut> metadata_tree{};

  static AnalyzeResponse from_json(const Json& input);
};

}  // namespace ostrel::lineage::exporters
