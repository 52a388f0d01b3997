// CALL statements and calls a grammar left as anonymous functions: arguments feed the called
// routine's parameters, output parameters feed back. An anonymous call of a cursor name with a
// query is the opening of that cursor.
#include <algorithm>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

using namespace procedure_detail;

namespace {

// The PARAMETER nodes of the routine named `name`, any letter case, its return value left out.
std::vector<LineageNode*> routine_parameters(const GraphBuilder& graph, const std::string& name) {
  // Each spelling is looked up as a parent in the graph, and the parameters come back in the order
  // in which they are first met. An empty result means that no parameters are known under that
  // name, which callers treat as an unknown routine.
  std::vector<LineageNode*> params;
  for (const std::string& spelling : {name, text::lower(name), text::upper(name)}) {
    for (LineageNode* node : graph.children_of(spelling)) {
      if (node->type != NodeType::PARAMETER || node->direction == "RETURN") continue;
      // A name already in lower case appears twice among the spellings, so without this check its
      // parameters would be listed twice and would take up two argument places each.
      if (std::find(params.begin(), params.end(), node) == params.end()) params.push_back(node);
    }
  }
  return params;
}

LineageNode& null_literal(GraphBuilder& graph) {
  // The fqn is the same for every call, so the literal is not tied to one call site.
  return graph.add_node({.type = NodeType::LITERAL,
                         .name = "NULL",
                         .fqn = "__constants__.NULL",
                         .parent_id = std::string("__constants__"),
                         .metadata = Json{{"literal_type", "null"}}});
}

// An argument that is a variable or a parameter: what an output parameter gives back lands there.
bool names_variable(const sqlkit::Expr& arg, const std::vector<LineageNode*>& sources) {
  // The emptiness test matters because all_of is true for an empty list, and an argument that
  // resolved to nothing has no node to write back to.
  return arg.is(exp::Column) && !sources.empty() &&
         std::all_of(sources.begin(), sources.end(), [](const LineageNode* source) {
           return source->type == NodeType::VARIABLE || source->type == NodeType::PARAMETER ||
                  source->type == NodeType::RECORD;
         });
}

}  // namespace

// A lone SELECT argument, as in `c(SELECT a FROM t)`, is read as the opening of cursor `c` and
// takes no part in parameter binding. Anything else is bound like a CALL, but only if parameters
// are known for the name.
void ProcedureVisitor::visit_anonymous(const sqlkit::Expr& stmt, Scope& scope) {
  std::string name = std::string(stmt.name());
  if (name.empty()) return;
  std::span<sqlkit::Expr* const> args = stmt.expressions();
  if (args.empty()) return;

  if (args.size() == 1 && args[0] != nullptr && args[0]->is(exp::Select)) {
    std::string routine = owning_routine(stmt);
    // Cursors are kept per routine, so the name of the enclosing routine decides which entry is
    // opened. The current subprogram is used when the statement itself yields no owner.
    if (routine.empty()) routine = context().current_subprogram;
    open_cursor_for(name, routine, *args[0], scope);
    return;
  }

  graph().statement_meta = Json{{"statement_type", "CALL"}};
  std::vector<LineageNode*> params;
  // PL/SQL finds a bare name among the calling package's members first.
  const std::string& caller = context().routine_body;
  if (strategy().routine_language() == RoutineLanguage::PLSQL &&
      caller.find('.') != std::string::npos) {
    // Everything up to the last dot is the package prefix: with caller `app.pkg.run` and name
    // `log`, the lookup is for `app.pkg.log`. Only if that finds no parameters is the bare `log`
    // tried.
    params = routine_parameters(graph(), caller.substr(0, caller.rfind('.') + 1) + name);
  }
  if (params.empty()) params = routine_parameters(graph(), name);
  // Without known parameters the arguments are not resolved here, whereas visit_call does resolve
  // them in that case.
  if (params.empty()) return;
  bind_call_arguments(std::move(params), args, scope);
}

ProcedureVisitor::CursorEntry& ProcedureVisitor::open_cursor_for(const std::string& name,
                                                                 const std::string& routine,
                                                                 const sqlkit::Expr& query,
                                                                 Scope& scope) {
  // The entry has to be fetched first, because its table name determines the source table below.
  // Opening the same cursor again in the same routine returns the same entry, so both table names
  // stay the same.
  CursorEntry& entry = cursor_for_routine(name, routine);
  std::string source_table =
      "__cursor_src__" + entry.table.substr(std::string("__cursor__").size());
  std::unique_ptr<Scope> child = scope.push();
  child->set_result_table(source_table);
  // The recorder is in place before the query is visited, so the columns can afterwards be picked
  // from what that visit entered into the graph.
  GraphBuilder::EntryRecorder recorder(graph());
  // Whatever is not a plain SELECT goes to visit_union, so a caller may pass only a SELECT or a
  // set operation.
  if (query.is(exp::Select)) {
    make_select_visitor()->visit_select(query, *child);
  } else {
    make_select_visitor()->visit_union(query, *child);
  }
  std::vector<LineageNode*> columns;
  for (LineageNode* node : recorder.nodes()) {
    // Nodes of other tables may be recorded during the visit, and one node may be recorded more
    // than once. Keeping the first occurrence preserves the select order, which later becomes the
    // fetch position.
    if (node->type == NodeType::COLUMN && node->table == source_table &&
        std::find(columns.begin(), columns.end(), node) == columns.end()) {
      columns.push_back(node);
    }
  }
  record_cursor(name, source_table, entry, columns);
  return entry;
}

// Runs in three steps: undeclared `@` arguments get a variable, the routine's parameters are
// looked up, and the arguments are bound to them. The variables must come first, because binding
// resolves the arguments through the scope.
void ProcedureVisitor::visit_call(const sqlkit::Expr& stmt, Scope& scope) {
  std::string name = get_proc_name(stmt.this_());
  if (name.empty()) return;
  graph().statement_meta = Json{{"statement_type", "CALL"}};
  std::span<sqlkit::Expr* const> args = stmt.expressions();
  // The argument list may sit in either of two places in the tree, and the second is read only
  // when the first is empty.
  if (args.empty()) args = stmt.find_arg(key::params).list();
  if (args.empty()) return;

  for (const sqlkit::Expr* arg : args) {
    if (arg == nullptr || !arg->is(exp::Parameter)) continue;
    std::string bare = without_at(arg->name());
    // A variable that is already in scope keeps its node. Only an unknown one, say `@x`, gets a
    // new node `__variables__.x`, defined in the scope as `@x`.
    if (scope.lookup("@" + bare) != nullptr) continue;
    LineageNode& variable = graph().add_node({.type = NodeType::VARIABLE,
                                              .name = "@" + bare,
                                              .fqn = "__variables__." + bare,
                                              .parent_id = std::string("__variables__"),
                                              .direction = std::string("LOCAL")});
    scope.define_variable("@" + bare, &variable);
  }

  std::vector<LineageNode*> params;
  // A schema-qualified procedure (T-SQL's EXEC dbo.p) keeps its parameters under its full name.
  if (stmt.this_()->is(exp::Table))
    params = routine_parameters(graph(), build_proc_fqn(stmt.this_()));
  if (params.empty()) params = routine_parameters(graph(), name);
  if (params.empty()) {
    // With nothing to bind to, the arguments are still resolved, but the result is dropped and no
    // call edges are drawn.
    for (const sqlkit::Expr* arg : args) resolver().resolve(arg, scope);
    return;
  }
  bind_call_arguments(std::move(params), args, scope);
}

// Named arguments go to the parameter of that name, the others fill the remaining parameters from
// left to right. Both kinds may be mixed in one call.
void ProcedureVisitor::bind_call_arguments(std::vector<LineageNode*> params,
                                           std::span<sqlkit::Expr* const> args, Scope& scope) {
  // Filled before the sort, so for parameters that share a name the first in lookup order is the
  // one a named argument reaches.
  std::map<std::string, std::vector<LineageNode*>> by_name;
  for (LineageNode* param : params) by_name[text::lower(param->name)].push_back(param);
  // Parameters without a place keep the order they were declared in.
  std::stable_sort(params.begin(), params.end(), [](const LineageNode* a, const LineageNode* b) {
    // A parameter without an ordinal counts as 9999 and so comes after those with smaller
    // ordinals.
    return a->ordinal.value_or(9999) < b->ordinal.value_or(9999);
  });

  // The two tests are independent: for a parameter that counts as both input and output, an
  // argument `v` gets an edge into the parameter and another one back to `v`.
  auto connect = [&](const LineageNode& target, const std::vector<LineageNode*>& sources,
                     bool write_back) {
    for (const LineageNode* source : sources) {
      if (is_input_direction(target.direction)) {
        graph().add_edge({.source_id = source->id, .target_id = target.id});
      }
      if (write_back && is_output_direction(target.direction)) {
        graph().add_edge({.source_id = target.id, .target_id = source->id});
      }
    }
  };
  auto nodes_of = [](const std::vector<ResolvedNode>& resolved) {
    std::vector<LineageNode*> nodes;
    for (const ResolvedNode& each : resolved) nodes.push_back(each.node);
    return nodes;
  };

  // `position` walks the sorted parameters while `bound` marks those already taken. With
  // parameters a, b, c and the call `f(b => 1, x, y)`, b is taken by name, x goes to a, and y
  // skips b and goes to c.
  std::size_t position = 0;
  std::set<const LineageNode*> bound;
  for (const sqlkit::Expr* arg : args) {
    if (arg == nullptr) continue;
    // name => value: GaussDB builds a PropertyEQ, PostgreSQL a Kwarg.
    if (arg->is({exp::PropertyEQ, exp::Kwarg})) {
      std::string param_name = text::lower(arg->name());
      std::vector<LineageNode*> sources = nodes_of(resolver().resolve(arg->expression(), scope));
      auto found = by_name.find(param_name);
      // A name the routine does not declare draws no edge and uses up no position.
      if (found == by_name.end()) continue;
      LineageNode* target = found->second.front();
      bound.insert(target);
      connect(*target, sources, true);
      continue;
    }
    std::vector<LineageNode*> sources = nodes_of(resolver().resolve(arg, scope));
    while (position < params.size() && bound.contains(params[position])) ++position;
    // The loop goes on after the last parameter is used up, so surplus arguments are still
    // resolved and a later named argument can still be bound.
    if (position >= params.size()) continue;
    // The place is used up even if the argument resolves to no source; otherwise every later
    // argument would move to the wrong parameter.
    LineageNode* target = params[position++];
    bound.insert(target);
    // A NULL that resolves to no source is given the literal node, so the parameter still shows
    // where its value comes from.
    if (sources.empty() && arg->is(exp::Null)) sources.push_back(&null_literal(graph()));
    // Only a variable, parameter or record can take a value back; for a literal or an expression,
    // edges run into the parameter alone.
    connect(*target, sources, arg->is(exp::Parameter) || names_variable(*arg, sources));
  }
}

}  // namespace ostrel::lineage::resolver
