#pragma once
// One analysis result and the records it carries beside its nodes and edges: warnings and the
// catalogue-shaped explorer tree; and the analysis input record `DataSource`.
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/lineage/models/graph_elements.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::lineage {

// Ten lower-case hex digits from a random version-4 UUID: the id of a graph or data source.
std::string new_short_id();

struct ParseWarning {
  std::string code{};  // upper-case code word: "PARSE_ERROR", "RESOLVE_ERROR", ...
  std::string message{};
  std::string sql_fragment{};
  // Start line, start column, end line, end column, counted from 1; the end is exclusive.
  std::optional<std::array<int, 4>> position{};
  WarningSeverity severity = WarningSeverity::WARNING;

  static ParseWarning from_json(const Json& input);
  Json to_json() const;
};

// One node of the explorer tree: server, database, schema, object, column.
struct MetadataTreeNode {
  std::string type{};  // catalogue asset-type value text
  std::string name{};
  std::string fqn{};
  Json properties = Json::object();
  std::vector<MetadataTreeNode> children{};

  static MetadataTreeNode from_json(const Json& input);
  Json to_json() const;
};

struct LineageGraph {
  std::string id = new_short_id();
  std::string dialect{};
  std::string sql{};
  // Deques, so that the records the adders return stay where they are as the graph grows.
  std::deque<LineageNode> nodes{};
  std::deque<LineageEdge> edges{};
  std::vector<Relation> relations{};
  std::vector<ParseWarning> warnings{};
  timeutil::TimePoint created_at = timeutil::utc_now();
  Json metadata = Json::object();
  std::vector<MetadataTreeNode> metadata_tree{};

  // Append without any duplicate test; the returned record is the one stored in the graph.
  LineageNode& add_node(LineageNode node);
  LineageEdge& add_edge(LineageEdge edge);
  // The message and fragment are kept as readable_warning_text makes them.
  void add_warning(ParseWarning warning);

  // First match in `nodes` order by exact text equality; null when none matches.
  LineageNode* get_node_by_id(std::string_view node_id);
  const LineageNode* get_node_by_id(std::string_view node_id) const;
  LineageNode* get_node_by_fqn(std::string_view fqn);
  const LineageNode* get_node_by_fqn(std::string_view fqn) const;

  static LineageGraph from_json(const Json& input);
  // `created_at` as ISO-8601 text in UTC with the suffix "Z"; nodes' schema under "schema_name",
  // or "schema" when `by_alias`.
  Json to_json(bool by_alias = false) const;
};

// An analysis input: a dialect with a SQL text or a file path (at least one of them).
struct DataSource {
  std::string id = new_short_id();
  std::string dialect{};
  std::string sql{};
  std::string file_path{};
  Json metadata = Json::object();

  static DataSource create(DataSource fields);
  static DataSource from_json(const Json& input);
  Json to_json() const;

 private:
  void _require_sql_or_file() const;
};

}  // namespace ostrel::lineage
