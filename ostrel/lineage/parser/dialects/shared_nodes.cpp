/*
 * Registers node classes for procedural SQL, such as CALL, RETURN, cursors and loops, with sqlkit,
 * and gives some of them a renderer that turns the node back into SQL text. The first call of
 * procedural_nodes() registers them all, and later calls return the same set of class pointers.
 * The renderers share helpers that try the requested dialect first and fall back to a rendering
 * without one.
 */
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/util/text.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using sqlkit::Arg;
using sqlkit::ArgKind;
using sqlkit::ArgType;
using sqlkit::Expr;
using sqlkit::NodeClass;
using sqlkit::NodeClassOptions;

using procedural_keys::kAssignments;
using procedural_keys::kCallArgs;
using procedural_keys::kVariables;

constexpr std::string_view kModule = "ostrel.lineage.parser.dialects._shared";

// A value as text: a node rendered with no dialect (going through its own renderer when its
// class has one), a text as is, a flag as True or False.
std::string text_form(const Arg& value) {
  switch (value.kind()) {
    case ArgKind::Node:
      return value.node()->sql();
    case ArgKind::Text:
      return std::string(value.text());
    case ArgKind::Bool:
      return value.boolean() ? "True" : "False";
    // Any other kind of value gives empty text instead of an error.
    default:
      return "";
  }
}

// A child rendered in `dialect`; a child that fails to render there is shown in its text form.
std::string dialect_rendering(const Expr* child, std::string_view dialect) {
  // With no dialect named there is nothing to try. The fallback stands outside the try block, so a
  // failure there does reach the caller.
  if (!dialect.empty()) {
    try {
      return child->sql(dialect);
    } catch (...) {  // any failure of the dialect rendering
    }
  }
  return child->sql();
}

// Only a node's text depends on the dialect; other values go straight to their text form.
std::string dialect_rendering(const Arg& value, std::string_view dialect) {
  return value.is_node() ? dialect_rendering(value.node(), dialect) : text_form(value);
}

// The name is rendered without a dialect, even by renderers that were given one; a node without a
// name gives empty text.
std::string head_name(const Expr& node) {
  Arg name = node.arg(sqlkit::key::this_);
  return name ? text_form(name) : "";
}

std::string render_call(const Expr& node, std::string_view dialect) {
  std::vector<std::string> args;
  for (const Expr* arg : node.expressions()) {
    // A null argument is skipped whole, so it leaves no empty place between the commas.
    if (arg != nullptr) args.push_back(dialect_rendering(arg, dialect));
  }
  return "CALL " + head_name(node) + "(" + text::join(args, ", ") + ")";
}

std::string render_return(const Expr& node, std::string_view dialect) {
  Arg inner_arg = node.arg(sqlkit::key::this_);
  // A RETURN without a value ends here, before there is anything to render.
  if (inner_arg.is_null()) return "RETURN";
  // The test runs on an upper-cased copy, so select in any case is found while the expression
  // keeps its own. The 7 cut off is the length of "SELECT " with its space: SELECT a + 1 comes out
  // as RETURN a + 1.
  std::string inner = dialect_rendering(inner_arg, dialect);
  // The wrapping SELECT is not part of the returned expression.
  if (text::starts_with(text::upper(inner), "SELECT ")) inner = text::slice(inner, 7);
  return "RETURN " + inner;
}

// The node's dialect plays no part here. Condition 1 with an assignment of variable msg and item
// MESSAGE_TEXT gives GET DIAGNOSTICS CONDITION 1 @msg = MESSAGE_TEXT.
std::string render_get_diagnostics(const Expr& node, std::string_view) {
  std::vector<std::string> parts{"GET DIAGNOSTICS"};
  if (Arg condition = node.arg("condition")) parts.push_back("CONDITION " + text_form(condition));
  for (const sqlkit::Record& assignment : node.arg(kAssignments).records()) {
    std::string variable;
    std::string item;
    // The fields are picked by name, so their order in the record does not matter.
    for (const auto& [field, value] : assignment) {
      if (field == "variable") variable = value;
      if (field == "item") item = value;
    }
    parts.push_back("@" + variable + " = " + item);
  }
  return text::join(parts, " ");
}

std::string render_cursor_def(const Expr& node, std::string_view dialect) {
  // The query may be a parsed node or plain text; dialect_rendering takes both.
  Arg query = node.arg(sqlkit::key::expression);
  std::string query_text = query ? dialect_rendering(query, dialect) : "";
  return "DECLARE " + head_name(node) + " CURSOR FOR " + query_text;
}

std::string render_cursor_fetch(const Expr& node, std::string_view) {
  Arg variables = node.arg(kVariables);
  std::vector<std::string> names;
  // Variables may be held as nodes or as plain texts, so both forms are read into the same list of
  // names.
  for (const Expr* variable : variables.list()) {
    if (variable != nullptr) names.emplace_back(variable->name());
  }
  for (std::string_view variable : variables.texts()) names.emplace_back(variable);
  std::string out = "FETCH " + head_name(node);
  // INTO is written only when there are names to follow it.
  if (!names.empty()) out += " INTO " + text::join(names, ", ");
  return out;
}

// Registers one class; `namespaced` classes enter sqlkit's name lookups when the name is free.
const NodeClass* define(std::string_view name, std::vector<ArgType> arg_types,
                        sqlkit::NodeRenderer renderer = nullptr, bool namespaced = false) {
  NodeClassOptions options;
  options.module = std::string(kModule);
  options.renderer = renderer;
  // The lookup has to come before the registration below, so that it asks about classes already
  // there and not about this one. A class whose name is taken is still registered, only unlisted.
  options.listed = namespaced && sqlkit::find_node_class(name) == nullptr;
  return sqlkit::register_node_class(name, {sqlkit::exp::Expression}, arg_types, options);
}

ProceduralNodes define_all() {
  // Value-initialized, so a class pointer that is not assigned below would be null, not
  // indeterminate.
  ProceduralNodes n{};
  n.Call = define("Call", {{"this", true}, {"expressions", false}}, &render_call, true);
  n.Prepare = define("Prepare", {{"this", true}, {"expression", true}}, nullptr, true);
  n.DeallocatePrepare = define("DeallocatePrepare", {{"this", true}}, nullptr, true);
  n.ReturnStmt = define("ReturnStmt", {{"this", true}}, &render_return);
  n.GetDiagnostics =
      define("GetDiagnostics", {{"this", false}, {"condition", false}, {kAssignments, true}},
             &render_get_diagnostics);
  n.Kill = define("Kill", {{"this", true}, {"kind", false}}, nullptr, true);
  n.CursorDef = define("CursorDef", {{"this", true}, {"expression", true}, {"params", false}},
                       &render_cursor_def);
  n.CursorFetch =
      define("CursorFetch",
             {{"this", true}, {kVariables, true}, {"bulk_collect", false}, {"limit", false}},
             &render_cursor_fetch);
  n.ForLoop = define("ForLoop", {{"this", true},
                                 {"expression", true},
                                 {"body", false},
                                 {kCallArgs, false},
                                 {procedural_keys::kDynamicSql, false},
                                 {procedural_keys::kUsingVars, false}});
  n.Condition = define("Condition", {{"this", true}});
  n.Label = define("Label", {{"this", true}});
  n.Goto = define("Goto", {{"this", true}});
  n.NestedSubprogram =
      define("NestedSubprogram", {{"this", true}, {"expression", false}, {"kind", false}});
  n.Handler = define("Handler", {{"this", true}, {"body", false}});
  return n;
}

}  // namespace

const ProceduralNodes& procedural_nodes() {
  // A function-local static is initialized once even when threads race for it, so the classes are
  // not registered twice. Should define_all throw, the next call runs it again from the start.
  static const ProceduralNodes nodes = define_all();
  return nodes;
}

}  // namespace ostrel::lineage::parser::dialects
