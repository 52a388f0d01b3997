/*
 * Resolves `rec.field` targets to COLUMN nodes that hang under the record's node. A target is
 * split into qualifier and field, the qualifier is looked up in scope, and the one field maker
 * finds or adds the node, so the graph holds one node per field fqn.
 */
#include "ostrel/lineage/resolver/visitors/select_visitor/record_fields.hpp"

#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

bool is_record_like(const LineageNode& node) {
  return node.type == NodeType::VARIABLE || node.type == NodeType::RECORD;
}

}  // namespace

LineageNode& record_field(GraphBuilder& graph, LineageNode& record, const std::string& name) {
  // Done even when the field is already known: a plain VARIABLE becomes a RECORD with its first
  // field.
  record.type = NodeType::RECORD;
  const std::string record_fqn = record.fqn.empty() ? record.id : record.fqn;
  // A record "p.rec" and the name "id" give "p.rec.id"; a node already there comes back unchanged.
  if (LineageNode* known = graph.get_node_by_fqn(record_fqn + "." + name)) return *known;
  return graph.add_node({.type = NodeType::COLUMN,
                         .name = name,
                         .fqn = record_fqn + "." + name,
                         .table = record_fqn,
                         .confidence = 0.9,
                         .parent_id = record_fqn});
}

LineageNode* record_field_target(const sqlkit::Expr& target, const Scope& scope,
                                 GraphBuilder& graph) {
  // One INTO target is read as a table (its qualifier the db), several as columns.
  const bool as_table = target.is(exp::Table);
  if (!as_table && !target.is(exp::Column)) return nullptr;
  // A three-part name cannot be `rec.field`.
  if (as_table && !target.text(key::catalog).empty()) return nullptr;
  const std::string_view qualifier = target.text(as_table ? key::db : key::table);
  const std::string_view field = target.name();
  if (qualifier.empty() || field.empty()) return nullptr;
  LineageNode* record = scope.lookup(qualifier);
  if (record == nullptr || !is_record_like(*record) || !record->parent_id) return nullptr;
  return &record_field(graph, *record, std::string(field));
}

bool fills_record(const std::vector<LineageNode*>& outputs,
                  const std::vector<LineageNode*>& variables) {
  // A single output is an ordinary scalar assignment. The size test stands first, so front() is
  // not called on an empty list.
  return variables.size() == 1 && outputs.size() > 1 && is_record_like(*variables.front()) &&
         variables.front()->parent_id.has_value();
}

}  // namespace ostrel::lineage::resolver
