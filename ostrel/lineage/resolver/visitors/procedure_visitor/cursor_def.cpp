// Cursor declarations: the query resolved into the cursor's source table, whose columns are
// copied one to one into the cursor's own table and remembered for its fetches. Cursors of one
// name in different routines get tables of their own, so no lineage crosses between them.
#include <algorithm>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// open_cursor_for in call.cpp cuts off the same prefix by its length, using its own copy of the
// text, so both must be changed together.
constexpr std::string_view kCursorPrefix = "__cursor__";

// Tries the shapes in which a name can be stored: a list, of which the first usable item counts,
// then plain text, then a node and finally what that node wraps. An empty result makes
// visit_cursor_def ignore the statement.
std::string cursor_name(const sqlkit::Expr& stmt) {
  sqlkit::Arg named = stmt.find_arg(key::this_);
  for (const sqlkit::Expr* item : named.list()) {
    if (item == nullptr) continue;
    // An item without a name of its own is represented by its SQL text.
    std::string name = !item->name().empty() ? std::string(item->name()) : item->sql();
    if (!name.empty()) return name;
  }
  if (named.is_text()) return std::string(named.text());
  const sqlkit::Expr* node = named.node();
  if (node == nullptr) return "";
  if (!node->name().empty()) return std::string(node->name());
  sqlkit::Arg inner = node->find_arg(key::this_);
  if (inner.is_text()) return std::string(inner.text());
  if (const sqlkit::Expr* inner_node = inner.node()) return name_or_sql(*inner_node);
  return "";
}

}  // namespace

// Names are compared in lower case. A routine without its own cursor of that name gets the one
// declared or opened last in any routine; null is returned only if the name is wholly unknown.
const ProcedureVisitor::CursorEntry* ProcedureVisitor::find_cursor(
    const std::string& name, const std::string& routine) const {
  auto found = cursors_.find(text::lower(name));
  if (found == cursors_.end()) return nullptr;
  auto own = found->second.by_routine.find(text::lower(routine));
  return own != found->second.by_routine.end() ? &own->second : found->second.latest;
}

// Returns the existing entry or creates one, so a redeclared cursor keeps its table. The entry is
// handed out by reference and callers fill in its columns through record_cursor.
ProcedureVisitor::CursorEntry& ProcedureVisitor::cursor_for_routine(const std::string& name,
                                                                    const std::string& routine) {
  CursorsOfName& of_name = cursors_[text::lower(name)];
  auto [entry, inserted] = of_name.by_routine.try_emplace(text::lower(routine));
  if (inserted) {
    entry->second.routine = routine;
    entry->second.table = std::string(kCursorPrefix) + name;
    // The size already includes the new entry, so only the second and later routines get a suffix.
    // With the counter at 0, cursor `c` gets `__cursor__c` in the first routine and
    // `__cursor__c_1` in the second.
    if (of_name.by_routine.size() > 1) {
      entry->second.table += "_" + std::to_string(++context().cursor_table_counter);
    }
  }
  // Updated for an existing entry too, so `latest` follows the last use and not the last
  // insertion. It points into `by_routine`, so that container must keep its elements in place when
  // others are added.
  of_name.latest = &entry->second;
  return entry->second;
}

// Copies each source column into the cursor's table with an edge from source to copy, adds the
// CURSOR node and stores the copies in the entry. Their order is the order in which FETCH hands
// them out.
void ProcedureVisitor::record_cursor(const std::string& name, const std::string&,
                                     CursorEntry& entry,
                                     const std::vector<LineageNode*>& source_columns) {
  const std::string& table = entry.table;
  std::vector<LineageNode*> columns;
  for (const LineageNode* source : source_columns) {
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = source->name,
                                            .fqn = table + "." + source->name,
                                            .table = table,
                                            .parent_id = table});
    bridge().add_edge({.source_id = source->id, .target_id = column.id});
    // The whole-row column takes filter lineage but no fetch position.
    if (source->name != "*") columns.push_back(&column);
  }
  // A query without known columns still gives the cursor a `*` column in the graph. The entry's
  // list stays empty, though, so a FETCH from this cursor adds no edges.
  if (source_columns.empty()) {
    graph().add_node({.type = NodeType::COLUMN,
                      .name = "*",
                      .fqn = table + ".*",
                      .table = table,
                      .parent_id = table});
  }
  // The cursor's fqn is its table name, and visit_cursor_def relies on that to find this node
  // again for the ORDER BY text.
  graph().add_node(
      {.type = NodeType::CURSOR, .name = name, .fqn = table, .table = table, .parent_id = table});
  // The list is replaced, not extended, so after a cursor is reopened with another query a FETCH
  // sees only the new columns.
  entry.columns = std::move(columns);
}

// The order matters: parameters are defined first so the query can refer to them, then the entry
// fixes the table names, then the query fills the source table, and record_cursor copies its
// columns last.
void ProcedureVisitor::visit_cursor_def(const sqlkit::Expr& stmt, Scope& scope) {
  std::string name = cursor_name(stmt);
  if (name.empty()) return;
  const sqlkit::Expr* query = stmt.expression();
  // A declaration without a query leaves no trace: no parameters, no entry and no nodes.
  if (query == nullptr) return;

  // Parameters can be stored as plain texts or as nodes. This loop handles the texts and the next
  // one the nodes, and both build the same kind of variable.
  for (std::string_view param : stmt.find_arg(key::params).texts()) {
    std::string param_name(param);
    LineageNode& node = graph().add_node({.type = NodeType::VARIABLE,
                                          .name = param_name,
                                          .fqn = name + "." + param_name,
                                          .table = name,
                                          .parent_id = name,
                                          .metadata = Json{{"cursor_param", true}},
                                          .direction = std::string("IN")});
    // Parameter `p_id` of cursor `c` is reachable both as `c.p_id` and as `p_id`, each in lower
    // case, since the query may use either form.
    scope.define_variable(text::lower(name + "." + param_name), &node);
    scope.define_variable(text::lower(param_name), &node);
  }
  for (const sqlkit::Expr* param : stmt.find_arg(key::params).list()) {
    // A parameter node without a name could not be looked up later, so it is passed over.
    if (param == nullptr || param->name().empty()) continue;
    std::string param_name(param->name());
    LineageNode& node = graph().add_node({.type = NodeType::VARIABLE,
                                          .name = param_name,
                                          .fqn = name + "." + param_name,
                                          .table = name,
                                          .parent_id = name,
                                          .metadata = Json{{"cursor_param", true}},
                                          .direction = std::string("IN")});
    scope.define_variable(text::lower(name + "." + param_name), &node);
    scope.define_variable(text::lower(param_name), &node);
  }

  std::string routine = owning_routine(stmt);
  if (routine.empty()) routine = context().current_subprogram;
  CursorEntry& entry = cursor_for_routine(name, routine);
  // Built from the entry's table and not from `name`, so a suffix carries over: `__cursor__c_1`
  // reads from `__cursor_src__c_1`. Two routines with a cursor `c` thus keep separate source
  // tables as well.
  std::string source_table =
      "__cursor_src__" + entry.table.substr(std::string(kCursorPrefix).size());

  // Stays empty for a query that is neither SELECT nor VALUES, in which case record_cursor falls
  // back to the `*` column.
  std::vector<LineageNode*> source_columns;
  if (query->is(exp::Select)) {
    std::unique_ptr<Scope> child = scope.push();
    // The result table is set on the child scope before the visit, because the filter below
    // recognises the query's own columns by that table name.
    child->set_result_table(source_table);
    GraphBuilder::EntryRecorder recorder(graph());
    make_select_visitor()->visit_select(*query, *child);
    // A redeclared cursor lists only its latest query's columns.
    for (LineageNode* node : recorder.nodes()) {
      if (node->type == NodeType::COLUMN && node->table == source_table &&
          std::find(source_columns.begin(), source_columns.end(), node) == source_columns.end()) {
        source_columns.push_back(node);
      }
    }
  } else if (query->is(exp::Values)) {
    std::vector<std::string> names;
    // Column names given with the alias take precedence; places they do not cover get generated
    // names below.
    if (const sqlkit::Expr* alias = query->find_arg(key::alias).node()) {
      for (const sqlkit::Expr* column : alias->find_arg(key::columns).list()) {
        if (column != nullptr) names.push_back(name_or_sql(*column));
      }
    }
    std::span<sqlkit::Expr* const> rows = query->expressions();
    // The first row alone sets the number of columns: a tuple counts its values, any other row
    // counts as one column, and no rows give none.
    std::size_t count = rows.empty() ? 0
                        : rows[0] != nullptr && rows[0]->is(exp::Tuple)
                            ? rows[0]->expressions().size()
                            : 1;
    while (names.size() < count) names.push_back("__col_" + std::to_string(names.size()) + "__");
    // Runs to the number of values, so alias names beyond it create no columns.
    for (std::size_t i = 0; i < count; ++i) {
      source_columns.push_back(&graph().add_node({.type = NodeType::COLUMN,
                                                  .name = names[i],
                                                  .fqn = source_table + "." + names[i],
                                                  .table = source_table,
                                                  .parent_id = source_table}));
    }
    graph().add_node({.type = NodeType::SUBQUERY,
                      .name = source_table,
                      .fqn = source_table,
                      .table = source_table});
  }

  std::string order_text;
  if (const sqlkit::Expr* order = query->find_arg(key::order).node()) {
    // A failure to render the ORDER BY as SQL must not lose the cursor, so the dump of the tree is
    // kept as text instead.
    try {
      order_text = order->sql();
    } catch (const std::exception&) {
      order_text = order->dump();
    }
  }
  // Has to run before the ORDER BY is stored, since this call enters the CURSOR node that the
  // lookup below needs.
  record_cursor(name, source_table, entry, source_columns);
  if (!order_text.empty()) {
    if (LineageNode* cursor = graph().get_node_by_fqn(entry.table)) {
      cursor->metadata["order_by"] = order_text;
    }
  }
}

}  // namespace ostrel::lineage::resolver
