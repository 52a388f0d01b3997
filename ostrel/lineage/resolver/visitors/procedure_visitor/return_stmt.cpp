// RETURN statements: the returned expression, or a query with clauses of its own resolved into
// an intermediate table, feeds the return value of the function whose body holds it.
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// RETURN a + b arrives as a SELECT without these clauses and is linked straight from its
// expressions. One with a FROM, a WHERE or the like has to be resolved as a whole query first.
bool is_complex(const sqlkit::Expr& query) {
  for (sqlkit::ArgKey clause : {key::from_, key::joins, key::where, key::group, key::having}) {
    if (query.find_arg(clause)) return true;
  }
  return false;
}

// Tries the usual fqn first, then the routine's children by direction, for one spelling after
// another: F(p_id INT) is looked up as written, in lower case, as F and as f. Null when the name
// is empty or no spelling leads to a return value.
LineageNode* return_parameter_of(const GraphBuilder& graph, const std::string& routine) {
  if (routine.empty()) return nullptr;
  // A routine named with its signature, as an Oracle header gives it: f(p_id DECIMAL IN).
  const std::string bare = routine.substr(0, routine.find('('));
  for (const std::string& name : {routine, text::lower(routine), bare, text::lower(bare)}) {
    if (LineageNode* node = graph.get_node_by_fqn(name + ".__return__")) return node;
    for (LineageNode* child : graph.children_of(name)) {
      if (child->type == NodeType::PARAMETER && child->direction == "RETURN") return child;
    }
  }
  return nullptr;
}

}  // namespace

void ProcedureVisitor::visit_return_stmt(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* query = stmt.this_();
  if (query == nullptr || !query->is(exp::Select)) return;
  std::string routine = owning_routine(stmt);

  if (is_complex(*query)) {
    // The current subprogram stands in for an unknown owner before the lookup. Without a return
    // value to feed, the query is not resolved.
    LineageNode* target =
        return_parameter_of(graph(), routine.empty() ? context().current_subprogram : routine);
    if (target == nullptr) return;
    // A fresh suffix keeps two RETURN queries from sharing the columns of one intermediate table.
    std::string table = "__return_expr__" + next_suffix();
    std::unique_ptr<Scope> child = scope.push();
    child->set_result_table(table);
    make_select_visitor()->visit_select(*query, *child);
    for (LineageNode* column : graph().nodes_of_table(table)) {
      if (column->type != NodeType::COLUMN) continue;
      graph().add_edge({.source_id = column->id, .target_id = target->id});
    }
    return;
  }

  struct Item {
    std::vector<ResolvedNode> sources;
    std::string transform;
  };
  std::vector<Item> items;
  for (const sqlkit::Expr* item : query->expressions()) {
    if (item == nullptr) continue;
    // A plain column is a direct copy and carries no transform; any other item carries its SQL
    // text.
    items.push_back({resolver().resolve(item, scope),
                     item->is(exp::Column) ? "" : resolver().expr_sql_text(*item)});
  }
  LineageNode* target = return_parameter_of(graph(), routine);
  if (target == nullptr) {
    // Bodies whose statements come after every header: the routine that owns what is returned.
    std::set<std::string> owners;
    for (const Item& item : items) {
      for (const ResolvedNode& source : item.sources) {
        if (source.node->parent_id && return_parameter_of(graph(), *source.node->parent_id)) {
          owners.insert(*source.node->parent_id);
        }
      }
    }
    // Values of a single routine decide the target: reading f.a and f.b gives f, while f.a and g.b
    // give two owners and decide nothing.
    if (owners.size() == 1) target = return_parameter_of(graph(), *owners.begin());
  }
  // Tried after the owners, so that the routine whose values are returned wins over the one that
  // happens to be current.
  if (target == nullptr) target = return_parameter_of(graph(), context().current_subprogram);
  if (target == nullptr) return;
  for (const Item& item : items) {
    for (const ResolvedNode& source : item.sources) {
      graph().add_edge({.source_id = source.node->id,
                        .target_id = target->id,
                        .transform_expr = item.transform});
    }
  }
}

}  // namespace ostrel::lineage::resolver
