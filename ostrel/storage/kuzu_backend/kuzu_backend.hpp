#pragma once
// Kuzu embedded graph database backend.
//
// A saved node is stored under "<analysis id>::<node id>", so the same graph node saved by
// several analyses gives several stored nodes; a loaded graph has the prefix removed again,
// the lineage queries return it. Projects are keyed by name: analyses carry the name, never
// the project's id.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/base.hpp"
#include "ostrel/storage/kuzu_backend/handles.hpp"

namespace ostrel::storage {

struct SaveKeys;

// Where a traversal starts: the nodes of `fqn`, optionally only those saved under a project key
// or for a data source (empty text sets no condition either), within `depth` hops.
struct TraversalScope {
  std::optional<std::string> project_id{};
  int depth = -1;  // zero or less: the store's own bound of 30 hops
  std::optional<std::string> datasource_id{};
};

struct KuzuOptions {
  // The database's buffer pool, which bounds what one COPY of a save may hold.
  std::uint64_t buffer_pool_bytes = kuzu::Database::DEFAULT_BUFFER_POOL_BYTES;
};

class KuzuBackend : public StorageBackend {
 public:
  // Creates the parent directories, opens (or creates) the database and its schema. The first
  // store of the process on a path removes what unfinished saves left there.
  explicit KuzuBackend(const std::string& db_path, const KuzuOptions& options = {});

  void init_schema() override;
  using StorageBackend::create_project;
  ProjectInfo create_project(std::string_view name, std::string_view description) override;
  std::vector<ProjectInfo> list_projects() override;

  void save_graph(const lineage::LineageGraph& graph, std::string_view project_id) override;
  // All or nothing: a save that fails part-way, or whose process is killed, leaves nothing of
  // itself once the store is opened again. Nodes and edges are read from CSV files in a private
  // temporary directory, removed when the save ends.
  void save_graph(const lineage::LineageGraph& graph, std::string_view project_id,
                  std::string_view datasource_id);
  std::optional<lineage::LineageGraph> get_graph(std::string_view analysis_id) override;
  std::vector<AnalysisSummary> list_analyses(std::string_view project_id) override;
  // Takes a saved analysis out again, its nodes and edges with it; nothing when there is none.
  void remove_analysis(std::string_view analysis_id);

  std::vector<lineage::LineageNode> get_upstream(std::string_view fqn, std::string_view project_id,
                                                 int depth) override;
  std::vector<lineage::LineageNode> get_upstream(std::string_view fqn,
                                                 const TraversalScope& scope = {});
  std::vector<lineage::LineageNode> get_downstream(std::string_view fqn,
                                                   std::string_view project_id, int depth) override;
  std::vector<lineage::LineageNode> get_downstream(std::string_view fqn,
                                                   const TraversalScope& scope = {});
  // Edge records among every name reachable from `fqn` in either direction.
  std::vector<Json> get_lineage_edges(std::string_view fqn, const TraversalScope& scope = {});
  std::vector<CrossProjectResult> cross_project_search(std::string_view fqn) override;
  // A substring test anywhere in the stored fqn, case-sensitive.
  std::vector<lineage::LineageNode> search_nodes_by_prefix(std::string_view prefix);
  std::vector<lineage::LineageNode> get_nodes_by_datasource(
      std::string_view datasource_id, std::optional<std::string_view> schema_name = std::nullopt);
  std::vector<Json> get_edges_by_datasource(
      std::string_view datasource_id, std::optional<std::string_view> schema_name = std::nullopt);

  // The distinct project keys that analyses carry.
  std::vector<std::string> list_project_ids();

  // Releases nothing: the database and connection go with the store object.
  void close() override;

  // Reads a result to its end as rows keyed by RETURN's column names.
  static std::vector<kuzu::Row> result_to_rows(kuzu::QueryResult& res);
  // Builds a node from the columns "<prefix>.id", "<prefix>.fqn", ... of a query row.
  static lineage::LineageNode row_to_node(const kuzu::Row& row, std::string_view prefix);

  kuzu::Connection& connection() { return *_conn; }

 private:
  std::int64_t _project_analysis_count(std::string_view project_id);
  std::vector<kuzu::Row> run(const std::string& query, const kuzu::Params& params = {});
  // The fast path, or false without writing when it cannot take the graph.
  bool bulk_save(const lineage::LineageGraph& graph, const SaveKeys& keys);
  void transactional_save(const lineage::LineageGraph& graph, const SaveKeys& keys);
  void create_analysis(const lineage::LineageGraph& graph, const SaveKeys& keys);
  void run_in_chunks(const char* statement_text, kuzu::RecordList records);
  // Runs `match` (which binds $aid) then `returns` over pages of the records named `records`.
  void for_each_in_pages(const std::string& match, const std::string& records,
                         const std::string& returns, const std::string& analysis_id,
                         const std::function<void(const kuzu::Row&)>& each);
  std::vector<lineage::LineageNode> traverse(bool upstream, std::string_view fqn,
                                             const TraversalScope& scope);

  std::shared_ptr<kuzu::Database> _db;
  std::unique_ptr<kuzu::Connection> _conn;
};

}  // namespace ostrel::storage
