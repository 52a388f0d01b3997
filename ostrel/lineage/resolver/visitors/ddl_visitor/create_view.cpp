// CREATE VIEW: the view node, its columns fed by its query through the intermediate, and its
// column list applied by output position.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

bool is_materialized(const sqlkit::Expr& stmt) {
  const sqlkit::Expr* props = stmt.arg(key::properties).node();
  if (props == nullptr) return false;
  for (const sqlkit::Expr* property : props->expressions()) {
    if (property != nullptr && property->is(exp::MaterializedProperty)) return true;
  }
  return false;
}

// ClickHouse's MATERIALIZED VIEW ... TO t: the rows the query makes go into t.
const sqlkit::Expr* to_table(const sqlkit::Expr& stmt) {
  const sqlkit::Expr* props = stmt.arg(key::properties).node();
  if (props == nullptr) return nullptr;
  for (const sqlkit::Expr* property : props->expressions()) {
    if (property != nullptr && property->is(exp::ToTableProperty) && property->this_() != nullptr &&
        property->this_()->is(exp::Table)) {
      return property->this_();
    }
  }
  return nullptr;
}

}  // namespace

void DdlVisitor::visit_create_view(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* target = stmt.this_();
  if (target == nullptr) return;
  const sqlkit::Expr* view_ref = target;
  std::vector<std::string> column_list;
  if (target->is(exp::Schema)) {
    view_ref = target->this_();
    for (const sqlkit::Expr* entry : target->expressions()) {
      if (entry == nullptr) continue;
      std::string_view name = entry->name();
      column_list.push_back(name.empty() ? entry->sql() : std::string(name));
    }
  }
  if (view_ref == nullptr) return;
  std::string view_fqn = table_node_fqn(*view_ref);
  TableParts parts = extract_table_parts(*view_ref);
  graph().add_node({.type = is_materialized(stmt) ? NodeType::MATERIALIZED_VIEW : NodeType::VIEW,
                    .name = last_name(view_fqn),
                    .fqn = view_fqn,
                    .table = view_fqn,
                    .schema_name = parts.schema_name,
                    .database = parts.database});

  // Every set operation resolves, INTERSECT and EXCEPT as well as UNION.
  const sqlkit::Expr* query = query_in_parens(stmt.expression());
  if (query == nullptr || !query->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
    return;
  }
  if (const sqlkit::Expr* written = to_table(stmt)) {
    std::string written_fqn = table_node_fqn(*written);
    TableParts written_parts = extract_table_parts(*written);
    graph().add_node({.type = NodeType::TABLE,
                      .name = last_name(written_fqn),
                      .fqn = written_fqn,
                      .table = written_fqn,
                      .schema_name = written_parts.schema_name,
                      .database = written_parts.database});
    resolve_query_columns(written_fqn, query, scope, &stmt, {});
    return;
  }
  std::vector<LineageNode*> outputs = resolve_query_columns(view_fqn, query, scope, &stmt, {});
  if (!column_list.empty()) rename_view_columns(view_fqn, outputs, column_list);
}

// Output i takes entry i of the list. A name held by another column of the view merges the
// output into it. Every edge at a renamed or merged column moves with it, so no edge is left
// naming a node that is gone.
void DdlVisitor::rename_view_columns(const std::string& view_fqn,
                                     const std::vector<LineageNode*>& outputs,
                                     const std::vector<std::string>& column_list) {
  struct Move {
    LineageNode* column;
    std::string old_fqn;
    std::string new_name;
    std::string new_fqn;
  };
  std::vector<Move> moves;
  // Outputs differing only in case share one column, which takes the first of their names.
  std::set<const LineageNode*> named;
  for (std::size_t i = 0; i < outputs.size() && i < column_list.size(); ++i) {
    if (!named.insert(outputs[i]).second) continue;
    std::string new_fqn = view_fqn + "." + column_list[i];
    if (outputs[i]->fqn == new_fqn) continue;
    moves.push_back({outputs[i], outputs[i]->fqn, column_list[i], std::move(new_fqn)});
  }
  if (moves.empty()) return;

  std::map<std::string, std::vector<LineageEdge*>> edges_at;
  for (const Move& move : moves) {
    std::vector<LineageEdge*>& edges = edges_at[move.old_fqn];
    edges = graph().edges_to(move.old_fqn);
    for (LineageEdge* edge : graph().edges_from(move.old_fqn)) {
      if (edge->target_id != move.old_fqn) edges.push_back(edge);
    }
  }

  // Every moving column leaves its name first, so that names swapped among the outputs are no
  // conflict.
  for (Move& move : moves) {
    LineageNode& column = *move.column;
    column.fqn = column.id = move.old_fqn + "\x1f";
    graph().rekey_node(move.old_fqn, column);
  }
  for (Move& move : moves) {
    LineageNode& column = *move.column;
    std::string parked = column.fqn;
    LineageNode* holder = graph().get_node_by_fqn(move.new_fqn);
    std::string new_id = holder != nullptr ? holder->id : move.new_fqn;
    if (holder == nullptr) {
      column.name = move.new_name;
      column.fqn = column.id = move.new_fqn;
      column.confidence = 1.0;
      graph().rekey_node(parked, column);
    }
    for (LineageEdge* edge : edges_at[move.old_fqn]) {
      if (graph().is_removed(*edge)) continue;
      std::string source = edge->source_id == move.old_fqn ? new_id : edge->source_id;
      std::string target = edge->target_id == move.old_fqn ? new_id : edge->target_id;
      graph().repoint_edge(*edge, std::move(source), std::move(target), EdgeIdRule::KEEP);
    }
    if (holder != nullptr) graph().remove_node(column);
  }
}

}  // namespace ostrel::lineage::resolver
