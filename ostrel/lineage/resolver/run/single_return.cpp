// A declared function's RETURN expression linked to its return parameter: the variables and
// literals it reads feed the function's result.
#include <set>

#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/lineage/resolver/run/side_fields.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;

namespace {

// The variable's container is the routine itself (alone or inside a package), or none at all:
// a variable of another routine never feeds this one's result.
bool visible_in(const LineageNode& variable, const std::string& routine) {
  const std::string& container = variable.table;
  if (container == routine || container.ends_with("." + routine)) return true;
  if (container.starts_with("__")) return true;
  return variable.type == NodeType::VARIABLE && !variable.metadata.contains("subprogram") &&
         variable.metadata.contains("package");
}

const LineageNode* find_variable(const RunState& run, const std::string& routine,
                                 const std::string& lowered_name) {
  if (LineageNode* const* own = run.proc_variables.find(col_fqn(routine, lowered_name))) {
    return *own;
  }
  if (LineageNode* const* bare = run.proc_variables.find(lowered_name);
      bare != nullptr && visible_in(**bare, routine)) {
    return *bare;
  }
  for (const auto& [registration_key, node] : run.proc_variables) {
    if (!node->name.empty() && text::lower(node->name) == lowered_name &&
        visible_in(*node, routine)) {
      return node;
    }
  }
  return nullptr;
}

std::string literal_value(const Expr& literal) {
  std::string value(literal.text(key::this_));
  return value.empty() ? expr_sql_text(literal) : value;
}

LineageNode& literal_node(RunState& run, const std::string& value, bool is_string) {
  std::string fqn = col_fqn("__constants__", value);
  if (LineageNode* existing = find_node(run, fqn)) return *existing;
  Json metadata = Json::object();
  metadata["literal_type"] = is_string ? "string" : "number";
  return append_node(run, {.type = NodeType::LITERAL,
                           .name = value,
                           .fqn = fqn,
                           .parent_id = std::string("__constants__"),
                           .metadata = std::move(metadata)});
}

}  // namespace

void link_single_return(RunState& run, const protocol::SubprogramMeta& record) {
  const auto attached = run.ret_exprs.find(&record);
  const Expr* body = attached != run.ret_exprs.end() ? attached->second : nullptr;
  // A body read as a block returns through its RETURN statements, which the walk reads.
  if (body != nullptr && body->is(exp::Block)) return;
  std::string routine = field_text(record.name);
  LineageNode* const* registered = run.proc_variables.find(col_fqn(routine, "__return__"));
  std::string body_text = field_text(record.body_text);

  sqlkit::ParseResult parsed;
  const Expr* expression = nullptr;
  if (!body_text.empty()) {
    static const Regex return_clause(R"(\bRETURN\s+(.+?)\s*;?\s*$)", RE_IGNORECASE | RE_DOTALL);
    if (auto match = return_clause.search(body_text)) {
      try {
        parsed = sqlkit::parse_one(text::strip(match->group(1)), "postgres");
        expression = parsed.statements[0];
      } catch (const std::exception&) {
        expression = nullptr;
      }
    }
  }
  if (expression == nullptr) expression = body;
  if (expression == nullptr || registered == nullptr) return;
  const LineageNode& return_node = **registered;
  std::string expression_text = expr_sql_text(*expression);

  // A source named twice in the expression is still one edge.
  std::set<std::string> linked;
  auto link = [&](const std::string& source_id) {
    if (source_id == return_node.id || !linked.insert(source_id).second) return;
    // The pass over quoted bodies finds the same RETURN again.
    if (!run.seen_edges.insert({source_id, return_node.id, expression_text}).second) return;
    append_edge(run, {.source_id = source_id,
                      .target_id = return_node.id,
                      .type = EdgeType::TRANSFORM,
                      .transform_expr = expression_text});
  };
  for (const Expr* node : expression->bfs()) {
    if (node->is(exp::Column)) {
      std::string name = text::lower(node->name());
      if (name.empty()) continue;
      if (const LineageNode* variable = find_variable(run, routine, name)) link(variable->id);
    } else if (node->is(exp::Literal)) {
      link(literal_node(run, literal_value(*node), node->is_string()).id);
    }
  }
}

}  // namespace ostrel::lineage::resolver
