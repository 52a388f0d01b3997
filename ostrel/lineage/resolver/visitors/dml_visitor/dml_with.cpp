// The WITH clause of UPDATE and DELETE: each CTE body resolved into a table of the CTE's name
// (a data-changing body through its RETURNING list), registered as a CTE source of the
// statement scope. The body's edges carry the body's own statement kind.
#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/own_table_name.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Saves the builder's statement metadata and puts it back when the guard ends, also when the
// statement resolved in between fails.
class StatementMetaGuard {
 public:
  explicit StatementMetaGuard(GraphBuilder& graph) : graph_(graph), saved_(graph.statement_meta) {}
  ~StatementMetaGuard() { graph_.statement_meta = std::move(saved_); }
  StatementMetaGuard(const StatementMetaGuard&) = delete;
  StatementMetaGuard& operator=(const StatementMetaGuard&) = delete;

 private:
  GraphBuilder& graph_;
  Json saved_;
};

// The statement kind a body's edges carry, or "" for a body that is not resolved.
std::string body_statement_type(const sqlkit::Expr& body) {
  if (body.is({exp::Select, exp::Union, exp::Except, exp::Intersect})) return "SELECT";
  if (body.is(exp::Delete)) return "DELETE";
  if (body.is(exp::Insert)) return "INSERT";
  if (body.is(exp::Update)) return "UPDATE";
  return "";
}

std::vector<std::string> column_alias_names(const sqlkit::Expr& cte) {
  std::vector<std::string> names;
  const sqlkit::Expr* alias = cte.find_arg(key::alias).node();
  if (alias == nullptr || !alias->is(exp::TableAlias)) return names;
  for (const sqlkit::Expr* column : alias->find_arg(key::columns).list()) {
    if (column == nullptr) continue;
    names.push_back(name_or_sql(*column));
  }
  return names;
}

}  // namespace

void DmlVisitor::resolve_dml_with(const sqlkit::Expr& stmt, Scope& statement_scope) {
  const sqlkit::Expr* with = stmt.find_arg(key::with_).node();
  if (with == nullptr) return;
  std::unique_ptr<Scope> cte_scope = statement_scope.push();
  for (const sqlkit::Expr* cte : with->expressions()) {
    if (cte == nullptr) continue;
    std::string name(cte->alias_or_name());
    const sqlkit::Expr* body = cte->this_();
    // Without RECURSIVE only a set operation may read the CTE itself.
    std::string table = name;
    if (!with->arg(key::recursive).truthy() && body != nullptr && body->is(exp::Select)) {
      table = own_table_name(*body, name, "__cte_");
    }
    table = context().statement_tables.claim(table);
    graph().add_node({.type = NodeType::CTE, .name = name, .fqn = table, .table = table});

    // The body's own writes, new or found again: a CTE repeated in a later statement keeps its
    // columns although their nodes exist already.
    GraphBuilder::EntryRecorder written(graph());
    std::string statement_type = body == nullptr ? "" : body_statement_type(*body);
    if (!statement_type.empty()) {
      std::unique_ptr<Scope> body_scope = cte_scope->push();
      body_scope->set_result_table(table);
      StatementMetaGuard restore(graph());
      graph().statement_meta = Json{{"statement_type", statement_type}};
      if (body->is(exp::Select)) {
        make_select_visitor()->visit_select(*body, *body_scope);
      } else if (statement_type == "SELECT") {
        make_select_visitor()->visit_union(*body, *body_scope);
      } else if (body->is(exp::Delete)) {
        visit_delete(*body, *body_scope);
      } else if (body->is(exp::Insert)) {
        visit_insert(*body, *body_scope);
      } else {
        visit_update(*body, *body_scope);
      }
    }

    ColumnMap columns;
    std::vector<LineageNode*> returned;
    for (LineageNode* node : written.nodes()) {
      if (node->type != NodeType::COLUMN || graph().is_removed(*node)) continue;
      if (node->table == table) {
        std::string column_key = text::lower(node->name);
        if (!columns.contains(column_key)) columns.insert_or_assign(column_key, node);
      } else if (StatementTableNames::stands_for(node->table, dml_detail::kReturningTable)) {
        returned.push_back(node);
      }
    }
    for (LineageNode* returned_column : returned) {
      LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                              .name = returned_column->name,
                                              .fqn = table + "." + returned_column->name,
                                              .table = table,
                                              .parent_id = table});
      graph().add_edge({.source_id = returned_column->id, .target_id = column.id});
      columns.insert_or_assign(text::lower(returned_column->name), &column);
    }

    std::vector<std::string> aliases = column_alias_names(*cte);
    if (!aliases.empty() && aliases.size() == columns.size()) {
      std::vector<GraphBuilder::ColumnRename> renames;
      std::size_t position = 0;
      for (const auto& [old_key, node] : columns) renames.push_back({node, aliases[position++]});
      std::vector<LineageNode*> moved = graph().rename_columns(table, renames);
      ColumnMap renamed;
      for (std::size_t i = 0; i < moved.size(); ++i) {
        renamed.insert_or_assign(text::lower(aliases[i]), moved[i]);
      }
      columns = std::move(renamed);
    }

    TableSource source = TableSource::create({.name = name,
                                              .columns = std::move(columns),
                                              .fqn = table,
                                              .is_physical = false,
                                              .is_cte = true,
                                              .node_type = "CTE"});
    statement_scope.register_table(std::move(source));
  }
}

}  // namespace ostrel::lineage::resolver
