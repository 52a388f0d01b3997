/*
 * Tests the store factory and StoreScope through the public interface. CountingStore stands in
 * where only close() matters. The BackendFromConfig tests write TOML text to a temporary file,
 * load it with load_config() and pass it to backend_from_config(), so parsing and selection run
 * together. The Kuzu cases open real files under the temporary directory, and the fixture points
 * OSTREL_DATA_DIR there for the default path.
 */
#include "ostrel/storage/base.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {
namespace fs = std::filesystem;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

// Records how often close() ran; every other operation is unused here.
class CountingStore : public StorageBackend {
 public:
  void init_schema() override {}
  ProjectInfo create_project(std::string_view, std::string_view) override { return {}; }
  std::vector<ProjectInfo> list_projects() override { return {}; }
  void save_graph(const lineage::LineageGraph&, std::string_view) override {}
  std::optional<lineage::LineageGraph> get_graph(std::string_view) override { return {}; }
  std::vector<AnalysisSummary> list_analyses(std::string_view) override { return {}; }
  std::vector<lineage::LineageNode> get_upstream(std::string_view, std::string_view, int) override {
    return {};
  }
  std::vector<lineage::LineageNode> get_downstream(std::string_view, std::string_view,
                                                   int) override {
    return {};
  }
  std::vector<CrossProjectResult> cross_project_search(std::string_view) override { return {}; }
  void close() override {
    // Counted before the throw, so a failing close still registers.
    ++closed;
    if (fail_close) throw std::runtime_error("close failed");
  }
  int closed = 0;
  bool fail_close = false;
};

TEST(StoreScope, ClosesOnceAndLetsTheBodysErrorThrough) {
  CountingStore store;
  {
    StoreScope scope(store);
    EXPECT_EQ(&scope.store(), &store);
  }
  EXPECT_EQ(store.closed, 1);
  // From here close() throws while the body's InvalidValue is already unwinding. The destructor
  // has to swallow the second error, or the process would terminate before the handler runs.
  store.fail_close = true;
  try {
    StoreScope scope(store);
    throw InvalidValue("body");
  } catch (const InvalidValue& error) {
    EXPECT_STREQ(error.what(), "body");
  }
  // One close from each scope: the first left normally, the second by an exception.
  EXPECT_EQ(store.closed, 2);
}

class BackendFromConfig : public ::testing::Test {
 protected:
  BackendFromConfig() : env_("OSTREL_DATA_DIR", (tmp_.path() / "data").c_str()) {}
  // Each call replaces ostrel.toml. The temporary stream is destroyed at the end of its statement,
  // which flushes and closes the file before load_config() reads it.
  toml::table config(const std::string& text) {
    const fs::path file = tmp_.path() / "ostrel.toml";
    std::ofstream(file) << text;
    return load_config(file);
  }
  // Must be declared before env_, whose initialiser calls tmp_.path(); members are built in
  // declaration order.
  TempDir tmp_;
  ScopedEnv env_;
};

TEST_F(BackendFromConfig, DefaultsOpenTheEmbeddedStoreInTheDataDirectory) {
  // Three ways to reach the default path: an empty document, one without a storage table, and one
  // with a mixed-case backend name and an empty db_path.
  for (const std::string& text : {std::string(""), std::string("[other]\nx = 1\n"),
                                  std::string("[storage]\nbackend = \"KuZu\"\n[storage.kuzu]\n"
                                              "db_path = \"\"\n")}) {
    // Destroyed at the end of each pass, before the next one opens the same file.
    auto store = backend_from_config(config(text));
    ASSERT_NE(dynamic_cast<KuzuBackend*>(store.get()), nullptr) << text;
    EXPECT_TRUE(fs::exists(tmp_.path() / "data" / "ostrel_kuzu.db")) << text;
  }
}

TEST_F(BackendFromConfig, GivenPathIsUsed) {
  // The test does not create the "nested" directory, so opening the store has to.
  const fs::path db = tmp_.path() / "nested" / "mine.db";
  auto store = backend_from_config(config("[storage.kuzu]\ndb_path = \"" + db.string() + "\"\n"));
  lineage::LineageGraph graph{.id = "g1", .dialect = "ansi", .sql = "x"};
  graph.add_node(lineage::LineageNode::create({.type = lineage::NodeType::COLUMN, .name = "a"}));
  graph.add_node(lineage::LineageNode::create({.type = lineage::NodeType::COLUMN, .name = "b"}));
  graph.add_edge(lineage::LineageEdge::create({.source_id = "a", .target_id = "b"}));
  // The graph is the single edge a to b, so b has one node upstream and a has one downstream.
  store->save_graph(graph, "p");
  // Through the interface alone, with its default depth.
  EXPECT_EQ(store->get_upstream("b", "p").size(), 1u);
  EXPECT_EQ(store->get_downstream("a", "p").size(), 1u);
  EXPECT_TRUE(fs::exists(db));
  // A given path must also keep the default file from being created.
  EXPECT_FALSE(fs::exists(tmp_.path() / "data" / "ostrel_kuzu.db"));
}

TEST_F(BackendFromConfig, UnknownBackendNamesTheLowerCasedName) {
  try {
    backend_from_config(config("[storage]\nbackend = \"SqLite\"\n"));
    FAIL() << "expected a ValueError";
  } catch (const InvalidValue& error) {
    EXPECT_STREQ(error.what(), "Unknown storage backend: 'sqlite'. Choose 'kuzu' or 'neo4j'.");
  }
}

TEST_F(BackendFromConfig, UnreachableGraphServerFailsWithoutLeakingThePassword) {
  // No method is called on the result, so the InternalError has to come from constructing the
  // backend. Any other exception type fails the test.
  try {
    backend_from_config(
        config("[storage]\nbackend = \"Neo4J\"\n[storage.neo4j]\nuri = \"bolt://127.0.0.1:1\"\n"
               "password = \"s3cret\"\n"));
    FAIL() << "expected an error";
  } catch (const InternalError& error) {
    EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos);
  }
}

TEST_F(BackendFromConfig, EntriesOfTheWrongKindFail) {
  // The three entries fail at different points: storage itself, the backend name, and the kuzu
  // table, which is read because the backend defaults to "kuzu".
  EXPECT_THROW(backend_from_config(config("storage = 3\n")), WrongType);
  EXPECT_THROW(backend_from_config(config("[storage]\nbackend = 1\n")), WrongType);
  EXPECT_THROW(backend_from_config(config("[storage]\nkuzu = \"x\"\n")), WrongType);
}

TEST_F(BackendFromConfig, LoadConfigErrors) {
  EXPECT_THROW(load_config(tmp_.path() / "missing.toml"), fs::filesystem_error);
  // Bad TOML names the file, the line and the column.
  const std::vector<std::pair<std::string, std::string>> broken = {
      {"[storage\nbackend = 1\n", ":1:9: Error while parsing table header"},
      {"[storage]\nbackend = = 1\n", ":2:11: Error while parsing value"},
  };
  for (const auto& [text, place] : broken) {
    try {
      config(text);
      // ADD_FAILURE, unlike FAIL, does not return, so the remaining texts are still tried.
      ADD_FAILURE() << "expected a parse error: " << text;
    } catch (const InvalidValue& error) {
      // Only the start of the message is compared, which leaves the rest of the parser's wording
      // open.
      EXPECT_TRUE(
          std::string(error.what()).starts_with((tmp_.path() / "ostrel.toml").string() + place))
          << error.what();
    }
  }
  // A well-formed document keeps its nested tables and integer values.
  const toml::table table = config("[storage]\nbackend = \"kuzu\"\n[storage.neo4j]\nport = 7\n");
  EXPECT_EQ(table["storage"]["neo4j"]["port"].value<std::int64_t>(), 7);
}

}  // namespace
}  // namespace ostrel::storage
