// Assignments (target := expression) anywhere in a statement, and the edges of a value into a
// variable that declaration defaults share.
#include <algorithm>
#include <set>

#include "ostrel/lineage/parser/dialects/postgresql/style/body_run.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_text.hpp"
#include "ostrel/lineage/parser/scanning/patterns.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// The value runs to the first semicolon, across line breaks, so the scanned text must hold one
// after each assignment. The target may have one qualifier, as in new.total.
const Regex& assign_re() {
  static const Regex re(R"((\w+(?:\.\w+)?)\s*:=\s*(.+?);)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

// A call that is the whole expression: f(args) and nothing after it.
const Regex& whole_call_re() {
  // The argument text stops at the first closing parenthesis, so under fullmatch f(a, b) fits,
  // while f(g(x)) and f(a) + 1 do not and go to the SQL parser instead.
  static const Regex re(R"((\w+(?:\.\w+)?)\s*\(([^)]*)\)\s*)", RE_IGNORECASE);
  return re;
}

const Regex& number_re() {
  static const Regex re(R"(^-?\d+(\.\d+)?$)");
  return re;
}

bool is_literal(std::string_view value) { return scanning::LITERAL_RE().match(value).has_value(); }

protocol::VariableEdge literal_edge(std::string value, const std::string& var,
                                    const std::string& target) {
  return {.literal_value = Json(std::move(value)), .tgt_var = var, .tgt_fqn = target};
}

protocol::VariableEdge column_edge(std::string source, const std::string& target,
                                   std::string transform) {
  return {.src_fqn = std::move(source), .tgt_fqn = target, .transform_expr = std::move(transform)};
}

// $<n>: a parameter node over a number.
bool positional_parameter(const sqlkit::Expr& node) {
  const sqlkit::Expr* number = node.this_();
  return node.is(exp::Parameter) && number != nullptr && number->is(exp::Literal) &&
         !number->is_string();
}

// Whether a column of a query stands in its conditions (WHERE, ON, GROUP BY, HAVING, ORDER BY),
// which carry no data into the value.
bool in_condition(const sqlkit::Expr& column, const sqlkit::Expr& query) {
  // The walk stops at the given query, so a condition of an outer query around it does not count.
  for (const sqlkit::Expr* at = column.parent(); at != nullptr && at != &query; at = at->parent()) {
    if (at->is(exp::Where) || at->is(exp::Join) || at->is(exp::Group) || at->is(exp::Having) ||
        at->is(exp::Order)) {
      return true;
    }
  }
  return false;
}

// The table a query names under `qualifier` (its alias or name); with none, the query's one
// table; "" when it names none such.
std::string query_table(const sqlkit::Expr& query, const std::string& qualifier) {
  std::vector<const sqlkit::Expr*> tables;
  if (const sqlkit::Expr* from = query.find_arg(key::from_).node(); from != nullptr) {
    if (from->this_() != nullptr) tables.push_back(from->this_());
  }
  for (const sqlkit::Expr* join : query.find_arg(key::joins).list()) {
    if (join != nullptr && join->this_() != nullptr) tables.push_back(join->this_());
  }
  // Subqueries and other sources that are not plain tables are dropped before the qualifier is
  // looked up.
  std::erase_if(tables, [](const sqlkit::Expr* table) { return !table->is(exp::Table); });
  const auto written = [](const sqlkit::Expr& table) {
    const std::string schema = text::lower(table.text(key::db));
    const std::string name = text::lower(table.name());
    return schema.empty() ? name : schema + "." + name;
  };
  // A bare column can be placed only when a single table is left; with two or more the owner is
  // unknown and the result is empty.
  if (qualifier.empty()) return tables.size() == 1 ? written(*tables.front()) : "";
  for (const sqlkit::Expr* table : tables) {
    // Only the table's side is lowered here, so the qualifier must arrive in lower case.
    if (text::lower(table->alias_or_name()) == qualifier) return written(*table);
  }
  return "";
}

}  // namespace

bool BodyRun::is_loop_record(const std::string& name) const {
  return std::any_of(record_loops_.begin(), record_loops_.end(),
                     [&](const RecordLoop& loop) { return loop.loop_var == name; });
}

// In a query, a bare name is the routine's variable where it declares one, else a column of the
// query's table.
std::string BodyRun::query_column_source(const sqlkit::Expr& query, const sqlkit::Expr& column,
                                         const std::string& name) {
  // For SELECT u.name FROM app.users u the qualifier u leads to app.users, and the source becomes
  // app.users.name.
  const std::string qualifier = text::lower(column.text(key::table));
  if (qualifier.empty() && known_names().count(name)) return address_of(proc_fqn_, name);
  const std::string table = query_table(query, qualifier);
  // The query names no such table, so the qualifier may be a record or variable of the routine,
  // which column_source checks.
  if (table.empty()) return column_source(column, name);
  return table + "." + name;
}

// A bare name is the routine's variable; a name qualified by a table (a trigger's row read as
// its table) is that table's column.
std::string BodyRun::column_source(const sqlkit::Expr& column, const std::string& name) {
  const std::string table = text::lower(column.text(key::table));
  // A qualifier that is a variable or a loop record names no table, so the field is addressed
  // under the routine by its own name.
  if (table.empty() || known_names().count(table) || is_loop_record(table))
    return address_of(proc_fqn_, name);
  const std::string schema = text::lower(column.text(key::db));
  return (schema.empty() ? table : schema + "." + table) + "." + name;
}

// A function's OUT and INOUT parameters are its result.
void BodyRun::out_parameter_edges(const std::string& callee, const std::string& target) {
  if (out_.callee_params_map == nullptr) return;
  const auto found = out_.callee_params_map->find(callee);
  if (found == out_.callee_params_map->end()) return;
  for (const PgParam& param : found->second) {
    if (param.direction == "OUT" || param.direction == "INOUT") {
      out_.pkg_edges_out.push_back(column_edge(callee + "." + param.name, target, ""));
    }
  }
}

// Adds the edges that flow into target, trying the cheapest reading first: a whole call by
// pattern, then a lone literal, then a parse of the expression that yields columns, $n parameters
// and literals. The first two return early, so the parser sees only what they leave. With
// literal_on_error, an expression that fails to parse is kept as literal text; otherwise the
// failure adds nothing.
void BodyRun::value_edges(const std::string& target, const std::string& expression,
                          bool literal_on_error) {
  const std::string address = address_of(proc_fqn_, target);
  std::vector<protocol::VariableEdge>& edges = out_.pkg_edges_out;
  if (auto call = whole_call_re().fullmatch(expression)) {
    const std::string callee = text::lower(call->group(1));
    const std::string arguments = strip(call->group(2));
    out_parameter_edges(callee, address);
    if (is_literal(arguments)) {
      edges.push_back(literal_edge(strip(arguments, "'\""), target, address));
      return;
    }
    for (const std::string& raw : text::split(arguments, ",")) {
      const std::string piece = text::lower(strip(raw));
      // Numeric arguments make no edge. For f(a, 5) only a does, with f(a, 5) as its transform.
      if (piece.empty() || number_re().match(piece)) continue;
      edges.push_back(
          column_edge(address_of(proc_fqn_, piece), address, callee + "(" + arguments + ")"));
    }
    return;
  }
  if (is_literal(expression)) {
    edges.push_back(literal_edge(strip(expression, "'\""), target, address));
    return;
  }
  try {
    const sqlkit::ParseResult parsed = pg_parse_one(expression);
    const sqlkit::Expr* root = root_of(parsed);
    if (root == nullptr) return;
    // A lone column or $n is a plain copy and gets an empty transform; anything else carries the
    // full expression.
    const std::string transform =
        root->is(exp::Column) || positional_parameter(*root) ? "" : expression;
    // Shared by the three loops below, so a source or literal value that occurs twice in the
    // expression gives one edge.
    std::set<std::string> seen;
    for (const sqlkit::Expr* column : root->find_all(exp::Column)) {
      std::string name = text::lower(column->name());
      const sqlkit::Expr* query = column->find_ancestor(exp::Select);
      if (query != nullptr && in_condition(*column, *query)) continue;
      const std::string source = query != nullptr ? query_column_source(*query, *column, name)
                                                  : column_source(*column, name);
      // A variable does not feed itself: x := x + y gives an edge from y but none from x.
      if (source == address || !seen.insert(source).second) continue;
      edges.push_back(column_edge(source, address, transform));
    }
    // $1 is the routine's first parameter, not the number 1.
    std::set<const sqlkit::Expr*> parameter_numbers;
    for (const sqlkit::Expr* parameter : root->find_all(exp::Parameter)) {
      if (!positional_parameter(*parameter)) continue;
      parameter_numbers.insert(parameter->this_());
      std::string name = "$" + literal_text(parameter->this_());
      if (!seen.insert(name).second) continue;
      edges.push_back(column_edge(address_of(proc_fqn_, name), address, transform));
    }
    for (const sqlkit::Expr* literal : root->find_all(exp::Literal)) {
      // The number inside $1 is also a literal node; without this check it would come out as the
      // constant 1 as well.
      if (parameter_numbers.contains(literal)) continue;
      std::string value = literal_text(literal);
      if (!seen.insert(value).second) continue;
      protocol::VariableEdge edge = literal_edge(std::move(value), target, address);
      edge.transform_expr = transform;
      edges.push_back(std::move(edge));
    }
  } catch (const std::exception&) {
    // Edges pushed before the exception stay in the list.
    if (literal_on_error) edges.push_back(literal_edge(expression, target, address));
  }
}

// Finds each assignment in the statement, adds its edges, then marks those edges with the branch
// or exception handler the run is currently in.
void BodyRun::assignments(const std::string& stmt) {
  // Edges from this index on come from this statement; earlier ones keep the labels they have.
  const std::size_t mark = out_.pkg_edges_out.size();
  // The pattern needs a closing semicolon, so one is added for a statement that comes without it.
  const std::string scanned = stmt + ";";
  for (const Match& m : assign_re().finditer(scanned)) {
    const std::string target = text::lower(m.group(1));
    // An undeclared target becomes a local with an empty type. It is known from then on, so a
    // second assignment to it adds no further record.
    if (!known_names().count(target)) add_local_variable(target, "");
    value_edges(target, strip(m.group(2)), /*literal_on_error=*/false);
  }
  for (std::size_t i = mark; i < out_.pkg_edges_out.size(); ++i) {
    protocol::VariableEdge& edge = out_.pkg_edges_out[i];
    if (!branch_cond_.empty()) {
      edge.branch_condition = branch_cond_;
      edge.branch_result = branch_result_;
    }
    if (!exception_cond_.empty()) {
      edge.control_flow = "exception";
      edge.exception_condition = exception_cond_;
    }
  }
}

}  // namespace ostrel::lineage::parser::styles::pgpl
