/*
 * Writes a body tree as one string, so that a test can compare a whole nesting at once. shape
 * recurses into block, if, while, for and handler nodes, picking their children in a fixed order,
 * and writes any other node as its lower-cased class name alone.
 */
#pragma once
// A body tree as nested class names, for the block readers' tests:
// "block(declare ifblock(eq block(insert) -))".
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::blocks::testing {

inline std::string lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for a negative char, hence the cast to unsigned first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

inline std::string shape(const sqlkit::Expr* node) {
  namespace exp = sqlkit::exp;
  namespace key = sqlkit::key;
  if (node == nullptr) return "-";
  const dialects::ProceduralNodes& procedural = dialects::procedural_nodes();
  std::vector<const sqlkit::Expr*> children;
  if (node->is(exp::Block)) {
    for (const sqlkit::Expr* item : node->expressions()) children.push_back(item);
  } else if (node->is(exp::IfBlock)) {
    // The ELSE keeps its place when there is none: the null child prints as "-".
    children = {node->this_(), node->find_arg(key::true_).node(),
                node->find_arg(key::false_).node()};
  } else if (node->is(exp::WhileBlock)) {
    children = {node->this_(), node->find_arg(key::body).node()};
  } else if (node->is(procedural.ForLoop)) {
    children = {node->this_(), node->expression(), node->find_arg(key::body).node()};
  } else if (node->is(procedural.Handler)) {
    // What the handler catches is left out of the text.
    children = {node->find_arg(key::body).node()};
  } else {
    return lower(node->cls()->name());
  }
  std::string out = lower(node->cls()->name()) + "(";
  for (std::size_t i = 0; i < children.size(); ++i) out += (i > 0 ? " " : "") + shape(children[i]);
  return out + ")";
}

}  // namespace ostrel::lineage::parser::blocks::testing
