// PREPARE, EXECUTE and DEALLOCATE PREPARE: statement texts stored by name, read back out of the
// SET edges of a variable, and parsed and visited in place when executed. The texts are data:
// parsed, never run, and the parser's error lines (which would repeat the text) are dropped.
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

namespace {

// PREPARE, EXECUTE and DEALLOCATE all take their key from here, so "Stmt1" and "stmt1" are one
// entry. A name node without plain text falls back to its SQL; no name node gives "", on which the
// callers return.
std::string statement_name(const sqlkit::Expr& stmt) {
  const sqlkit::Expr* name = stmt.this_();
  if (name == nullptr) return "";
  std::string_view text = name->name();
  return text::lower(text.empty() ? name->sql() : std::string(text));
}

// Removes one pair of matching quotes; the size test keeps a lone quote character from counting as
// both ends.
std::string unquoted(const std::string& name) {
  if (name.size() >= 2 && name.front() == name.back() &&
      (name.front() == '\'' || name.front() == '"')) {
    return name.substr(1, name.size() - 2);
  }
  return name;
}

// Each "?" outside quotes and comments becomes the next USING variable.
std::string bind_placeholders(std::string_view text, const std::vector<std::string>& names) {
  // Quoted strings and comments are copied whole, and `i` is moved to their last character so that
  // the loop's own step leaves them. With names {x}, "a = ? AND b = '?' AND c = ?" becomes "a = @x
  // AND b = '?' AND c = ?": marks beyond the names stay as they are.
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'' || c == '"' || c == '`') {
      std::size_t end = i + 1;
      while (end < text.size()) {
        // A backslash escapes the next character except inside backticks. A doubled quote needs no
        // case of its own: 'a''?' is read as two strings side by side.
        if (text[end] == '\\' && c != '`') {
          end += 2;
          continue;
        }
        if (text[end] == c) break;
        ++end;
      }
      // An unclosed string, or an escape at the very end, leaves `end` past the text; the clamp
      // then copies all that is left.
      end = std::min(end, text.size() - 1);
      out.append(text.substr(i, end - i + 1));
      i = end;
    } else if (c == '#' || (c == '-' && i + 1 < text.size() && text[i + 1] == '-')) {
      std::size_t end = text.find('\n', i);
      if (end == std::string_view::npos) end = text.size() - 1;
      out.append(text.substr(i, end - i + 1));
      i = end;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      std::size_t end = text.find("*/", i + 2);
      // find gives the position of "*", so one more takes in the closing "/".
      end = end == std::string_view::npos ? text.size() - 1 : end + 1;
      out.append(text.substr(i, end - i + 1));
      i = end;
    } else if (c == '?' && next < names.size()) {
      out += "@" + names[next++];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The text comes from a variable, a string literal or the SQL of another expression. For a
// variable it is read back from the graph, so the SET that filled it must have been visited
// before. When no text is found nothing is stored, and a later EXECUTE of an unknown name does
// nothing.
void StatementVisitor::visit_prepare(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* source = stmt.expression();
  if (source == nullptr) return;
  std::string statement_text;
  if (source->is(exp::Parameter)) {
    const sqlkit::Expr* inner = source->this_();
    std::string variable = "@" + std::string(inner == nullptr        ? source->name()
                                             : inner->name().empty() ? inner->sql()
                                                                     : std::string(inner->name()));
    if (LineageNode* bound = scope.lookup(variable))
      statement_text = do_trace_variable_value(*bound);
  } else if (source->is(exp::Literal) && source->is_string()) {
    statement_text = std::string(source->name());
  } else if (source->this_() != nullptr) {
    statement_text = source->this_()->sql();
  }
  if (statement_text.empty()) return;
  std::string name = statement_name(stmt);
  if (name.empty() || !prepared_stmts) return;
  (*prepared_stmts)[name] = std::move(statement_text);
}

std::string StatementVisitor::do_trace_variable_value(const LineageNode& var_node) {
  std::set<std::string> tracing;
  return trace_variable_value(var_node, tracing);
}

// Works in two stages. Plain assignments come first: DIRECT edges are followed backwards, and the
// first literal met is the answer, so after SET @a = 'x' and SET @b = @a, tracing @b gives x. If
// that finds none, the TRANSFORM edges into the variable are read as the arguments of a CONCAT.
std::string StatementVisitor::trace_variable_value(const LineageNode& var_node,
                                                   std::set<std::string>& tracing) {
  // A variable whose value leads back to itself has no text.
  if (!tracing.insert(var_node.id).second) return "";
  std::deque<const LineageNode*> queue{&var_node};
  // Separate from `tracing`: this set stops loops within the walk below, while `tracing` is shared
  // by the nested calls.
  std::set<std::string> visited;
  while (!queue.empty()) {
    const LineageNode* node = queue.front();
    queue.pop_front();
    if (!visited.insert(node->id).second) continue;
    for (const LineageEdge* edge : graph().edges_into(node->id)) {
      if (edge->type != EdgeType::DIRECT) continue;
      const LineageNode* source = graph().get_node_by_fqn(edge->source_id);
      if (source == nullptr) continue;
      if (source->type == NodeType::LITERAL) return unquoted(source->name);
      if (source->type == NodeType::VARIABLE) queue.push_back(source);
    }
  }

  std::vector<const LineageEdge*> parts;
  for (const LineageEdge* edge : graph().edges_into(var_node.id)) {
    if (edge->type == EdgeType::TRANSFORM && !edge->transform_expr.empty()) parts.push_back(edge);
  }
  if (parts.empty()) return "";
  // visit_set puts the SQL of the whole value on each edge it makes, so the first edge is enough
  // to get the expression.
  std::string transform = text::strip(parts.front()->transform_expr);
  std::string upper = text::upper(transform);
  if (!upper.starts_with("CONCAT(") && !upper.starts_with("CONCAT_WS(")) return "";
  // Edges do not tell the order of the arguments, so each source is located in the expression's
  // text. For CONCAT('SELECT * FROM ', @t) with @t holding x, the literal is found at 7 and @t at
  // 25, which joins to "SELECT * FROM x".
  std::vector<std::pair<std::size_t, std::string>> placed;
  for (const LineageEdge* edge : parts) {
    const LineageNode* source = graph().get_node_by_fqn(edge->source_id);
    if (source == nullptr) return "";
    std::string value;
    std::string search = source->name;
    if (source->type == NodeType::LITERAL) {
      value = unquoted(source->name);
      if (!search.starts_with('\'') && !search.starts_with('"')) search = "'" + search + "'";
    } else if (source->type == NodeType::VARIABLE) {
      value = trace_variable_value(*source, tracing);
      if (value.empty()) return "";
    } else {
      return "";
    }
    std::size_t position = transform.find(search);
    // The second search, without quotes, covers a literal that the expression writes with another
    // quote character.
    if (position == std::string::npos) position = transform.find(text::strip(search, "'\""));
    // One argument that cannot be placed or valued gives up the whole text, since a statement with
    // a piece left out would be misread.
    if (position == std::string::npos) return "";
    placed.emplace_back(position, std::move(value));
  }
  std::ranges::stable_sort(placed, {}, &std::pair<std::size_t, std::string>::first);
  std::string joined;
  for (const auto& part : placed) joined += part.second;
  return joined;
}

void StatementVisitor::report_unread_dynamic_sql(const sqlkit::Expr& stmt) {
  graph().add_warning(
      "Dynamic SQL built at run time is not read: " + text::slice(stmt.sql("tsql"), 0, 200),
      WarningSeverity::INFO);
}

// Finds the text stored by visit_prepare, fills in the USING names, parses it and visits the
// result in the caller's scope, so its lineage lands as if the text had been written here.
void StatementVisitor::visit_execute(const sqlkit::Expr& stmt, Scope& scope) {
  // T-SQL's EXEC of a procedure binds its arguments as CALL does.
  if (stmt.this_() != nullptr && stmt.this_()->is(exp::Table)) return visit_call(stmt, scope);
  if (stmt.this_() != nullptr && stmt.this_()->is(exp::Subquery)) {
    return report_unread_dynamic_sql(stmt);
  }
  std::string name = statement_name(stmt);
  if (name.empty() || !prepared_stmts) return;
  auto entry = prepared_stmts->find(name);
  if (entry == prepared_stmts->end()) return;
  // A prepared text that executes itself would never end.
  if (context().executing_prepared.contains(name)) return;
  StatementDepthGuard depth(context());
  std::vector<std::string> using_names;
  for (const sqlkit::Expr* item : stmt.expressions()) {
    if (item == nullptr) continue;
    using_names.push_back(name_or_sql(*item));
  }
  // This is a copy, so a PREPARE or DEALLOCATE of the same name inside the text cannot pull it
  // away during the visit.
  std::string statement_text =
      using_names.empty() ? entry->second : bind_placeholders(entry->second, using_names);
  std::string dialect = strategy().grammar();
  if (dialect.empty()) dialect = "mysql";
  std::vector<std::string> diagnostics;  // they quote the text, which may hold a secret
  sqlkit::ParseResult parsed =
      sqlkit::parse(statement_text, dialect, sqlkit::ErrorLevel::WARN, &diagnostics);
  // Keeping the arena in the context lets the parsed nodes outlive the local `parsed`.
  context().parsed_arenas.push_back(parsed.arena);
  context().executing_prepared.insert(name);
  // A destructor clears the mark because visit can throw; without it a failed run would block
  // later executions of the name.
  struct Leave {
    ResolutionContext& context;
    std::string name;
    ~Leave() { context.executing_prepared.erase(name); }
  } leave{context(), name};
  for (const sqlkit::Expr* statement : parsed.statements) {
    // Statements that the parser left as raw commands are passed over here and do not reach
    // visit_command.
    if (statement != nullptr && statement->is(exp::Command)) continue;
    visit(statement, scope);
  }
}

void StatementVisitor::visit_deallocate(const sqlkit::Expr& stmt, Scope&) {
  std::string name = statement_name(stmt);
  if (name.empty() || !prepared_stmts) return;
  // Erasing a name that was never stored has no effect.
  prepared_stmts->erase(name);
}

}  // namespace ostrel::lineage::resolver
