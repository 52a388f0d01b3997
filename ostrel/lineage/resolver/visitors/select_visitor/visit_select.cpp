// The clause order of one query and where its output goes: the scope's result table, or the
// INTO target (a file, variables, a new table, collections).
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/result_filters.hpp"
#include "ostrel/lineage/resolver/core/routine_scope.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/record_fields.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Falls back to the SQL text for a target that has no simple name.
std::string name_or_text(const sqlkit::Expr& expr) {
  std::string_view name = expr.name();
  return name.empty() ? expr.sql() : std::string(name);
}

// Whether `owner` names the routine `routine` (case aside, a signature or a package in front).
bool is_routine(std::string_view owner, std::string_view routine) {
  const std::string a = text::lower(owner.substr(0, owner.find('(')));
  const std::string b = text::lower(routine.substr(0, routine.find('(')));
  // A suffix counts only after a dot: pkg.load(int) matches load, reload does not. With no running
  // routine, nothing matches.
  return !b.empty() && (a == b || a.ends_with("." + b) || b.ends_with("." + a));
}

// The parameter of the name, the running routine's own before any other routine's.
LineageNode* first_parameter_named(ExpressionResolver& resolver, const GraphBuilder& graph,
                                   std::string_view name, std::string_view routine) {
  std::string wanted = text::lower(name);
  LineageNode* first = nullptr;
  for (LineageNode* node : resolver.node_catalog().variables_named(graph, variable_key(name))) {
    // The catalogue is asked by variable_key, so the full name is compared again here, case aside.
    if (node->type != NodeType::PARAMETER || text::lower(node->name) != wanted) continue;
    if (node->parent_id && is_routine(*node->parent_id, routine)) return node;
    // Kept as the fallback when no parameter of that name belongs to the running routine.
    if (first == nullptr) first = node;
  }
  return first;
}

// Output j feeds variable j, the outputs beyond the last variable feed the last one.
void connect_outputs_to_variables(GraphBuilder& graph, const std::vector<LineageNode*>& outputs,
                                  const std::vector<LineageNode*>& variables) {
  // With no variables, size() - 1 below would wrap round to a huge index.
  if (variables.empty()) return;
  for (std::size_t j = 0; j < outputs.size(); ++j) {
    // With three outputs and two variables the targets are 0, 1 and 1.
    LineageNode* variable = variables[std::min(j, variables.size() - 1)];
    graph.add_edge({.source_id = outputs[j]->id, .target_id = variable->id});
  }
}

}  // namespace

// Both registries are keyed by node address, so entries must go before their arenas do: a later
// tree could reuse an address. The nodes must still be alive here, since the test reads each
// node's arena.
void SelectVisitor::forget_trees_in(const std::unordered_set<const sqlkit::Arena*>& arenas) {
  const auto in_arena = [&arenas](const sqlkit::Expr* node) {
    return arenas.contains(&node->arena());
  };
  std::erase_if(registered_subqueries_, in_arena);
  std::erase_if(lateral_numbers_, [&](const auto& entry) { return in_arena(entry.first); });
}

// The new scope is owned by scopes_, and the reference stays good until the enclosing visit_select
// drops it on its way out.
Scope& SelectVisitor::child_scope(Scope& parent) {
  scopes_.push_back(parent.push());
  return *scopes_.back();
}

// The first half of a query with an INTO target. The order matters: joins, grouping and the select
// list read the scope that FROM returns, which in turn builds on the CTE scope. The outputs are
// left in last_outputs_, where the next call replaces them, so callers that need them for longer
// take a copy.
Scope& SelectVisitor::leading_steps(const sqlkit::Expr& stmt, Scope& scope, bool lateral_view) {
  Scope& cte_scope = resolve_cte(stmt, scope);
  Scope& from_scope = resolve_from(stmt, cte_scope);
  resolve_joins(stmt, from_scope);
  if (lateral_view && strategy().supports_lateral_view()) resolve_lateral_view(stmt, from_scope);
  resolve_group_by(stmt, from_scope);
  last_outputs_ = resolve_select_list(stmt, from_scope);
  return from_scope;
}

// The filters and ordering come after the select list, once the outputs exist. The caller passes
// the scope that leading_steps returned.
void SelectVisitor::trailing_steps(const sqlkit::Expr& stmt, Scope& from_scope, bool star_columns) {
  resolve_having(stmt, from_scope);
  resolve_qualify(stmt, from_scope);
  resolve_where_filter(stmt, from_scope);
  resolve_order_by(stmt, from_scope);
  if (star_columns) connect_star_columns(from_scope);
}

// Handles one query block. Without INTO, or with BULK COLLECT, the full clause order runs here;
// otherwise the target decides: a string literal is a file, a known variable, record field,
// parameter or user variable is filled, and any other name becomes a new table. The guards come
// first so that they cover each of these returns.
void SelectVisitor::visit_select(const sqlkit::Expr& stmt, Scope& scope) {
  StatementDepthGuard depth(context());
  QueryBlockGuard block(*this, stmt);
  // The scopes of this query die with the call; nothing outside keeps a pointer into them.
  struct DropScopes {
    std::deque<std::unique_ptr<Scope>>& scopes;
    // The count on entry: a nested call drops just the scopes it added, newest first, and leaves
    // those of the queries around it.
    std::size_t keep;
    ~DropScopes() {
      while (scopes.size() > keep) scopes.pop_back();
    }
  } drop{scopes_, scopes_.size()};
  // The rows of a VALUES list belong to the query that lists it: later queries see none of them.
  struct RestoreValues {
    std::optional<std::map<std::string, ValuesRows>>& rows;
    // A copy taken on entry and moved back on exit, so the outer query finds its own rows again
    // after a nested one has changed them.
    std::optional<std::map<std::string, ValuesRows>> kept;
    ~RestoreValues() { rows = std::move(kept); }
  } restore_values{values_multi_row, values_multi_row};

  if (assigns_variables(stmt)) return visit_variable_assignments(stmt, scope);
  const sqlkit::Expr* into = stmt.arg(key::into).node();
  if (into != nullptr && !into->is(exp::Into)) into = nullptr;

  if (into == nullptr || into->arg("bulk_collect").truthy()) {
    std::vector<std::string> collections;
    if (into != nullptr) {
      for (const sqlkit::Expr* entry : into->expressions()) {
        if (entry != nullptr) collections.push_back(name_or_text(*entry));
      }
      // A single target is the clause's own operand, not a list.
      if (collections.empty() && into->this_() != nullptr) {
        collections.push_back(name_or_text(*into->this_()));
      }
      // Set before any clause is resolved, since the outputs are filed under this name. A single
      // collection ids gives __bulk_src__ids; several share the plain prefix.
      scope.set_result_table(collections.size() == 1 ? "__bulk_src__" + collections.front()
                                                     : std::string("__bulk_src__"));
    }
    std::optional<GraphBuilder::EntryRecorder> written;
    // Recording starts before the clauses so that it covers what they write.
    if (!collections.empty()) written.emplace(graph());
    Scope& cte_scope = resolve_cte(stmt, scope);
    Scope& from_scope = resolve_from(stmt, cte_scope);
    resolve_joins(stmt, from_scope);
    // The steps from here to the lateral views may add to or reshape what FROM offers, so they run
    // before grouping and the select list read it.
    if (strategy().supports_hierarchical_query()) resolve_connect_by(stmt, from_scope);
    resolve_pivots(stmt, from_scope);
    resolve_match_recognize(stmt, from_scope);
    if (strategy().supports_lateral_view()) resolve_lateral_view(stmt, from_scope);
    expand_columns_selectors(stmt, from_scope);
    resolve_group_by(stmt, from_scope);
    resolve_select_list(stmt, from_scope);
    inject_hierarchical_metadata();
    trailing_steps(stmt, from_scope);
    if (!collections.empty()) {
      // Points at a local recorder for the length of the mapping only, and is cleared before that
      // recorder dies.
      bulk_written_ = &*written;
      map_bulk_collect_into(collections, scope.result_table());
      bulk_written_ = nullptr;
    }
    return;
  }

  const sqlkit::Expr* target = into->this_();
  if (target != nullptr && target->is(exp::Literal) && target->is_string()) {
    return into_file(stmt, *target, scope);
  }

  // The targets come in three shapes: a tuple, a list of expressions, or a single node.
  std::vector<const sqlkit::Expr*> targets;
  if (target != nullptr && target->is(exp::Tuple)) {
    for (const sqlkit::Expr* item : target->expressions()) targets.push_back(item);
  } else if (target == nullptr) {
    // PL/SQL's INTO of two or more variables lists them as the clause's expressions.
    for (const sqlkit::Expr* item : into->expressions()) {
      if (item != nullptr) targets.push_back(item);
    }
  } else {
    targets.push_back(target);
  }
  const sqlkit::Expr* first = targets.empty() ? nullptr : targets.front();
  std::string first_key;
  bool is_user_var = false;
  if (first != nullptr && first->is(exp::Table)) {
    first_key = table_node_fqn(*first, context());
    // The first target decides for the whole list: in INTO @x, v the MySQL text starts with "@",
    // so v is taken as a user variable as well.
    is_user_var = text::lstrip(first->sql("mysql")).starts_with('@');
  } else if (first != nullptr) {
    first_key = std::string(first->name());
  }
  // A routine's own variable reads as its language reads the name: a quoted PostgreSQL name is
  // exact.
  const auto routine_variable = [&](const sqlkit::Expr& item) -> LineageNode* {
    // Outside a routine there are no routine variables, and the scope lookup below has its turn.
    const RoutineScope* routine = context().routine;
    if (routine == nullptr) return nullptr;
    // A bare name after INTO may be parsed as a table; the identifier inside it is what keeps the
    // quoting.
    const sqlkit::Expr* name =
        item.is(exp::Table) && item.this_() != nullptr ? item.this_() : &item;
    return lookup_name(scope, routine->language(), *name);
  };
  // The first target is tried as a routine variable, then as a scope name, then as a record field.
  // A parameter of that name counts only when all three fail and it is no user variable.
  LineageNode* bound = first != nullptr ? routine_variable(*first) : nullptr;
  if (bound == nullptr && !first_key.empty()) bound = scope.lookup(first_key);
  if (bound == nullptr && first != nullptr) bound = record_field_target(*first, scope, graph());
  bool is_proc_var = !first_key.empty() && bound == nullptr && !is_user_var &&
                     first_parameter_named(resolver(), graph(), first_key,
                                           context().current_subprogram) != nullptr;

  if ((!first_key.empty() && bound != nullptr) || is_user_var || is_proc_var) {
    if (bound != nullptr || is_proc_var) {
      std::vector<LineageNode*> variables;
      // Here each target is looked up by itself: record field, then parameter, then routine
      // variable, then scope name. A target that matches none is left out, and the later ones move
      // up a position.
      for (const sqlkit::Expr* item : targets) {
        if (item == nullptr) continue;
        if (LineageNode* field = record_field_target(*item, scope, graph())) {
          variables.push_back(field);
          continue;
        }
        std::string name = name_or_text(*item);
        if (LineageNode* parameter =
                first_parameter_named(resolver(), graph(), name, context().current_subprogram)) {
          variables.push_back(parameter);
          continue;
        }
        LineageNode* node = routine_variable(*item);
        if (node == nullptr) node = scope.lookup(name);
        // A table or a column of that name is no variable, even though the scope knows it.
        if (node != nullptr && node->type != NodeType::TABLE && node->type != NodeType::COLUMN) {
          variables.push_back(node);
        }
      }
      if (!variables.empty()) return into_variables(stmt, std::move(variables), false, scope);
    }
    if (is_user_var) {
      std::vector<LineageNode*> variables;
      for (const sqlkit::Expr* item : targets) {
        if (item == nullptr) continue;
        std::string name = name_or_text(*item);
        // The bare name goes into the fqn; the node's name and the scope entry get a single "@"
        // back.
        name.erase(0, name.find_first_not_of('@'));
        LineageNode& node = graph().add_node({.type = NodeType::VARIABLE,
                                              .name = "@" + name,
                                              .fqn = "__variables__." + name,
                                              .parent_id = "__variables__",
                                              .direction = "LOCAL"});
        scope.define_variable("@" + name, &node);
        variables.push_back(&node);
      }
      return into_variables(stmt, std::move(variables), true, scope);
    }
    // A scope name that is no variable: the INTO is ignored.
    Scope& from_scope = leading_steps(stmt, scope);
    return trailing_steps(stmt, from_scope);
  }
  into_new_table(stmt, *into, first_key, scope);
}

// Makes a file node and, for each output, a column below it. For /tmp/out.csv the file is named
// out.csv while its fqn stays the whole path; the columns are /tmp/out.csv.a and so on.
void SelectVisitor::into_file(const sqlkit::Expr& stmt, const sqlkit::Expr& path_literal,
                              Scope& scope) {
  // The path is a name for the node, never opened.
  std::string path(path_literal.name());
  std::size_t slash = path.rfind('/');
  // A path without a slash is itself the file name.
  std::string file_name = slash == std::string::npos ? path : path.substr(slash + 1);
  LineageNode& file = graph().add_node(
      {.type = NodeType::FILE,
       .name = file_name,
       .fqn = path,
       .table = file_name,
       .metadata = Json{{"file_path", path}, {"file_format", "TEXT"}, {"is_export", true}}});
  Scope& from_scope = leading_steps(stmt, scope);
  for (LineageNode* output : std::vector<LineageNode*>(last_outputs_)) {
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = output->name,
                                            .fqn = path + "." + output->name,
                                            .table = path,
                                            .parent_id = file.id});
    graph().add_edge({.source_id = output->id, .target_id = column.id});
  }
  trailing_steps(stmt, from_scope);
}

// Resolves the query, then links its outputs to the variables. With placeholders set, missing
// outputs are made up first, so that each variable has one of its own.
void SelectVisitor::into_variables(const sqlkit::Expr& stmt, std::vector<LineageNode*> variables,
                                   bool placeholders, Scope& scope) {
  // Counted before any clause runs, so that the filter copy at the end can tell this statement's
  // edges from earlier ones.
  const std::size_t edges_before = graph().graph().edges.size();
  Scope& from_scope = leading_steps(stmt, scope);
  std::vector<LineageNode*> outputs = last_outputs_;
  if (placeholders) {
    const std::string& result = scope.result_table();
    while (outputs.size() < variables.size()) {
      // For SELECT a INTO @x, @y there is one output and two variables: _col2 is added, fed by a,
      // and then feeds y.
      std::string name = "_col" + std::to_string(outputs.size() + 1);
      LineageNode& placeholder = graph().add_node({.type = NodeType::COLUMN,
                                                   .name = name,
                                                   .fqn = result + "." + name,
                                                   .table = result,
                                                   .parent_id = result});
      // A query without outputs has nothing to feed its first placeholder, which stays without a
      // source.
      if (!outputs.empty()) {
        graph().add_edge({.source_id = outputs.front()->id, .target_id = placeholder.id});
      }
      outputs.push_back(&placeholder);
    }
  }
  // When the outputs fill a record, each goes to the field of its own name on the first variable,
  // not by position.
  if (fills_record(outputs, variables)) {
    for (LineageNode* output : outputs) {
      LineageNode& field = record_field(graph(), *variables.front(), output->name);
      graph().add_edge({.source_id = output->id, .target_id = field.id});
    }
  } else {
    connect_outputs_to_variables(graph(), outputs, variables);
  }
  trailing_steps(stmt, from_scope);
  // PL/pgSQL reads SELECT ... INTO's filters as filters of the variables it fills.
  if (strategy().routine_language() == RoutineLanguage::PLPGSQL) {
    // Must follow trailing_steps, which makes the filter edges that are copied.
    copy_result_filters(graph(), edges_before, scope.result_table(), variables);
  }
}

// The query writes straight into the target: its name becomes the scope's result table, so the
// outputs are the new table's columns and need no second set of edges.
void SelectVisitor::into_new_table(const sqlkit::Expr& stmt, const sqlkit::Expr& into,
                                   const std::string& first_key, Scope& scope) {
  // A temporary target keeps its "#": it is not the permanent table of its bare name.
  const std::string& target_table = first_key;
  NodeType container_type = into.arg("temporary").truthy() ? NodeType::TEMP_TABLE : NodeType::TABLE;
  scope.set_result_table(target_table);
  Scope& from_scope = leading_steps(stmt, scope, /*lateral_view=*/true);
  // A table that earlier DDL made keeps its type.
  LineageNode* container = graph().get_node_by_fqn(target_table);
  // Only a container still typed as a subquery is retyped.
  if (container != nullptr && container->id == target_table &&
      container->type == NodeType::SUBQUERY) {
    container->type = container_type;
  }
  // The star columns are not connected for a new table, unlike for the other targets.
  trailing_steps(stmt, from_scope, /*star_columns=*/false);
}

}  // namespace ostrel::lineage::resolver
