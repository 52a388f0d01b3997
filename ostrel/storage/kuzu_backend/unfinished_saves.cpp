#include "ostrel/storage/kuzu_backend/unfinished_saves.hpp"

#include <set>

namespace ostrel::storage::kuzu {

namespace {

// A count or sum, which Kuzu may return as a wider integer written as text; 0 for null.
std::string single_number(Connection& connection, const std::string& query) {
  const auto rows = connection.query(query).rows();
  if (rows.empty() || rows.front().empty()) return "0";
  const Json& value = rows.front().begin().value();
  if (value.is_null()) return "0";
  return value.is_string() ? value.get<std::string>() : value.dump();
}

void remove_rows_of(Connection& connection, const std::string& analysis_id) {
  // The edges a bulk save writes join its own nodes, so they go with them.
  connection.execute("MATCH (n:LineageNode {analysis_id: $aid}) DETACH DELETE n",
                     {{"aid", analysis_id}});
}

}  // namespace

void remove_unfinished_save(Connection& connection, const std::string& analysis_id) {
  const auto found =
      connection.execute("MATCH (a:Analysis {id: $id}) RETURN a.id", {{"id", analysis_id}}).rows();
  if (found.empty()) remove_rows_of(connection, analysis_id);
}

void remove_save(Connection& connection, const std::string& analysis_id) {
  connection.execute("MATCH (a:Analysis {id: $id}) DETACH DELETE a", {{"id", analysis_id}});
  remove_rows_of(connection, analysis_id);
}

void remove_unfinished_saves(Connection& connection) {
  // Every finished save stored as many nodes as its Analysis counts: equal totals, the usual
  // case, spare the scan of every node's analysis id.
  const std::string stored = single_number(connection, "MATCH (n:LineageNode) RETURN COUNT(*)");
  const std::string counted =
      single_number(connection, "MATCH (a:Analysis) RETURN SUM(a.node_count)");
  if (stored == counted) return;
  std::set<std::string> finished;
  for (const auto& row : connection.query("MATCH (a:Analysis) RETURN a.id").rows()) {
    if (row["a.id"].is_string()) finished.insert(row["a.id"].get<std::string>());
  }
  for (const auto& row :
       connection.query("MATCH (n:LineageNode) RETURN DISTINCT n.analysis_id AS aid").rows()) {
    if (!row["aid"].is_string()) continue;
    const std::string analysis_id = row["aid"].get<std::string>();
    if (!finished.contains(analysis_id)) remove_rows_of(connection, analysis_id);
  }
}

}  // namespace ostrel::storage::kuzu
