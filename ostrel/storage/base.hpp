#pragma once
// The interface every graph store implements, the plain records its operations return, and the
// factory that opens the store an "ostrel.toml" names.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "ostrel/lineage/models.hpp"

namespace ostrel::storage {

// One line of a project's analysis history.
struct AnalysisSummary {
  std::string id;
  std::string project_id;
  std::string dialect;
  std::string sql_preview;  // the first 100 characters of the analysed SQL
  std::string created_at;
  std::int64_t node_count;
  std::int64_t edge_count;
  std::int64_t warning_count;
};

struct ProjectInfo {
  std::string id;  // a UUID, or the project key itself for an implicit project
  std::string name;
  std::string description;
  std::string created_at;  // empty for an implicit project
  std::int64_t analysis_count = 0;
};

// One saved node carrying a searched fully qualified name.
struct CrossProjectResult {
  std::string fqn;
  std::string project_id;
  std::string analysis_id;
  std::string direction;
  lineage::LineageNode node;
};

// Abstract storage backend. Implement for Kuzu, Neo4j, etc.
// Errors of the database or driver reach the caller; a missing analysis or project is an empty
// or null result.
class StorageBackend {
 public:
  virtual ~StorageBackend() = default;

  // Create tables/indexes if they don't exist.
  virtual void init_schema() = 0;
  // Create a named project. Idempotent: returns the existing one if the name is taken.
  virtual ProjectInfo create_project(std::string_view name, std::string_view description) = 0;
  ProjectInfo create_project(std::string_view name) { return create_project(name, ""); }
  // All projects with their analysis counts.
  virtual std::vector<ProjectInfo> list_projects() = 0;
  // Persist a graph under the given project key.
  virtual void save_graph(const lineage::LineageGraph& graph, std::string_view project_id) = 0;
  // A previously saved graph, by analysis id.
  virtual std::optional<lineage::LineageGraph> get_graph(std::string_view analysis_id) = 0;
  // A project's analysis history, newest first.
  virtual std::vector<AnalysisSummary> list_analyses(std::string_view project_id) = 0;
  // Nodes upstream or downstream of a column's FQN; a depth of zero or less sets no bound of
  // the caller's.
  virtual std::vector<lineage::LineageNode> get_upstream(std::string_view fqn,
                                                         std::string_view project_id,
                                                         int depth) = 0;
  virtual std::vector<lineage::LineageNode> get_downstream(std::string_view fqn,
                                                           std::string_view project_id,
                                                           int depth) = 0;
  std::vector<lineage::LineageNode> get_upstream(std::string_view fqn,
                                                 std::string_view project_id) {
    return get_upstream(fqn, project_id, -1);
  }
  std::vector<lineage::LineageNode> get_downstream(std::string_view fqn,
                                                   std::string_view project_id) {
    return get_downstream(fqn, project_id, -1);
  }
  // Every occurrence of a FQN across all projects.
  virtual std::vector<CrossProjectResult> cross_project_search(std::string_view fqn) = 0;
  // Release connections / file handles.
  virtual void close() = 0;
};

// Scoped use of a store: leaving the scope, normally or by an exception, calls close() once;
// an error of close() is swallowed so that the scope's own error is the one the caller sees.
class StoreScope {
 public:
  explicit StoreScope(StorageBackend& store) : store_(store) {}
  ~StoreScope();
  StoreScope(const StoreScope&) = delete;
  StoreScope& operator=(const StoreScope&) = delete;
  StorageBackend& store() { return store_; }

 private:
  StorageBackend& store_;
};

// Reads a TOML document; a missing file fails with the file system's error, bad TOML with
// "file:line:column: " and the reader's description.
toml::table load_config(const std::filesystem::path& config_path);

// The embedded store at `db_path`; a file that is no store, or one locked by another process,
// fails naming the path.
std::unique_ptr<StorageBackend> open_kuzu_store(const std::string& db_path);

// Opens the store that the table `storage` names ("kuzu", the default, or "neo4j").
std::unique_ptr<StorageBackend> backend_from_config(const toml::table& config);

}  // namespace ostrel::storage
