/*
 * Runs the task store against a database file with a clock the tests move by hand. The tests check
 * results both through the store's own methods and through direct SQL counts on the file, which
 * show whether a refused or repeated operation left rows behind.
 */
#include "ostrel/storage/task_store/task_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/storage/policy_store/collab_store_fixture.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::storage {
namespace {

using Titles = std::vector<std::string>;

class TaskStoreTest : public ::testing::Test {
 protected:
  Json create(Json data) {
    // Listing sorts by creation time, so each task needs a later stamp than the one before for the
    // order to be certain.
    clock_.advance_seconds(1);
    return *store_.create_task(data);
  }
  static Titles titles(const std::vector<Json>& tasks) {
    Titles out;
    for (const Json& t : tasks) out.push_back(t["title"]);
    return out;
  }

  // The file and the clock must be declared before the store, whose initialiser uses both; members
  // are built in declaration order.
  testing::StoreFile file_;
  testing::SteppingClock clock_;
  TaskStore store_{file_.path(), {.clock = clock_.clock()}};
};

TEST_F(TaskStoreTest, EmptyDataTakesTheDefaultsAndTheStoreOwnsIdAndStamps) {
  // The id and created_at given here must be ignored, and the unknown key must not appear in the
  // result.
  const Json task = create({{"id", "mine"}, {"created_at", "x"}, {"other", 1}});
  EXPECT_EQ(task, (Json{{"id", task["id"]},
                        {"title", ""},
                        {"description", ""},
                        {"status", "todo"},
                        {"priority", "medium"},
                        {"assignee_id", nullptr},
                        {"tags", "[]"},
                        {"due_date", nullptr},
                        {"progress", 0},
                        {"created_at", task["updated_at"]},
                        {"updated_at", task["updated_at"]}}));
  EXPECT_NE(task["id"], "mine");
  // A UUID in text form has 32 hex digits and 4 hyphens.
  EXPECT_EQ(task["id"].get<std::string>().size(), 36u);
}

TEST_F(TaskStoreTest, RefusedCreationsLeaveNoRow) {
  // The two nulls break NOT NULL when the insert runs; the list and the object are refused
  // earlier, as they are bound.
  for (const Json& data : {Json{{"title", nullptr}}, Json{{"status", nullptr}},
                           Json{{"tags", {"a", "b"}}}, Json{{"progress", {{"x", 1}}}}}) {
    EXPECT_ANY_THROW(store_.create_task(data)) << data.dump();
  }
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM tasks"), 0);
  EXPECT_EQ(create({{"tags", "[\"a\"]"}, {"progress", "50"}})["tags"], "[\"a\"]");
  // The count helper reads the first value of the query, here the text "50" stored as an integer.
  EXPECT_EQ(file_.count("SELECT progress FROM tasks"), 50);
}

TEST_F(TaskStoreTest, ListingFiltersByExactStatusNewestFirst) {
  create({{"title", "a"}, {"status", "todo"}});
  create({{"title", "b"}, {"status", "done"}});
  create({{"title", "c"}, {"status", "todo"}});
  const std::vector<std::pair<std::optional<std::string>, Titles>> cases = {
      {std::nullopt, {"c", "b", "a"}},
      {"", {"c", "b", "a"}},
      {"all", {"c", "b", "a"}},
      {"todo", {"c", "a"}},
      {"ALL", {}},
      {"Todo", {}},
  };
  for (const auto& [status, expected] : cases) {
    EXPECT_EQ(titles(store_.list_tasks({.status = status})), expected) << status.value_or("<none>");
  }
  // The full order is c, b, a: skipping one and taking one leaves b, and skipping three leaves
  // nothing.
  EXPECT_EQ(titles(store_.list_tasks({.limit = 1, .skip = 1})), Titles{"b"});
  EXPECT_TRUE(store_.list_tasks({.skip = 3}).empty());
}

TEST_F(TaskStoreTest, UpdateReplacesOnlyTheGivenKeys) {
  const Json before = create({{"title", "t"}, {"description", "d"}, {"progress", 10}});
  const std::string id = before["id"];
  clock_.advance_seconds(1);
  const Json touched = *store_.update_task(id, Json::object());
  EXPECT_NE(touched["updated_at"], before["updated_at"]);
  // Copies the old stamp over the new one, so the comparison proves that no other column changed.
  Json same = touched;
  same["updated_at"] = before["updated_at"];
  EXPECT_EQ(same, before);

  // A null that is present replaces the stored text, whereas the absent progress keeps its 10.
  const Json changed = *store_.update_task(id, {{"description", nullptr}, {"id", "x"}});
  EXPECT_TRUE(changed["description"].is_null());
  EXPECT_EQ(changed["id"], id);
  EXPECT_EQ(changed["progress"], 10);

  // The update throws before its commit, so the rollback leaves the old status in place.
  EXPECT_ANY_THROW(store_.update_task(id, {{"status", nullptr}}));
  EXPECT_EQ(store_.get_task(id)->at("status"), "todo");
  EXPECT_FALSE(store_.update_task("missing", {{"title", "x"}}));
  EXPECT_FALSE(store_.get_task("missing"));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM tasks"), 1);
}

TEST_F(TaskStoreTest, DeleteSaysTrueEitherWay) {
  const std::string id = create({{"title", "t"}})["id"];
  EXPECT_TRUE(store_.delete_task("missing"));
  // The true returned for the missing id must not have cost the existing row.
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM tasks"), 1);
  EXPECT_TRUE(store_.delete_task(id));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM tasks"), 0);
}

}  // namespace
}  // namespace ostrel::storage
