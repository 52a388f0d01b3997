#include "sqlkit/tree/value.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

// A Value can be kept, so it takes no runtime text or list it would only view.
static_assert(!std::is_convertible_v<std::string, Value>);
static_assert(!std::is_convertible_v<const std::string&, Value>);
static_assert(!std::is_constructible_v<Value, const std::vector<Expr*>&>);
static_assert(!std::is_constructible_v<Value, std::span<Expr* const>>);
static_assert(!std::is_assignable_v<Value&, std::string>);
static_assert(!std::is_assignable_v<Value&, const std::vector<Expr*>&>);
static_assert(!std::is_assignable_v<Value&, const ValueRef&>);
// A ValueRef views such texts, and cannot leave the call it is made for.
static_assert(std::is_convertible_v<const std::string&, ValueRef>);
static_assert(!std::is_copy_constructible_v<ValueRef> && !std::is_move_constructible_v<ValueRef>);
static_assert(!std::is_copy_assignable_v<ValueRef> && !std::is_move_assignable_v<ValueRef>);
static_assert(!std::is_copy_constructible_v<InitArg>);
static_assert(std::is_copy_constructible_v<KeyedValue>);

class ValueTest : public ::testing::Test {
 protected:
  Arena arena;
};

// The pattern that used to dangle: a value chosen in a branch and stored after the text it came
// from is gone. A kept text is copied into the arena when it is made.
TEST_F(ValueTest, KeptTextsAndListsOutliveTheirSource) {
  Value name;
  Value items;
  {
    std::string text = "orders";
    std::vector<Expr*> nodes = {to_identifier(arena, "a"), to_identifier(arena, "b")};
    name = Value::text_in(arena, text);
    items = Value::list_in(arena, nodes);
    text.assign("overwritten");
    nodes.assign(4, nullptr);
  }
  Expr* table =
      arena.make(exp::Table, {{key::this_, arena.make(exp::Identifier, {{key::this_, name}})}});
  Expr* tuple = arena.make(exp::Tuple, {{key::expressions, items}});
  EXPECT_EQ(table->name(), "orders");
  ASSERT_EQ(tuple->expressions().size(), 2u);
  EXPECT_EQ(tuple->expressions()[1]->name(), "b");
}

TEST_F(ValueTest, ListsBuiltStepByStepHoldKeptValues) {
  std::vector<KeyedValue> args;
  for (std::string_view part : {"x", "y"}) {
    std::string upper(part);
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    // Each iteration's text dies before make() runs.
    args.push_back({part == "x" ? key::this_ : key::kind, Value::text_in(arena, upper)});
  }
  args.push_back({key::quoted, true});
  Expr* node = arena.make(exp::Identifier, args);
  EXPECT_EQ(node->arg(key::this_).text(), "X");
  EXPECT_EQ(node->arg(key::kind).text(), "Y");
  EXPECT_TRUE(node->arg(key::quoted).boolean());
}

TEST_F(ValueTest, LiteralsNeedNoCopy) {
  constexpr std::string_view kName = "INT";
  Value literal = "abc";
  Value member = Value::member(kName);
  EXPECT_EQ(literal.text(), "abc");
  EXPECT_TRUE(member.is_member());
  Expr* type = arena.make(exp::DataType, {{key::this_, member}});
  EXPECT_TRUE(type->arg(key::this_).is_member());
}

}  // namespace
}  // namespace sqlkit
