// Node classes registered at run time with their own text generation, and classes kept out of
// the name lookups.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

std::string render_shout(const Expr& node, std::string_view dialect) {
  return "SHOUT " + std::string(node.this_() ? node.this_()->sql(dialect) : "") + " IN [" +
         std::string(dialect) + "]";
}

TEST(ClassRenderer, ExprSqlUsesTheClassRendererAndSubclassesInheritIt) {
  NodeClassOptions options;
  options.renderer = &render_shout;
  const NodeClass* shout =
      register_node_class("RendererShout", {exp::Expression}, {{key::this_, true}}, options);
  const NodeClass* louder = register_node_class("RendererLouder", {shout}, {{key::this_, true}});
  EXPECT_EQ(shout->renderer(), &render_shout);
  EXPECT_EQ(louder->renderer(), &render_shout);
  EXPECT_EQ(exp::Select->renderer(), nullptr);

  Arena arena;
  Expr* node = arena.make(louder, {{key::this_, column(arena, "a", "t")}});
  EXPECT_EQ(node->sql(), "SHOUT t.a IN []");
  EXPECT_EQ(node->sql("mysql"), "SHOUT t.a IN [mysql]");
  // Classes without a renderer still go through the generator.
  EXPECT_EQ(column(arena, "a", "t")->sql("mysql"), "t.a");
}

TEST(ClassRenderer, UnlistedClassesShareNamesWithoutEnteringTheLookups) {
  NodeClassOptions options;
  options.listed = false;
  const NodeClass* own =
      register_node_class("Condition", {exp::Expression}, {{key::this_, true}}, options);
  EXPECT_NE(own, exp::Condition);
  EXPECT_EQ(own->name(), "Condition");
  EXPECT_FALSE(own->is_subclass_of(exp::Condition));
  EXPECT_EQ(find_node_class("Condition"), exp::Condition);
  EXPECT_EQ(find_node_class_by_key("condition"), exp::Condition);

  const NodeClass* hidden =
      register_node_class("RendererHidden", {exp::Expression}, {{key::this_, true}}, options);
  EXPECT_EQ(find_node_class("RendererHidden"), nullptr);
  // A listed class may still take a name that only unlisted classes hold.
  const NodeClass* listed = register_node_class("RendererHidden", {exp::Expression}, {});
  EXPECT_NE(listed, hidden);
  EXPECT_EQ(find_node_class("RendererHidden"), listed);
}

}  // namespace
}  // namespace sqlkit
