/*
 * Exercises expression nodes from construction to teardown: argument storage, edits, names,
 * literals, positions, comments, error messages and arena lifetime. Fixture tests build nodes in
 * the fixture's own arena, which lives as long as one test. Tests that edit a tree run as a
 * sequence in which a step starts from the tree the last one left, so their statements can't be
 * reordered freely. After an edit they check both directions of the link, the parent's argument
 * and the child's parent, key and index. Tests about lifetime, threads or memory use create arenas
 * of their own.
 */
#include "sqlkit/tree/expr.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

// GoogleTest makes a new fixture object for each test, so no node may be kept from one test to the
// next.
class ExprTest : public ::testing::Test {
 protected:
  Expr* col(std::string_view name, std::string_view table = {}) {
    return column(arena, name, table);
  }
  Expr* ident(std::string_view name) { return to_identifier(arena, name); }
  // Lists the slots in stored order, including those that hold null, so one comparison covers both
  // presence and order.
  std::vector<std::string> keys(const Expr* e) {
    std::vector<std::string> out;
    for (const Arg& a : e->args()) out.emplace_back(a.key().name());
    return out;
  }
  Arena arena;
};

TEST_F(ExprTest, ArgumentsKeepInsertionOrderAndNullSlots) {
  // The constructor keeps keys given a null value, as the reference's kwargs dict does.
  Expr* c = col("a");
  // One name yields four slots, three of them null. has_arg asks whether the slot exists, not
  // whether it holds a value.
  EXPECT_EQ(keys(c), (std::vector<std::string>{"this", "table", "db", "catalog"}));
  EXPECT_TRUE(c->has_arg("table"));
  EXPECT_TRUE(c->arg("table").is_null());
  c->set("db", ident("d"));  // fills the slot where it stands
  EXPECT_EQ(keys(c), (std::vector<std::string>{"this", "table", "db", "catalog"}));
  // A key that was not there before goes to the end, after catalog.
  c->set("join_mark", true);
  c->set("table", nullptr);  // set(None) removes the key
  EXPECT_EQ(keys(c), (std::vector<std::string>{"this", "db", "catalog", "join_mark"}));
  EXPECT_FALSE(c->has_arg(key::table));
  EXPECT_TRUE(c->arg(key::join_mark).boolean());
}

TEST_F(ExprTest, RepeatedConstructorKeysKeepTheirFirstPlace) {
  // Key ids 64 apart share a bit of the constructor's quick distinctness check.
  ArgKey near_twin(static_cast<uint16_t>(key::this_.id() + 64));
  Expr* a = ident("a");
  Expr* b = ident("b");
  Expr* node =
      arena.make(exp::Anonymous,
                 {{key::this_, a}, {near_twin, true}, {key::expressions, {a}}, {key::this_, b}});
  // Four pairs become three slots. The second value for `this` replaces a with b but stays in the
  // first slot, as with a repeated key in a Python dict.
  ASSERT_EQ(node->args().size(), 3u);
  EXPECT_EQ(node->args()[0].key(), key::this_);
  EXPECT_EQ(node->this_(), b);
  EXPECT_EQ(node->args()[1].key(), near_twin);
  // The twin must survive as its own argument; a check that trusted the shared bit alone would
  // merge it with `this`.
  EXPECT_TRUE(node->arg(near_twin).boolean());
  EXPECT_EQ(node->expressions().size(), 1u);
}

TEST_F(ExprTest, ValuesAnswerOnlyForTheirKind) {
  Expr* a = ident("a");
  std::vector<Expr*> nodes{a};
  std::vector<std::string_view> texts{"x"};
  std::vector<Record> records{{{"k", "v"}}};
  std::vector<std::vector<Expr*>> lists{{a}};
  struct Case {
    Value value;
    ArgKind kind;
  };
  // Each payload is non-empty or true on purpose. The loop tells kinds apart by emptiness, so an
  // empty list or a false would look like a value of the wrong kind.
  const Case cases[] = {
      {Value(), ArgKind::Null},
      {Value(a), ArgKind::Node},
      {Value(true), ArgKind::Bool},
      {Value("t"), ArgKind::Text},
      {Value::list_in(arena, nodes), ArgKind::List},
      {Value::texts_in(arena, texts), ArgKind::TextList},
      {Value::records_in(arena, records), ArgKind::Records},
      {Value::lists_in(arena, lists), ArgKind::Lists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const Value& v = c.value;
    EXPECT_EQ(v.kind(), c.kind);
    // Each accessor must give its empty result for the seven foreign kinds, rather than fail or
    // reinterpret the payload.
    EXPECT_EQ(v.node() != nullptr, c.kind == ArgKind::Node);
    EXPECT_EQ(v.boolean(), c.kind == ArgKind::Bool);
    EXPECT_EQ(v.text().empty(), c.kind != ArgKind::Text);
    EXPECT_EQ(v.nodes().empty(), c.kind != ArgKind::List);
    EXPECT_EQ(v.texts().empty(), c.kind != ArgKind::TextList);
    EXPECT_EQ(v.records().empty(), c.kind != ArgKind::Records);
    EXPECT_EQ(v.lists().empty(), c.kind != ArgKind::Lists);
  }
  // A null node pointer turns into a Null value, so a Node value is never null when built this
  // way.
  EXPECT_EQ(Value(static_cast<Expr*>(nullptr)).kind(), ArgKind::Null);
  // boolean() gives false for a stored false as well as for other kinds; kind() is what separates
  // them.
  EXPECT_FALSE(Value(false).boolean());
  EXPECT_TRUE(Value::member("INT").is_member());
}

// A node of another arena would dangle once that arena dies while this tree lives: every way
// of storing one is refused, and the tree is left as it was.
TEST_F(ExprTest, NodesOfAnotherArenaAreRefused) {
  // This arena is a local, so it is destroyed before the fixture's arena, which is the order that
  // would leave a stored foreign node dangling.
  Arena other;
  Expr* foreign = to_identifier(other, "x");
  Expr* tuple = arena.make(exp::Tuple, {{key::expressions, {col("a")}}});
  // The dump is the snapshot that each refused store is compared with.
  const std::string before = tuple->dump();
  const std::function<void()> stores[] = {
      [&] {
        arena.make(exp::Paren, {{key::this_, foreign}});
      },
      [&] {
        // The foreign node comes second, after a valid one, so checking just the first list item
        // would not be enough.
        arena.make(exp::Tuple, {{key::expressions, {col("b"), foreign}}});
      },
      [&] { tuple->set(key::this_, foreign); },
      [&] { tuple->set(key::expressions, foreign, 0); },
      [&] { tuple->set(key::expressions, foreign, 0, false); },
      [&] { tuple->append(key::expressions, foreign); },
      [&] { tuple->expressions()[0]->replace(foreign); },
  };
  for (size_t i = 0; i < std::size(stores); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(stores[i](), std::invalid_argument);
    EXPECT_EQ(tuple->dump(), before);
    // The refusal must also leave the foreign node unlinked, so the arena test has to come before
    // the parent is set.
    EXPECT_EQ(foreign->parent(), nullptr);
  }
  // A copy into this arena is the way in.
  tuple->append(key::expressions, foreign->copy(arena));
  // The copy belongs to this arena, so append accepts it and the list grows from one to two.
  EXPECT_EQ(tuple->expressions().size(), 2u);
}

TEST(ExprArenaTest, NodesOfASharedArenaCanKeepItAlive) {
  std::weak_ptr<Arena> watched;
  std::shared_ptr<Arena> kept;
  Expr* node = nullptr;
  {
    // The inner scope drops this owner at its end, which leaves `kept` as the one shared_ptr that
    // holds the arena.
    auto arena = Arena::create();
    watched = arena;
    node = to_identifier(*arena, "kept");
    kept = node->shared_arena();
  }
  EXPECT_FALSE(watched.expired());
  EXPECT_EQ(node->name(), "kept");
  // This releases the last owner, so `node` points into freed memory from here on and must not be
  // read.
  kept.reset();
  EXPECT_TRUE(watched.expired());
  Arena local;
  // An arena on the stack has no shared_ptr owner, so there is nothing to share and the result is
  // null.
  EXPECT_EQ(to_identifier(local, "x")->shared_arena(), nullptr);
}

TEST_F(ExprTest, UndeclaredKeysAreCaughtInCheckedBuilds) {
  Expr* c = col("a", "t");
  // Code that reads keys of nodes of any class asks through find_arg.
  EXPECT_TRUE(find_arg_key("expression") == key::expression &&
              c->find_arg(key::expression).is_null());
  EXPECT_EQ(c->arg(key::table).node()->name(), "t");
  EXPECT_TRUE(c->arg(key::db).is_null());  // declared, not set
#if SQLKIT_CHECK_ARG_KEYS
  // Column does not declare `expression`, so arg() throws here, while find_arg above returned a
  // null argument for the same key.
  EXPECT_THROW(c->arg(key::expression), std::logic_error);
  EXPECT_THROW(c->arg(ArgKey::intern("condtion")), std::logic_error);
#else
  // The checks above have already run in this build; the skip reports that the throwing lookups
  // were not tried.
  GTEST_SKIP() << "lookups are checked in debug and sanitizer builds";
#endif
}

TEST_F(ExprTest, ListAndSingleStayDistinct) {
  Expr* a = col("a");
  Expr* tuple = arena.make(exp::Tuple, {{key::expressions, {a}}});
  Expr* paren = arena.make(exp::Paren, {{key::this_, col("b")}});
  // A list of one item stays a list and is not reduced to its node, so this_() and expressions()
  // never stand in for each other.
  EXPECT_TRUE(tuple->arg(key::expressions).is_list());
  EXPECT_EQ(tuple->expressions().size(), 1u);
  EXPECT_EQ(tuple->this_(), nullptr);
  EXPECT_TRUE(paren->arg(key::this_).is_node());
  EXPECT_TRUE(paren->expressions().empty());
  EXPECT_EQ(a->parent(), tuple);
  EXPECT_EQ(a->arg_key(), key::expressions);
  EXPECT_EQ(a->index(), 0);
  // An index exists for list members alone; a child held directly has none, which differs from
  // index 0.
  EXPECT_EQ(paren->this_()->index(), std::nullopt);
  // An empty list is a list, and is falsy.
  tuple->set(key::expressions, std::vector<Expr*>{});
  EXPECT_TRUE(tuple->arg(key::expressions).is_list());
  EXPECT_FALSE(tuple->arg(key::expressions).truthy());
}

TEST_F(ExprTest, AppendMaintainsIndexes) {
  Expr* select = arena.make(exp::Select);
  Expr* a = col("a");
  Expr* b = col("b");
  select->append(key::expressions, a);
  select->append(key::expressions, b);
  for (int i = 0; i < 40; ++i) select->append(key::expressions, col("x"));  // grows the list
  // Two named columns plus 40 more make 42, so the last index is 41. The early nodes must keep
  // their indexes and parent when the list outgrows its storage.
  EXPECT_EQ(select->expressions().size(), 42u);
  EXPECT_EQ(select->expressions()[0], a);
  EXPECT_EQ(b->index(), 1);
  EXPECT_EQ(select->expressions()[41]->index(), 41);
  EXPECT_EQ(b->parent(), select);
  // Appending to a key holding a single node starts a fresh list.
  Expr* where = arena.make(exp::Where, {{key::this_, col("w")}});
  where->append(key::this_, col("v"));
  EXPECT_TRUE(where->arg(key::this_).is_list());
  // The column w is dropped rather than moved into the new list, so v is the sole item.
  EXPECT_EQ(where->arg(key::this_).list().size(), 1u);
}

TEST_F(ExprTest, SetWithIndex) {
  Expr* a = col("a");
  Expr* b = col("b");
  Expr* c = col("c");
  // The list goes through these states: [a, b, c], then [a, x, c], [y, a, x, c], [y, p, q, x, c],
  // [y, p, x, c] and finally [y, p, x, z].
  Expr* t = arena.make(exp::Tuple, {{key::expressions, {a, b, c}}});
  Expr* x = col("x");
  t->set(key::expressions, x, 1);  // overwrite
  EXPECT_EQ(t->expressions()[1], x);
  EXPECT_EQ(x->index(), 1);
  EXPECT_EQ(x->parent(), t);
  Expr* y = col("y");
  t->set(key::expressions, y, 0, /*overwrite=*/false);  // insert before
  ASSERT_EQ(t->expressions().size(), 4u);
  EXPECT_EQ(t->expressions()[0], y);
  // An insert has to renumber the items behind it: a moves from 0 to 1 and c from 2 to 3.
  EXPECT_EQ(a->index(), 1);
  EXPECT_EQ(c->index(), 3);
  Expr* p = col("p");
  Expr* q = col("q");
  t->set(key::expressions, {p, q}, 1);  // splice a list in place of a
  ASSERT_EQ(t->expressions().size(), 5u);
  EXPECT_EQ(t->expressions()[1], p);
  EXPECT_EQ(t->expressions()[2], q);
  // Two nodes took the place of one, so c moves on by one, from 3 to 4.
  EXPECT_EQ(c->index(), 4);
  // A null with an index removes that item and closes the gap, so x goes back from 3 to 2.
  t->set(key::expressions, nullptr, 2);  // pop q
  ASSERT_EQ(t->expressions().size(), 4u);
  EXPECT_EQ(t->expressions()[2], x);
  EXPECT_EQ(x->index(), 2);
  EXPECT_EQ(c->index(), 3);
  t->set(key::expressions, col("z"), 9);   // out of range: nothing happens
  t->set(key::expressions, col("z"), -1);  // negative indexes count from the end
  EXPECT_EQ(t->expressions().back()->name(), "z");
  // Index -1 overwrote c in the last place, so the size stays at 4. The call with index 9 added
  // nothing.
  EXPECT_EQ(t->expressions().size(), 4u);
}

TEST_F(ExprTest, ReplaceAndPop) {
  Expr* a = col("a");
  Expr* b = col("b");
  Expr* eq = arena.make(exp::EQ, {{key::this_, a}, {key::expression, b}});
  Expr* z = col("z");
  // replace() returns the new node, not the one it took out.
  EXPECT_EQ(a->replace(z), z);
  EXPECT_EQ(eq->this_(), z);
  EXPECT_EQ(z->parent(), eq);
  EXPECT_EQ(z->arg_key(), key::this_);
  // The replaced node loses its parent and its key, so it can be placed elsewhere.
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_FALSE(a->arg_key());

  Expr* x = col("x");
  Expr* y = col("y");
  Expr* w = col("w");
  Expr* t = arena.make(exp::Tuple, {{key::expressions, {x, y, w}}});
  Expr* v = col("v");
  y->replace(v);
  EXPECT_EQ(t->expressions()[1], v);
  EXPECT_EQ(v->index(), 1);
  // The list was [x, v, w]. Taking x out leaves [v, w], and both remaining indexes drop by one.
  EXPECT_EQ(x->pop(), x);
  ASSERT_EQ(t->expressions().size(), 2u);
  EXPECT_EQ(t->expressions()[0], v);
  EXPECT_EQ(v->index(), 0);
  EXPECT_EQ(w->index(), 1);
  EXPECT_EQ(x->parent(), nullptr);
  b->pop();
  // Popping a child that is held directly removes the key itself and does not leave a null slot.
  EXPECT_FALSE(eq->has_arg(key::expression));
  EXPECT_EQ(col("lonely")->replace(z), z);  // no parent: nothing to do

  // A list replacing a single argument replaces the parent instead.
  Expr* inner = col("i");
  Expr* paren = arena.make(exp::Paren, {{key::this_, inner}});
  Expr* holder = arena.make(exp::Tuple, {{key::expressions, {paren}}});
  Expr* r1 = col("r1");
  Expr* r2 = col("r2");
  // A single slot can't hold two nodes, so Tuple(Paren(i)) becomes Tuple(r1, r2) and the Paren
  // disappears with i.
  inner->replace(std::vector<Expr*>{r1, r2});
  ASSERT_EQ(holder->expressions().size(), 2u);
  EXPECT_EQ(holder->expressions()[0], r1);
  EXPECT_EQ(r2->index(), 1);
}

TEST_F(ExprTest, Names) {
  Expr* a = col("a", "t");
  EXPECT_EQ(a->name(), "a");
  EXPECT_EQ(a->text(key::table), "t");
  EXPECT_EQ(a->output_name(), "a");
  EXPECT_EQ(a->alias_or_name(), "a");
  Expr* aliased = alias_(arena, col("b"), "c");
  EXPECT_TRUE(aliased->is(exp::Alias));
  // An Alias has no name here because its child is a Column, which text() does not look through;
  // the alias gives the output name instead.
  EXPECT_EQ(aliased->name(), "");
  EXPECT_EQ(aliased->alias(), "c");
  EXPECT_EQ(aliased->output_name(), "c");
  EXPECT_EQ(aliased->alias_or_name(), "c");
  EXPECT_EQ(aliased->unalias()->name(), "b");
  Expr* star = arena.make(exp::Star);
  EXPECT_EQ(star->name(), "*");
  EXPECT_EQ(star->output_name(), "*");
  EXPECT_TRUE(star->is_star());
  Expr* col_star = column(arena, arena.make(exp::Star), "t");
  EXPECT_TRUE(col_star->is_star());
  EXPECT_EQ(col_star->name(), "*");  // text() reads Star through its name
  Expr* dot = Dot::build(arena, std::vector<Expr*>{col("s"), ident("f")});
  // A Dot takes its name from its right-hand operand, so s.f is called "f".
  EXPECT_EQ(dot->name(), "f");
  EXPECT_EQ(dot->output_name(), "f");
  EXPECT_EQ(arena.make(exp::Null)->name(), "NULL");
  EXPECT_EQ(arena.make(exp::Placeholder)->name(), "?");
  EXPECT_EQ(Literal::string(arena, "x")->output_name(), "x");
  EXPECT_EQ(ident("i")->output_name(), "i");
  Expr* sum = arena.make(exp::Add, {{key::this_, col("p")}, {key::expression, col("q")}});
  // An operation such as p + q has no output name, whereas the parenthesised column below passes
  // its own name on.
  EXPECT_EQ(sum->output_name(), "");
  EXPECT_EQ(paren(arena, col("p"))->output_name(), "p");
  Expr* cast = arena.make(exp::Cast, {{key::this_, col("k")},
                                      {key::to, arena.make(exp::DataType, {{key::this_, "INT"}})}});
  // text() would give nothing for the Column child, so the Cast has to ask that child for its
  // name().
  EXPECT_EQ(cast->name(), "k");
  EXPECT_EQ(cast->output_name(), "k");
  // A data type's "this" is an enumeration member, not a str: it has no name.
  EXPECT_EQ(cast->arg(key::to).node()->name(), "");
  EXPECT_EQ(cast->arg(key::to).node()->arg(key::this_).text(), "INT");
  Expr* anon = arena.make(exp::Anonymous, {{key::this_, "my_fn"}});
  EXPECT_EQ(anon->name(), "my_fn");
  Expr* table = to_table(arena, "db.tbl");
  // The returned node is ignored because the alias is set on the table itself, as the next checks
  // show.
  alias_(arena, table, "x", /*table=*/true);
  // An alias leaves name() alone; alias_or_name() is the one that prefers it.
  EXPECT_EQ(table->name(), "tbl");
  EXPECT_EQ(table->alias(), "x");
  EXPECT_EQ(table->alias_or_name(), "x");
  Expr* from = arena.make(exp::From, {{key::this_, table}});
  EXPECT_EQ(from->name(), "tbl");
  EXPECT_EQ(from->alias_or_name(), "x");
  Expr* sub = arena.make(exp::Subquery, {{key::this_, arena.make(exp::Select)}});
  alias_(arena, sub, "sq", /*table=*/true);
  EXPECT_EQ(sub->output_name(), "sq");
  Expr* bracket = arena.make(
      exp::Bracket, {{key::this_, col("arr")}, {key::expressions, {Literal::string(arena, "k")}}});
  // The single subscript key names the output, not the array column arr.
  EXPECT_EQ(bracket->output_name(), "k");
}

TEST_F(ExprTest, LiteralsAndNumbers) {
  EXPECT_TRUE(Literal::string(arena, "1")->is_string());
  // The quoted "1" is a string even though its text is all digits; the flag decides, not the
  // content.
  EXPECT_FALSE(Literal::string(arena, "1")->is_number());
  EXPECT_TRUE(Literal::number(arena, "12")->is_int());
  EXPECT_TRUE(Literal::number(arena, "1_000")->is_int());  // Python's int() takes it
  EXPECT_FALSE(Literal::number(arena, "1.5")->is_int());
  EXPECT_TRUE(Literal::number(arena, "1.5")->is_number());
  Expr* negative = Literal::number(arena, -3LL);
  EXPECT_TRUE(negative->is(exp::Neg));
  EXPECT_TRUE(negative->is_number());
  EXPECT_TRUE(negative->is_int());
  EXPECT_EQ(negative->dump(), "Neg(this=Literal(this=\"3\"))");
  // A minus before a number becomes a Neg node, and an integer's digits are normalised: "-007"
  // gives 7 and "-1_000" gives 1000. The texts "-0", "-abc" and "+5" stay whole inside one
  // Literal.
  struct Case {
    std::string_view text;
    std::string_view dump;
  } cases[] = {
      {"-007", R"d(Neg(this=Literal(this="7")))d"},
      {"-1_000", R"d(Neg(this=Literal(this="1000")))d"},
      {"-1.5", R"d(Neg(this=Literal(this="1.5")))d"},
      {"-0", R"d(Literal(this="-0"))d"},
      {"-abc", R"d(Literal(this="-abc"))d"},
      {"+5", R"d(Literal(this="+5"))d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Literal::number(arena, c.text)->dump(), c.dump) << c.text;
  EXPECT_FALSE(col("a")->is_number());
}

TEST_F(ExprTest, PositionUnnestAndDepth) {
  Expr* a = col("a");
  Expr* p = paren(arena, paren(arena, a));
  EXPECT_EQ(p->unnest(), a);
  Expr* outer = arena.make(exp::Not, {{key::this_, p}});
  EXPECT_EQ(a->depth(), 3);  // Not > Paren > Paren > Column
  EXPECT_EQ(a->root(), outer);
  EXPECT_EQ(a->find_ancestor(exp::Not), outer);
  // The search goes upwards and stops at the first match of either class, which is the inner
  // Paren, since no Select is above yet.
  EXPECT_EQ(a->find_ancestor({exp::Select, exp::Paren}), a->parent());
  EXPECT_EQ(a->parent_select(), nullptr);
  Expr* s1 = arena.make(exp::Select);
  Expr* sub =
      arena.make(exp::Subquery, {{key::this_, arena.make(exp::Subquery, {{key::this_, s1}})}});
  // Both Subquery layers go, because a Subquery start strips Subquery layers until another class
  // appears.
  EXPECT_EQ(sub->unnest(), s1);
  EXPECT_TRUE(p->this_()->same_parent());
  // Wrapping the tree in a Select changes what a finds above itself: parent_select() was null
  // before this line.
  Expr* select = arena.make(exp::Select, {{key::expressions, {outer}}});
  EXPECT_EQ(a->parent_select(), select);
  EXPECT_FALSE(a->is_leaf() && false);
  EXPECT_TRUE(ident("leaf")->is_leaf());
  a->update_positions(3, 7, 20, 21);
  EXPECT_TRUE(a->has_position());
  Expr* b = col("b")->update_positions(a);
  // The second number given to update_positions reads back as col and the fourth as end, and both
  // arrive through the copy from a.
  EXPECT_EQ(b->position().col, 7);
  EXPECT_EQ(b->position().end, 21);
}

TEST_F(ExprTest, CommentsAndMeta) {
  Expr* a = col("a");
  // A comment that starts with this marker is also parsed into metadata: a bare key means true,
  // and "0" is read as false.
  a->add_comments({"first", " sqlglot.meta case_sensitive, x = 0"});
  a->add_comments({"zero"}, /*prepend=*/true);
  ASSERT_EQ(a->comments().size(), 3u);
  EXPECT_EQ(a->comments()[0], "zero");
  // The marked comment stays in the comment list word for word, although its contents were read
  // out. It is third because "zero" was put in front.
  EXPECT_EQ(a->comments()[2], " sqlglot.meta case_sensitive, x = 0");
  ASSERT_NE(a->meta("case_sensitive"), nullptr);
  // std::get throws if the stored value is not a bool, so these lines check its type as well as
  // its value.
  EXPECT_EQ(std::get<bool>(*a->meta("case_sensitive")), true);
  EXPECT_EQ(std::get<bool>(*a->meta("x")), false);
  EXPECT_EQ(a->pop_comments().size(), 3u);
  EXPECT_FALSE(a->has_comments());
}

TEST_F(ExprTest, ConstructorHooksNormaliseUnits) {
  Expr* add = arena.make(exp::DateAdd, {{key::this_, col("d")},
                                        {key::expression, Literal::number(arena, "1")},
                                        {key::unit, col("D")}});
  // The column D is replaced by a Var with the full name, while the other arguments and their
  // order are untouched.
  EXPECT_EQ(add->dump(),
            "DateAdd(this=Column(this=Identifier(this=\"d\")), expression=Literal(this=\"1\"), "
            "unit=Var(this=\"DAY\"))");
  Expr* trunc = arena.make(exp::DateTrunc,
                           {{key::unit, Literal::string(arena, "month")}, {key::this_, col("d")}});
  // DateTrunc keeps a string literal where DateAdd makes a Var. "month" has no abbreviation entry,
  // so it is just upper-cased.
  EXPECT_EQ(trunc->dump(),
            "DateTrunc(unit=Literal(this=\"MONTH\", is_string=true), "
            "this=Column(this=Identifier(this=\"d\")))");
  Expr* keep = arena.make(exp::DateTrunc, {{key::unit, Literal::string(arena, "q")},
                                           {key::this_, col("d")},
                                           {ArgKey::intern("unabbreviate"), false}});
  EXPECT_EQ(keep->arg(key::unit).node()->name(), "Q");
  // The flag is consumed during construction and must not turn up as an argument of the node.
  EXPECT_FALSE(keep->has_arg(ArgKey::intern("unabbreviate")));
  // Lower-case abbreviations are not looked up, only upper-cased.
  Expr* lower = arena.make(exp::DateAdd, {{key::this_, col("d")}, {key::unit, col("d")}});
  EXPECT_EQ(lower->arg(key::unit).node()->name(), "D");
}

TEST_F(ExprTest, FromArgList) {
  std::vector<Expr*> args{col("a"), col("b"), col("c")};
  Expr* anonymous = from_arg_list(arena, exp::Anonymous, args);
  EXPECT_EQ(anonymous->this_(), args[0]);
  // The first declared argument takes a, and the list takes the other two, so c has index 1 within
  // it.
  EXPECT_EQ(anonymous->expressions().size(), 2u);
  EXPECT_EQ(args[2]->index(), 1);
  // The last arg type takes the rest, whatever it is: the reference's Coalesce gets
  // expressions=b, is_nvl=c and an empty is_null list.
  Expr* coalesce = from_arg_list(arena, exp::Coalesce, args);
  EXPECT_EQ(coalesce->expression(), nullptr);
  // Three values for three declared arguments leave one each, so `expressions` holds b directly
  // and not a list of one.
  EXPECT_EQ(coalesce->arg(key::expressions).node(), args[1]);
  EXPECT_EQ(coalesce->arg(key::is_nvl).node(), args[2]);
  EXPECT_TRUE(coalesce->arg(key::is_null).is_list());
  Expr* substring = from_arg_list(arena, exp::Substring, args);
  EXPECT_EQ(substring->arg(key::start).node(), args[1]);
  EXPECT_EQ(substring->arg(key::length).node(), args[2]);
}

TEST_F(ExprTest, ErrorMessagesAsTheReferenceWritesThem) {
  Expr* cast = arena.make(exp::Cast, {{key::this_, col("x")}});
  // The message carries the Python class path, so the text must match character for character.
  EXPECT_EQ(
      cast->error_messages(),
      (std::vector<std::string>{
          "Required keyword: 'to' missing for <class 'sqlglot.expressions.functions.Cast'>"}));
  Expr* empty_in = arena.make(exp::Hint, {{key::expressions, std::vector<Expr*>{}}});
  EXPECT_EQ(empty_in->error_messages().size(), 1u);  // an empty list is missing too
  Expr* upper = arena.make(exp::Upper, {{key::this_, col("x")}});
  EXPECT_TRUE(upper->error_messages(1).empty());
  // Upper declares one argument, so a count of 1 passes and 3 exceeds it. The count comes from the
  // caller; the node itself holds a single argument here.
  EXPECT_EQ(upper->error_messages(3),
            (std::vector<std::string>{"The number of provided arguments (3) is greater than the "
                                      "maximum number of supported arguments (1)"}));
  // Concat takes a variable number of arguments, so a count of 5 is no error.
  EXPECT_TRUE(arena.make(exp::Concat, {{key::expressions, {col("a")}}})->error_messages(5).empty());
  NodeClassOptions options;
  options.module = "grammar.nodes";
  // The class is registered with its own module, which has to appear in the message in place of
  // the default one.
  const NodeClass* custom =
      register_node_class("_TestModuleNode", {exp::Expression}, {{"this", true}}, options);
  EXPECT_EQ(arena.make(custom)->error_messages().front(),
            "Required keyword: 'this' missing for <class 'grammar.nodes._TestModuleNode'>");
}

TEST(ArenaTest, ArenasOnEndingThreadsRecycleTheirFirstBlocks) {
  // Each thread keeps a few freed first blocks for its next arenas and frees them as it ends.
  auto build_and_check = [] {
    for (int round = 0; round < 20; ++round) {
      // Six arenas are alive at once and die together at the end of the round, so later rounds can
      // start from blocks that earlier ones gave back.
      std::vector<std::unique_ptr<Arena>> live;
      for (int i = 0; i < 6; ++i) {
        auto& arena = live.emplace_back(std::make_unique<Arena>());
        Expr* c = column(*arena, "c" + std::to_string(i), "t");
        // A recycled block must count the same as a new one, and the small column must fit without
        // a second block.
        EXPECT_EQ(arena->bytes_reserved(), Arena::kFirstBlockSize);
        EXPECT_EQ(c->name(), "c" + std::to_string(i));
        // Reading the texts back shows that reused memory does not mix the contents of arenas that
        // are alive together.
        EXPECT_EQ(c->text(key::table), "t");
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(build_and_check);
  for (std::thread& t : threads) t.join();
  // The calling thread runs the same work after the others have ended and given up their blocks.
  build_and_check();
}

TEST_F(ExprTest, NodesAreSmall) {
  Arena measured;
  size_t before = measured.bytes_used();
  to_identifier(measured, "abc");
  // The difference covers all that one identifier takes from the arena, not just the Expr object,
  // whose own size is limited separately below.
  EXPECT_LT(measured.bytes_used() - before, 200u);
  EXPECT_LE(sizeof(Expr), 80u);
}

}  // namespace
}  // namespace sqlkit
