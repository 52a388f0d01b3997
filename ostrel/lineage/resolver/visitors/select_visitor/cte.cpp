// The WITH clause: each CTE body resolved into a table of the CTE's name, registered as a source
// of the CTE scope that the rest of the query runs in.
#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/own_table_name.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/statement_table_names.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/visitors.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Gives the columns the CTE's column list names, by position, when the counts agree.
ColumnMap apply_column_aliases(GraphBuilder& graph, const ColumnMap& columns,
                               const std::vector<std::string>& aliases, const std::string& table) {
  // With w(a, b) over a body of three columns, the body's own names stay.
  if (aliases.empty() || aliases.size() != columns.size()) return columns;
  // Beside a star, no position of the list can be told.
  for (const auto& [column_key, node] : columns) {
    // One star may stand for many columns, so even equal counts prove nothing about positions.
    if (is_star_name(node->name)) return columns;
  }
  std::vector<GraphBuilder::ColumnRename> renames;
  std::size_t i = 0;
  // The pairing goes by iteration order: the first column met takes the first alias, so the map
  // has to iterate in output order.
  for (const auto& [old_key, node] : columns) renames.push_back({node, aliases[i++]});
  std::vector<LineageNode*> moved = graph.rename_columns(table, renames);
  ColumnMap renamed;
  for (std::size_t j = 0; j < moved.size(); ++j) {
    // Keys are lower-case, as the lookup in drop_orphan_columns expects. Two aliases that differ
    // just in case share one entry, and the later one wins.
    renamed.insert_or_assign(text::lower(aliases[j]), moved[j]);
  }
  return renamed;
}

// For WITH w(a, b) AS ... this gives a and b. An empty result means that the CTE has no column
// list, and the callers then leave the body's names alone.
std::vector<std::string> column_alias_names(const sqlkit::Expr& cte) {
  std::vector<std::string> names;
  const sqlkit::Expr* alias = cte.arg(key::alias).node();
  if (alias == nullptr || !alias->is(exp::TableAlias)) return names;
  for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
    if (column != nullptr) {
      names.push_back(name_or_sql(*column));
    }
  }
  return names;
}

}  // namespace

// Without a WITH clause the caller's scope comes back unchanged, with no child made. Otherwise the
// CTEs are handled in written order and each is registered at the end of its turn, so a later body
// can read the earlier ones.
Scope& SelectVisitor::resolve_cte(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* with = stmt.arg(key::with_).node();
  if (with == nullptr || with->expressions().empty()) return scope;
  Scope& cte_scope = child_scope(scope);
  for (const sqlkit::Expr* cte : with->expressions()) {
    if (cte == nullptr) continue;
    const sqlkit::Expr* body = query_in_parens(cte->this_());
    std::string name(cte->alias());
    // Without RECURSIVE only a set operation may read the CTE itself.
    std::string table = name;
    // In WITH t AS (SELECT a FROM t) the inner t is a different table, so the CTE's graph name is
    // worked out from the body instead of taken as written.
    if (!with->arg(key::recursive).truthy() && body != nullptr && body->is(exp::Select)) {
      table = own_table_name(*body, name, "__cte_");
    }
    // From here on two names are in use: table builds the graph ids, while name is what the rest
    // of the query looks the CTE up by.
    table = context().statement_tables.claim(table);
    graph().add_node({.type = NodeType::CTE, .name = name, .fqn = table, .table = table});
    std::vector<std::string> aliases = column_alias_names(*cte);
    ColumnMap columns;
    // Taken after the CTE's own node is added, so the index range from here on covers what the
    // body adds.
    std::size_t first_new_node = graph().graph().nodes.size();
    if (body != nullptr) {
      auto aliases_shared = std::make_shared<std::vector<std::string>>(aliases);
      std::shared_ptr<std::vector<std::string>> former = cte_scope.cte_column_aliases();
      // Puts the former aliases back on leaving the block, also when resolving the body throws.
      // Otherwise the next CTE's body would run under this one's column list.
      struct Restore {
        Scope& scope;
        std::shared_ptr<std::vector<std::string>> former;
        ~Restore() { scope.set_cte_column_aliases(former); }
      } restore{cte_scope, former};
      if (!aliases.empty()) cte_scope.set_cte_column_aliases(aliases_shared);
      if (body->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
        columns = resolve_nested_query(*body, cte_scope, table,
                                       aliases.empty() ? nullptr : aliases_shared);
      } else if (body->is({exp::Update, exp::Delete, exp::Insert})) {
        // A data-changing body gives its columns through RETURNING. It runs in a pushed scope of
        // its own, and its returned columns are then copied into the CTE's table, each copy fed by
        // an edge from the original.
        std::unique_ptr<Scope> body_scope = cte_scope.push();
        body_scope->set_result_table(table);
        std::size_t before_body = graph().graph().nodes.size();
        std::unique_ptr<DmlVisitor> dml = make_dml_visitor();
        if (body->is(exp::Update)) {
          dml->visit_update(*body, *body_scope);
        } else if (body->is(exp::Delete)) {
          dml->visit_delete(*body, *body_scope);
        } else {
          dml->visit_insert(*body, *body_scope);
        }
        // Only this body's RETURNING, not every earlier one of the run.
        std::vector<LineageNode*> returned;
        // The returned columns are gathered before the copies are made, because each copy is
        // itself added to the graph's nodes.
        auto& nodes = graph().graph().nodes;
        for (std::size_t i = before_body; i < nodes.size(); ++i) {
          if (StatementTableNames::stands_for(nodes[i].table, "__returning__") &&
              nodes[i].type == NodeType::COLUMN && !graph().is_removed(nodes[i])) {
            returned.push_back(&nodes[i]);
          }
        }
        for (LineageNode* column : returned) {
          std::string fqn = table + "." + column->name;
          // If the body returns two columns of one name, the first makes the node and the second
          // is passed over.
          if (graph().get_node_by_fqn(fqn) != nullptr) continue;
          LineageNode& copy = graph().add_node({.type = NodeType::COLUMN,
                                                .name = column->name,
                                                .fqn = fqn,
                                                .table = table,
                                                .parent_id = table});
          graph().add_edge({.source_id = column->id, .target_id = copy.id});
        }
        columns = collect_outputs(table, first_new_node);
      }
    }
    // Renaming comes before the orphan sweep, which goes by the ids and names of the columns kept.
    // A missing body, or one of another kind, leaves the map empty, yet the CTE is still
    // registered.
    columns = apply_column_aliases(graph(), columns, aliases, table);
    drop_orphan_columns(table, columns, first_new_node);
    cte_scope.register_table(TableSource::create({.name = name,
                                                  .columns = columns,
                                                  .fqn = table,
                                                  .is_physical = false,
                                                  .is_cte = true,
                                                  .is_definition = true,
                                                  .node_type = "CTE"}));
  }
  return cte_scope;
}

void SelectVisitor::drop_orphan_columns(const std::string& table, const ColumnMap& columns,
                                        std::size_t first_new_node) {
  std::unordered_set<std::string> kept;
  // Kept columns are told by id, so a node that merely shares an output's name still counts as an
  // orphan.
  for (const auto& [column_key, node] : columns) kept.insert(node->id);
  // Columns of the table this body made and no output kept: merged into the kept column of their
  // name, else dropped with their edges.
  std::vector<LineageNode*> orphans;
  auto& nodes = graph().graph().nodes;
  for (std::size_t i = first_new_node; i < nodes.size(); ++i) {
    LineageNode& node = nodes[i];
    // A plain star column is left in place even when it is not among the outputs.
    if (node.table == table && node.type == NodeType::COLUMN && node.name != "*" &&
        !kept.contains(node.id) && !graph().is_removed(node)) {
      orphans.push_back(&node);
    }
  }
  for (LineageNode* orphan : orphans) {
    LineageNode* replacement = columns.contains(text::lower(orphan->name))
                                   ? *columns.find(text::lower(orphan->name))
                                   : nullptr;
    // The orphan's live edges in list order, an edge from the orphan to itself once.
    std::vector<LineageEdge*> touching = graph().edges_from(orphan->id);
    const std::vector<LineageEdge*> into = graph().edges_to(orphan->id);
    touching.insert(touching.end(), into.begin(), into.end());
    std::sort(touching.begin(), touching.end(), [](const LineageEdge* a, const LineageEdge* b) {
      return a->list_mark.ordinal < b->list_mark.ordinal;
    });
    // unique drops only neighbouring repeats. An edge from the orphan to itself comes from both
    // lists with one ordinal, so the sort has put its two copies side by side.
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    for (LineageEdge* edge : touching) {
      if (replacement != nullptr && replacement->id != orphan->id) {
        // Both ends are swapped independently, so an edge from the orphan to itself becomes one
        // from the replacement to itself. The spec copies what it needs before the old edge is
        // removed.
        EdgeSpec moved{
            .source_id = edge->source_id == orphan->id ? replacement->id : edge->source_id,
            .target_id = edge->target_id == orphan->id ? replacement->id : edge->target_id,
            .type = edge->type,
            .transform_expr = edge->transform_expr,
            .sql_start = edge->sql_start,
            .sql_end = edge->sql_end,
            .condition = edge->condition,
            .metadata = edge->metadata};
        graph().remove_edge(*edge);
        graph().add_edge(std::move(moved));
      } else {
        graph().remove_edge(*edge);
      }
    }
    graph().remove_node(*orphan);
  }
}

}  // namespace ostrel::lineage::resolver
