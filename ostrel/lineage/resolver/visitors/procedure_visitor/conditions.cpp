// Guards of IF, ELSIF, EXIT WHEN and WHILE as guard columns with FILTER edges, `:=`
// assignments, DECLARE of variables and FOR ... IN loops.
#include <unordered_set>

#include "ostrel/lineage/resolver/core/routine_scope.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/record_fields.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// The entries are in lower case because the caller lowers each word before looking it up.
const std::unordered_set<std::string>& skipped_guard_words() {
  static const std::unordered_set<std::string> words = {
      "not",   "null", "and",  "or",   "is",   "in",  "like", "between", "true",
      "false", "then", "exit", "when", "loop", "end", "if",   "else",    "elsif"};
  return words;
}

// Used for an assignment outside a routine. The fqn depends on the name alone, unlike the
// script-level branch of declared_variable, which picks another owner when a name is taken.
LineageNode& procedural_variable(GraphBuilder& graph, const std::string& name) {
  return graph.add_node(
      {.type = NodeType::VARIABLE, .name = name, .fqn = "__var__." + name, .table = "__var__"});
}

// A declared variable belongs to the routine whose body declares it; at the script's level each
// declaration is a variable of its own (a T-SQL batch declares a name once).
LineageNode& declared_variable(GraphBuilder& graph, ResolutionContext& context,
                               const std::string& name) {
  // The cases are tried from the most specific: a routine scope supplies its own fqn and owner, a
  // routine known only by name gives `routine.name`, and the script level comes last.
  if (const RoutineScope* routine = context.routine) {
    return graph.add_node({.type = NodeType::VARIABLE,
                           .name = name,
                           .fqn = routine->local_fqn(name),
                           .table = routine->owner(),
                           .parent_id = routine->owner(),
                           .direction = std::string("LOCAL")});
  }
  const std::string& routine = context.routine_body;
  if (!routine.empty()) {
    return graph.add_node({.type = NodeType::VARIABLE,
                           .name = name,
                           .fqn = routine + "." + name,
                           .table = routine,
                           .parent_id = routine});
  }
  std::string owner = "__var__";
  // With the counter at 0, declaring `x` three times gives `__var__.x`, `__var_1__.x` and
  // `__var_2__.x`. The counter is shared by all names in the context, so the numbers of one name
  // need not be consecutive.
  while (graph.get_node_by_fqn(owner + "." + name) != nullptr) {
    owner = "__var_" + std::to_string(++context.script_variable_counter) + "__";
  }
  return graph.add_node(
      {.type = NodeType::VARIABLE, .name = name, .fqn = owner + "." + name, .table = owner});
}

}  // namespace

// Turns the guard into text, creates one column for it and then searches that text for
// identifiers, each of which becomes a FILTER source if it can be found. The lookup works on
// words, not on the expression tree.
void ProcedureVisitor::visit_condition(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* guard = stmt.this_();
  std::string guard_text;
  // The guard's content may be plain text or a node, and a node is turned back into its name or
  // SQL. A guard without such content is represented by its own name.
  if (guard != nullptr && guard->has_arg(key::this_)) {
    sqlkit::Arg value = guard->find_arg(key::this_);
    guard_text = value.is_text()           ? std::string(value.text())
                 : value.node() != nullptr ? name_or_sql(*value.node())
                                           : "";
    guard_text = text::strip(guard_text, "'\"");
  } else if (guard != nullptr) {
    guard_text = std::string(guard->name());
  }
  if (guard_text.empty()) return;
  // One guard column per guard text and routine: the same test in two routines reads their own
  // variables.
  std::string routine = owning_routine(stmt);
  if (routine.empty()) routine = context().current_subprogram;
  // The key is in lower case, so `X > 1` and `x > 1` in one routine share a guard column. A
  // repeated guard stops here, before a new suffix is drawn or any edge is added.
  if (!guards_.emplace(text::lower(routine), text::lower(text::strip(guard_text))).second) return;

  std::string guard_name = "_cond_" + next_suffix();
  LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                          .name = "*",
                                          .fqn = guard_name + ".*",
                                          .table = guard_name,
                                          .parent_id = guard_name,
                                          .metadata = Json{{"condition", guard_text}}});
  // Matches a name with at most one qualifier. In `v_sum > rec.amount and v_sum is not null` the
  // sources sought are `v_sum`, once, and `rec.amount`; the remaining words are skipped as
  // keywords.
  static const Regex identifier(R"(\b([a-zA-Z_]\w*(?:\.[a-zA-Z_]\w*)?)\b)");
  std::set<std::string> met;
  for (const Match& match : identifier.finditer(guard_text)) {
    std::string word = text::lower(match.group(1));
    if (skipped_guard_words().contains(word) || !met.insert(word).second) continue;
    // What the scope knows takes precedence. The search by column name covers the whole graph, so
    // it serves only as a fallback.
    LineageNode* source = scope.lookup(word);
    if (source == nullptr) source = first_column_named(word);
    // A word that names nothing known, such as a function, adds no edge, while the guard column
    // itself stays in the graph.
    if (source == nullptr) continue;
    bridge().add_edge({.source_id = source->id,
                       .target_id = column.id,
                       .type = EdgeType::FILTER,
                       .metadata = Json{{"condition", guard_text}}});
  }
}

LineageNode* ProcedureVisitor::first_column_named(const std::string& lowered_name) {
  // Nodes are only appended, so the index catches up from where it stopped.
  const LineageGraph& lineage = graph().graph();
  // Only nodes added since the last call are read, so repeated lookups do not scan the whole graph
  // again. The index stores addresses of elements, so the node container must not move them as it
  // grows. try_emplace keeps the earliest column of each name.
  for (; columns_seen_ < lineage.nodes.size(); ++columns_seen_) {
    LineageNode& node = const_cast<LineageNode&>(lineage.nodes[columns_seen_]);
    if (node.type == NodeType::COLUMN) columns_by_name_.try_emplace(text::lower(node.name), &node);
  }
  auto found = columns_by_name_.find(lowered_name);
  // A removed node stays in the index, so its state has to be checked on every lookup.
  if (found == columns_by_name_.end() || graph().is_removed(*found->second)) return nullptr;
  return found->second;
}

// The target is sought as a record field first, then as a name in scope, and is created only if
// both fail. The sources are then connected to it.
void ProcedureVisitor::visit_property_eq(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* target_expr = stmt.this_();
  if (target_expr == nullptr) return;
  std::string name = name_or_sql(*target_expr);
  const sqlkit::Expr* value = stmt.expression();
  if (value == nullptr) return;
  // The value is resolved before an unknown target is defined, so in `x := x + 1` the `x` on the
  // right cannot resolve to the variable this assignment is about to create.
  std::vector<ResolvedNode> sources = resolver().resolve(value, scope);
  LineageNode* target = record_field_target(*target_expr, scope, graph());
  const RoutineScope* routine = context().routine;
  if (target == nullptr) {
    // Inside a routine the lookup follows the naming rules of the routine's language; elsewhere
    // the written name is looked up as it stands.
    target = routine != nullptr ? lookup_name(scope, routine->language(), *target_expr)
                                : scope.lookup(name);
  }
  if (target == nullptr && routine != nullptr) {
    // A name no declaration made known is still the routine's.
    target = &declared_variable(graph(), context(), name);
    // The variable is defined under the key that name_key builds for the routine's language and in
    // the routine's declaring scope, so that it outlives a nested scope and a later assignment
    // finds it again.
    routine->declaring_scope(scope).define_variable(name_key(routine->language(), *target_expr),
                                                    target);
  } else if (target == nullptr) {
    target = &procedural_variable(graph(), name);
    scope.define_variable(name, target);
  }
  bridge().connect_expr_to_target(sources, {target});
}

// Each item is reduced to a name and the expression it was written as. The name builds the node,
// while the written form supplies the scope key inside a routine.
void ProcedureVisitor::visit_declare(const sqlkit::Expr& stmt, Scope& scope) {
  const RoutineScope* routine = context().routine;
  for (const sqlkit::Expr* item : stmt.expressions()) {
    if (item == nullptr) continue;
    std::string name;
    const sqlkit::Expr* written = nullptr;
    if (item->is(exp::ColumnDef)) {
      name = std::string(item->name());
      written = item->this_();
    } else if (item->is(exp::DeclareItem)) {
      // T-SQL's DECLARE @id INT: the variable is @id.
      sqlkit::Arg named = item->find_arg(key::this_);
      written = named.node();
      // The name may be a single node or the head of a list, so both shapes are tried.
      if (written == nullptr && !named.list().empty()) written = named.list().front();
      if (written != nullptr) {
        // The parameter's name comes without its `@`, which is put back here so that the variable
        // is defined under the same key that visit_call looks up.
        name = written->is(exp::Parameter) ? "@" + std::string(written->name())
                                           : name_or_sql(*written);
      }
    }
    if (name.empty()) continue;
    // A type that is itself a column list marks a table variable. It becomes a table with columns,
    // and the item ends here without a VARIABLE node.
    if (const sqlkit::Expr* kind = item->find_arg(key::kind).node();
        kind != nullptr && kind->is(exp::Schema)) {
      declare_table_variable(name, *kind);
      continue;
    }
    // The node is created and put into scope before the default value is resolved, so the edges of
    // the default have a target.
    LineageNode& variable = declared_variable(graph(), context(), name);
    if (routine != nullptr && written != nullptr) {
      routine->declaring_scope(scope).define_variable(name_key(routine->language(), *written),
                                                      &variable);
    } else {
      scope.define_variable(name, &variable);
    }
    // DECLARE @v INT = (SELECT ...) assigns as SET @v = ... does.
    if (const sqlkit::Expr* value = item->find_arg(key::default_).node(); value != nullptr) {
      bridge().connect_expr_to_target(resolver().resolve(value, scope), {&variable});
    }
  }
}

// The table and its columns share one fqn as prefix and parent, which is how the columns are found
// as children of the table.
void ProcedureVisitor::declare_table_variable(const std::string& name,
                                              const sqlkit::Expr& columns) {
  const std::string fqn = table_variable_fqn(name, context());
  graph().add_node({.type = NodeType::TEMP_TABLE,
                    .name = name,
                    .fqn = fqn,
                    .table = fqn,
                    .metadata = Json{{"_from_ddl", true}}});
  int ordinal = 0;
  for (const sqlkit::Expr* column : columns.expressions()) {
    // Entries that are not columns, such as a key constraint, are skipped before the ordinal is
    // raised: `(id INT, PRIMARY KEY (id), name TEXT)` numbers id as 1 and name as 2.
    if (column == nullptr || !column->is(exp::ColumnDef) || column->name().empty()) continue;
    graph().add_node({.type = NodeType::COLUMN,
                      .name = std::string(column->name()),
                      .fqn = fqn + "." + std::string(column->name()),
                      .table = fqn,
                      .parent_id = fqn,
                      .ordinal = ++ordinal});
  }
}

void ProcedureVisitor::visit_for_in(const sqlkit::Expr& stmt, Scope& scope) {
  // The loop's statement: GaussDB's FORALL i IN 1..n INSERT ... holds its INSERT here.
  const sqlkit::Expr* body = stmt.expression();
  if (body == nullptr) return;
  // The statement gets a child scope, so names it defines there do not end up directly in the
  // surrounding one. The loop's range is not read here.
  std::unique_ptr<Scope> child = scope.push();
  visit_general(body, *child);
}

}  // namespace ostrel::lineage::resolver
