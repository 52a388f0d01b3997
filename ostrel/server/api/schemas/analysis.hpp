#pragma once
// The analysis request with its inline schemas, the analysis reply (its records are the
// exporters' analysis result), and the dialect, project and lineage-query replies.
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

#include "ostrel/lineage/exporters/analysis_result.hpp"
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
  // Tables an analysis may be told of inline; each is read into the run's metadata.
  static constexpr std::size_t MAX_TABLE_SCHEMAS = 10'000;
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

using lineage::exporters::AnalyzeResponse;
using lineage::exporters::EdgeOut;
using lineage::exporters::NodeOut;
using lineage::exporters::RelationOut;
using lineage::exporters::TreeNodeOut;
using lineage::exporters::WarningOut;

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
