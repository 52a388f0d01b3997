// Saves that fail, or whose process ends, part-way: earlier analyses stay, the interrupted one
// is absent or whole once the store is opened again, and no staging folder stays behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {
namespace fs = std::filesystem;
using lineage::LineageEdge;
using lineage::LineageGraph;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;
using testing::chain;
using testing::column;

constexpr int LARGE = 60000;

LineageGraph large_graph(const std::string& id, int nodes) {
  LineageGraph graph;
  graph.id = id;
  graph.dialect = "postgres";
  graph.sql = "SELECT 1";
  for (int i = 0; i < nodes; ++i) {
    graph.add_node(column("t", "c" + std::to_string(i)));
    if (i > 0) {
      graph.add_edge(LineageEdge::create(
          {.source_id = "t.c" + std::to_string(i - 1), .target_id = "t.c" + std::to_string(i)}));
    }
  }
  return graph;
}

std::int64_t count(KuzuBackend& store, const std::string& query) {
  auto result = store.connection().query(query);
  return KuzuBackend::result_to_rows(result).at(0)["cnt"].get<std::int64_t>();
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class KuzuInterruptedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp());
    KuzuBackend store(db());
    store.save_graph(chain("keep", {"t.a", "t.b", "t.c"}), "p");
  }

  std::string db() const { return (tmp_.path() / "g.db").string(); }
  fs::path temp() const { return tmp_.path() / "temp"; }

  // A process saving a large graph, returned once its save has made its staging folder.
  pid_t start_save(const std::string& analysis_id, const std::string& into = "g.db") {
    const pid_t child = fork();
    if (child == 0) {
      setenv("TMPDIR", temp().c_str(), 1);
      const LineageGraph graph = large_graph(analysis_id, LARGE);
      KuzuBackend store((tmp_.path() / into).string());
      store.save_graph(graph, "p");
      _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fs::is_empty(temp()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return child;
  }

  // The earlier analysis is intact, and `analysis_id` absent or complete; tells which.
  // `completed_before` counts the killed saves of earlier rounds that still got to commit.
  bool expect_intact_and_whole(const std::string& analysis_id, std::size_t completed_before) {
    const ScopedEnv tmpdir("TMPDIR", temp().c_str());
    KuzuBackend reopened(db());
    const auto kept = reopened.get_graph("keep");
    EXPECT_TRUE(kept.has_value());
    if (kept) {
      EXPECT_EQ(kept->nodes.size(), 3u);
      EXPECT_EQ(kept->edges.size(), 2u);
    }
    const auto saved = reopened.get_graph(analysis_id);
    const std::int64_t nodes = count(reopened, "MATCH (n:LineageNode {analysis_id: '" +
                                                   analysis_id + "'}) RETURN COUNT(n) AS cnt");
    if (!saved) {
      EXPECT_EQ(nodes, 0);
      EXPECT_EQ(count(reopened, "MATCH ()-[r:LINEAGE]->() RETURN COUNT(r) AS cnt"),
                static_cast<std::int64_t>(2 + completed_before * (LARGE - 1)));
    } else {
      EXPECT_EQ(saved->nodes.size(), static_cast<std::size_t>(LARGE));
      EXPECT_EQ(saved->edges.size(), static_cast<std::size_t>(LARGE - 1));
    }
    EXPECT_EQ(reopened.list_analyses("p").size(), 1u + completed_before + (saved ? 1u : 0u));
    EXPECT_TRUE(fs::is_empty(temp())) << "staging folders stayed behind";
    return saved.has_value();
  }

  TempDir tmp_;
};

// Killed while staging, copying or committing: reopening finds the earlier analyses and the
// killed one absent or complete, and removes the killed process's staging folder.
TEST_F(KuzuInterruptedSave, KilledSaveIsAbsentOrCompleteAfterReopening) {
  // The points of the kill are shares of a whole save's time on this machine, from the making
  // of its staging folder to the end of its process.
  const pid_t timed = start_save("whole", "timing.db");
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(timed, &status, 0);
  const auto whole = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::size_t completed = 0;
  for (const double share : {0.0, 0.2, 0.4, 0.6, 0.8, 0.95, 1.0}) {
    SCOPED_TRACE(share);
    const std::string id = "killed" + std::to_string(static_cast<int>(share * 100));
    const pid_t child = start_save(id);
    std::this_thread::sleep_for(whole * share);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    const bool ended_by_kill = WIFSIGNALED(status);
    const bool complete = expect_intact_and_whole(id, completed);
    completed += complete ? 1 : 0;
    if (!ended_by_kill) {
      EXPECT_TRUE(complete) << "a save that ended by itself is whole";
    }
  }
}

// SIGINT and SIGTERM end the process as they would, and its staging folder goes with it.
TEST_F(KuzuInterruptedSave, EndingSignalsTakeTheStagingFolderAlong) {
  std::size_t completed = 0;
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    const std::string id = "signalled" + std::to_string(signal_number);
    const pid_t child = start_save(id);
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal_number);
      EXPECT_TRUE(fs::is_empty(temp())) << "before any reopening";
    }
    completed += expect_intact_and_whole(id, completed) ? 1 : 0;
  }
}

// Opening removes the staging folders of processes that ended, and no other folder. A folder
// whose lock nobody holds is one, even when its pid now names a live process; one caught before
// its maker locked it is judged by its pid.
TEST_F(KuzuInterruptedSave, OpeningRemovesStagingFoldersOfEndedProcessesOnly) {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string dead = "ostrel-kuzu-" + std::to_string(ended) + "-aaaaaa";
  const std::string own = "ostrel-kuzu-" + std::to_string(getpid()) + "-bbbbbb";
  const std::string locked = "ostrel-kuzu-1-cccccc";
  const std::vector<std::string> kept = {own,
                                         locked,
                                         ".ostrel-kuzu-1-gggggg",
                                         "ostrel-kuzu-x-dddddd",
                                         "ostrel-kuzu-eeeeee",
                                         "other-" + std::to_string(ended) + "-ffffff"};
  const std::vector<std::string> removed = {"ostrel-kuzu-1-hhhhhh",
                                            ".ostrel-kuzu-" + std::to_string(ended) + "-iiiiii"};
  for (const auto& name : kept) fs::create_directories(temp() / name);
  for (const auto& name : removed) fs::create_directories(temp() / name);
  fs::create_directories(temp() / dead / "inner");
  std::ofstream(temp() / dead / "nodes.csv") << "\"x\"\n";
  const int lock = open((temp() / locked).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);

  const ScopedEnv tmpdir("TMPDIR", temp().c_str());
  KuzuBackend store(db());
  close(lock);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(temp()), expected);
}

// Rows whose analysis has no Analysis node are a save that never finished: the first open of
// the database removes them and nothing else, and the analysis can be saved again.
TEST_F(KuzuInterruptedSave, FirstOpenRemovesRowsOfUnfinishedSaves) {
  {
    KuzuBackend store(db());
    store.connection().query(
        "CREATE (:LineageNode {id: 'ghost::t.a', analysis_id: 'ghost'}), "
        "(:LineageNode {id: 'ghost::t.b', analysis_id: 'ghost'})");
    store.connection().query(
        "MATCH (a:LineageNode {id: 'ghost::t.a'}), (b:LineageNode {id: 'ghost::t.b'}) "
        "CREATE (a)-[:LINEAGE {analysis_id: 'ghost'}]->(b)");
    // A store already open on the database keeps them: a save may be running on it.
    KuzuBackend second(db());
    EXPECT_EQ(count(second, "MATCH (n:LineageNode) RETURN COUNT(n) AS cnt"), 5);
  }
  KuzuBackend store(db());
  EXPECT_EQ(count(store, "MATCH (n:LineageNode) RETURN COUNT(n) AS cnt"), 3);
  EXPECT_EQ(count(store, "MATCH ()-[r:LINEAGE]->() RETURN COUNT(r) AS cnt"), 2);
  store.save_graph(chain("ghost", {"t.a", "t.b"}), "p");
  EXPECT_EQ(store.get_graph("ghost")->edges.size(), 1u);
  EXPECT_EQ(store.get_graph("keep")->nodes.size(), 3u);
}

// A save whose nodes went in and whose next step fails removes its nodes again, and the tables
// stay readable and writable.
TEST_F(KuzuInterruptedSave, SaveFailingAfterItsNodesWentInRemovesThem) {
  KuzuBackend store(db());
  store.connection().query("DROP TABLE LINEAGE");
  const LineageGraph graph = large_graph("failed", 5000);
  try {
    store.save_graph(graph, "p");
    FAIL() << "expected the edges to fail";
  } catch (const kuzu::KuzuError& error) {
    EXPECT_NE(std::string(error.what()).find("LINEAGE"), std::string::npos) << error.what();
  }
  EXPECT_EQ(store.get_graph("failed"), std::nullopt);
  EXPECT_EQ(count(store, "MATCH (n:LineageNode) RETURN COUNT(n) AS cnt"), 3);
  EXPECT_EQ(store.list_analyses("p").size(), 1u);

  store.init_schema();
  store.save_graph(graph, "p");
  EXPECT_EQ(store.get_graph("failed")->nodes.size(), 5000u);
  EXPECT_EQ(store.get_graph("failed")->edges.size(), 4999u);
  EXPECT_EQ(store.get_graph("keep")->nodes.size(), 3u);
}

}  // namespace
}  // namespace ostrel::storage
