/*
 * Checks the node builders against fixed results, mostly by comparing dump() text. That text
 * leaves out null, false and empty lists, so where such a slot matters the tests read the argument
 * or count args() instead. Nodes are made in the fixture's arena and handed on to further
 * builders, which use them as they are, so some tests compare pointers or look at a node after
 * alias_ has changed it.
 */
#include "sqlkit/tree/builders.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sqlkit/tokens/errors.hpp"

namespace sqlkit {
namespace {

// Expected dumps are the reference's results for the same builder calls.
class BuildersTest : public ::testing::Test {
 protected:
  Expr* col(std::string_view n) { return column(arena, n); }
  Arena arena;
};

TEST_F(BuildersTest, IdentifiersQuoteUnsafeNames) {
  // A leading digit, a space, a hyphen or an empty name forces quotes; the non-ASCII letter in
  // "café" does not.
  struct Case {
    std::string_view name;
    bool quoted;
  } cases[] = {{"abc", false}, {"_x1", false},  {"1abc", true}, {"my b", true},
               {"a-b", true},  {"café", false}, {"", true}};
  for (const Case& c : cases) {
    Expr* id = to_identifier(arena, c.name);
    EXPECT_EQ(id->arg(key::quoted).boolean(), c.quoted) << c.name;
    EXPECT_TRUE(id->arg(key::quoted).is_bool());  // always present, as the reference sets it
  }
  EXPECT_TRUE(to_identifier(arena, "abc", true)->arg(key::quoted).boolean());
}

TEST_F(BuildersTest, TablesAndColumnsFromDottedNames) {
  EXPECT_EQ(
      to_table(arena, "c.db.t")->dump(),
      R"d(Table(this=Identifier(this="t"), db=Identifier(this="db"), catalog=Identifier(this="c")))d");
  // The absent db and catalog get no slot at all; the dump would look the same with null ones.
  EXPECT_EQ(to_table(arena, "t")->args().size(), 1u);
  EXPECT_THROW(to_table(arena, "a.b.c.d"), ValueError);
  EXPECT_THROW(to_table(arena, "db."), ValueError);
  EXPECT_EQ(to_column(arena, "t.c")->dump(),
            R"d(Column(this=Identifier(this="c"), table=Identifier(this="t")))d");
  // The first four parts fill catalog, db, table and column (a, b, c, d), and the fifth goes into
  // a Dot around that Column.
  EXPECT_EQ(
      to_column(arena, "a.b.c.d.e")->dump(),
      R"d(Dot(this=Column(this=Identifier(this="d"), table=Identifier(this="c"), db=Identifier(this="b"), catalog=Identifier(this="a")), expression=Identifier(this="e")))d");
  Expr* quoted = to_column(arena, "t.c", true);
  EXPECT_TRUE(quoted->arg(key::table).node()->arg(key::quoted).boolean());
  // column() keeps the slots it was given nothing for, like the reference's constructor call.
  Expr* c = column(arena, "c", "t");
  ASSERT_EQ(c->args().size(), 4u);
  EXPECT_TRUE(c->arg(key::db).is_null());
  EXPECT_EQ(c->text(key::table), "t");
  // The alias is dumped ahead of db because dump() follows the class's arg_types order, not the
  // order of the parameters here.
  Expr* t = table_(arena, "t", "db", {}, std::nullopt, "x");
  EXPECT_EQ(
      t->dump(),
      R"d(Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="x")), db=Identifier(this="db")))d");
}

TEST_F(BuildersTest, Aliases) {
  EXPECT_EQ(alias_(arena, col("a"), "b")->dump(),
            R"d(Alias(this=Column(this=Identifier(this="a")), alias=Identifier(this="b")))d");
  EXPECT_TRUE(alias_(arena, col("a"), "my b")->arg(key::alias).node()->arg(key::quoted).boolean());
  // A class with an alias argument takes the alias itself.
  Expr* table = to_table(arena, "t");
  // Same pointer: the table is changed in place, neither wrapped nor copied.
  EXPECT_EQ(alias_(arena, table, "x"), table);
  EXPECT_EQ(table->alias(), "x");
  Expr* window = arena.make(exp::Window, {{key::this_, col("w")}});
  EXPECT_TRUE(alias_(arena, window, "x")->is(exp::Alias));
  std::vector<std::string_view> columns{"p", "q"};
  Expr* sub = arena.make(exp::Subquery, {{key::this_, arena.make(exp::Select)}});
  // The result can be dropped, since `sub` itself receives the TableAlias.
  alias_(arena, sub, "s", true, std::nullopt, columns);
  EXPECT_EQ(sub->alias_column_names(), (std::vector<std::string_view>{"p", "q"}));
}

TEST_F(BuildersTest, ConditionsWrapConnectors) {
  // Without the Paren, a AND b OR c would group as (a AND b) OR c, since AND binds tighter.
  Expr* e = and_(arena, {col("a"), or_(arena, {col("b"), col("c")})});
  EXPECT_EQ(
      e->dump(),
      R"d(And(this=Column(this=Identifier(this="a")), expression=Paren(this=Or(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="c"))))))d");
  // NOT binds tighter than AND, so an unwrapped operand would negate a alone.
  Expr* n = not_(arena, and_(arena, {col("a"), col("b")}));
  EXPECT_TRUE(n->this_()->is(exp::Paren));
  EXPECT_TRUE(not_(arena, col("a"))->this_()->is(exp::Column));
  Expr* three = and_(arena, {col("a"), nullptr, col("b"), col("c")});
  EXPECT_EQ(three->flatten().size(), 3u);
  EXPECT_EQ(and_(arena, {col("a")})->cls(), exp::Column);  // a single operand is returned as is
  EXPECT_EQ(and_(arena, std::vector<Expr*>{nullptr}), nullptr);
  std::vector<Expr*> chain{or_(arena, {col("a"), col("b")}), col("c")};
  EXPECT_TRUE(and_(arena, chain)->this_()->is(exp::Paren));
  EXPECT_TRUE(and_(arena, chain, /*wrap=*/false)->this_()->is(exp::Or));
}

TEST_F(BuildersTest, Constants) {
  EXPECT_EQ(null(arena)->dump(), "Null()");
  EXPECT_EQ(true_(arena)->dump(), "Boolean(this=true)");
  // False is left out of the dump, so the next check makes sure the value is stored and not
  // missing.
  EXPECT_EQ(false_(arena)->dump(), "Boolean()");
  EXPECT_TRUE(false_(arena)->arg(key::this_).is_bool());
  EXPECT_EQ(var(arena, "x")->dump(), R"d(Var(this="x"))d");
  EXPECT_EQ(var(arena, column(arena, "x", "y"))->name(), "x");
  EXPECT_THROW(var(arena, ""), ValueError);
  EXPECT_EQ(paren(arena, col("a"))->dump(), R"d(Paren(this=Column(this=Identifier(this="a"))))d");
  EXPECT_THROW(Dot::build(arena, std::vector<Expr*>{col("a")}), ValueError);
}

}  // namespace
}  // namespace sqlkit
