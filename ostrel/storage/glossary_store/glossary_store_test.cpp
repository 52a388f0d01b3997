/*
 * Exercises the glossary store against a database file: defaults and generated names, the
 * hierarchy and its cycle checks, deletion, asset links, favourites and counts. Most tests build a
 * small forest through the fixture's helpers and read it back through the store. Where the store's
 * methods would refuse a state or not reveal it, such as a stored cycle or a failing insert, the
 * test runs SQL on the file directly.
 */
#include "ostrel/storage/glossary_store/glossary_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/storage/policy_store/collab_store_fixture.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::storage {
namespace {

using Names = std::vector<std::string>;

// The store comes last among the members because its initialiser uses the file and the clock.
class GlossaryStoreTest : public ::testing::Test {
 protected:
  // Returns the new term's id, which is what later calls need as a parent.
  std::string term(const std::string& name, std::optional<std::string> parent = std::nullopt) {
    return (*store_.create_term({.name = name, .parent_id = std::move(parent)}))["id"];
  }
  static Names names(const Json& terms) {
    Names out;
    for (const Json& t : terms) out.push_back(t["name"]);
    return out;
  }
  // Wraps the list in a JSON array, so both overloads share one loop.
  static Names names(const std::vector<Json>& terms) { return names(Json(terms)); }
  // "<root>" stands for a null parent, which keeps the comparisons plain text. The term must
  // exist, since the result is read without a check.
  std::string parent_of(const std::string& id) {
    const Json parent = store_.get_term(id)->at("parentId");
    return parent.is_null() ? "<root>" : parent.get<std::string>();
  }

  testing::StoreFile file_;
  testing::SteppingClock clock_;
  GlossaryStore store_{file_.path(), {.clock = clock_.clock()}};
};

TEST_F(GlossaryStoreTest, NewTermTakesDefaultsAndGeneratesItsFqn) {
  const Json t = *store_.create_term({.name = "Customer Lifetime Value"});
  Names keys;
  for (const auto& [key, value] : t.items()) keys.push_back(key);
  // Key order is part of the check. "children" comes last because get_term adds it after the
  // stored fields.
  EXPECT_EQ(keys, (Names{"id", "name", "description", "fqn", "icon", "tag", "synonyms", "examples",
                         "parentId", "createdBy", "createdAt", "updatedAt", "children"}));
  EXPECT_EQ(t["fqn"], "glossary.customer_lifetime_value");
  EXPECT_EQ(t["icon"], "\U0001F4DD");
  EXPECT_EQ(t["tag"], "Business");
  EXPECT_EQ(t["synonyms"], Json::array());
  EXPECT_TRUE(t["parentId"].is_null());
  // Creation reads the clock once and binds that text to both columns.
  EXPECT_EQ(t["createdAt"], t["updatedAt"]);
  EXPECT_EQ(t["children"], Json::array());

  // Two spaces give two underscores, a tab stays a tab, and an empty name given on purpose is
  // kept, not generated.
  const std::vector<std::pair<NewTerm, std::string>> fqns = {
      {{.name = "Gross  Margin"}, "glossary.gross__margin"},
      {{.name = "Tab\tHere"}, "glossary.tab\there"},
      {{.name = "STRASSE Straße"}, "glossary.strasse_straße"},
      {{.name = "x", .fqn = ""}, ""},
  };
  for (const auto& [input, fqn] : fqns) EXPECT_EQ(store_.create_term(input)->at("fqn"), fqn);

  // The stored text escapes non-ASCII characters and puts a space after each comma.
  store_.create_term({.name = "S", .synonyms = std::vector<std::string>{"Umsatz", "Café"}});
  EXPECT_EQ(file_.text("SELECT synonyms FROM glossary_terms WHERE name = 'S'"),
            "[\"Umsatz\", \"Caf\\u00e9\"]");
}

TEST_F(GlossaryStoreTest, ListsTreeAndSingleTermFollowTheHierarchyByName) {
  const std::string a = term("A");
  term("B", a);
  const std::string c = term("C", a);
  term("D", c);
  term("beta");
  term("alpha");

  const std::vector<Json> tree = store_.get_term_tree();
  // Names sort by byte, so capital "A" comes before "alpha".
  EXPECT_EQ(names(tree), (Names{"A", "alpha", "beta"}));
  EXPECT_EQ(names(tree[0]["children"]), (Names{"B", "C"}));
  EXPECT_FALSE(tree[0]["children"][0].contains("children"));
  EXPECT_EQ(names(tree[0]["children"][1]["children"]), Names{"D"});
  EXPECT_FALSE(tree[1].contains("children"));

  EXPECT_EQ(names(store_.list_terms()), (Names{"A", "alpha", "beta"}));
  EXPECT_EQ(names(store_.list_terms(std::string())), (Names{"A", "B", "C", "D", "alpha", "beta"}));
  EXPECT_EQ(names(store_.list_terms(c)), Names{"D"});
  const Json single = *store_.get_term(a);
  // A single term nests one level only: C is listed, but without its own child D. The tree above
  // shows D.
  EXPECT_EQ(names(single["children"]), (Names{"B", "C"}));
  EXPECT_FALSE(single["children"][1].contains("children"));
  EXPECT_FALSE(store_.get_term("missing"));
}

TEST_F(GlossaryStoreTest, ParentMustExist) {
  // The foreign key refuses an unknown parent.
  EXPECT_ANY_THROW(store_.create_term({.name = "orphan", .parent_id = "missing"}));
  const std::string a = term("A");
  // An empty parent is not "no parent": it is an id that matches no term, so the write fails and A
  // stays a root.
  EXPECT_ANY_THROW(store_.update_term(a, {.parent_id = ""}));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM glossary_terms"), 1);
  EXPECT_EQ(parent_of(a), "<root>");
}

TEST_F(GlossaryStoreTest, UpdateWritesOnlyWhatIsGiven) {
  const std::string a = term("A");
  const Json before = *store_.get_term(a);
  // With nothing to change the row comes back as first read: no new stamp, and no "children" key.
  const Json unchanged = *store_.update_term(a);
  EXPECT_EQ(unchanged["updatedAt"], before["updatedAt"]);
  EXPECT_FALSE(unchanged.contains("children"));

  // An empty list counts as given, so it is written and the stamp moves.
  const Json changed = *store_.update_term(a, {.synonyms = std::vector<std::string>{}});
  EXPECT_NE(changed["updatedAt"], before["updatedAt"]);
  EXPECT_EQ(changed["synonyms"], Json::array());
  EXPECT_TRUE(changed.contains("children"));

  const Json renamed = *store_.update_term(a, {.name = "Z"});
  EXPECT_EQ(renamed["name"], "Z");
  // A new name does not generate a new FQN.
  EXPECT_EQ(renamed["fqn"], before["fqn"]);
  EXPECT_FALSE(store_.update_term("missing", {.name = "x"}));
}

TEST_F(GlossaryStoreTest, ReparentingThatClosesACycleIsRefused) {
  const std::string a = term("A");
  const std::string c = term("C", a);
  const std::string d = term("D", c);
  try {
    store_.update_term(a, {.parent_id = a});
    FAIL();
  } catch (const InvalidValue& error) {
    EXPECT_STREQ(error.what(), "A term cannot be its own parent");
  }
  try {
    // D sits under C under A, so putting A below D would close a loop.
    store_.update_term(a, {.parent_id = d});
    FAIL();
  } catch (const InvalidValue& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot set parent to " + d + ": it is a descendant of " + a);
  }
  EXPECT_EQ(parent_of(a), "<root>");

  // The flag wins, so the unknown id is never written and no foreign key error arises.
  store_.update_term(d, {.parent_id = "ignored", .clear_parent = true});
  EXPECT_EQ(parent_of(d), "<root>");
  store_.update_term(d, {.parent_id = a});
  EXPECT_EQ(parent_of(d), a);
}

TEST_F(GlossaryStoreTest, DeepChainsRefuseCyclesAndBuildTheirTree) {
  // Far deeper than any walk bounded by a fixed number of links.
  constexpr int kDepth = 10'000;
  std::vector<std::string> chain = {term("t0")};
  {
    // Written directly in one transaction with one prepared statement, since create_term would
    // open connections for every row.
    SQLite::Database db(file_.path(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db,
                             "INSERT INTO glossary_terms (id, name, fqn, parent_id, created_at, "
                             "updated_at) VALUES (?, ?, '', ?, '', '')");
    for (int i = 1; i < kDepth; ++i) {
      chain.push_back("id" + std::to_string(i));
      insert.reset();
      insert.bind(1, chain.back());
      insert.bind(2, "t" + std::to_string(i));
      // Each row points at the one before it, which is already inserted.
      insert.bind(3, chain[i - 1]);
      insert.exec();
    }
    transaction.commit();
  }
  // The walk from the last term to the first climbs 9,999 links.
  EXPECT_THROW(store_.update_term(chain.front(), {.parent_id = chain.back()}), InvalidValue);
  EXPECT_TRUE(store_.is_descendant(chain.front(), chain.back()));
  EXPECT_FALSE(store_.is_descendant(chain.back(), chain.front()));

  const std::vector<Json> tree = store_.get_term_tree();
  ASSERT_EQ(tree.size(), 1u);
  const Json* node = &tree.front();
  // Counts terms, not links, so it starts at 1 for the root and ends at 10,000 on "t9999".
  int depth = 1;
  while (node->contains("children")) {
    ASSERT_EQ((*node)["children"].size(), 1u);
    node = &(*node)["children"][0];
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ((*node)["name"], "t" + std::to_string(kDepth - 1));
}

TEST_F(GlossaryStoreTest, StoredCyclesEndTheWalkAndStayOutOfTheTree) {
  term("root");
  // One statement inserts both rows, so each can name the other as its parent.
  file_.exec(
      "INSERT INTO glossary_terms (id, name, fqn, parent_id, created_at, updated_at) VALUES "
      "('x', 'x', '', 'y', '', ''), ('y', 'y', '', 'x', '', '')");
  // From x the walk climbs to y and back to x, sees x again and stops with false.
  EXPECT_FALSE(store_.is_descendant("other", "x"));
  EXPECT_EQ(names(store_.get_term_tree()), Names{"root"});
}

TEST_F(GlossaryStoreTest, DeleteMovesChildrenUpAndTakesLinksWithIt) {
  const std::string a = term("A");
  const std::string b = term("B", a);
  const std::string c = term("C", a);
  const std::string d = term("D", c);
  store_.add_asset_relation(c, "db.s.t");
  store_.add_favorite(c, "u1");

  EXPECT_TRUE(store_.delete_term(c));
  // D moves from C to A, its former grandparent.
  EXPECT_EQ(parent_of(d), a);
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM glossary_asset_relations"), 0);
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM glossary_favorites"), 0);
  EXPECT_TRUE(store_.delete_term(a));
  // A was a root, so the children it leaves behind become roots.
  EXPECT_EQ(parent_of(b), "<root>");
  EXPECT_EQ(parent_of(d), "<root>");
  EXPECT_FALSE(store_.delete_term("missing"));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM glossary_terms"), 2);
}

TEST_F(GlossaryStoreTest, RelationsReplaceAtOnceAndKeepByteOrder) {
  const std::string a = term("A");
  // The repeated "a" is stored once, and capital "B" sorts before "a".
  EXPECT_EQ(store_.relate_assets(a, {"b", "a", "B", "a"}), (Names{"B", "a", "b"}));
  EXPECT_EQ(file_.count("SELECT COUNT(DISTINCT created_at) FROM glossary_asset_relations"), 1);
  const std::string first_stamp =
      file_.text("SELECT created_at FROM glossary_asset_relations WHERE asset_fqn = 'a'");
  // Adding a link that exists keeps the first stamp.
  EXPECT_EQ(store_.add_asset_relation(a, "a"), (Names{"B", "a", "b"}));
  EXPECT_EQ(file_.text("SELECT created_at FROM glossary_asset_relations WHERE asset_fqn = 'a'"),
            first_stamp);
  EXPECT_EQ(store_.remove_asset_relation(a, "zz"), (Names{"B", "a", "b"}));
  EXPECT_EQ(store_.remove_asset_relation(a, "B"), (Names{"a", "b"}));

  // A failing insert takes the delete back with it.
  EXPECT_ANY_THROW(store_.relate_assets("missing", {"x"}));
  // The trigger refuses only 'bad', so 'c' has already gone in when the failure comes; afterwards
  // the old links must be back and 'c' gone.
  file_.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON glossary_asset_relations WHEN NEW.asset_fqn = 'bad' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_ANY_THROW(store_.relate_assets(a, {"c", "bad"}));
  EXPECT_EQ(store_.get_related_assets(a), (Names{"a", "b"}));
  // With no assets nothing is inserted, so the unknown term raises no foreign key error.
  EXPECT_TRUE(store_.relate_assets("missing", {}).empty());
  EXPECT_TRUE(store_.relate_assets(a, {}).empty());
}

TEST_F(GlossaryStoreTest, FavouritesAndStats) {
  EXPECT_EQ(store_.get_stats(),
            (Json{{"totalTerms", 0}, {"totalTags", 0}, {"termsWithChildren", 0}}));
  const std::string a = term("A");
  term("B", a);
  term("C", a);
  // All three terms share the default tag, and B and C share one parent, hence 1 and 1.
  EXPECT_EQ(store_.get_stats(),
            (Json{{"totalTerms", 3}, {"totalTags", 1}, {"termsWithChildren", 1}}));

  EXPECT_TRUE(store_.add_favorite(a, "u1"));
  // A repeat also reports true but adds no second entry.
  EXPECT_TRUE(store_.add_favorite(a, "u1"));
  EXPECT_EQ(store_.get_favorites("u1"), Names{a});
  EXPECT_TRUE(store_.get_favorites("u2").empty());
  EXPECT_ANY_THROW(store_.add_favorite("missing", "u1"));
  EXPECT_TRUE(store_.remove_favorite(a, "nobody"));
  EXPECT_TRUE(store_.remove_favorite(a, "u1"));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM glossary_favorites"), 0);
  // Write-ahead mode is recorded in the database file, so it shows outside the store's own
  // connections.
  EXPECT_EQ(file_.text("PRAGMA journal_mode"), "wal");
}

}  // namespace
}  // namespace ostrel::storage
