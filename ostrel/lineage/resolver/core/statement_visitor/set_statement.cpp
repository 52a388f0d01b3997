// SET of variables: one VARIABLE node per assigned name, fed by whatever the value reads; an
// assignment to sql_mode also replaces the run's SQL mode flags.
#include <algorithm>
#include <cstdio>
#include <string>

#include "ostrel/lineage/protocol/statement_facts.hpp"
#include "ostrel/lineage/resolver/core/routine_scope.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/server_values.hpp"
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Expressions without a plain name are identified by their SQL.
std::string name_or_text(const sqlkit::Expr& expr) {
  std::string_view name = expr.name();
  return name.empty() ? expr.sql() : std::string(name);
}

std::string without_leading_at(std::string name) {
  // With nothing but "@" the search gives npos, and the erase then empties the string; "@@x"
  // becomes "x".
  name.erase(0, name.find_first_not_of('@'));
  return name;
}

// A bare word on the right-hand side: a switch value stays text, anything else names a column.
const sqlkit::Expr* bare_word_value(const sqlkit::Expr& value) {
  // The comparison is made in upper case but the word keeps its spelling: `off` becomes the string
  // 'off', while `total` becomes a column reference. New nodes go into the arena of the value they
  // replace.
  static constexpr std::string_view kSwitchWords[] = {"ON", "OFF", "TRUE", "FALSE", "YES", "NO"};
  std::string word(value.name().empty() ? value.text(key::this_) : value.name());
  std::string upper = text::upper(word);
  if (std::ranges::find(kSwitchWords, upper) != std::end(kSwitchWords)) {
    return sqlkit::Literal::string(value.arena(), word);
  }
  return value.arena().make(exp::Column,
                            {{key::this_, sqlkit::to_identifier(value.arena(), word)}});
}

void replace_sql_mode(std::set<std::string>& modes, std::string_view mode_text) {
  // The new list replaces the old one, so an empty text leaves no flags. "ansi_quotes, ,strict"
  // gives ANSI_QUOTES and STRICT, the blank part being dropped.
  modes.clear();
  std::string_view rest = mode_text;
  while (true) {
    std::size_t comma = rest.find(',');
    // Without a further comma, substr(0, npos) takes all that remains, so the last part is
    // inserted before the loop ends.
    std::string part = text::upper(text::strip(rest.substr(0, comma)));
    if (!part.empty()) modes.insert(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

// The routine fact belongs to the top-level statement being resolved. For a SET reached through a
// block or a prepared text the addresses differ and the answer is "", which sends the variable to
// the session.
std::string StatementVisitor::owning_routine(const sqlkit::Expr& stmt) const {
  if (!reads_statement_routine || context().statement != &stmt) return "";
  return context().statement_facts != nullptr ? context().statement_facts->routine : "";
}

// Inside a trigger, an assignment to NEW.col writes a column of the trigger's table, not a
// variable. Returns null for other targets, so that the caller goes on to the variable lookups.
LineageNode* StatementVisitor::trigger_row_column(const sqlkit::Expr& target) {
  if (!context().trigger_context || !target.is(exp::Column) ||
      text::upper(target.text(key::table)) != "NEW") {
    return nullptr;
  }
  const std::string& table = context().trigger_context->source_table;
  const std::string column(target.name());
  if (LineageNode* known = graph().get_node_by_fqn(table + "." + column)) return known;
  // The container is made before the column because its id becomes the column's parent.
  LineageNode* container = graph().get_or_create_container(table);
  return &graph().add_node({.type = NodeType::COLUMN,
                            .name = column,
                            .fqn = table + "." + column,
                            .table = table,
                            .parent_id = container->id});
}

LineageNode* StatementVisitor::routine_variable_named(const sqlkit::Expr& target,
                                                      const Scope& scope) {
  // A bare name of a body read on its tree is the routine's own where it declares one; "@" marks
  // the session's.
  const RoutineScope* routine = context().routine;
  if (routine == nullptr || !target.is({exp::Column, exp::Identifier, exp::Var}) ||
      !target.text(key::table).empty()) {
    return nullptr;
  }
  return lookup_name(scope, routine->language(), target);
}

// Returns the variable the scope knows under "@" plus the name, or adds one. Without a routine,
// name x with scope word GLOBAL gives "@@GLOBAL.x" under "__variables__.GLOBAL.x"; without a scope
// word it gives "@x" under "__variables__.x". In a routine the fqn is the routine's name followed
// by the variable's.
LineageNode& StatementVisitor::assigned_variable(const std::string& name,
                                                 const std::string& scope_word,
                                                 const std::string& routine, Scope& scope) {
  if (LineageNode* known = scope.lookup("@" + name)) return *known;
  std::string var_name = scope_word.empty() ? "@" + name : "@@" + scope_word + "." + name;
  NodeSpec spec{.type = NodeType::VARIABLE, .name = var_name, .direction = "LOCAL"};
  if (routine.empty()) {
    spec.fqn = "__variables__." + (scope_word.empty() ? name : scope_word + "." + name);
    spec.parent_id = "__variables__";
  } else {
    spec.fqn = routine + "." + name;
    spec.table = routine;
    spec.parent_id = routine;
  }
  LineageNode& node = graph().add_node(std::move(spec));
  // Registered without the scope word, which is the form the lookup at the top of this method
  // uses.
  scope.define_variable("@" + name, &node);
  // Where "@" marks no local (MySQL's user variables), the variable is the session's.
  if (strategy().variable_prefix().empty()) scope.root().define_variable("@" + name, &node);
  return node;
}

// Handles each assignment in turn: find the target node, normalise the value, then connect the
// sources. Assignments of one SET see the variables defined by those before them. Incomplete items
// are skipped without stopping the rest.
void StatementVisitor::visit_set(const sqlkit::Expr& stmt, Scope& scope) {
  std::string routine;
  bool routine_looked_up = false;
  for (const sqlkit::Expr* item : stmt.expressions()) {
    const sqlkit::Expr* assignment = item == nullptr ? nullptr : item->this_();
    if (assignment == nullptr || assignment->this_() == nullptr ||
        assignment->expression() == nullptr) {
      continue;
    }
    const sqlkit::Expr& target = *assignment->this_();
    const sqlkit::Expr* value = assignment->expression();

    std::string scope_word;
    std::string name;
    // A session parameter carries its scope word on the target itself; otherwise the word is read
    // from the surrounding SetItem.
    if (target.is(exp::SessionParameter)) {
      scope_word = text::upper(target.text(key::kind));
      name = target.name().empty() && target.this_() != nullptr ? name_or_text(*target.this_())
                                                                : name_or_text(target);
    } else {
      if (item->is(exp::SetItem)) scope_word = text::upper(item->text(key::kind));
      name = name_or_text(target);
    }
    name = without_leading_at(std::move(name));
    // The routine is the same for all assignments of the statement, so it is looked up once, at
    // the first complete one.
    if (!routine_looked_up) {
      routine = owning_routine(stmt);
      routine_looked_up = true;
    }

    // The order decides which meaning wins: a trigger's NEW column, then a name the routine
    // declares, then a session or newly made variable.
    LineageNode* target_node = trigger_row_column(target);
    if (target_node == nullptr) target_node = routine_variable_named(target, scope);
    if (target_node == nullptr) target_node = &assigned_variable(name, scope_word, routine, scope);

    // A bare word written as the mode itself names the flag, not a column.
    std::optional<std::string> mode_text;
    // The word is saved before it is replaced, because bare_word_value may turn it into a column,
    // and sql_mode needs the text as written.
    if (value->is(exp::Var)) {
      mode_text = std::string(value->name().empty() ? value->text(key::this_) : value->name());
      value = bare_word_value(*value);
    } else if (value->is(exp::Literal)) {
      mode_text = std::string(value->name());
    }

    std::vector<LineageNode*> subquery_outputs;
    for (const sqlkit::Expr* subquery : value->find_all(exp::Subquery)) {
      const sqlkit::Expr* body = subquery->this_();
      if (body == nullptr || !body->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
        continue;
      }
      // The counter lives in the visitor, so names go on across statements. The first container is
      // "__set_subq_000001__"; the zeros pad to six digits and larger numbers simply grow, well
      // within the buffer.
      set_subq_counter = set_subq_counter.value_or(0) + 1;
      char digits[32];
      std::snprintf(digits, sizeof digits, "%06llu", *set_subq_counter);
      std::string container = std::string("__set_subq_") + digits + "__";
      graph().add_node(
          {.type = NodeType::SUBQUERY, .name = container, .fqn = container, .table = container});
      // The child scope gives the query its own result table while outer names stay reachable.
      std::unique_ptr<Scope> child = scope.push();
      child->set_result_table(container);
      // A position is kept and not a pointer, since the visit below appends nodes and may move the
      // storage.
      std::size_t first = graph().graph().nodes.size();
      if (body->is(exp::Select)) {
        visit_select(*body, *child);
      } else {
        visit_union(*body, *child);
      }
      // Container names are new in the run: its columns were all made by this visit.
      auto& nodes = graph().graph().nodes;
      for (std::size_t i = first; i < nodes.size(); ++i) {
        LineageNode& node = nodes[i];
        if (node.table == container && node.type == NodeType::COLUMN && node.name != "*" &&
            !graph().is_removed(node)) {
          subquery_outputs.push_back(&node);
        }
      }
    }

    // Output columns of the subqueries are the sources when there are some. Otherwise the value
    // itself is resolved, after the variables it reads have been defined.
    if (!subquery_outputs.empty()) {
      for (LineageNode* output : subquery_outputs) {
        graph().add_edge({.source_id = output->id, .target_id = target_node->id});
      }
    } else {
      // A variable read before it was ever set gets a node here, so that the resolve below can
      // find it in the scope.
      for (const sqlkit::Expr* parameter : value->find_all(exp::Parameter)) {
        // A server value is a parameter inside a parameter, and find_all returns both: the first
        // test catches the outer one, the second the inner one through its parent.
        if (is_server_value(*parameter) ||
            (parameter->parent() != nullptr && is_server_value(*parameter->parent()))) {
          continue;
        }
        std::string p = without_leading_at(name_or_text(*parameter));
        // Both spellings are tried, so a routine's variable declared without "@" does not get a
        // second node.
        if (scope.lookup("@" + p) != nullptr || scope.lookup(p) != nullptr) continue;
        NodeSpec spec{.type = NodeType::VARIABLE, .name = "@" + p, .direction = "LOCAL"};
        spec.fqn = (routine.empty() ? std::string("__variables__") : routine) + "." + p;
        spec.parent_id = routine.empty() ? std::string("__variables__") : routine;
        scope.define_variable("@" + p, &graph().add_node(std::move(spec)));
      }
      std::vector<ResolvedNode> sources = resolver().resolve(value, scope);
      // SET @a = @b gives a DIRECT edge with no text. SET @a = @b + 1 gives TRANSFORM edges that
      // carry the expression. trace_variable_value relies on this split to read a prepared text
      // back.
      bool simple = value->is({exp::Column, exp::Literal, exp::Parameter});
      std::string transform = simple ? "" : value->sql();
      for (const ResolvedNode& source : sources) {
        graph().add_edge({.source_id = source.node->id,
                          .target_id = target_node->id,
                          .type = simple ? EdgeType::DIRECT : EdgeType::TRANSFORM,
                          .transform_expr = transform});
      }
    }

    // The flags change after the value has been resolved. The name has lost its "@" signs by now,
    // so @@SQL_MODE and sql_mode both match.
    if (text::lower(name) == "sql_mode") {
      replace_sql_mode(context().current_sql_mode, mode_text.value_or(""));
    }
  }
}

}  // namespace ostrel::lineage::resolver
