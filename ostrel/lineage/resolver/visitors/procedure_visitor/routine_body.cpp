// The body of a routine definition: a LANGUAGE SQL string parsed here, a body the grammar
// parsed (query, block, RETURN, an event's statement), or procedural text for the body visitor.
#include <set>

#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/result_filters.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/dialects/registry.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

using namespace procedure_detail;

namespace {

bool is_dml(const sqlkit::Expr& stmt) {
  return stmt.is({exp::Insert, exp::Update, exp::Delete, exp::Merge});
}

// Gives an empty object for a statement of another kind, so that its edges do not take over the
// type of an earlier one.
Json statement_type_of(const sqlkit::Expr& stmt) {
  for (const auto& [cls, type] :
       {std::pair{exp::Select, "SELECT"}, std::pair{exp::Insert, "INSERT"},
        std::pair{exp::Update, "UPDATE"}, std::pair{exp::Delete, "DELETE"},
        std::pair{exp::Merge, "MERGE"}}) {
    if (stmt.is(cls)) return Json{{"statement_type", type}};
  }
  return Json::object();
}

// Without null entries and END markers the last item is a real statement, which
// resolve_string_body relies on when it looks for the query that gives the result.
std::vector<const sqlkit::Expr*> block_statements(const sqlkit::Expr& block) {
  std::vector<const sqlkit::Expr*> statements;
  for (const sqlkit::Expr* item : block.expressions()) {
    if (item != nullptr && !item->is(exp::EndStatement)) statements.push_back(item);
  }
  return statements;
}

// The text is held either directly or as a node, which is written back as SQL. Empty when there is
// neither.
std::string body_text(const sqlkit::Expr& body) {
  sqlkit::Arg inner = body.find_arg(key::this_);
  if (inner.is_text()) return std::string(inner.text());
  if (const sqlkit::Expr* node = inner.node()) return node->sql();
  return "";
}

// $1, $2, ... of a SQL body read as the parameters they number, when those have names.
std::string named_positions(std::string sql_text, std::span<sqlkit::Expr* const> params) {
  if (sql_text.find('$') == std::string::npos) return sql_text;
  std::vector<std::string> names;
  for (const sqlkit::Expr* param : params) {
    // All or nothing: one parameter that is no definition with both a name and a type leaves the
    // whole text as it was.
    if (param == nullptr || !param->is(exp::ColumnDef) || param->this_() == nullptr ||
        param->find_arg(key::kind).node() == nullptr) {
      return sql_text;
    }
    names.push_back(without_at(text::lower(name_or_sql(*param->this_()))));
  }
  // One to four digits without a leading zero: $0 is left alone, and the number fits the
  // conversion below.
  static const Regex position(R"(\$([1-9][0-9]{0,3})\b)");
  return position.sub(
      [&](const Match& m) {
        // Positions count from 1 and the list from 0. With the names p_id and p_day, $2 becomes
        // p_day, while $3 is past the end and stays as written.
        const std::size_t number = std::stoul(m.group(1));
        return number <= names.size() ? names[number - 1] : m.group(0);
      },
      sql_text);
}

// The last query of a VOID function gives no result, so resolve_string_body must not link it to
// the return value. False when no return type is declared.
bool returns_void(const sqlkit::Expr& stmt) {
  const sqlkit::Expr* returns = declared_return(stmt);
  if (returns == nullptr || returns->this_() == nullptr) return false;
  return text::upper(returns->this_()->sql()) == "VOID";
}

}  // namespace

// The lengths of the two lists before the call mark where the new nodes and edges begin. This
// holds as long as resolving appends to them and neither reorders nor removes entries.
template <typename Resolve>
void ProcedureVisitor::with_provenance(const std::string& proc_fqn, Resolve&& resolve) {
  std::size_t nodes_before = graph().graph().nodes.size();
  std::size_t edges_before = graph().graph().edges.size();
  resolve();
  tag_proc_provenance(proc_fqn, nodes_before, edges_before);
}

// The statement must have a body, as it is dereferenced at once. The state of the routine is set
// first, then a SQL string is tried, then the parsed body by its kind, and what is still open goes
// to the body visitor as text.
void ProcedureVisitor::resolve_body(const sqlkit::Expr& stmt, Scope& scope,
                                    const RoutineHeader& header) {
  const sqlkit::Expr& body = *stmt.expression();
  // A routine defined inside another's block runs outside that block's branches.
  const BlockFlow::SetAside outer_flow(flow_);
  // Cursors, fetch targets and guards of the body belong to this routine.
  context().current_subprogram = header.proc_fqn;
  // Puts the outer routine's name back on every way out, early returns and exceptions included, so
  // a routine defined inside another's body does not leave its own name behind.
  struct BodyOwner {
    std::string& owner;
    std::string outer;
    ~BodyOwner() { owner = std::move(outer); }
  } body_owner{context().routine_body, std::exchange(context().routine_body, header.proc_fqn)};
  // Does the same for the numbering of queries INTO variables: a nested routine starts from 0
  // under its own result table, and the outer one then goes on from where it was.
  struct QueriesOwner {
    IntoQueries& queries;
    IntoQueries outer;
    ~QueriesOwner() { queries = std::move(outer); }
  } queries_owner{into_queries_,
                  std::exchange(into_queries_, IntoQueries{.base = scope.result_table()})};
  bool is_lang_sql = header.language == "SQL";
  // A dollar-quoted or a quoted string. A SQL routine whose body the grammar already parsed into a
  // query, a block or a RETURN skips this and is handled by kind below.
  bool string_body =
      is_lang_sql && (body.is(exp::Heredoc) || (body.is(exp::Literal) && body.is_string()));
  if (string_body) {
    bool done = false;
    try {
      resolve_string_body(stmt, scope, header, done);
    } catch (const std::exception&) {
      // A string body that does not read is left to the parsed-body steps.
      done = false;
    }
    // The string has been resolved, and going on would give its text to the body visitor as well.
    if (done) return;
  }

  std::set<std::string> names = parameter_names(header.params);
  bool go_on = true;
  if (body.is(exp::Select)) {
    resolve_inline_select(body, scope, header.proc_fqn, names);
  } else if (body.is(exp::Block)) {
    resolve_block(body, scope, header);
  } else if (body.is(exp::Return)) {
    resolve_return_body(body, scope, header);
  } else if (header.node_type == NodeType::EVENT) {
    // An event's statement goes straight to the DML visitor in a scope of its own; one that is no
    // data change makes nothing.
    std::unique_ptr<Scope> child = scope.push();
    if (body.is({exp::Update, exp::Insert, exp::Delete})) make_dml_visitor()->visit(&body, *child);
    go_on = false;
  }
  // Functions, events and blocks are finished here. A procedure goes on to the text step even when
  // its body is a single query.
  if (!go_on || header.node_type == NodeType::FUNCTION || header.node_type == NodeType::EVENT ||
      body.is(exp::Block)) {
    return;
  }
  if (body.is(exp::Heredoc) && text::strip(body.text(key::this_)).empty()) return;
  std::string routine_text = get_body_text(stmt);
  // The body visitor is optional, null by default in the constructor, and without one procedural
  // text gives no lineage.
  if (!routine_text.empty() && _plsql_body_visitor != nullptr) {
    _plsql_body_visitor->visit_plsql_body(routine_text, header.proc_name, scope);
  }
}

// Sets done once the text is handled. It stays false when the text is blank, when it parses to
// nothing, and for a single statement that is neither a SELECT, an INSERT nor a block;
// resolve_body then goes on with its other steps.
void ProcedureVisitor::resolve_string_body(const sqlkit::Expr& stmt, Scope& scope,
                                           const RoutineHeader& header, bool& done) {
  std::string sql_text = body_text(*stmt.expression());
  if (text::strip(sql_text).empty()) return;
  // A comment is cut up to its line end but the newline stays, so that the words before and after
  // it do not run together.
  static const Regex line_comment("--[^\n]*");
  sql_text = named_positions(line_comment.sub("", sql_text), header.params);
  std::string grammar = strategy().grammar();
  // The strategy may name a grammar the registry does not hold; the body is then read as postgres.
  if (sqlkit::DialectRegistry::instance().get(grammar) == nullptr) grammar = "postgres";
  sqlkit::ParseResult parsed = sqlkit::parse(sql_text, grammar);
  // The statements are bare pointers into the arena. Holding it in the context lets the tree
  // outlive this call.
  context().parsed_arenas.push_back(parsed.arena);
  // Done before the statements are counted, so that a null entry does not make a body of one
  // statement look like several.
  std::erase(parsed.statements, nullptr);
  const sqlkit::Expr* body = parsed.statements.empty() ? nullptr : parsed.statements.front();
  if (body == nullptr) return;
  std::set<std::string> names = parameter_names(header.params);
  const std::string& proc_fqn = header.proc_fqn;
  const bool one_statement = parsed.statements.size() == 1;
  if (one_statement && body->is(exp::Select)) {
    resolve_inline_select(*body, scope, proc_fqn, names);
    done = true;
    return;
  }
  if (one_statement && body->is(exp::Insert)) {
    with_provenance(proc_fqn, [&] { make_dml_visitor()->visit_insert(*body, scope); });
    done = true;
    return;
  }
  if (one_statement && !body->is(exp::Block)) return;
  // Several statements read as a block's, the last query giving the result.
  std::vector<const sqlkit::Expr*> statements =
      one_statement
          ? block_statements(*body)
          : std::vector<const sqlkit::Expr*>(parsed.statements.begin(), parsed.statements.end());
  bool is_void = returns_void(stmt);
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const sqlkit::Expr& each = *statements[i];
    context().statement_tables.begin_statement();
    try {
      // Unlike resolve_block, which shares one scope, this gives a statement its own, so the
      // result table set for one query does not carry over to the next.
      std::unique_ptr<Scope> child = scope.push();
      if (each.is(exp::Select)) {
        // In a body of INSERT, SELECT a, SELECT b, the query for b gives the result, and the one
        // for a gets a table of its own.
        if (i + 1 == statements.size() && !is_void) {
          resolve_inline_select(each, *child, proc_fqn, names);
          continue;
        }
        // Numbered by place in the body from 1: the second statement of f writes to __proc__f__2,
        // so two queries do not mix their columns.
        child->set_result_table(
            (proc_fqn.empty() ? "__proc_inline__" : "__proc__" + proc_fqn + "__") +
            std::to_string(i + 1));
        with_provenance(proc_fqn, [&] { make_select_visitor()->visit_select(each, *child); });
      } else if (is_dml(each)) {
        with_provenance(proc_fqn, [&] { make_dml_visitor()->visit(&each, *child); });
      }
    } catch (const std::exception&) {
      // One statement that fails costs only itself.
    }
  }
  // Set even when a statement failed, so that resolve_body does not go through the same body a
  // second time.
  done = true;
}

// One child scope for the whole block: what a statement declares, later ones read.
void ProcedureVisitor::resolve_block(const sqlkit::Expr& block, Scope& scope,
                                     const RoutineHeader& header) {
  std::unique_ptr<Scope> child = scope.push();
  for (const sqlkit::Expr* each : block_statements(block)) {
    context().statement_tables.begin_statement();
    try {
      resolve_block_statement(*each, *child, header);
    } catch (const std::exception&) {
      // One statement that fails costs only itself.
    }
  }
}

// Every statement of a parsed body counts, whatever the routine's language: data changes,
// those inside IF and WHILE blocks too, and the other statements through the dispatcher. The walk
// knows the branches, loops and handlers around each statement and gives what the routine's
// language gives of them.
void ProcedureVisitor::resolve_block_statement(const sqlkit::Expr& stmt, Scope& scope,
                                               const RoutineHeader& header) {
  // Blocks nest by recursion: one too deep for the stack is lost, not the run.
  if (sqlkit::stack_nearly_full()) throw InternalError("blocks nested too deep for the stack");
  if (stmt.is(exp::Block)) return resolve_block(stmt, scope, header);
  if (stmt.is(exp::IfBlock)) return resolve_if_block(stmt, scope, header);
  if (stmt.is(parser::dialects::procedural_nodes().ForLoop)) {
    return resolve_row_loop(stmt, scope, header);
  }
  const bool handler = stmt.is(parser::dialects::procedural_nodes().Handler);
  if (stmt.is(exp::WhileBlock) || handler) {
    // A handler has no guard column, and neither has a loop where the language carries its
    // branches on the edges.
    if (!handler && !marks_branches()) resolve_block_guard(stmt.this_(), scope, header);
    if (const sqlkit::Expr* inner = stmt.find_arg(key::body).node()) {
      // The frame lasts as long as this named object, which has to stay alive until the inner
      // statement is resolved.
      const BlockFlow::Entered entered =
          flow_.enter({.kind = handler ? FlowFrame::Kind::Handler : FlowFrame::Kind::Loop,
                       .condition = stmt.this_()});
      std::unique_ptr<Scope> child = scope.push();
      resolve_block_statement(*inner, *child, header);
    }
    return;
  }
  // Taken before the statement is resolved, so that mark_branch_edges can tell the edges it adds
  // from older ones.
  const std::size_t edges_before = graph().graph().edges.size();
  if (!marks_branches() || !flow_.conditional()) {
    resolve_leaf_statement(stmt, scope, header);
    return;
  }
  {
    // The enclosing braces end the builder's branch metadata before mark_branch_edges runs.
    const InBranch in_branch(graph(), branch_metadata());
    resolve_leaf_statement(stmt, scope, header);
  }
  mark_branch_edges(edges_before);
}

// An ELSIF is the IF that stands alone in the ELSE branch of the IF before it.
void ProcedureVisitor::resolve_if_block(const sqlkit::Expr& stmt, Scope& scope,
                                        const RoutineHeader& header) {
  // One guard for the whole IF, made before its branches are walked; the ELSE gets none of its
  // own.
  if (!marks_branches()) resolve_block_guard(stmt.this_(), scope, header);
  // Read and cleared in one step: the flag speaks of this IF alone and must not reach the IFs
  // nested in its branches.
  const char* then_result = std::exchange(elsif_next_, false) ? "TRUE (ELSIF)" : "TRUE";
  for (const auto& [branch, result] :
       {std::pair{key::true_, then_result}, std::pair{key::false_, "FALSE"}}) {
    const sqlkit::Expr* inner = stmt.find_arg(branch).node();
    if (inner == nullptr) continue;
    const BlockFlow::Entered entered =
        flow_.enter({.kind = FlowFrame::Kind::Branch, .condition = stmt.this_(), .result = result});
    std::unique_ptr<Scope> child = scope.push();
    // An ELSE block holding just IF b makes the true branch of b read "TRUE (ELSIF)". With a
    // second statement beside it, IF b is an ordinary nested IF and reads "TRUE".
    elsif_next_ = branch == key::false_ && inner->is(exp::Block) &&
                  inner->expressions().size() == 1 && inner->expressions().front() != nullptr &&
                  inner->expressions().front()->is(exp::IfBlock);
    resolve_block_statement(*inner, *child, header);
    elsif_next_ = false;
  }
}

void ProcedureVisitor::resolve_leaf_statement(const sqlkit::Expr& stmt, Scope& scope,
                                              const RoutineHeader& header) {
  const std::string& proc_fqn = header.proc_fqn;
  // A body statement's edges carry its own kind, not that of the statement before the routine.
  struct OwnStatementType {
    GraphBuilder& graph;
    // The metadata in force before this statement, put back when it is done, also when resolving
    // it throws.
    Json outer;
    ~OwnStatementType() { graph.statement_meta = std::move(outer); }
  } own_type{graph(), std::exchange(graph().statement_meta, statement_type_of(stmt))};
  if (stmt.is(exp::Select)) {
    // In a LANGUAGE SQL routine a query may be the routine's result and is resolved with the
    // parameter names at hand. In the other languages it is a statement like the rest.
    if (header.language == "SQL") {
      resolve_inline_select(stmt, scope, proc_fqn, parameter_names(header.params));
    } else {
      if (stmt.arg(key::into).node() != nullptr) {
        // The count goes up before it is used, so with the base __result__ the first query INTO
        // gets __result___1 and the next __result___2.
        scope.set_result_table(into_queries_.base + "_" + std::to_string(++into_queries_.count));
      }
      with_provenance(proc_fqn, [&] { make_select_visitor()->visit_select(stmt, scope); });
    }
    return;
  }
  if (is_dml(stmt)) {
    with_provenance(proc_fqn, [&] { make_dml_visitor()->visit(&stmt, scope); });
    return;
  }
  // Called without with_provenance: the header gives the routine's name to what a RETURN makes.
  if (stmt.is(exp::Return)) return resolve_return_body(stmt, scope, header);
  with_provenance(proc_fqn, [&] {
    // Procedural statements of the body reach this visitor's own handlers.
    if (stmt.is(exp::Set)) {
      // A variable assignment, and whatever session setting it also is.
      StatementVisitor::visit_set(stmt, scope);
      make_ddl_visitor()->visit_set(stmt, scope);
    } else if (stmt.is({exp::Create, exp::Drop, exp::Alter, exp::Command, exp::Comment, exp::Copy,
                        exp::Union, exp::Except, exp::Intersect})) {
      visit_general(&stmt, scope);
    } else {
      visit(&stmt, scope);
    }
  });
}

// A bare RETURN of a function that returns a table variable (RETURNS @r TABLE ...): the rows
// written into the variable are the result.
void ProcedureVisitor::resolve_table_return(const sqlkit::Expr& body, const RoutineHeader& header) {
  // The returned table is declared on the CREATE, so the RETURN must still hang in that tree.
  // Outside a CREATE, or in a function that names no table variable, nothing is made.
  const sqlkit::Expr* create = body.find_ancestor(exp::Create);
  const sqlkit::Expr* returns = create == nullptr ? nullptr : declared_return(*create);
  const sqlkit::Expr* variable =
      returns == nullptr ? nullptr : returns->find_arg(key::table).node();
  if (variable == nullptr) return;
  LineageNode* return_node = graph().get_node_by_fqn(header.proc_fqn + ".__return__");
  if (return_node == nullptr) return;
  for (LineageNode* column :
       graph().nodes_of_table(table_variable_fqn(variable->name(), context()))) {
    // Named columns feed the return value, the star does not. For RETURNS @r TABLE (id INT) the
    // edge runs from the id column of @r to the function's __return__.
    if (column->type != NodeType::COLUMN || column->name == "*") continue;
    graph().add_edge({.source_id = column->id,
                      .target_id = return_node->id,
                      .metadata = Json{{"subprogram", header.proc_fqn}}});
  }
}

void ProcedureVisitor::resolve_return_body(const sqlkit::Expr& body, Scope& scope,
                                           const RoutineHeader& header) {
  const sqlkit::Expr* returned = body.this_();
  if (returned == nullptr) return resolve_table_return(body, header);
  if (returned->is(exp::Select)) {
    resolve_inline_select(*returned, scope, header.proc_fqn, parameter_names(header.params));
    return;
  }
  std::string return_fqn = header.proc_fqn + ".__return__";
  LineageNode* return_node = graph().get_node_by_fqn(return_fqn);
  if (return_node == nullptr) return;
  // A column or literal returned as it stands has no text of its own, and its edge keeps whatever
  // transform the source brought. For RETURN @m + @p the edges from both variables carry the whole
  // expression.
  std::string transform =
      returned->is({exp::Column, exp::Literal}) ? "" : resolver().expr_sql_text(*returned);
  // Taken before the expression is resolved, so edges made while resolving it count as new for
  // copy_result_filters too.
  const std::size_t edges_before = graph().graph().edges.size();
  // A set, so that a result read through several columns has its filters copied once.
  std::set<std::string> read_results;
  for (const ResolvedNode& source : resolver().resolve(returned, scope)) {
    graph().add_edge({.source_id = source.node->id,
                      .target_id = return_node->id,
                      .type = source.edge_type,
                      .transform_expr = transform.empty() ? source.transform_expr : transform,
                      .metadata = Json{{"subprogram", header.proc_fqn}}});
    read_results.insert(source.node->table);
  }
  // PL/pgSQL: the return value names the first expression it returns, and a value read from a
  // scalar query is filtered as the query is.
  if (strategy().routine_language() == RoutineLanguage::PLPGSQL) {
    // A later RETURN of the same function finds the entry and leaves the first text in place; one
    // that returns a bare column or literal writes none.
    if (!transform.empty() && !return_node->metadata.contains("transform_expr")) {
      return_node->metadata["transform_expr"] = transform;
    }
    LineageNode* const targets[] = {return_node};
    for (const std::string& result : read_results) {
      copy_result_filters(graph(), edges_before, result, targets);
    }
  }
}

}  // namespace ostrel::lineage::resolver
