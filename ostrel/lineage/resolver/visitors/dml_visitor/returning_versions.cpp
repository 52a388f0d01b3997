// RETURNING of UPDATE and DELETE: each item becomes a column of the run's "__returning__" table,
// its edges marked with the row version (old or new) the item reads; RETURNING ... INTO copies
// the returned columns into variables, OUTPUT ... INTO a table writes them there.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// A routine's parameters and variables are filed under the routine; only the routine being read
// may bind them.
bool bindable_variable(const LineageNode& node, const std::string& current_routine) {
  if (node.type != NodeType::PARAMETER && node.type != NodeType::VARIABLE) return false;
  // Nodes filed under no routine, or under the shared "__var__" table, can be bound from anywhere.
  if (node.table.empty() || node.table == "__var__") return true;
  // Outside a routine the name is empty, and then no routine's own variable qualifies.
  return !current_routine.empty() && text::lower(node.table) == text::lower(current_routine);
}

}  // namespace

// A missing or empty clause returns before the "__returning__" table is added. Otherwise the items
// are resolved first, collecting their columns in order, and INTO then pairs its targets with that
// list.
void DmlVisitor::resolve_returning_versions(const sqlkit::Expr* returning,
                                            const std::string& tbl_fqn, Scope& statement_scope,
                                            ReturningOptions options) {
  if (returning == nullptr || returning->expressions().empty()) return;
  const std::string table = dml_detail::add_returning_table(graph(), context().statement_tables);
  // Items are resolved in this inner scope, which tells the row versions apart; INTO variables are
  // looked up in the statement's own scope further down.
  std::unique_ptr<Scope> version_scope =
      dml_detail::push_row_version_scope(statement_scope, tbl_fqn);

  std::vector<LineageNode*> returned;
  for (const sqlkit::Expr* item : returning->expressions()) {
    if (item == nullptr) continue;
    dml_detail::ReturningItem read = dml_detail::read_returning_item(*item);
    if (return_star_columns(*read.expression, tbl_fqn, table, returned)) continue;
    LineageNode& column = dml_detail::add_returning_column(graph(), table, read.output_name);
    // Recorded before its sources are known: an item that resolves to nothing still holds its
    // position, so later items keep matching their INTO targets.
    returned.push_back(&column);
    std::vector<ResolvedNode> sources;
    // Reached when return_star_columns knew no columns for the table: the star column is then fed
    // by the table's star node.
    if (read.expression->is(exp::Star)) {
      sources.push_back({.node = &graph().get_or_create_star_node(tbl_fqn, tbl_fqn)});
    } else {
      sources = resolver().resolve(read.expression, *version_scope);
    }
    if (sources.empty()) continue;
    ConnectOptions connect{.default_type = EdgeType::DIRECT};
    // For old.price the edges carry returning_version "old". An expression that mixes old and new,
    // or names neither, gets no mark.
    if (std::optional<std::string> version = detect_version(*read.expression)) {
      connect.metadata = Json{{"returning_version", *version}};
    }
    bridge().connect_expr_to_target(sources, {&column}, connect);
  }

  const sqlkit::Expr* into = returning->find_arg(key::into).node();
  // Bulk collect comes first, as it handles its own targets and reports whether it did.
  if (into == nullptr || bind_returning_bulk_collect(*into, returned)) return;
  // Rows sent to a table are written whatever the options say; bind_into governs variables alone.
  if (names_table(*into)) {
    write_returned_rows(*into, returned);
  } else if (options.bind_into) {
    bind_returning_into(*into, returned, statement_scope);
  }
}

// Expands a star into the table's known columns, appending one entry to `returned` for each. With
// id and price known for t, RETURNING * adds both and draws t.id to id and t.price to price. False
// means nothing was added and the caller must treat the item itself, which includes a star over a
// table of unknown columns.
bool DmlVisitor::return_star_columns(const sqlkit::Expr& item, const std::string& tbl_fqn,
                                     const std::string& returning_table,
                                     std::vector<LineageNode*>& returned) {
  // A qualified star such as old.* is a Column wrapping a Star, so both shapes are tested.
  const bool star = item.is(exp::Star) || (item.is(exp::Column) && item.this_() != nullptr &&
                                           item.this_()->is(exp::Star));
  if (!star) return false;
  // Hinted names take precedence; the DDL is asked when there are none.
  std::vector<std::string> names = hinted_column_names(tbl_fqn);
  if (names.empty()) names = ddl_columns_of(tbl_fqn);
  if (names.empty()) return false;
  ConnectOptions connect{.default_type = EdgeType::DIRECT};
  if (std::optional<std::string> version = detect_version(item)) {
    connect.metadata = Json{{"returning_version", *version}};
  }
  for (const std::string& name : names) {
    LineageNode& column = dml_detail::add_returning_column(graph(), returning_table, name);
    returned.push_back(&column);
    bridge().connect_expr_to_target({{.node = &target_column(tbl_fqn, name)}}, {&column}, connect);
  }
  return true;
}

bool DmlVisitor::names_table(const sqlkit::Expr& into) {
  return into.is({exp::Table, exp::Schema});
}

// Pairs returned columns with the table's columns by position, adding the target table and its
// columns to the graph as needed. A target without a usable name writes nothing.
void DmlVisitor::write_returned_rows(const sqlkit::Expr& into,
                                     const std::vector<LineageNode*>& returned_columns) {
  const InsertTarget target = insert_target(&into, {});
  if (target.table_fqn.empty()) return;
  add_target_table(target);
  // Without a list the rows fill the table's known columns in order, else columns of the
  // returned names.
  std::vector<std::string> names;
  for (const sqlkit::Expr* column : target.columns) {
    // A null entry keeps its place as an empty name, so the names after it stay aligned with the
    // returned columns; the loop below skips that position.
    names.push_back(column != nullptr ? column_name_of(*column) : std::string());
  }
  if (names.empty()) names = column_hints_for(target.table_fqn);
  if (names.empty()) names = ddl_columns_of(target.table_fqn);
  for (std::size_t i = 0; i < returned_columns.size(); ++i) {
    if (i < target.columns.size() && target.columns[i] == nullptr) continue;
    // Returned columns past the end of the names keep their own: with names (a) and returned id,
    // price, the targets are a and price.
    const std::string name =
        i < names.size() && !names[i].empty() ? names[i] : returned_columns[i]->name;
    bridge().add_edge({.source_id = returned_columns[i]->id,
                       .target_id = target_column(target.table_fqn, name).id,
                       .type = EdgeType::DIRECT});
  }
}

// Each target is sought in the scope chain, then among the graph's bindable variables, and is
// created last of all. Pairing ends with the shorter of the two lists.
void DmlVisitor::bind_returning_into(const sqlkit::Expr& into,
                                     const std::vector<LineageNode*>& returned_columns,
                                     Scope& scope) {
  std::vector<const sqlkit::Expr*> targets;
  if (into.is(exp::Tuple)) {
    targets.assign(into.expressions().begin(), into.expressions().end());
  } else {
    targets.push_back(&into);
  }
  // Target i takes item i of the clause.
  const std::vector<LineageNode*>& columns = returned_columns;

  const std::string& routine = context().current_subprogram;
  for (std::size_t i = 0; i < targets.size() && i < columns.size(); ++i) {
    if (targets[i] == nullptr) continue;
    sqlkit::Arg this_arg = targets[i]->find_arg(key::this_);
    // The name is the target's inner text if it has one, else the SQL of its inner node, else the
    // SQL of the whole target.
    std::string name = this_arg.is_text() ? std::string(this_arg.text())
                       : this_arg.node()  ? this_arg.node()->sql()
                                          : targets[i]->sql();
    LineageNode* variable = scope.lookup(name);
    // A scope can also hold other kinds of node under this name; those cannot receive a value, so
    // such a hit counts as not found.
    if (variable != nullptr && variable->type != NodeType::PARAMETER &&
        variable->type != NodeType::VARIABLE) {
      variable = nullptr;
    }
    if (variable == nullptr) {
      std::string wanted = text::lower(name);
      // The first match in node order wins, with casing ignored and removed nodes passed over.
      for (LineageNode& node : graph().graph().nodes) {
        if (!graph().is_removed(node) && bindable_variable(node, routine) &&
            text::lower(node.name) == wanted) {
          variable = &node;
          break;
        }
      }
    }
    if (variable == nullptr) {
      // Filed under "__var__", which bindable_variable accepts from any routine, so a later clause
      // with the same name can find this node again.
      variable = &graph().add_node(
          {.type = NodeType::VARIABLE, .name = name, .fqn = "__var__." + name, .table = "__var__"});
    }
    bridge().add_edge({.source_id = columns[i]->id, .target_id = variable->id});
  }
}

}  // namespace ostrel::lineage::resolver
