/*
 * Exercises the store against real database files: opening and reopening, sharing one path,
 * keeping projects, naming result columns and reporting errors. Every test declares its temporary
 * directory before the stores in it, so the stores are destroyed first and the files go last.
 * Graphs are saved under a project name, and the project tests rely on that string to link
 * analyses with project records. The last test needs a second process, because stores within one
 * process share the database and would not compete for its lock.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"
#include "ostrel/util/store_held_elsewhere.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {
namespace fs = std::filesystem;
using ostrel::test_support::TempDir;
using testing::chain;

TEST(KuzuSchema, OpeningCreatesParentsAndReopeningKeepsData) {
  TempDir tmp;
  const fs::path path = tmp.path() / "deep" / "er" / "graph.db";
  {
    // The inner scope destroys this store, so the reopened one has to find the graph on disk.
    KuzuBackend store(path.string());
    EXPECT_TRUE(store.list_projects().empty());
    store.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  }
  KuzuBackend reopened(path.string());
  reopened.init_schema();  // again: changes nothing
  ASSERT_TRUE(reopened.get_graph("a1").has_value());
  EXPECT_EQ(reopened.get_graph("a1")->nodes.size(), 2u);
}

TEST(KuzuSchema, StoresOnOnePathShareTheDatabase) {
  TempDir tmp;
  const std::string path = (tmp.path() / "g.db").string();
  KuzuBackend first(path);
  KuzuBackend second(path);
  first.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  // The second store was opened before the save and sees it without being reopened.
  EXPECT_TRUE(second.get_graph("a1").has_value());
  first.close();
  EXPECT_EQ(first.list_analyses("p").size(), 1u);  // close() releases nothing
}

TEST(KuzuProjects, CreateIsIdempotentOnTheName) {
  TempDir tmp;
  KuzuBackend store((tmp.path() / "g.db").string());
  const ProjectInfo created = store.create_project("sales", "first");
  // A UUID in text form has 32 hex digits and 4 hyphens.
  EXPECT_EQ(created.id.size(), 36u);
  EXPECT_EQ(created.description, "first");
  EXPECT_EQ(created.analysis_count, 0);
  EXPECT_TRUE(created.created_at.ends_with("+00:00"));
  store.save_graph(chain("a1", {"t.a", "t.b"}), "sales");
  const ProjectInfo again = store.create_project("sales", "second");
  EXPECT_EQ(again.id, created.id);
  // The second description is dropped; the count below is the one thing that moved, from 0 to 1.
  EXPECT_EQ(again.description, "first");
  EXPECT_EQ(again.created_at, created.created_at);
  EXPECT_EQ(again.analysis_count, 1);
}

TEST(KuzuProjects, NamedProjectsByNameThenImplicitOnes) {
  TempDir tmp;
  KuzuBackend store((tmp.path() / "g.db").string());
  // Created out of alphabetical order, so the listing shows sorting and not the order of creation.
  store.create_project("zeta");
  store.create_project("alpha", "d");
  store.save_graph(chain("a1", {"t.a", "t.b"}), "loose");
  store.save_graph(chain("a2", {"t.a", "t.b"}), "loose");
  store.save_graph(chain("a3", {"t.a", "t.b"}), "zeta");
  auto projects = store.list_projects();
  ASSERT_EQ(projects.size(), 3u);
  EXPECT_EQ(projects[0].name, "alpha");
  EXPECT_EQ(projects[0].analysis_count, 0);
  EXPECT_EQ(projects[1].name, "zeta");
  EXPECT_EQ(projects[1].analysis_count, 1);
  // By name "loose" would come before "zeta", but it has no project record yet and so follows the
  // named ones.
  EXPECT_EQ(projects[2].id, "loose");
  EXPECT_EQ(projects[2].name, "loose");
  EXPECT_EQ(projects[2].description, "");
  EXPECT_EQ(projects[2].created_at, "");
  EXPECT_EQ(projects[2].analysis_count, 2);

  // Once created, the implicit project is listed once, as a named one.
  const ProjectInfo named = store.create_project("loose");
  projects = store.list_projects();
  ASSERT_EQ(projects.size(), 3u);
  EXPECT_EQ(projects[0].name, "alpha");
  EXPECT_EQ(projects[1].id, named.id);
  EXPECT_EQ(projects[1].analysis_count, 2);
  // "alpha" is missing because no analysis was saved under it.
  EXPECT_EQ(store.list_project_ids(), (std::vector<std::string>{"loose", "zeta"}));
}

TEST(KuzuRows, ColumnNamesFollowTheReturnClause) {
  TempDir tmp;
  KuzuBackend store((tmp.path() / "g.db").string());
  store.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  auto result = store.connection().query(
      "MATCH (s:LineageNode)-[:LINEAGE]->(t:LineageNode) RETURN s.id AS src_id, t.fqn");
  const auto rows = KuzuBackend::result_to_rows(result);
  ASSERT_EQ(rows.size(), 1u);
  // The dump checks names as well as values: an alias replaces the column name, and without one it
  // is the expression itself, "t.fqn". The id carries the analysis prefix, the fqn does not.
  EXPECT_EQ(rows[0].dump(), R"({"src_id":"a1::t.a","t.fqn":"t.b"})");
  auto none = store.connection().query("MATCH (p:Project) RETURN p.id");
  EXPECT_TRUE(KuzuBackend::result_to_rows(none).empty());
}

TEST(KuzuErrors, KuzuMessagesReachTheCaller) {
  TempDir tmp;
  KuzuBackend store((tmp.path() / "g.db").string());
  try {
    store.connection().query("MATCH (x:NoSuchTable) RETURN x");
    // Without this the test would pass if the query threw nothing.
    FAIL() << "expected an error";
  } catch (const kuzu::KuzuError& error) {
    EXPECT_NE(std::string(error.what()).find("NoSuchTable"), std::string::npos) << error.what();
  }
}

// Why an open failed is Kuzu's own account of it.
TEST(KuzuErrors, OpenErrorsKeepTheDatabasesReason) {
  TempDir tmp;
  const std::string db = (tmp.path() / "held.db").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child opens the database and sleeps with it open, so the lock is held by another process.
  const pid_t holder = fork();
  if (holder == 0) {
    KuzuBackend store(db);
    const char byte = 1;
    (void)!write(ready[1], &byte, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  // Blocks until the child has opened the store; otherwise the parent could get to the file first.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // Turns the outcome into text. The prefix tells StoreHeldElsewhere from a plain KuzuError, so
  // the first case checks the type of the error along with its message.
  const auto open_error = [](const std::string& path) {
    try {
      KuzuBackend store(path);
    } catch (const StoreHeldElsewhere& error) {
      return "held elsewhere: " + std::string(error.what());
    } catch (const kuzu::KuzuError& error) {
      return std::string(error.what());
    }
    return std::string("opened");
  };
  const std::string not_a_database = (tmp.path() / "notes.db").string();
  // The stream is a temporary, so the 8192 bytes are flushed and the file closed before it is
  // opened as a database.
  std::ofstream(not_a_database) << std::string(8192, 'x');
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {db, "held elsewhere: IO exception: Could not set lock on file : " + db},
      {not_a_database, "The file is not a valid Kuzu database file"},
      {tmp.path().string(), "Database path cannot be a directory"},
  };
  for (const auto& c : cases) {
    const std::string error = open_error(c.path);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The kill ends the child without running destructors, so its copy of the temporary directory
  // object removes nothing. Waiting makes sure that it is gone before the parent cleans up.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace ostrel::storage
