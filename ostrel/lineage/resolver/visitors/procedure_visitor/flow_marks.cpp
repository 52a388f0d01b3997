// What a PL/pgSQL statement in a branch, loop or handler gives: its edges carry the innermost
// branch's condition and outcome ("TRUE", "FALSE", "TRUE (ELSIF)") or the handler's condition,
// with "control_flow" "branch" or "exception"; the constants of a branch's condition are literal
// nodes.
#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/core/strategy/base.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/procedure_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

namespace {

// The first value written wins, so an edge that already carries a mark keeps it when a later call
// covers the same range.
void set_if_absent(RecordMetadata& metadata, const char* name, const Json& value) {
  if (!metadata.contains(name)) metadata[name] = value;
}

}  // namespace

// The metadata stays on the graph for the lifetime of this object. The destructor sets an empty
// object on any exit from the block, an exception included; it does not bring back an earlier
// value.
ProcedureVisitor::InBranch::InBranch(GraphBuilder& graph, Json metadata) : graph_(graph) {
  graph_.branch_meta = std::move(metadata);
}

ProcedureVisitor::InBranch::~InBranch() { graph_.branch_meta = Json::object(); }

bool ProcedureVisitor::marks_branches() const {
  return strategy().routine_language() == RoutineLanguage::PLPGSQL;
}

Json ProcedureVisitor::branch_metadata() const {
  Json metadata = Json::object();
  const FlowFrame* branch = flow_.innermost_branch();
  // Outside any branch the object stays empty, and mark_branch_edges then writes only its default
  // control_flow, "branch".
  if (branch == nullptr) return metadata;
  const std::string condition =
      branch->condition != nullptr ? resolver().expr_sql_text(*branch->condition) : "";
  if (branch->kind == FlowFrame::Kind::Handler) {
    // A handler for no_data_found gives "NO_DATA_FOUND" with an empty result; a branch condition
    // keeps its case.
    metadata["branch_condition"] = text::upper(condition);
    metadata["branch_result"] = "";
    metadata["control_flow"] = "exception";
  } else {
    metadata["branch_condition"] = condition;
    metadata["branch_result"] = branch->result;
  }
  return metadata;
}

// The caller passes the edge count from before the statement, so the edges from that index on are
// the ones to mark.
void ProcedureVisitor::mark_branch_edges(std::size_t edges_before) {
  const Json branch = branch_metadata();
  const FlowFrame* frame = flow_.innermost_branch();
  // Handler conditions make no literal nodes. For a branch on qty > 0, the node is __constants__.0
  // with literal_type "number".
  if (frame != nullptr && frame->kind == FlowFrame::Kind::Branch && frame->condition != nullptr) {
    for (const sqlkit::Expr* literal : frame->condition->find_all(sqlkit::exp::Literal)) {
      const std::string value(literal->text(sqlkit::key::this_));
      graph().add_node(
          {.type = NodeType::LITERAL,
           .name = value,
           .fqn = col_fqn("__constants__", value),
           .parent_id = std::string("__constants__"),
           .metadata = Json{{"literal_type", literal->is_string() ? "string" : "number"}}});
    }
  }
  auto& edges = graph().graph().edges;
  for (std::size_t i = edges_before; i < edges.size(); ++i) {
    LineageEdge& edge = edges[i];
    // Removed edges can still sit in the vector, so they are skipped here.
    if (graph().is_removed(edge)) continue;
    set_if_absent(edge.metadata, "control_flow", branch.value("control_flow", "branch"));
    // branch_metadata sets condition and result together, so this one check covers both reads.
    if (branch.contains("branch_condition")) {
      set_if_absent(edge.metadata, "branch_condition", branch["branch_condition"]);
      set_if_absent(edge.metadata, "branch_result", branch["branch_result"]);
    }
  }
}

}  // namespace ostrel::lineage::resolver
