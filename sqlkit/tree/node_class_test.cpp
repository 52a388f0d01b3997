/*
 * Checks the built-in class table against expected values written out by hand, then registers
 * classes at run time and expects them to behave by the same rules. Ancestry, linearisation, SQL
 * names, flags and constructor hooks are covered on both sides, followed by argument keys, data
 * types and property classes. The registry is shared by the whole process and keeps what it is
 * given, so each test registers under names of its own. A test that reuses a listed name must ask
 * for replacement or expect an exception.
 */
#include "sqlkit/tree/node_class.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sqlkit/tree/class_info.hpp"
#include "sqlkit/tree/data_types.hpp"
#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/properties.hpp"

namespace sqlkit {
namespace {

// A required argument is marked with a trailing "!", so one vector comparison checks names, order
// and required flags together.
std::vector<std::string> names(std::span<const ArgType> types) {
  std::vector<std::string> out;
  for (const ArgType& t : types) out.push_back(std::string(t.key.name()) + (t.required ? "!" : ""));
  return out;
}

// Comparing by name lets two distinct classes with the same name count as equal, which the
// run-time order test relies on.
std::vector<std::string> names(std::span<const NodeClass* const> classes) {
  std::vector<std::string> out;
  for (const NodeClass* c : classes) out.emplace_back(c->name());
  return out;
}

// No expected entry carries a "!", so this also checks that Select requires none of its arguments.
TEST(NodeClassTable, SelectArgTypesInReferenceOrder) {
  std::vector<std::string> expected{"with_",      "kind",   "expressions", "hint",
                                    "distinct",   "into",   "from_",       "operation_modifiers",
                                    "exclude",    "match",  "laterals",    "joins",
                                    "connect",    "pivots", "prewhere",    "where",
                                    "group",      "having", "qualify",     "windows",
                                    "distribute", "sort",   "cluster",     "order",
                                    "limit",      "offset", "locks",       "sample",
                                    "settings",   "format", "options",     "for_"};
  EXPECT_EQ(names(exp::Select->arg_types()), expected);
  EXPECT_EQ(exp::Select->name(), "Select");
  EXPECT_EQ(exp::Select->key(), "select");
}

TEST(NodeClassTable, BasesAndAncestry) {
  EXPECT_EQ(names(exp::EQ->bases()),
            (std::vector<std::string>{"Expression", "Binary", "Predicate"}));
  // Expression precedes Binary and Predicate because the bases list says so. Condition has to wait
  // until Predicate, which derives from it, has been placed.
  EXPECT_EQ(names(exp::EQ->mro()), (std::vector<std::string>{"EQ", "Expression", "Binary",
                                                             "Predicate", "Condition", "Expr"}));
  EXPECT_TRUE(exp::EQ->is_subclass_of(exp::Binary));
  EXPECT_TRUE(exp::EQ->is_subclass_of(exp::Predicate));
  EXPECT_TRUE(exp::EQ->is_subclass_of(exp::Condition));
  // A class counts as a subclass of itself.
  EXPECT_TRUE(exp::EQ->is_subclass_of(exp::EQ));
  EXPECT_FALSE(exp::EQ->is_subclass_of(exp::Func));
  EXPECT_FALSE(exp::Binary->is_subclass_of(exp::EQ));
  // And is a connector and a function at once.
  EXPECT_TRUE(exp::And->is_subclass_of(exp::Connector));
  EXPECT_TRUE(exp::And->is_subclass_of(exp::Func));
  EXPECT_TRUE(exp::Count->is_subclass_of(exp::AggFunc));
  EXPECT_EQ(names(exp::EQ->arg_types()), (std::vector<std::string>{"this!", "expression!"}));
  EXPECT_EQ(exp::Null->arg_types().size(), 0u);
}

TEST(NodeClassTable, FunctionNamesAndFlags) {
  // The declared order matters, since sql_name() gives the first entry of the list.
  EXPECT_EQ(std::vector<std::string_view>(exp::Substring->sql_names().begin(),
                                          exp::Substring->sql_names().end()),
            (std::vector<std::string_view>{"SUBSTRING", "SUBSTR"}));
  EXPECT_EQ(exp::ArrayAgg->sql_name(), "ARRAY_AGG");  // derived from the class name
  // The canonical name differs from the class name here, yet the lookup of "POW" below must still
  // reach the same class.
  EXPECT_EQ(exp::Pow->sql_name(), "POWER");
  EXPECT_TRUE(exp::Select->sql_names().empty());  // not a function
  // Func is the base of the functions and not one itself, so it gets no default "FUNC".
  EXPECT_TRUE(exp::Func->sql_names().empty());
  EXPECT_TRUE(exp::Concat->is_var_len_args());
  EXPECT_TRUE(exp::Coalesce->is_var_len_args());
  EXPECT_FALSE(exp::Substring->is_var_len_args());
  EXPECT_TRUE(exp::Identifier->hash_raw_args());
  EXPECT_TRUE(exp::Identifier->is_primitive());
  EXPECT_TRUE(exp::Subquery->is_subquery());
  EXPECT_TRUE(exp::TryCast->is_cast());  // inherited from Cast
  EXPECT_TRUE(exp::PseudoType->is_data_type());
  EXPECT_EQ(find_function("SUBSTR"), exp::Substring);
  EXPECT_EQ(find_function("POW"), exp::Pow);
  EXPECT_EQ(find_function("ANONYMOUS"), nullptr);
  // Every capital after the first starts a new word, so an acronym is split into letters.
  EXPECT_EQ(camel_to_snake_case("JSONExtract"), "J_S_O_N_EXTRACT");
}

TEST(NodeClassTable, LookupsAndTheRootKey) {
  EXPECT_EQ(find_node_class("Select"), exp::Select);
  // Lookup goes by the class's own name, not by the C++ constant. The constant has its underscore
  // at the end, and exp::TimeUnit is a different class.
  EXPECT_EQ(find_node_class("_TimeUnit"), exp::TimeUnit_);
  EXPECT_EQ(find_node_class("NoSuchClass"), nullptr);
  EXPECT_EQ(find_node_class_by_key("eq"), exp::EQ);
  // Expr and Expression share the key "expression". The lookup by key must settle on Expression,
  // while Expr still reports that key itself.
  EXPECT_EQ(exp::Expr->key(), "expression");
  EXPECT_EQ(find_node_class_by_key("expression"), exp::Expression);
  EXPECT_EQ(node_class_by_id(exp::Column->id()), exp::Column);
  // A lower bound rather than an exact number, so adding classes does not break the test.
  EXPECT_GT(node_class_count(), 1000u);
  auto functions = all_functions();
  EXPECT_TRUE(std::is_sorted(functions.begin(), functions.end(),
                             [](auto* a, auto* b) { return a->name() < b->name(); }));
  EXPECT_EQ(std::find(functions.begin(), functions.end(), exp::Anonymous), functions.end());
}

// Built-in orders are linearised at compile time, run-time classes when registered: the same
// bases must give the same order either way.
TEST(NodeClassRegistry, RuntimeOrderMatchesTheBuiltInOne) {
  // These classes are linearised again from the same bases by the run-time code. Comparing the
  // result with the compile-time order catches a change made to only one of the two
  // implementations.
  for (const NodeClass* builtin : {exp::JSONArrayContains, exp::Corr, exp::Subquery, exp::Insert,
                                   exp::DateDiff, exp::Exists, exp::And, exp::Count}) {
    std::vector<const NodeClass*> bases(builtin->bases().begin(), builtin->bases().end());
    NodeClassOptions unlisted;
    // The twin has a built-in class's name, which a listed registration would refuse without the
    // replace option.
    unlisted.listed = false;
    // No arguments are passed because they have no influence on the order.
    const NodeClass* twin = register_node_class(builtin->name(), bases, {}, unlisted);
    EXPECT_EQ(names(twin->mro()), names(builtin->mro())) << builtin->name();
  }
}

TEST(NodeClassRegistry, RuntimeClassWithSeveralBases) {
  // Condition is not among the bases; it must arrive through Predicate, which the ancestry checks
  // below confirm.
  const NodeClass* stmt = register_node_class(
      "_TestDdlStatement", {exp::Expression, exp::Predicate}, {{"this", true}, {"kind", false}});
  EXPECT_EQ(stmt->name(), "_TestDdlStatement");
  EXPECT_EQ(stmt->key(), "_testddlstatement");
  EXPECT_TRUE(stmt->is_subclass_of(exp::Predicate));
  EXPECT_TRUE(stmt->is_subclass_of(exp::Condition));
  EXPECT_FALSE(stmt->is_subclass_of(exp::Func));
  // A built-in class can be asked about a class registered later, and the answer is no rather than
  // an error.
  EXPECT_FALSE(exp::Expression->is_subclass_of(stmt));
  EXPECT_EQ(find_node_class("_TestDdlStatement"), stmt);

  // Here the base is itself a run-time class, so the ancestry must carry over from one
  // registration to the next.
  const NodeClass* sub = register_node_class("_TestSubStatement", {stmt}, {{"this", true}});
  EXPECT_TRUE(sub->is_subclass_of(stmt));
  EXPECT_TRUE(sub->is_subclass_of(exp::Predicate));
  Arena arena;
  Expr* node = arena.make(sub, {{"this", "x"}});
  EXPECT_TRUE(node->is(stmt));
  EXPECT_TRUE(node->is(exp::Condition));
  EXPECT_EQ(node->dump(), "_TestSubStatement(this=\"x\")");
}

TEST(NodeClassRegistry, ConstructorHooksFollowTheOrder) {
  EXPECT_TRUE(exp::DateTrunc->has_init_hook());
  EXPECT_TRUE(exp::TimeUnit->has_init_hook());
  EXPECT_FALSE(exp::Column->has_init_hook());
  // Through the second base: the first has no hook.
  const NodeClass* cls = register_node_class("_TestUnitFunc", {exp::Func, exp::TimeUnit},
                                             {{"this", true}, {"unit", false}});
  EXPECT_TRUE(cls->has_init_hook());
  Arena arena;
  Expr* node = arena.make(cls, {{"this", "x"}, {"unit", arena.make(exp::Var, {{"this", "D"}})}});
  // The flag alone would not show that the hook runs. The unit goes in as "D" and comes out as
  // "DAY", so the inherited constructor did its work.
  EXPECT_EQ(node->dump(), R"(_TestUnitFunc(this="x", unit=Var(this="DAY")))");
  // The counterpart with Func alone: having a unit argument does not bring the hook, only the
  // TimeUnit base does.
  const NodeClass* plain = register_node_class("_TestPlainFunc", {exp::Func}, {{"unit", false}});
  EXPECT_FALSE(plain->has_init_hook());
}

TEST(NodeClassRegistry, RequiredArgumentsAreFlagged) {
  EXPECT_TRUE(exp::Column->has_required_args());  // this
  EXPECT_FALSE(exp::Select->has_required_args());
  // The flag follows the class's own argument list, not its base's. Select requires nothing but
  // this subclass does; the next check is the reverse, with Column's required argument made
  // optional.
  EXPECT_TRUE(
      register_node_class("_TestNeedsThis", {exp::Select}, {{"this", true}})->has_required_args());
  EXPECT_FALSE(register_node_class("_TestNeedsNothing", {exp::Column}, {{"this", false}})
                   ->has_required_args());
}

TEST(NodeClassRegistry, FunctionClassesInheritNamesAndFlags) {
  // No SQL names are given, so the class takes over those of ApproxDistinct.
  const NodeClass* f = register_node_class("TestApprox", {exp::ApproxDistinct},
                                           {{"this", true}, {"accuracy", false}});
  EXPECT_EQ(f->sql_name(), "APPROX_DISTINCT");
  EXPECT_TRUE(f->is_subclass_of(exp::AggFunc));
  // Under Anonymous the name is made from the new class's own name instead, while the
  // variable-length flag is still inherited.
  const NodeClass* v = register_node_class("TestVarLenFunc", {exp::Anonymous}, {{"this", true}});
  EXPECT_TRUE(v->is_var_len_args());
  EXPECT_EQ(v->sql_name(), "TEST_VAR_LEN_FUNC");
  EXPECT_EQ(v->info().name, exp::Anonymous->info().name);  // name() override inherited
  // Explicit options win over both: the listed names replace the derived one, and false switches
  // off a flag the base has set.
  NodeClassOptions options;
  options.sql_names = std::vector<std::string>{"MY_FN", "MYFN"};
  options.is_var_len_args = false;
  const NodeClass* g = register_node_class("TestNamedFunc", {exp::Anonymous}, {}, options);
  EXPECT_EQ(g->sql_name(), "MY_FN");
  EXPECT_FALSE(g->is_var_len_args());
  EXPECT_EQ(find_function("MY_FN"), nullptr);  // run-time classes stay out of the built-in map
}

// The last check swaps two related bases. Condition cannot come first because it is in the tail of
// Predicate's order, and Predicate cannot because it follows Condition in the bases list. No head
// is left to take, so registration throws.
TEST(NodeClassRegistry, ReplacesOnlyWhenAsked) {
  const NodeClass* first =
      register_node_class("_TestReplaced", {exp::Expression}, {{"this", true}});
  // Without the replace option a name that is taken is refused, whether a run-time class holds it
  // or, as in the next check, a built-in one.
  EXPECT_THROW(register_node_class("_TestReplaced", {exp::Expression}, {}), std::invalid_argument);
  EXPECT_THROW(register_node_class("Select", {exp::Expression}, {}), std::invalid_argument);
  NodeClassOptions replace;
  replace.replace = true;
  const NodeClass* second =
      register_node_class("_TestReplaced", {exp::Expression}, {{"expressions", false}}, replace);
  // Replacing creates a new class and does not alter the first, so pointers to the first keep
  // their meaning.
  EXPECT_NE(first, second);
  EXPECT_EQ(find_node_class("_TestReplaced"), second);
  EXPECT_EQ(first->name(), "_TestReplaced");  // the old class stays valid for its nodes
  EXPECT_THROW(register_node_class("_TestNullBase", {nullptr}, {}), std::invalid_argument);
  // Python refuses bases in an order that contradicts their ancestry.
  EXPECT_THROW(register_node_class("_TestBadMro", {exp::Condition, exp::Predicate}, {}),
               std::invalid_argument);
}

TEST(NodeClassRegistry, ConcurrentRegistrationAndLookup) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while the threads run. failures is
    // captured by reference and outlives them, as they are joined before the test ends.
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 50; ++i) {
        // Thread and iteration number make each of the 400 names unique, so no registration can
        // fail as a duplicate.
        std::string name = "_TestConcurrent" + std::to_string(t) + "_" + std::to_string(i);
        const NodeClass* c = register_node_class(name, {exp::Func}, {{"this", true}});
        // Each round mixes a registration with lookups of the new class and of a built-in one, an
        // ancestry check, and the creation of a new argument key.
        if (find_node_class(name) != c || !c->is_subclass_of(exp::Condition) ||
            find_node_class("Select") != exp::Select ||
            ArgKey(name + "_key").name() != name + "_key") {
          ++failures;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(ArgKeys, BuiltinAndInterned) {
  EXPECT_EQ(key::this_.name(), "this");
  EXPECT_EQ(key::from_.name(), "from_");
  EXPECT_EQ(ArgKey("expressions"), key::expressions);
  // A lookup with find_arg_key() reports an unknown name as none(), unlike intern(), which creates
  // the key.
  EXPECT_EQ(find_arg_key("never_interned_key_xyz"), ArgKey::none());
  ArgKey custom = ArgKey::intern("custom_key_for_test");
  EXPECT_EQ(custom.name(), "custom_key_for_test");
  // Interning the same text twice must give the same key, since keys are compared in place of
  // their names.
  EXPECT_EQ(ArgKey::intern("custom_key_for_test"), custom);
  EXPECT_EQ(find_arg_key("custom_key_for_test"), custom);
  // Every built-in name finds its own key, and a name between two of them finds none.
  for (uint16_t id = 0; id < detail::kBuiltinArgKeyCount; ++id) {
    ArgKey builtin(id);
    ASSERT_EQ(find_arg_key(builtin.name()), builtin) << builtin.name();
    ASSERT_EQ(ArgKey(builtin.name()), builtin) << builtin.name();
  }
  // "thisx" starts with a real key, so a search that compared only prefixes would wrongly accept
  // it.
  EXPECT_EQ(find_arg_key("thisx"), ArgKey::none());
  EXPECT_EQ(find_arg_key(""), ArgKey::none());
}

TEST(DataTypes, MembersAndSets) {
  EXPECT_EQ(dtype::INT, "INT");
  EXPECT_EQ(dtype::NULL_, "NULL");
  EXPECT_EQ(data_type_names().front(), "ARRAY");
  EXPECT_TRUE(is_data_type_name("TIMESTAMPTZ"));
  // Type names are matched with their case: only the upper-case spelling is known.
  EXPECT_FALSE(is_data_type_name("int"));
  EXPECT_TRUE(in_data_type_set(DataTypeSet::TEXT_TYPES, "VARCHAR"));
  EXPECT_FALSE(in_data_type_set(DataTypeSet::TEXT_TYPES, "INT"));
  // The sizes are fixed on purpose: a type added to or dropped from either set must be reflected
  // here.
  EXPECT_EQ(data_type_set(DataTypeSet::ARRAY_TYPES).size(), 2u);
  EXPECT_EQ(data_type_set(DataTypeSet::NUMERIC_TYPES).size(), 28u);
}

TEST(Properties, NamedPropertyClasses) {
  EXPECT_EQ(property_class_by_name("ENGINE"), exp::EngineProperty);
  EXPECT_EQ(property_class_by_name("CHARACTER SET"), exp::CharacterSetProperty);
  // The lookup is case-sensitive, so callers need to pass the name in upper case.
  EXPECT_EQ(property_class_by_name("engine"), nullptr);
  // The property's name cannot be worked out from the class name here, so the mapping has to be
  // checked in this direction too.
  EXPECT_EQ(property_name(exp::SchemaCommentProperty), "COMMENT");
  EXPECT_EQ(property_name(exp::Select), "");
}

}  // namespace
}  // namespace sqlkit
