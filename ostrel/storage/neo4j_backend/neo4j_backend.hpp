#pragma once
// The graph store on a Neo4j server, spoken to over Bolt: projects, analyses and their lineage
// nodes and edges in one named database of the server.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/base.hpp"
#include "ostrel/storage/bolt/address.hpp"
#include "ostrel/storage/bolt/connection.hpp"

namespace ostrel::storage {

class Neo4jBackend : public StorageBackend {
 public:
  // Connects once to create the schema: an unreachable server or refused credentials fail here.
  Neo4jBackend(std::string_view uri, std::string user, std::string password,
               std::string database = "ostrel");

  void init_schema() override;
  using StorageBackend::create_project;
  ProjectInfo create_project(std::string_view name, std::string_view description) override;
  std::vector<ProjectInfo> list_projects() override;
  // One transaction: a save that fails part-way leaves nothing of itself, and saving a graph
  // again adds no second relationship per edge.
  void save_graph(const lineage::LineageGraph& graph, std::string_view project_id) override;
  std::optional<lineage::LineageGraph> get_graph(std::string_view analysis_id) override;
  std::vector<AnalysisSummary> list_analyses(std::string_view project_id) override;
  using StorageBackend::get_downstream;
  using StorageBackend::get_upstream;
  std::vector<lineage::LineageNode> get_upstream(std::string_view fqn, std::string_view project_id,
                                                 int depth) override;
  std::vector<lineage::LineageNode> get_downstream(std::string_view fqn,
                                                   std::string_view project_id, int depth) override;
  std::vector<CrossProjectResult> cross_project_search(std::string_view fqn) override;
  void close() override;

  // A stored LineageNode as a lineage node; an unknown node_type throws.
  static lineage::LineageNode neo4j_node(const bolt::Value& node);

 private:
  // A connection for one operation; throws once the store is closed.
  bolt::Connection session() const;
  std::vector<lineage::LineageNode> traverse(std::string_view pattern_start,
                                             std::string_view pattern_end, std::string_view fqn,
                                             std::string_view project_id, int depth);

  std::optional<bolt::BoltAddress> _driver;
  bolt::Credentials credentials_;
  std::string _database;
};

}  // namespace ostrel::storage
