#pragma once
// The analysis request with its inline schemas, the analysis reply with its graph and tree
// records, and the dialect, project and lineage-query replies.
//
// Build a reply with designated initialisers; read a body with from_json, which throws a
// ValidationError naming every offending field.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::server::api::schemas {

using lineage::EdgeType;
using lineage::NodeType;
using lineage::WarningSeverity;

struct ColumnMetaInput {
  static constexpr std::string_view DESCRIPTION =
      "Inline column definition for schema-assisted lineage.";

  std::string name{};  // required
  std::string data_type{};
  bool is_primary_key = false;
  bool is_nullable = true;

  static ColumnMetaInput from_json(const Json& input);
  Json to_json() const;
};

// The key it stands under in AnalyzeRequest.table_schemas names the table ("orders" or
// "mydb.public.orders"); these fields override or supplement what that key says.
struct TableSchemaInput {
  static constexpr std::string_view DESCRIPTION =
      "Inline table / view schema for schema-assisted lineage.\n\nThe key under which it stands in "
      "table_schemas is the table identifier: a bare name such as\n\"orders\" or a qualified one "
      "such as \"mydb.public.orders\". These fields can override or\nsupplement the hierarchy "
      "parsed from that key.";

  std::string datasource{};
  std::string database{};
  std::string schema_name{};  // read from "schema" first, then "schema_name"
  std::string object_type = "TABLE";
  std::string view_definition{};
  std::vector<ColumnMetaInput> columns{};

  static TableSchemaInput from_json(const Json& input);
  Json to_json() const;
};

struct AnalyzeRequest {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> FIELD_DESCRIPTIONS{{
      {"sql", "SQL statement to analyze"},
      {"dialect", "SQL dialect (mysql/pg/auto)"},
      {"project", "Project name for metadata context"},
      {"table_schemas",
       "Optional inline schema metadata. Key = table name or qualified FQN (e.g. 'orders', "
       "'public.orders', 'mydb.public.orders'). Enables SELECT * expansion, column "
       "disambiguation, and view traversal."},
  }};

  std::string sql{};  // required
  std::string dialect = "auto";
  std::string project = "default";
  // Table name or qualified name to its schema, in the body's order; null when not given.
  std::optional<std::vector<std::pair<std::string, TableSchemaInput>>> table_schemas{};

  static AnalyzeRequest from_json(const Json& input);
  Json to_json() const;
};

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
  Json to_json() const;
};

struct DialectInfo {
  std::string name{};                  // required
  std::vector<std::string> aliases{};  // required

  static DialectInfo from_json(const Json& input);
  Json to_json() const;
};

struct DialectsResponse {
  std::vector<DialectInfo> dialects{};  // required

  static DialectsResponse from_json(const Json& input);
  Json to_json() const;
};

// Every field required; `created_at` is the store's ISO-8601 text, passed on as it is.
struct AnalysisSummaryOut {
  std::string id{};
  std::string project_id{};
  std::string dialect{};
  std::string sql_preview{};
  std::string created_at{};
  std::int64_t node_count = 0;
  std::int64_t edge_count = 0;
  std::int64_t warning_count = 0;

  static AnalysisSummaryOut from_json(const Json& input);
  Json to_json() const;
};

struct ProjectListResponse {
  std::vector<std::string> projects{};  // required

  static ProjectListResponse from_json(const Json& input);
  Json to_json() const;
};

struct ProjectAnalysesResponse {
  std::string project{};                       // required
  std::vector<AnalysisSummaryOut> analyses{};  // required

  static ProjectAnalysesResponse from_json(const Json& input);
  Json to_json() const;
};

struct LineageQueryResponse {
  std::string fqn{};             // required: the queried column
  std::string direction{};       // required: "upstream" or "downstream"
  std::vector<NodeOut> nodes{};  // required

  static LineageQueryResponse from_json(const Json& input);
  Json to_json() const;
};

}  // namespace ostrel::server::api::schemas
