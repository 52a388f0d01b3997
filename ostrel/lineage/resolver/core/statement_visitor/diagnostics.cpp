// GET DIAGNOSTICS: each target variable fed by a literal naming the diagnostics item it reads.
#include <string>

#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// A record without the field gives an empty string, which the caller treats like an empty value.
std::string record_text(const sqlkit::Record& record, std::string_view field) {
  for (const auto& [name, value] : record) {
    if (name == field) return value;
  }
  return "";
}

}  // namespace

// Looks for the target from the nearest place outwards: the scope, the session variables, the
// current subprogram, then a search by name. A node is added when all of these fail, so a variable
// that is already known keeps its earlier edges.
void StatementVisitor::visit_get_diagnostics(const sqlkit::Expr& stmt, Scope& scope) {
  for (const sqlkit::Record& assignment :
       stmt.arg(parser::dialects::procedural_keys::kAssignments).records()) {
    std::string variable = record_text(assignment, "variable");
    std::string item = record_text(assignment, "item");
    if (variable.empty() || item.empty()) continue;
    // For a name made of "@" alone the search gives npos; min turns that into the size, so substr
    // returns "" and does not throw. "@@x" gives "x".
    std::string bare = variable.substr(std::min(variable.find_first_not_of('@'), variable.size()));

    LineageNode* target = scope.lookup(variable);
    if (target == nullptr) target = scope.lookup("@" + bare);
    if (target == nullptr) target = scope.lookup(bare);
    if (target == nullptr) target = graph().get_node_by_fqn("__variables__." + bare);
    if (target == nullptr && !context().current_subprogram.empty()) {
      target = graph().get_node_by_fqn(context().current_subprogram + "." + bare);
    }
    if (target == nullptr) {
      // Every name the test accepts shares the key of `bare`.
      std::string lowered = text::lower(bare);
      // The catalog is asked by lower-cased name, so this step also finds a variable spelled in
      // another case. The first match wins.
      for (LineageNode* node : resolver().node_catalog().variables_named(graph(), lowered)) {
        if (node->type == NodeType::VARIABLE &&
            (node->name == variable || node->name == "@" + bare ||
             text::lower(node->name) == lowered)) {
          target = node;
          break;
        }
      }
    }
    if (target == nullptr) {
      // The fqn has the form looked up above, so a later read into the same variable finds this
      // node.
      target = &graph().add_node({.type = NodeType::VARIABLE,
                                  .name = variable.starts_with('@') ? "@" + bare : bare,
                                  .fqn = "__variables__." + bare,
                                  .parent_id = "__variables__"});
    }
    // One literal node serves each item name: two variables reading the same item are both fed
    // from it.
    LineageNode* literal = graph().get_node_by_fqn("__constants__." + item);
    if (literal == nullptr) {
      literal = &graph().add_node({.type = NodeType::LITERAL,
                                   .name = item,
                                   .fqn = "__constants__." + item,
                                   .parent_id = "__constants__",
                                   .metadata = Json{{"literal_type", "diagnostic"}}});
    }
    graph().add_edge({.source_id = literal->id, .target_id = target->id});
  }
}

}  // namespace ostrel::lineage::resolver
