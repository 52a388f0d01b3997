// One INSERT statement: its WITH clause (data-modifying CTEs included), the row source handed to
// the query or VALUES form, DEFAULT VALUES, and RETURNING last.
#include <string>
#include <utility>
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

// The names of a CTE's column list, or none.
std::vector<std::string> cte_column_list(const sqlkit::Expr& cte) {
  std::vector<std::string> names;
  const sqlkit::Expr* alias = cte.arg(key::alias).node();
  if (alias == nullptr || !alias->is(exp::TableAlias)) return names;
  for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
    if (column == nullptr) continue;
    std::string_view name = column->name();
    // An entry without a name falls back to its SQL text, so the list keeps its length and later
    // names keep their positions.
    names.push_back(name.empty() ? column->sql() : std::string(name));
  }
  return names;
}

// Puts the statement kind of the enclosing statement back, also when the body throws.
class StatementMetaRestore {
 public:
  explicit StatementMetaRestore(GraphBuilder& graph)
      : graph_(graph), saved_(graph.statement_meta) {}
  ~StatementMetaRestore() { graph_.statement_meta = std::move(saved_); }
  // A copy would write the saved kind back a second time, perhaps over one set in between.
  StatementMetaRestore(const StatementMetaRestore&) = delete;
  StatementMetaRestore& operator=(const StatementMetaRestore&) = delete;

 private:
  GraphBuilder& graph_;
  Json saved_;
};

}  // namespace

// Also entered from resolve_insert_ctes for an INSERT body; `scope` is then that body's inner
// scope, and the CTEs of a nested WITH are registered there. The order matters: the CTEs must be
// registered before the row source is resolved, and RETURNING follows the writes into the target.
void DmlVisitor::visit_insert(const sqlkit::Expr& stmt, Scope& scope) {
  // Used only to choose the form, so that a query in parentheses is handled as a query; the
  // resolving methods get the whole statement.
  const sqlkit::Expr* source = query_in_parens(stmt.expression());
  const sqlkit::Expr* with = stmt.arg(key::with_).node();
  if (with != nullptr) resolve_insert_ctes(*with, scope);

  if (source != nullptr && source->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
    resolve_insert_select(stmt, scope);
  } else if (source != nullptr) {
    resolve_insert_values(stmt, scope);
  } else if (stmt.arg(key::default_).truthy()) {
    resolve_default_values(stmt);
  }

  const sqlkit::Expr* returning = stmt.arg(key::returning).node();
  if (returning != nullptr && !returning->expressions().empty()) {
    resolve_returning(*returning, unwrap_insert_target(stmt).table_fqn, scope);
  }
}

// Resolves the CTEs in written order. Each body gets a scope of its own below `cte_scope`, while
// the finished CTE is registered on `scope`, where later bodies, the INSERT's query and its
// RETURNING list can find it.
void DmlVisitor::resolve_insert_ctes(const sqlkit::Expr& with, Scope& scope) {
  std::unique_ptr<Scope> cte_scope = scope.push();
  for (const sqlkit::Expr* cte : with.expressions()) {
    if (cte == nullptr) continue;
    std::string name(cte->alias_or_name());
    const sqlkit::Expr* body = cte->this_();
    // Without RECURSIVE only a set operation may read the CTE itself.
    std::string table = name;
    // In WITH t AS (SELECT a FROM t) the inner t is another table, so the CTE may need a different
    // name in the graph. From here on `name` is what queries look up and `table` is what the nodes
    // carry.
    if (!with.arg(key::recursive).truthy() && body != nullptr && body->is(exp::Select)) {
      table = own_table_name(*body, name, "__cte_");
    }
    // The claimed name can differ from the one passed in, so the node, the result table and the
    // column filter below must all use the value returned here.
    table = context().statement_tables.claim(table);
    graph().add_node({.type = NodeType::CTE, .name = name, .fqn = table, .table = table});

    // What the body wrote or found again: a column returned by an earlier statement too.
    GraphBuilder::EntryRecorder body_entries(graph());
    std::unique_ptr<Scope> inner = cte_scope->push();
    inner->set_result_table(table);
    if (body != nullptr) {
      // Ends with this block, so the edges from returned columns added further down are written
      // with the enclosing statement's kind in force again.
      StatementMetaRestore restore(graph());
      if (body->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
        graph().statement_meta = Json{{"statement_type", "SELECT"}};
        std::unique_ptr<SelectVisitor> select = make_select_visitor();
        if (body->is(exp::Select)) {
          select->visit_select(*body, *inner);
        } else {
          select->visit_union(*body, *inner);
        }
      } else if (body->is(exp::Delete)) {
        graph().statement_meta = Json{{"statement_type", "DELETE"}};
        visit_delete(*body, *inner);
      } else if (body->is(exp::Insert)) {
        graph().statement_meta = Json{{"statement_type", "INSERT"}};
        visit_insert(*body, *inner);
      } else if (body->is(exp::Update)) {
        graph().statement_meta = Json{{"statement_type", "UPDATE"}};
        visit_update(*body, *inner);
      }
    }

    ColumnMap columns;
    std::vector<LineageNode*> returned;
    // The recorder also holds nodes of other tables the body touched. Only two groups count:
    // columns written into the CTE's own table, as a query body does, and columns of a RETURNING
    // list.
    for (LineageNode* node : body_entries.nodes()) {
      if (node->type != NodeType::COLUMN || graph().is_removed(*node)) continue;
      if (node->table == table) {
        std::string column_key = text::lower(node->name);
        // The first column keeps the key: outputs named Id and ID both lower to "id", and the
        // later one is passed over.
        if (!columns.contains(column_key)) columns.insert_or_assign(column_key, node);
      } else if (StatementTableNames::stands_for(node->table, dml_detail::kReturningTable)) {
        returned.push_back(node);
      }
    }
    // A data-changing body offers its RETURNING columns under the CTE's name: for ins AS (INSERT
    // ... RETURNING id) the node __returning__.id leads to ins.id.
    for (LineageNode* column : returned) {
      std::string fqn = table + "." + column->name;
      LineageNode* carried = graph().get_node_by_fqn(fqn);
      if (carried == nullptr) {
        carried = &graph().add_node({.type = NodeType::COLUMN,
                                     .name = column->name,
                                     .fqn = fqn,
                                     .table = table,
                                     .parent_id = table});
        graph().add_edge({.source_id = column->id, .target_id = carried->id});
      }
      columns.insert_or_assign(text::lower(column->name), carried);
    }

    std::vector<std::string> aliases = cte_column_list(*cte);
    // The list applies only when it names every column. With s(x, y) over id and v the pairs are
    // id to x and v to y; with s(x) the sizes are 1 and 2, and the body's names stay.
    if (!aliases.empty() && aliases.size() == columns.size()) {
      std::vector<GraphBuilder::ColumnRename> renames;
      std::size_t position = 0;
      for (const auto& [column_key, node] : columns) renames.push_back({node, aliases[position++]});
      std::vector<LineageNode*> moved = graph().rename_columns(table, renames);
      // The keys of `columns` are still the old names, so the map is rebuilt. Entry i of `moved`
      // must belong to aliases[i], which holds because `renames` was filled in the same order.
      ColumnMap renamed;
      for (std::size_t i = 0; i < moved.size(); ++i) {
        renamed.insert_or_assign(text::lower(aliases[i]), moved[i]);
      }
      columns = std::move(renamed);
    }

    scope.register_table(TableSource::create({.name = name,
                                              .columns = std::move(columns),
                                              .fqn = table,
                                              .is_physical = false,
                                              .is_cte = true,
                                              .node_type = "CTE"}));
  }
}

LineageNode& DmlVisitor::add_target_table(const InsertTarget& target) {
  return graph().add_node({.type = target.is_temporary ? NodeType::TEMP_TABLE : NodeType::TABLE,
                           .name = last_name(target.table_fqn),
                           .fqn = target.table_fqn,
                           .table = target.table_fqn});
}

// Literal nodes are shared by their text: two columns that both default to 0 get the single node
// __constants__.0. A missing default and an empty one both lead to __constants__.DEFAULT.
LineageNode& DmlVisitor::default_source_for(const std::optional<std::string>& default_value) {
  const bool has_default = default_value.has_value() && !default_value->empty();
  std::string fqn = has_default ? "__constants__." + *default_value : "__constants__.DEFAULT";
  if (LineageNode* existing = graph().get_node_by_fqn(fqn)) return *existing;
  // A declared default is filed as a number whatever its text.
  return graph().add_node({.type = NodeType::LITERAL,
                           .name = has_default ? *default_value : std::string("DEFAULT"),
                           .fqn = fqn,
                           .parent_id = "__constants__",
                           .metadata = Json{{"literal_type", has_default ? "number" : "keyword"}}});
}

// For a table with a DEFAULT 5 and b without a default, this writes __constants__.5 -> t.a and
// __constants__.DEFAULT -> t.b. When the graph knows no column of the table, one edge from
// __constants__.DEFAULT to t.* stands for the row.
void DmlVisitor::resolve_default_values(const sqlkit::Expr& stmt) {
  InsertTarget target = unwrap_insert_target(stmt);
  add_target_table(target);
  // Collected before any edge is written, because the next loop may add literal nodes to the graph
  // being read.
  std::vector<LineageNode*> columns;
  for (LineageNode* node : graph().nodes_of_table(target.table_fqn)) {
    // The table's own node also carries this table name, so it has to be filtered out by type.
    if (node->type == NodeType::COLUMN) columns.push_back(node);
  }
  for (LineageNode* column : columns) {
    LineageNode& source = default_source_for(column->default_value);
    bridge().connect_expr_to_target({ResolvedNode{.node = &source}}, {column},
                                    {.default_type = EdgeType::DIRECT});
  }
  if (!columns.empty()) return;
  LineageNode& keyword = default_source_for(std::nullopt);
  // This node is itself a column of the table, so a second DEFAULT VALUES into the same table
  // finds it in the loop above and connects the keyword there.
  LineageNode& whole_row = graph().add_node({.type = NodeType::COLUMN,
                                             .name = "*",
                                             .fqn = target.table_fqn + ".*",
                                             .table = target.table_fqn,
                                             .parent_id = target.table_fqn});
  bridge().add_edge({.source_id = keyword.id, .target_id = whole_row.id, .type = EdgeType::DIRECT});
}

}  // namespace ostrel::lineage::resolver
