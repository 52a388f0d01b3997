// INSERT ALL / INSERT FIRST into lineage: the source query resolved once into a table of its
// own, whose columns feed every branch's target by position; a star source also feeds each
// target's "*" node, filtered by the branch's WHEN condition.
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Used both as the result table of the source query and as the table name registered for VALUES
// rows, so the two uses must keep the same name.
constexpr std::string_view kSourceTable = "__multitable_insert_src__";

// True only for a plain SELECT with * or a qualified star among its items. A set operation gives
// false, even if its parts select stars, and then no star edges are drawn.
bool selects_star(const sqlkit::Expr& source) {
  if (!source.is(exp::Select)) return false;
  for (const sqlkit::Expr* item : source.expressions()) {
    if (item == nullptr) continue;
    if (item->is(exp::Star) || (item->is(exp::Column) && item->name() == "*")) return true;
  }
  return false;
}

}  // namespace

// Gives a name only when FROM holds a table directly. A subquery in FROM, a missing FROM or a null
// query gives "", which the caller takes as no upstream table.
std::string DmlVisitor::infer_source_table(const sqlkit::Expr* source_select) {
  if (source_select == nullptr) return "";
  const sqlkit::Expr* from = source_select->find_arg(key::from_).node();
  if (from == nullptr || from->this_() == nullptr || !from->this_()->is(exp::Table)) return "";
  return std::string(from->this_()->name());
}

// Works in stages that depend on each other: resolve the source query, collect the columns it
// wrote, infer some if there are none, then link each branch to them. The order of source_columns
// matters throughout, since targets are paired with it by position.
void DmlVisitor::visit_multitable_inserts(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* source = stmt.find_arg(key::source).node();
  if (source == nullptr) return;
  std::string source_table(kSourceTable);
  // The result table is set on a child scope, so the scope that the branches use later keeps its
  // own.
  std::unique_ptr<Scope> source_scope = scope.push();
  source_scope->set_result_table(source_table);

  // The columns this statement's query writes: the table name is shared by every multi-table
  // INSERT of the run.
  std::vector<LineageNode*> source_columns;
  {
    // Records the nodes written while the source query is visited. Reading the table's nodes from
    // the graph instead would mix in columns of earlier multi-table INSERTs.
    GraphBuilder::EntryRecorder written(graph());
    if (source->is(exp::Select)) {
      make_select_visitor()->visit_select(*source, *source_scope);
    } else if (source->is({exp::Union, exp::Except, exp::Intersect})) {
      make_select_visitor()->visit_union(*source, *source_scope);
    }
    std::unordered_set<std::string> seen;
    for (LineageNode* node : written.nodes()) {
      // A node may be recorded more than once or removed again later. The first record of each fqn
      // fixes its place, so the list follows the order of writing.
      if (node->table == source_table && node->type == NodeType::COLUMN && node->name != "*" &&
          !graph().is_removed(*node) && seen.insert(node->fqn).second) {
        source_columns.push_back(node);
      }
    }
  }
  LineageNode* source_star = selects_star(*source)
                                 ? &graph().get_or_create_star_node(source_table, source_table)
                                 : nullptr;

  std::span<sqlkit::Expr* const> branches = stmt.expressions();
  // No named column came out, as can happen with SELECT * over a table whose columns are unknown.
  // The columns read by the WHEN conditions are then taken as source columns; the set drops
  // repeats and sorts them, so conditions on b and a give a, b.
  if (source_columns.empty()) {
    std::set<std::string> names;
    for (const sqlkit::Expr* branch : branches) {
      const sqlkit::Expr* condition = branch != nullptr ? branch->expression() : nullptr;
      if (condition == nullptr) continue;
      for (const sqlkit::Expr* column : condition->find_all(exp::Column)) {
        names.emplace(column->name());
      }
    }
    std::string upstream_table = infer_source_table(source);
    for (const std::string& name : names) {
      LineageNode& inferred = graph().add_node({.type = NodeType::COLUMN,
                                                .name = name,
                                                .fqn = source_table + "." + name,
                                                .table = source_table,
                                                .parent_id = source_table});
      source_columns.push_back(&inferred);
      // Without a single upstream table the inferred column stays, but with no edge into it.
      if (upstream_table.empty()) continue;
      LineageNode& upstream = graph().add_node({.type = NodeType::COLUMN,
                                                .name = name,
                                                .fqn = upstream_table + "." + name,
                                                .table = upstream_table,
                                                .parent_id = upstream_table});
      bridge().add_edge({.source_id = upstream.id, .target_id = inferred.id});
    }
  }
  if (source_columns.empty()) return;

  for (const sqlkit::Expr* branch : branches) {
    // A branch holds its INSERT in this_() and its WHEN condition, if it has one, in expression().
    const sqlkit::Expr* insert = branch != nullptr ? branch->this_() : nullptr;
    if (insert == nullptr || !insert->is(exp::Insert)) continue;
    InsertTarget target = unwrap_insert_target(*insert);
    if (target.table_fqn.empty()) continue;
    graph().add_node({.type = NodeType::TABLE,
                      .name = last_name(target.table_fqn),
                      .fqn = target.table_fqn,
                      .table = target.table_fqn});
    if (source_star != nullptr) {
      LineageNode& target_star =
          graph().get_or_create_star_node(target.table_fqn, target.table_fqn);
      bridge().add_edge({.source_id = source_star->id, .target_id = target_star.id});
      if (const sqlkit::Expr* condition = branch->expression()) {
        std::string condition_text = resolver().expr_sql_text(*condition);
        // Each node the condition reads gets a FILTER edge into the target's star, with the full
        // condition text. A branch without WHEN gets only the star-to-star edge.
        for (const ResolvedNode& filter : resolver().resolve(condition, scope)) {
          bridge().add_edge({.source_id = filter.node->id,
                             .target_id = target_star.id,
                             .type = EdgeType::FILTER,
                             .condition = condition_text});
        }
      }
    }
    if (const sqlkit::Expr* values = insert->expression();
        values != nullptr && values->is(exp::Values)) {
      write_branch_values(*values, target, source_columns, scope);
      // The VALUES row has already said what each column gets; going on would also link the source
      // columns by position.
      continue;
    }
    for (std::size_t i = 0; i < source_columns.size(); ++i) {
      // The branch's column list names the target first, and past its end the source name is used.
      // With source columns a, b and INTO t (x), a feeds t.x and b feeds t.b.
      std::string name = i < target.columns.size() && target.columns[i] != nullptr &&
                                 !target.columns[i]->name().empty()
                             ? std::string(target.columns[i]->name())
                             : source_columns[i]->name;
      LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                              .name = name,
                                              .fqn = target.table_fqn + "." + name,
                                              .table = target.table_fqn,
                                              .confidence = 0.8,
                                              .parent_id = target.table_fqn});
      bridge().add_edge({.source_id = source_columns[i]->id, .target_id = column.id});
    }
  }
}

// A branch's VALUES row says what each target column gets: its expressions read the source
// query's columns by name, and one that reads none (SYSDATE) feeds the column by itself.
void DmlVisitor::write_branch_values(const sqlkit::Expr& values, const InsertTarget& target,
                                     const std::vector<LineageNode*>& source_columns,
                                     Scope& scope) {
  // Only the first row is read; an empty VALUES writes nothing.
  sqlkit::Expr* row = values.expressions().empty() ? nullptr : values.expressions().front();
  if (row == nullptr) return;
  // A single value may stand without a Tuple around it and is then viewed as a row of one. That
  // span points at the local variable row, so row must outlive it.
  std::span<sqlkit::Expr* const> items =
      row->is(exp::Tuple) ? row->expressions() : std::span<sqlkit::Expr* const>(&row, 1);
  ColumnMap by_name;
  // Keys are lowercased for the lookup by name. If two source columns differ only in case, the
  // later one wins.
  for (LineageNode* column : source_columns)
    by_name.insert_or_assign(text::lower(column->name), column);
  // Registered in a child scope so that the source columns are visible to this row alone and do
  // not reach the next branch.
  std::unique_ptr<Scope> values_scope = scope.push();
  values_scope->register_table(TableSource::create({.name = std::string(kSourceTable),
                                                    .columns = std::move(by_name),
                                                    .is_physical = false,
                                                    .is_subquery = true,
                                                    .node_type = "SUBQUERY"}));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const sqlkit::Expr* item = items[i];
    if (item == nullptr) continue;
    // Falls back from the branch's column list to the source name at that position, then to a name
    // built from the zero-based index. With one source column a and VALUES (a, 1, 2) without a
    // list, the targets are a, _col1 and _col2.
    std::string name = i < target.columns.size() && target.columns[i] != nullptr &&
                               !target.columns[i]->name().empty()
                           ? std::string(target.columns[i]->name())
                       : i < source_columns.size() ? source_columns[i]->name
                                                   : "_col" + std::to_string(i);
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = name,
                                            .fqn = target.table_fqn + "." + name,
                                            .table = target.table_fqn,
                                            .confidence = 0.8,
                                            .parent_id = target.table_fqn});
    // Only a bare column counts as a copy; anything computed around it makes a TRANSFORM edge.
    const bool copied = item->is(exp::Column);
    std::string item_text = resolver().expr_sql_text(*item);
    std::vector<ResolvedNode> read = resolver().resolve(item, *values_scope);
    // An item that resolves to nothing becomes a LITERAL node named by its own text, so the target
    // column still has a source.
    if (read.empty()) {
      read.push_back(
          {.node = &graph().add_node({.type = NodeType::LITERAL,
                                      .name = item_text,
                                      .fqn = "__constants__." + item_text,
                                      .parent_id = "__constants__",
                                      .metadata = Json{{"literal_type", "expression"}}})});
    }
    // One edge for each node read: a + b gives two TRANSFORM edges, both with the text of the
    // whole expression.
    for (const ResolvedNode& source : read) {
      bridge().add_edge({.source_id = source.node->id,
                         .target_id = column.id,
                         .type = copied ? EdgeType::DIRECT : EdgeType::TRANSFORM,
                         .transform_expr = copied ? std::string() : item_text});
    }
  }
}

}  // namespace ostrel::lineage::resolver
