/*
 * Checks the rules that Scope, TableSource and OrderedMap keep for filing, hiding and finding
 * names. The fixture makes column nodes and owns them, and the scopes under test hold only
 * pointers to them. The scope tests file variables or sources into a root, often push children
 * from it, and then ask questions from an inner level to see which level answers. Where the order
 * of results matters, they compare whole lists, because callers see registration order within a
 * level and the nearest level first. Two stub metadata providers stand in for a catalog: one knows
 * nothing, the other answers by name and counts its questions.
 */
#include "ostrel/lineage/resolver/core/scope.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture outlives every scope declared in a test body, so the node pointers filed in those
// scopes stay valid until the scopes are gone.
class ScopeTest : public ::testing::Test {
 protected:
  // Uses the one text as both name and fqn and returns a pointer into `nodes`. The pointer's
  // identity is what tests compare, so two calls with the same text give two different nodes.
  LineageNode* node(const std::string& fqn) {
    nodes.push_back(LineageNode::create({.type = NodeType::COLUMN, .name = fqn, .fqn = fqn}));
    return &nodes.back();
  }
  // A deque, since push_back leaves references to its existing elements valid; a vector would move
  // the nodes as it grows and leave dangling pointers in the scopes.
  std::deque<LineageNode> nodes;
};

// A provider for tests that need a non-null one but no answers. ViewsByName derives from it and
// overrides the object type alone.
class NoMetadata : public metadata::MetadataProvider {
 public:
  metadata::ColumnList get_columns(std::string_view, std::string_view, std::string_view,
                                   std::string_view) const override {
    return nullptr;
  }
  std::optional<ObjectType> get_object_type(std::string_view, std::string_view, std::string_view,
                                            std::string_view) const override {
    return std::nullopt;
  }
  std::optional<std::string> get_view_definition(std::string_view, std::string_view,
                                                 std::string_view,
                                                 std::string_view) const override {
    return std::nullopt;
  }
};

// Small maps are searched in order, larger ones through an index: both answer alike.
TEST(OrderedMapTest, KeepsPlacesAndFindsKeysBelowAndAboveTheIndexSize) {
  // The map is checked at every size from 1 to 40, so the change from ordered search to index is
  // crossed without the test naming the threshold.
  OrderedMap<int> map;
  for (int i = 0; i < 40; ++i) {
    map.insert_or_assign("k" + std::to_string(i), i);
    // Overwrites the first key in every round, including the rounds after the index is in use. The
    // last write, at i = 39, leaves -39, while position 0 must still belong to k0.
    map.insert_or_assign("k0", -i);  // a stored key keeps its place
    for (int j = 0; j <= i; ++j) {
      ASSERT_EQ(map.position("k" + std::to_string(j)), static_cast<std::size_t>(j)) << i;
    }
    // The key of the next round must be absent now: at i = 4 the map holds k0 to k4 and k5 is not
    // found.
    ASSERT_EQ(map.find("k" + std::to_string(i + 1)), nullptr);
  }
  EXPECT_EQ(*map.find("k0"), -39);
  EXPECT_EQ(map.at_position(39).first, "k39");
  EXPECT_EQ(map.size(), 40u);
}

TEST_F(ScopeTest, TableSourceDefaultsAndCaseFoldedColumnLookups) {
  TableSource source = TableSource::create({.name = "Orders", .columns = {{"id", node("o.id")}}});
  EXPECT_EQ(source.fqn, "Orders");
  EXPECT_EQ(TableSource::create({.name = "o", .fqn = "shop.orders"}).fqn, "shop.orders");
  // nodes.back() is still the node of o.id here; the next call to node() makes it another one, so
  // this check has to come before it.
  EXPECT_EQ(source.get_column("ID"), &nodes.back());
  EXPECT_TRUE(source.has_column("Id"));
  // The lookup lower-cases the name it is asked for, not the stored keys. Asked for "ID", it
  // searches "id" and misses the key "ID", so whoever fills `columns` must use lower-case keys.
  TableSource upper_key = TableSource::create({.name = "u", .columns = {{"ID", node("u.id")}}});
  EXPECT_EQ(upper_key.get_column("ID"), nullptr);
  // The kind flags are independent.
  TableSource cte = TableSource::create({.name = "c", .is_cte = true});
  // Setting is_cte leaves is_physical at its default of true. A caller that wants a CTE kept out
  // of the physical walks has to clear is_physical itself.
  EXPECT_TRUE(cte.is_physical);
}

// Each level is tried in full, exact name first and then dotted suffix, before the walk moves to
// the parent.
TEST_F(ScopeTest, VariableLookupWalksOutwardWithSuffixMatches) {
  Scope root;
  LineageNode* outer = node("x");
  root.define_variable("X", outer);
  LineageNode* first_param = node("proc.p");
  root.define_variable("proc.p", first_param);
  root.define_variable("other.p", node("other.p"));
  root.define_variable("snap", node("snap"));
  auto child = root.push();
  auto grandchild = child->push();
  auto deepest = grandchild->push();
  // The name was defined as "X" and is found as "x" three levels further in, while lookup_local
  // stays on the level it is called on.
  EXPECT_EQ(deepest->lookup("x"), outer);
  EXPECT_EQ(deepest->lookup_local("x"), nullptr);
  // Both "proc.p" and "other.p" end in ".p"; the one filed first wins, so the order of definition
  // decides what a bare parameter name means.
  EXPECT_EQ(root.lookup("p"), first_param);  // the earliest qualified match
  EXPECT_EQ(root.lookup("nap"), nullptr);    // a suffix needs its dot

  // Gives the child a name that matches "x" only by its suffix, while the root still holds an
  // exact "x".
  LineageNode* inner = node("fn.x");
  child->define_variable("fn.x", inner);
  EXPECT_EQ(grandchild->lookup("x"), inner);  // an inner suffix match beats an outer exact one

  // Redefining keeps the name's place.
  root.define_variable("proc.p", node("replaced"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : root.variables()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("x", "proc.p", "other.p", "snap"));
}

struct RegisterCase {
  const char* description;
  bool existing_has_columns;
  bool new_has_columns;
  bool merged;
};

// Whether the old record survives depends on both sides: it is updated in place only when it has
// columns and the new one has none. In the other two cases a new record takes over the key.
TEST_F(ScopeTest, ReRegisteringWithoutColumnsMergesIntoTheSourceThatHasThem) {
  std::vector<RegisterCase> cases = {
      {"columns kept", true, false, true},
      {"new columns replace", true, true, false},
      {"empty existing replaced", false, false, false},
  };
  for (const RegisterCase& c : cases) {
    Scope scope;
    ColumnMap old_columns;
    if (c.existing_has_columns) old_columns.insert_or_assign("a", node("t.a"));
    scope.register_table(TableSource::create({.name = "T",
                                              .columns = old_columns,
                                              .fqn = "db.t",
                                              .is_tvf = true,
                                              .node_type = "VIEW",
                                              .external_location = "s3://x"}));
    // Taken before the second registration, so that comparing it with a later lookup tells an
    // update in place from a replacement.
    TableSource* held = scope.get_table("t");
    ColumnMap new_columns;
    if (c.new_has_columns) new_columns.insert_or_assign("b", node("t.b"));
    // The empty fqn is filled by create() with the name "t", so it arrives as a real value and
    // overwrites "db.t". The empty node_type stays empty and thus leaves the old text standing in
    // the merged case.
    scope.register_table(TableSource::create({.name = "t",
                                              .columns = new_columns,
                                              .fqn = "",
                                              .is_physical = false,
                                              .is_subquery = true,
                                              .node_type = ""}));
    TableSource* now = scope.get_table("T");
    EXPECT_EQ(now == held, c.merged) << c.description;
    // "T" and "t" fold to one key, so neither path may add a second entry.
    EXPECT_EQ(scope.tables().size(), 1u) << c.description;
    EXPECT_FALSE(now->is_physical) << c.description;
    EXPECT_TRUE(now->is_subquery) << c.description;
    if (c.merged) {
      EXPECT_EQ(now->fqn, "t");  // the new record's fqn, filled from its name
      // A merge lets empty text in the new record change nothing: node_type and external_location
      // keep their old values. is_tvf also survives although the new record has it false, whereas
      // is_physical does follow the new record.
      EXPECT_EQ(now->node_type, "VIEW");
      EXPECT_TRUE(now->is_tvf);
      EXPECT_EQ(now->external_location, "s3://x");
      EXPECT_TRUE(now->has_column("a"));
      EXPECT_EQ(now->name, "T");
    } else {
      EXPECT_EQ(now->fqn, "t") << c.description;
      // Reads through the old pointer after its key has gone to another record. The scope keeps
      // replaced records in its storage, so nodes or callers still holding one do not dangle.
      EXPECT_EQ(held->fqn, "db.t") << "a replaced source stays intact for its holders";
    }
  }
}

// Filing a source and its indirect copy in one call leaves the scope as two filings do, also
// where a filed name already has columns and the new record has none.
TEST_F(ScopeTest, FilingUnderASecondNameEqualsTwoFilings) {
  // One node is shared by both scopes, because equality of sources compares column maps by node
  // pointer; separate nodes would make equal filings look different.
  LineageNode* kept = node("db.t.a");
  // In the first round "db.t" is a new name; in the second it already has a column, so the
  // indirect copy merges into that record instead of being added.
  for (bool fqn_filed_before : {false, true}) {
    Scope by_two_calls;
    Scope by_one_call;
    for (Scope* scope : {&by_two_calls, &by_one_call}) {
      if (fqn_filed_before) {
        scope->register_table(TableSource::create({.name = "DB.T", .columns = {{"a", kept}}}));
      }
    }
    TableSource source = TableSource::create({.name = "x", .fqn = "db.t", .node_type = "TABLE"});
    by_two_calls.register_table(source);
    // Spells out by hand what register_table_also_as does in one call: same fqn and kind, another
    // name, and the direct-reference flag cleared.
    TableSource indirect = source;
    indirect.name = "db.t";
    indirect.is_direct_reference = false;
    by_two_calls.register_table(indirect);
    by_one_call.register_table_also_as(source, "db.t");

    // Stops the test on a mismatch, as the loop below reads both maps at the same positions.
    ASSERT_EQ(by_one_call.tables().size(), by_two_calls.tables().size()) << fqn_filed_before;
    for (std::size_t i = 0; i < by_two_calls.tables().size(); ++i) {
      const auto& [expected_key, expected] = by_two_calls.tables().at_position(i);
      const auto& [key, filed] = by_one_call.tables().at_position(i);
      EXPECT_EQ(key, expected_key);
      EXPECT_EQ(*filed, *expected) << key;
    }
    // Column "a" can only come from the earlier filing, since the source registered here has none.
    // Its presence shows that the merge kept it.
    EXPECT_EQ(by_one_call.get_table("db.t")->has_column("a"), fqn_filed_before);
    EXPECT_EQ(by_one_call.physical_tables().size(), by_two_calls.physical_tables().size());
  }
}

// Root and child both offer an "id", so a result shows which level answered as well as which
// sources matched.
TEST_F(ScopeTest, ColumnLookupReturnsTheNearestLevelsMatches) {
  Scope root;
  LineageNode* outer_id = node("outer.id");
  root.register_table(TableSource::create({.name = "outer", .columns = {{"id", outer_id}}}));
  auto child = root.push();
  LineageNode* a_id = node("a.id");
  LineageNode* b_id = node("b.id");
  child->register_table(TableSource::create({.name = "a", .columns = {{"id", a_id}}}));
  child->register_table(TableSource::create({.name = "b", .columns = {{"id", b_id}}}));
  child->register_table(TableSource::create({.name = "c", .columns = {{"v", node("c.v")}}}));

  struct Case {
    std::optional<std::string_view> table;
    std::string_view column;
    std::vector<LineageNode*> expected;
  };
  // An empty qualifier counts as none. A bare "ID" matches a and b in the child and stops there,
  // so outer.id is not a third match; qualified as c.id it gives nothing, although a and b have
  // such a column.
  std::vector<Case> cases = {
      {std::nullopt, "ID", {a_id, b_id}},  // ambiguous, in registration order
      {"", "id", {a_id, b_id}},
      {"B", "id", {b_id}},
      {"outer", "id", {outer_id}},  // a qualifier walks the chain
      {"missing", "id", {}},        // and never falls back to a bare search
      {"c", "id", {}},
      {std::nullopt, "nothing", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(child->lookup_column(c.table, c.column), c.expected)
        << c.table.value_or("(none)") << "." << c.column;
  }
  // A level with one match ends the search: d.id hides the ambiguous pair of the parent, so the
  // same bare name gives one node here and two there.
  auto below = child->push();
  below->register_table(TableSource::create({.name = "d", .columns = {{"id", node("d.id")}}}));
  EXPECT_EQ(below->lookup_column(std::nullopt, "id").size(), 1u);  // the inner level alone
}

TEST_F(ScopeTest, AllTablesHidesOuterSourcesOfTheSameName) {
  Scope root;
  root.register_table(TableSource::create({.name = "x", .fqn = "outer.x"}));
  root.register_table(TableSource::create({.name = "y"}));
  auto child = root.push();
  child->register_table(TableSource::create({.name = "X", .fqn = "inner.x"}));
  std::vector<std::string> fqns;
  for (TableSource* source : child->all_tables()) fqns.push_back(source->fqn);
  EXPECT_THAT(fqns, ElementsAre("inner.x", "y"));
}

// `outer` goes into the root and `local` into its child, where the question is asked.
struct InferCase {
  const char* description;
  std::vector<TableSource> outer;
  std::vector<TableSource> local;
  std::string expected;
};

// What counts is the number of distinct fqns, so a self join of db.t under two aliases still names
// one table. A single table on the asking level wins over two outer ones, and the outer level is
// used when the inner one has none. The source "cte" keeps is_physical true, yet it does not make
// "db.inner" ambiguous.
TEST_F(ScopeTest, InferTableNamesTheOnePhysicalTableInPlay) {
  std::vector<InferCase> cases = {
      {"none", {}, {TableSource::create({.name = "c", .is_physical = false, .is_cte = true})}, ""},
      {"one anywhere", {TableSource::create({.name = "t", .fqn = "db.t"})}, {}, "db.t"},
      {"self join",
       {},
       {TableSource::create({.name = "a", .fqn = "db.t"}),
        TableSource::create({.name = "b", .fqn = "db.t"})},
       "db.t"},
      {"own table inside an outer query",
       {TableSource::create({.name = "o1", .fqn = "db.o1"}),
        TableSource::create({.name = "o2", .fqn = "db.o2"})},
       {TableSource::create({.name = "i", .fqn = "db.inner"}),
        TableSource::create({.name = "cte", .fqn = "cte", .is_cte = true})},
       "db.inner"},
      {"two local tables",
       {},
       {TableSource::create({.name = "a", .fqn = "db.a"}),
        TableSource::create({.name = "b", .fqn = "db.b"})},
       ""},
  };
  for (InferCase& c : cases) {
    Scope root;
    for (TableSource& source : c.outer) root.register_table(source);
    auto child = root.push();
    for (TableSource& source : c.local) child->register_table(source);
    EXPECT_EQ(child->infer_table(), c.expected) << c.description;
  }
}

// The keys keep the case of registration, so "Recent" is found as written, unlike in tables(). The
// source f is listed for being a table function, even with is_physical still true and no columns.
TEST_F(ScopeTest, CteSourcesCopyTheColumnsOfVisibleDerivedSources) {
  Scope root;
  root.register_table(TableSource::create(
      {.name = "Recent", .columns = {{"a", node("r.a")}}, .is_physical = false, .is_cte = true}));
  root.register_table(TableSource::create({.name = "t", .columns = {{"b", node("t.b")}}}));
  root.register_table(TableSource::create({.name = "f", .is_tvf = true}));
  OrderedMap<ColumnMap> sources = root.cte_sources();
  // Two entries, Recent and f; the plain table t is left out. The asserts come first because the
  // lines below dereference the result of find().
  ASSERT_EQ(sources.size(), 2u);
  ASSERT_NE(sources.find("Recent"), nullptr);
  EXPECT_TRUE(sources.find("Recent")->contains("a"));
  EXPECT_NE(sources.find("f"), nullptr);
}

std::vector<std::string> names_of(const std::vector<TableSource*>& sources) {
  std::vector<std::string> names;
  for (const TableSource* source : sources) names.push_back(source->name);
  return names;
}

// The walks over one kind list what all_tables() lists of that kind, also after a source is
// replaced by one of another kind, merged in place, or hidden by an inner one.
TEST_F(ScopeTest, KindWalksAgreeWithAllTables) {
  // Seen from the child, its own level holds t1, s, s2 and t5, then the root adds c, t2, t3 and
  // t4. The root's t1 is hidden by the child's table function.
  Scope root;
  root.register_table(TableSource::create({.name = "t1"}));
  root.register_table(TableSource::create({.name = "c", .is_physical = false, .is_cte = true}));
  root.register_table(TableSource::create({.name = "t2"}));
  auto child = root.push();
  child->register_table(TableSource::create({.name = "t1", .is_physical = false, .is_tvf = true}));
  child->register_table(
      TableSource::create({.name = "s", .is_physical = false, .is_subquery = true}));
  // Replaced: t2 turns derived; merged in place: s2 keeps its columns and turns derived.
  root.register_table(TableSource::create({.name = "t2", .is_physical = false, .is_cte = true}));
  // Filed as physical with a column and then again without columns, so the same record stays and
  // only its kind changes. An index built by position alone would go on listing it as physical.
  child->register_table(TableSource::create({.name = "s2", .columns = {{"a", node("s2.a")}}}));
  child->register_table(TableSource::create({.name = "s2", .is_physical = false, .is_cte = true}));
  root.register_table(TableSource::create({.name = "t3"}));
  // Its fqn differs from its name, so a search by fqn has to use "db.t4", and it belongs to the
  // physical walk but not to the direct one.
  root.register_table(
      TableSource::create({.name = "t4", .fqn = "db.t4", .is_direct_reference = false}));
  child->register_table(TableSource::create({.name = "t5"}));

  // Works out the expected lists from all_tables() by plain filtering, so each indexed walk is
  // held against the simple one, order included.
  auto expect_agreement = [](const Scope& scope) {
    std::vector<TableSource*> physical;
    std::vector<TableSource*> derived;
    for (TableSource* source : scope.all_tables()) {
      if (source->is_physical) physical.push_back(source);
      if (source->is_cte || source->is_subquery || source->is_tvf) derived.push_back(source);
    }
    EXPECT_EQ(scope.physical_tables(), physical);
    EXPECT_EQ(scope.derived_tables(), derived);
    EXPECT_EQ(scope.has_physical_table(), !physical.empty());
    EXPECT_EQ(scope.physical_count(), physical.size());
    std::vector<TableSource*> direct;
    for (TableSource* source : physical) {
      if (source->is_direct_reference) direct.push_back(source);
    }
    EXPECT_EQ(scope.direct_physical_tables(), direct);
    // Includes fqns of derived and hidden sources, for which the answer must be false, beside
    // those of visible physical ones.
    for (const char* fqn : {"t1", "t2", "s", "s2", "t3", "db.t4", "t5", "c"}) {
      bool held = std::any_of(physical.begin(), physical.end(),
                              [&](const TableSource* source) { return source->fqn == fqn; });
      EXPECT_EQ(scope.has_physical_fqn(fqn), held) << fqn;
    }
  };
  expect_agreement(root);
  expect_agreement(*child);
  // t2 comes after c because a replaced source keeps the place of its name: it was filed third in
  // the root, behind t1 and c.
  EXPECT_THAT(names_of(child->derived_tables()), ElementsAre("t1", "s", "s2", "c", "t2"));
  EXPECT_THAT(names_of(child->physical_tables()), ElementsAre("t5", "t3", "t4"));
  EXPECT_THAT(names_of(child->direct_physical_tables()), ElementsAre("t5", "t3"));
  // The root still holds t1 as a physical table, but from the child that name belongs to the table
  // function, so the fqn is not visible there.
  EXPECT_FALSE(root.has_physical_fqn("t1") && child->has_physical_fqn("t1"));
  // Filed after the questions above: the next question still finds it, in both scopes' views.
  root.register_table(TableSource::create({.name = "t6", .fqn = "db.t6"}));
  EXPECT_TRUE(child->has_physical_fqn("db.t6"));
  // The CTE's own fqn is "t6", not "db.t6"; sharing the filed name is enough to hide the root's
  // table from the child, and the root's answer stays as it was.
  child->register_table(TableSource::create({.name = "t6", .is_physical = false, .is_cte = true}));
  EXPECT_FALSE(child->has_physical_fqn("db.t6"));
  EXPECT_TRUE(root.has_physical_fqn("db.t6"));
}

// Answers VIEW for names starting with "v" and counts the questions.
class ViewsByName : public NoMetadata {
 public:
  std::optional<ObjectType> get_object_type(std::string_view table, std::string_view,
                                            std::string_view, std::string_view) const override {
    ++asked;
    // A catalog that fails for one table must not end the walk: physical_views() leaves that
    // source out and still answers for the rest.
    if (table == "broken") throw std::runtime_error("catalog down");
    return table.starts_with("v") ? std::optional(ObjectType::VIEW) : std::nullopt;
  }
  // Mutable because the provider's methods are const, while the test needs to count calls.
  mutable int asked = 0;
};

// The question uses the last part of the fqn, not the alias: "shop.v1" answers as a view although
// the whole text starts with "s".
TEST_F(ScopeTest, PhysicalViewsAskTheMetadataOncePerSource) {
  ViewsByName metadata;
  Scope root(nullptr, &metadata);
  root.register_table(TableSource::create({.name = "orders", .fqn = "shop.orders"}));
  root.register_table(TableSource::create({.name = "v1", .fqn = "shop.v1"}));
  root.register_table(TableSource::create({.name = "broken"}));
  root.register_table(TableSource::create({.name = "v_cte", .is_physical = false, .is_cte = true}));
  auto child = root.push();
  EXPECT_THAT(names_of(child->physical_views()), ElementsAre("v1"));
  EXPECT_THAT(names_of(child->physical_views()), ElementsAre("v1"));
  // Three questions for orders, v1 and broken; v_cte is not physical and is not asked about. The
  // second call adds none, not even for the source whose question threw.
  EXPECT_EQ(metadata.asked, 3);

  child->register_table(TableSource::create({.name = "v2"}));
  root.register_table(TableSource::create({.name = "v3"}));
  EXPECT_THAT(names_of(child->physical_views()), ElementsAre("v2", "v1", "v3"));
  // Only the two new sources are asked about, 3 + 2 = 5, one in each scope. The child's v2 is
  // listed first although v1 was known earlier.
  EXPECT_EQ(metadata.asked, 5);

  // An inner source of the name hides the view; a replaced source is asked about again.
  child->register_table(TableSource::create({.name = "v1", .is_physical = false, .is_cte = true}));
  root.register_table(TableSource::create({.name = "orders", .fqn = "shop.v_orders"}));
  // v1 is gone because the child's CTE hides it. orders now counts as a view through its new fqn
  // and stands before v3, having kept its first place in the root.
  EXPECT_THAT(names_of(child->physical_views()), ElementsAre("v2", "orders", "v3"));
}

TEST_F(ScopeTest, MergeColumnsAreFoundInEitherOrderUpTheChain) {
  Scope root;
  // Entries are written with lower-case names, as the lookup folds only the names it is asked for.
  // It then finds ("b", "a") when asked for ("A", "B"); the set itself sorts "day" before "id".
  root.join_merge()[{"b", "a"}] = {"id", "day"};
  auto child = root.push();
  EXPECT_THAT(child->get_merge_columns("A", "B"), ElementsAre("day", "id"));
  const std::set<std::string>& stored = root.join_merge()[{"b", "a"}];
  // The address shows that the stored set itself is returned, not a copy. For an unknown pair the
  // caller gets an empty set, so the result needs no null check.
  EXPECT_EQ(&child->get_merge_columns("a", "b"), &stored);
  EXPECT_THAT(child->get_merge_columns("a", "c"), IsEmpty());
}

TEST_F(ScopeTest, PushSharesWhatAChildInheritsAndNothingElse) {
  NoMetadata provider;
  Scope root(nullptr, &provider, "__result__");
  // Set before the push, since a child takes over the pointer its parent has at that moment; a new
  // vector set on the root later would not reach it.
  root.set_cte_column_aliases(std::make_shared<std::vector<std::string>>());
  root.set_group_by("a");
  root.mark_temp_table("#work");
  root.join_merge()[{"a", "b"}] = {"id"};
  LineageNode* param = node("p");
  auto child = root.push({{"P_Value", param}});
  EXPECT_EQ(child->parent(), &root);
  EXPECT_EQ(child->result_table(), "__result__");
  EXPECT_TRUE(child->has_metadata());
  // Changes the shared vector through the root; the child sees it because both hold the same
  // object.
  root.cte_column_aliases()->push_back("col1");
  EXPECT_THAT(*child->cte_column_aliases(), ElementsAre("col1"));
  EXPECT_FALSE(child->group_by().has_value());
  // Temporary tables are not searched up the chain, so a caller that wants the whole run's marks
  // must ask the scope that holds them. Case counts too: "#work" is not "#WORK".
  EXPECT_FALSE(child->is_temp_table("#work"));
  EXPECT_TRUE(root.is_temp_table("#work"));
  EXPECT_FALSE(root.is_temp_table("#WORK"));
  // The child's own map is empty, although get_merge_columns() called on the child would still
  // find the root's entry by walking outward.
  EXPECT_TRUE(child->join_merge().empty());
  EXPECT_EQ(child->lookup_local("p_value"), param);
  EXPECT_EQ(child->depth(), 1);
  EXPECT_EQ(child->push()->depth(), 2);
  EXPECT_FALSE(child->is_global());
  EXPECT_TRUE(root.is_global());
  EXPECT_EQ(&child->root(), &root);
  EXPECT_EQ(&root.root(), &root);

  // A parent passed to the constructor sets up the chain alone. Metadata and column aliases are
  // handed down by push(), so a scope built this way has neither unless it is given them.
  Scope direct(&root, nullptr, "__sub__");
  EXPECT_FALSE(direct.has_metadata());
  EXPECT_EQ(direct.cte_column_aliases(), nullptr);
}

TEST_F(ScopeTest, TextForms) {
  Scope root;
  EXPECT_EQ(root.to_string(), "Scope(vars=0, tables=0, depth=0)");
  // A scope without variables or tables prints its heading alone; the two list lines appear only
  // when there is something to list.
  EXPECT_EQ(root.dump_tree(), "Scope(depth=0)");
  auto child = root.push();
  child->define_variable("v", node("v"));
  child->register_table(TableSource::create({.name = "T1"}));
  child->register_table(TableSource::create({.name = "t2"}));
  // One indent step is two spaces, and the lists sit one step below the heading. The dump starts
  // at the scope it is called on, so the root is absent, and table names appear as filed, "T1" as
  // 't1'.
  EXPECT_EQ(child->dump_tree(1),
            "  Scope(depth=1)\n    variables: ['v']\n    tables: ['t1', 't2']");
  EXPECT_EQ(child->to_string(), "Scope(vars=1, tables=2, depth=1)");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
