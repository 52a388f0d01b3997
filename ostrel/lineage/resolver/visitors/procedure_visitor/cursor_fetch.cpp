// FETCH cursor INTO targets: the cursor's columns feed a record's fields, a bulk collection or
// the target variables by position.
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
namespace pkeys = parser::dialects::procedural_keys;

using namespace procedure_detail;

namespace {

std::string inner_text(const sqlkit::Expr& target) {
  // The target's content may be text or a node; if it is neither, the result is empty and the
  // target is passed over.
  sqlkit::Arg inner = target.find_arg(key::this_);
  if (inner.is_text()) return std::string(inner.text());
  if (const sqlkit::Expr* node = inner.node()) return name_or_sql(*node);
  return "";
}

// A parameter reference by its name; any other target by its text with an "@" in front.
std::string target_name(const sqlkit::Expr& target) {
  if (target.is(exp::Parameter)) return std::string(target.name());
  // A plain target `v` becomes `@v`, and one already written with `@` is left alone, so the mark
  // is never doubled.
  std::string text = inner_text(target);
  if (text.empty()) return "";
  return text.starts_with('@') ? text : "@" + text;
}

// No `@` is added here, because the result is used to find the record and to build the fqn of its
// fields.
std::string record_name(const sqlkit::Expr& target) {
  if (target.is(exp::Parameter)) return std::string(target.name());
  return inner_text(target);
}

// Children of the routine are searched before the shared `__variables__`, so a local variable wins
// over a shared one of the same name. `bare` must already be in lower case and without `@`, as it
// is compared with lowered names.
LineageNode* routine_variable(const GraphBuilder& graph, const std::string& routine,
                              const std::string& target, const std::string& bare) {
  for (const std::string& parent : {routine, std::string("__variables__")}) {
    if (parent.empty()) continue;
    for (LineageNode* node : graph.children_of(parent)) {
      if (node->type != NodeType::VARIABLE && node->type != NodeType::PARAMETER) continue;
      std::string lowered = text::lower(node->name);
      if (lowered == text::lower(target) || without_at(lowered) == bare) return node;
    }
  }
  return nullptr;
}

}  // namespace

// A row goes one of three ways: several columns into a single target fill a record's fields, a
// bulk fetch fills a collection, and otherwise columns and targets are paired by position.
void ProcedureVisitor::visit_cursor_fetch(const sqlkit::Expr& stmt, Scope& scope) {
  sqlkit::Arg named = stmt.find_arg(key::this_);
  std::string name = named.is_text()           ? std::string(named.text())
                     : named.node() != nullptr ? std::string(named.node()->name())
                                               : "";
  if (name.empty()) return;
  std::string routine = owning_routine(stmt);
  if (routine.empty()) routine = context().current_subprogram;
  // The routine's own cursor is preferred, but a cursor of that name from another routine may be
  // returned, as happens when it is declared elsewhere.
  const CursorEntry* cursor = find_cursor(name, routine);
  if (cursor == nullptr) return;
  const std::vector<LineageNode*>& columns = cursor->columns;
  std::span<sqlkit::Expr* const> targets = stmt.find_arg(pkeys::kVariables).list();
  bool bulk = stmt.find_arg(key::bulk_collect).boolean();
  auto feed = [&](const LineageNode& column, const LineageNode& target) {
    bridge().add_edge({.source_id = column.id, .target_id = target.id});
  };

  // One target for several columns can only be a record. A one-column cursor is handled further
  // down as an ordinary variable.
  if (targets.size() == 1 && columns.size() > 1 && !bulk && targets[0] != nullptr) {
    std::string record = record_name(*targets[0]);
    std::string bare_record = without_at(text::lower(record));
    if (!bare_record.empty()) {
      LineageNode* variable = scope.lookup(bare_record);
      if (variable == nullptr) variable = routine_variable(graph(), routine, record, bare_record);
      // A variable without a parent has no routine to qualify its fields, so it is set aside and
      // the fields are sought and created under the bare record name.
      if (variable != nullptr && variable->parent_id.value_or("").empty()) variable = nullptr;
      std::string fqn = variable != nullptr ? variable->fqn : bare_record;
      if (variable != nullptr && variable->type == NodeType::VARIABLE) {
        // The fetch shows that the variable holds a row, so its type is corrected in the graph.
        // names_variable in call.cpp accepts RECORD too, so it can still receive output
        // parameters.
        variable->type = NodeType::RECORD;
      }
      std::vector<LineageNode*> fields;
      // The fields may be stored under the bare name or under the fqn in either letter case. These
      // spellings can coincide, hence the check that keeps a field from being listed twice.
      for (const std::string& parent : {bare_record, text::lower(fqn), fqn}) {
        for (LineageNode* node : graph().children_of(parent)) {
          if (node->type == NodeType::COLUMN &&
              std::find(fields.begin(), fields.end(), node) == fields.end()) {
            fields.push_back(node);
          }
        }
      }
      // With no known fields the record takes the shape of the cursor: columns id and name fetched
      // into `p.r` give `p.r.id` and `p.r.name`.
      if (fields.empty()) {
        for (const LineageNode* column : columns) {
          LineageNode* field = graph().get_node_by_fqn(fqn + "." + column->name);
          if (field == nullptr) {
            field = &graph().add_node({.type = NodeType::COLUMN,
                                       .name = column->name,
                                       .fqn = fqn + "." + column->name,
                                       .table = fqn,
                                       .parent_id = fqn,
                                       .metadata = Json{{"_record_field", true}}});
          }
          fields.push_back(field);
        }
      }
      if (!fields.empty()) {
        // Pairing is by position, not by name, and stops at the shorter side, so surplus columns
        // or fields stay without an edge.
        for (std::size_t i = 0; i < columns.size() && i < fields.size(); ++i) {
          feed(*columns[i], *fields[i]);
        }
        // Without this return the record variable itself would also be fed from the first column
        // in the loop below.
        return;
      }
    }
  }

  for (std::size_t i = 0; i < targets.size(); ++i) {
    // Targets beyond the last column have nothing to receive, which also covers a cursor whose
    // columns are unknown.
    if (i >= columns.size()) return;
    if (targets[i] == nullptr) continue;
    std::string target = target_name(*targets[i]);
    if (target.empty()) continue;
    std::string bare = without_at(text::lower(target));
    if (bulk) {
      std::string collection = "__bulk__" + target;
      // The limit is noted only when the collection is first created; a later fetch into it leaves
      // the metadata as it is.
      if (graph().get_node_by_fqn(collection) == nullptr) {
        Json metadata = Json::object();
        sqlkit::Arg limit = stmt.find_arg(key::limit);
        if (limit.is_text()) metadata["bulk_limit"] = std::string(limit.text());
        if (const sqlkit::Expr* node = limit.node()) metadata["bulk_limit"] = name_or_sql(*node);
        graph().add_node({.type = NodeType::VARIABLE,
                          .name = target,
                          .fqn = collection,
                          .table = collection,
                          .parent_id = collection,
                          .metadata = std::move(metadata)});
      }
      for (const LineageNode* column : columns) {
        std::string fqn = collection + "." + column->name;
        // A column the collection already holds is left alone, so repeating the same fetch adds no
        // second edge.
        if (graph().get_node_by_fqn(fqn) != nullptr) continue;
        feed(*column, graph().add_node({.type = NodeType::COLUMN,
                                        .name = column->name,
                                        .fqn = fqn,
                                        .table = collection,
                                        .parent_id = collection}));
      }
      return;
    }
    // A parameter reference is declared with its "@" (T-SQL's DECLARE @id).
    bool reference = targets[i]->is(exp::Parameter);
    // The lookup goes from the exact spelling to looser ones: with `@`, the target as written, the
    // bare name, the name qualified by the routine, and finally the graph itself. A new node is
    // made only if all of them fail.
    LineageNode* variable = reference ? scope.lookup("@" + bare) : nullptr;
    if (variable == nullptr) variable = scope.lookup(text::lower(target));
    if (variable == nullptr) variable = scope.lookup(bare);
    if (variable == nullptr && !routine.empty()) {
      variable = scope.lookup(text::lower(routine + "." + bare));
    }
    if (variable == nullptr) variable = routine_variable(graph(), routine, target, bare);
    if (variable == nullptr) {
      // In routine `p` an unknown target `v` becomes `p.v`, and without a routine it becomes
      // `__variables__.@v`. In both cases the node's name is the target text, here `@v`.
      std::string parent = routine.empty() ? "__variables__" : routine;
      variable = &graph().add_node(
          {.type = NodeType::VARIABLE,
           .name = target,
           .fqn = routine.empty() ? "__variables__." + target : routine + "." + bare,
           .table = parent,
           .parent_id = parent,
           .direction = std::string("LOCAL")});
      // Later uses in the routine, written with or without "@", reach the same node.
      scope.define_variable(target, variable);
      scope.define_variable(bare, variable);
      if (reference) scope.define_variable("@" + bare, variable);
      if (!routine.empty()) scope.define_variable(routine + "." + bare, variable);
    }
    feed(*columns[i], *variable);
  }
}

}  // namespace ostrel::lineage::resolver
