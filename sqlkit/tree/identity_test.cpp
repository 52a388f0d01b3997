/*
 * Pins down what makes two expression trees the same: which differences equality ignores, that
 * equal trees hash alike, and that a copy is equal yet separate. The fixture builds its trees in
 * one arena and sends each equality case through a single helper. Later tests change a tree after
 * it has been hashed, hash one tree from several threads, and copy into the same and into another
 * arena.
 */
#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>
#include <vector>

#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

class IdentityTest : public ::testing::Test {
 protected:
  Expr* col(std::string_view n) { return column(arena, n); }
  Expr* ident(std::string_view n, std::optional<bool> quoted = std::nullopt) {
    return to_identifier(arena, n, quoted);
  }
  // Asks in both directions, since equality has to be symmetric. Hashes are compared for equal
  // pairs only, because unequal trees may collide.
  void expect_equal(const Expr* a, const Expr* b, bool equal) {
    EXPECT_EQ(a->equals(*b), equal) << a->dump() << " vs " << b->dump();
    EXPECT_EQ(b->equals(*a), equal);
    if (equal) {
      EXPECT_EQ(a->hash(), b->hash());
    }
  }
  Arena arena;
};

// Each case mirrors the reference's __eq__ on the same construction.
TEST_F(IdentityTest, EqualityNormalisesLikeTheReference) {
  expect_equal(col("a"), col("A"), false);               // identifiers compare raw
  expect_equal(var(arena, "x"), var(arena, "X"), true);  // other texts are lower-cased
  expect_equal(Literal::string(arena, "1"), Literal::number(arena, "1"), false);
  // A null argument counts as a missing one, and so do the empty list and the false flag in the
  // cases below.
  expect_equal(arena.make(exp::Table, {{key::this_, ident("t")}, {key::alias, nullptr}}),
               arena.make(exp::Table, {{key::this_, ident("t")}}), true);
  Expr* a1 = col("a");
  expect_equal(arena.make(exp::Tuple, {{key::expressions, {a1}}}),
               arena.make(exp::Tuple, {{key::expressions, col("a")}}), true);  // [x] == x
  expect_equal(arena.make(exp::Distinct, {{key::expressions, std::vector<Expr*>{}}}),
               arena.make(exp::Distinct), true);
  expect_equal(arena.make(exp::Ordered, {{key::this_, col("a")}, {key::desc, false}}),
               arena.make(exp::Ordered, {{key::this_, col("a")}}), true);
  expect_equal(arena.make(exp::Anonymous, {{key::this_, "foo"}, {key::expressions, {col("a")}}}),
               arena.make(exp::Anonymous, {{key::this_, "FOO"}, {key::expressions, {col("a")}}}),
               true);
  expect_equal(ident("a", false), arena.make(exp::Identifier, {{key::this_, "a"}}), true);
  expect_equal(ident("a", true), ident("a", false), false);
  Expr* commented = col("a");
  commented->add_comments({"note"});
  // Comments take no part in equality or in the hash.
  expect_equal(commented, col("a"), true);
  // Top level compares classes; below, nodes compare by key.
  Expr* pseudo = arena.make(exp::Pseudocolumn, {{key::this_, ident("a")}});
  expect_equal(pseudo, col("a"), false);
  expect_equal(paren(arena, arena.make(exp::Pseudocolumn, {{key::this_, ident("a")}})),
               paren(arena, col("a")), false);
  // A list holding one null is not an empty list, so it differs from a missing argument.
  Expr* none_item = arena.make(exp::Anonymous, {{key::this_, "f"}, {key::expressions, {nullptr}}});
  expect_equal(none_item, arena.make(exp::Anonymous, {{key::this_, "f"}}), false);
  expect_equal(none_item,
               arena.make(exp::Anonymous, {{key::this_, "f"}, {key::expressions, {nullptr}}}),
               true);
}

TEST_F(IdentityTest, HashFollowsChangesAndWorksInSets) {
  Expr* a = arena.make(exp::EQ, {{key::this_, col("x")}, {key::expression, col("y")}});
  Expr* b = arena.make(exp::EQ, {{key::this_, col("x")}, {key::expression, col("y")}});
  // Hashing first leaves a cached value behind, which the change two levels down must invalidate.
  size_t before = a->hash();
  EXPECT_EQ(before, b->hash());
  a->expression()->set(key::this_, ident("z"));  // clears the cached hashes up to the root
  EXPECT_NE(a->hash(), before);
  EXPECT_FALSE(a->equals(*b));
  // The trees now read x = z and x = y, so both stay in the set; the lookup below finds the second
  // by value, through a node at a new address.
  std::unordered_set<const Expr*, ExprHash, ExprEqual> set{a, b};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_TRUE(
      set.count(arena.make(exp::EQ, {{key::this_, col("x")}, {key::expression, col("y")}})));
}

TEST_F(IdentityTest, ThreadsMayHashAndCompareASharedTree) {
  Expr* tree = and_(arena, {col("a"), or_(arena, {col("b"), var(arena, "c")})});
  Expr* twin = tree->copy();
  std::vector<size_t> hashes(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < hashes.size(); ++t) {
    // Each thread writes its own element of a vector sized beforehand, and takes t by value
    // because the loop goes on changing it. An unequal result is recorded as 0, which the check
    // after the joins turns into a failure.
    threads.emplace_back([&, t] { hashes[t] = tree->equals(*twin) ? tree->hash() : 0; });
  }
  for (auto& th : threads) th.join();
  for (size_t h : hashes) EXPECT_EQ(h, twin->hash());
}

TEST_F(IdentityTest, CopyIsEqualAndIndependent) {
  Expr* select = arena.make(exp::Select, {{key::expressions, {col("a"), col("b")}}});
  select->set(key::where, arena.make(exp::Where, {{key::this_, col("c")}}));
  // Equality ignores comments, so equals() could not tell if a copy lost them; the loop checks
  // them directly.
  select->expressions()[0]->add_comments({"c1"});
  select->expressions()[1]->update_positions(1, 2, 3, 4);
  select->set(key::distinct, arena.make(exp::Distinct));
  select->set(ArgKey::intern("custom_texts"),
              ValueRef::texts(std::vector<std::string_view>{"X", "Y"}));
  Arena other;
  // The second round copies the same original, so it also relies on the first round's change
  // having stayed in its copy.
  for (Arena* target : {&arena, &other}) {
    Expr* copy = select->copy(*target);
    EXPECT_TRUE(copy->equals(*select));
    EXPECT_EQ(&copy->arena(), target);
    EXPECT_EQ(copy->dump(), select->dump());
    EXPECT_EQ(copy->expressions()[0]->comments()[0], "c1");
    EXPECT_EQ(copy->expressions()[1]->position().end, 4);
    // The copied child must point to its new parent, not to the original select.
    EXPECT_EQ(copy->expressions()[1]->parent(), copy);
    EXPECT_EQ(copy->expressions()[1]->index(), 1);
    EXPECT_EQ(copy->arg(ArgKey::intern("custom_texts")).texts()[1], "Y");
    copy->expressions()[0]->set(key::this_, to_identifier(*target, "changed"));
    EXPECT_EQ(select->expressions()[0]->name(), "a");
    EXPECT_FALSE(copy->equals(*select));
  }
  // Argument order survives, null slots included.
  Expr* c = col("q")->copy();
  // Stops the test here on a wrong count, before the fourth argument is indexed.
  ASSERT_EQ(c->args().size(), 4u);
  EXPECT_EQ(c->args()[3].key(), key::catalog);
}

}  // namespace
}  // namespace sqlkit
