#pragma once
// Edge descriptions for the DML visitor's tests: what the harness prints, plus the condition and
// the metadata that tells branches and row versions apart.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/tsql/grammar.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver::testing {

// The grammars of the dialects these tests parse beyond MySQL's.
inline void register_grammars() {
  parser::dialects::register_oracle_dialect();
  parser::dialects::register_tsql_dialect();
}

// "source -> target TYPE [transform] when <condition> {key=value ...}" per live edge, the marks
// being the metadata that takes part in the edge key.
inline std::vector<std::string> edge_facts(const StatementRun& run) {
  std::vector<std::string> out;
  for (const LineageEdge& edge : run.lineage.edges) {
    if (run.graph.is_removed(edge)) continue;
    std::string line =
        edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
    if (!edge.transform_expr.empty()) line += " [" + edge.transform_expr + "]";
    if (edge.condition && !edge.condition->empty()) line += " when " + *edge.condition;
    std::string marks;
    for (std::string_view meta_key : GraphBuilder::EDGE_KEY_META_FIELDS) {
      if (!edge.metadata.is_object() || !edge.metadata.contains(meta_key)) continue;
      if (!marks.empty()) marks += " ";
      marks +=
          std::string(meta_key) + "=" + edge.metadata[std::string(meta_key)].get<std::string>();
    }
    if (!marks.empty()) line += " {" + marks + "}";
    out.push_back(line);
  }
  return out;
}

// The statement kind of every live edge that ends at `target_id`.
inline std::vector<std::string> statement_types_into(const StatementRun& run,
                                                     std::string_view target_id) {
  std::vector<std::string> out;
  for (const LineageEdge& edge : run.lineage.edges) {
    if (run.graph.is_removed(edge) || edge.target_id != target_id) continue;
    out.push_back(edge.metadata.value("statement_type", ""));
  }
  return out;
}

}  // namespace ostrel::lineage::resolver::testing
