/*
 * Checks saving, loading and listing through KuzuBackend against a real database in a temporary
 * directory. Most tests build a small graph, save it and compare what get_graph or list_analyses
 * returns, with raw queries where the stored form itself matters. The failing saves also check
 * that analyses stored earlier stay intact and that nothing of the failed one remains. One large
 * graph under a small buffer pool drives the batching of a save and the paging of a load, and the
 * last test feeds hand-made rows to row_to_node without any database.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"
#include "ostrel/util/testing/temp_dir.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::storage {
namespace {
using lineage::EdgeType;
using lineage::LineageEdge;
using lineage::LineageGraph;
using lineage::LineageNode;
using lineage::NodeType;
using lineage::ParseWarning;
using ostrel::test_support::TempDir;
using testing::chain;
using testing::column;

// GoogleTest makes a new fixture for each test, so every test starts on an empty directory. The
// store is a local of the test body and is gone before the directory member is destroyed.
class KuzuSaveLoad : public ::testing::Test {
 protected:
  std::string path() const { return (tmp_.path() / "g.db").string(); }
  TempDir tmp_;
};

TEST_F(KuzuSaveLoad, RoundTripRemovesThePrefixAndKeepsWhatIsStored) {
  KuzuBackend store(path());
  LineageGraph graph;
  graph.id = "a1";
  graph.dialect = "mysql";
  graph.sql = "SELECT c FROM t";
  // No id is given: the checks below rely on the table getting the id "t" and the column the id
  // "t.c" with the parent "t".
  graph.add_node(LineageNode::create({.type = NodeType::TABLE, .name = "t"}));
  LineageNode col = column("t", "c");
  col.data_type = "INT";
  col.confidence = 0.5;
  col.metadata = {{"k", "v\u00e9"}};
  graph.add_node(col);
  graph.add_edge(LineageEdge::create({.source_id = "t",
                                      .target_id = "t.c",
                                      .type = EdgeType::TRANSFORM,
                                      .transform_expr = "x + 1",
                                      .sql_start = 3,
                                      .sql_end = 9,
                                      .condition = "x > 0",
                                      .metadata = {{"m", 1}}}));
  // Neither this graph nor the store has a node "elsewhere". The save sets this edge aside for the
  // MATCH of its last transaction, which finds no target and so creates nothing, without an error.
  graph.add_edge(LineageEdge::create({.source_id = "t", .target_id = "elsewhere"}));
  // Has no SQL positions, so the save has to write nulls for them.
  graph.add_edge(LineageEdge::create({.source_id = "t.c", .target_id = "t"}));
  graph.add_warning(ParseWarning{.code = "W1", .message = "one"});
  graph.add_warning(ParseWarning{.code = "W2", .message = "two", .position = {{1, 2, 3, 4}}});
  store.save_graph(graph, "p", "ds1");

  // What lies in the database: prefixed ids, empty texts for absent values.
  auto stored = store.connection().query(
      "MATCH (n:LineageNode) RETURN n.id, n.parent_id, n.data_type, n.metadata ORDER BY n.id");
  // Ordering by id makes the table row 0 and the column row 1, as "a1::t" sorts before "a1::t.c".
  const auto rows = KuzuBackend::result_to_rows(stored);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].dump(),
            R"({"n.id":"a1::t","n.parent_id":"","n.data_type":"","n.metadata":"{}"})");
  // The parent id gets the same prefix as the node ids, or it would no longer name the stored
  // table.
  EXPECT_EQ(rows[1]["n.parent_id"], "a1::t");
  // The stored JSON text holds a backslash escape, six ASCII characters, where the graph held the
  // one character; the load below has to turn it back.
  EXPECT_EQ(rows[1]["n.metadata"], "{\"k\": \"v\\u00e9\"}");
  auto analysis = store.connection().query(
      "MATCH (a:Analysis) RETURN a.node_count, a.edge_count, a.warning_count, a.warnings");
  const auto arow = KuzuBackend::result_to_rows(analysis).at(0);
  EXPECT_EQ(arow["a.node_count"], 2);
  EXPECT_EQ(arow["a.edge_count"], 3);  // the dangling edge counts, though it is not stored
  EXPECT_EQ(arow["a.warning_count"], 2);
  EXPECT_EQ(arow["a.warnings"],
            "[{\"code\": \"W1\", \"message\": \"one\", \"sql_fragment\": \"\", \"position\": null, "
            "\"severity\": \"WARNING\"}, {\"code\": \"W2\", \"message\": \"two\", "
            "\"sql_fragment\": \"\", \"position\": [1, 2, 3, 4], \"severity\": \"WARNING\"}]");

  const auto loaded = store.get_graph("a1");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->dialect, "mysql");
  EXPECT_EQ(loaded->sql, "SELECT c FROM t");
  // The two warnings are in the Analysis node, as checked above, but a load does not read them.
  EXPECT_TRUE(loaded->warnings.empty());
  ASSERT_EQ(loaded->nodes.size(), 2u);
  const LineageNode* t = loaded->get_node_by_id("t");
  const LineageNode* c = loaded->get_node_by_id("t.c");
  ASSERT_TRUE(t && c);
  EXPECT_EQ(t->parent_id, std::nullopt);
  EXPECT_EQ(c->parent_id, "t");
  EXPECT_EQ(c->data_type, std::nullopt);  // not read back by a load
  EXPECT_EQ(c->confidence, 0.5);
  EXPECT_EQ(c->metadata, Json({{"k", "v\u00e9"}}));
  // Three edges were saved and the dangling one is gone. The indexes below count on the two others
  // coming back in the order they were added.
  ASSERT_EQ(loaded->edges.size(), 2u);
  const LineageEdge& edge = loaded->edges[0];
  // Edge ids are stored without the analysis prefix, so they come back unchanged with nothing to
  // strip.
  EXPECT_EQ(edge.id, graph.edges[0].id);
  EXPECT_EQ(edge.source_id, "t");
  EXPECT_EQ(edge.target_id, "t.c");
  EXPECT_EQ(edge.type, EdgeType::TRANSFORM);
  EXPECT_EQ(edge.transform_expr, "x + 1");
  EXPECT_EQ(edge.metadata, Json({{"m", 1}}));
  // Positions come back as saved; a condition is not read back by a load.
  EXPECT_EQ(edge.sql_start, 3);
  EXPECT_EQ(edge.sql_end, 9);
  EXPECT_EQ(edge.condition, std::nullopt);
  const LineageEdge& unplaced = loaded->edges[1];
  EXPECT_EQ(unplaced.source_id, "t.c");
  // A null position must read as none, since 0 would be a real offset into the SQL.
  EXPECT_EQ(unplaced.sql_start, std::nullopt);
  EXPECT_EQ(unplaced.sql_end, std::nullopt);
}

// An analysis without rows must load as an empty graph, while an id that was never saved gives
// nothing at all. This runs the paged load where the lowest and highest offsets are null.
TEST_F(KuzuSaveLoad, EmptyGraphAndMissingIds) {
  KuzuBackend store(path());
  LineageGraph empty;
  empty.dialect = "ansi";
  empty.sql = "";
  store.save_graph(empty, "p");
  const auto loaded = store.get_graph(empty.id);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->id, empty.id);
  EXPECT_TRUE(loaded->nodes.empty());
  const auto summaries = store.list_analyses("p");
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].node_count, 0);
  EXPECT_EQ(summaries[0].sql_preview, "");
  EXPECT_EQ(store.get_graph("never"), std::nullopt);
  EXPECT_TRUE(store.list_analyses("unused").empty());
}

// The third graph goes to project "q" and must not show up in the listing of "p".
TEST_F(KuzuSaveLoad, ListingIsNewestFirstWithAPreviewOfHundredCharacters) {
  KuzuBackend store(path());
  LineageGraph old_graph = chain("old", {"t.a", "t.b"});
  old_graph.created_at = *timeutil::parse_isoformat("2026-01-01T00:00:00+00:00");
  old_graph.sql = std::string(40, 'x');
  LineageGraph new_graph = chain("new", {"t.a", "t.b"});
  new_graph.created_at = *timeutil::parse_isoformat("2026-06-01T10:00:00.5+00:00");
  std::string long_sql;
  // Each character takes two bytes in UTF-8, so a preview cut at 100 bytes would hold only 50
  // characters and fail the length check.
  for (int i = 0; i < 125; ++i) long_sql += "\u00e9\u00e8";  // 250 characters, 500 bytes
  new_graph.sql = long_sql;
  store.save_graph(old_graph, "p");
  store.save_graph(new_graph, "p");
  store.save_graph(chain("other", {"t.a", "t.b"}), "q");
  const auto summaries = store.list_analyses("p");
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0].id, "new");
  // The half second given as ".5" comes back with six digits, while a time on the whole second, as
  // in the older graph, has no fraction.
  EXPECT_EQ(summaries[0].created_at, "2026-06-01T10:00:00.500000+00:00");
  EXPECT_EQ(text::length(summaries[0].sql_preview), 100u);
  EXPECT_EQ(summaries[0].sql_preview, text::slice(long_sql, 0, 100));
  EXPECT_EQ(summaries[1].id, "old");
  EXPECT_EQ(summaries[1].created_at, "2026-01-01T00:00:00+00:00");
  EXPECT_EQ(summaries[1].sql_preview, std::string(40, 'x'));
  EXPECT_EQ(summaries[1].project_id, "p");
  EXPECT_EQ(summaries[1].edge_count, 1);
}

// Both graphs have nodes t.a and t.b, stored as "a1::t.a", "a2::t.a" and so on, so their keys do
// not clash. The search goes by the plain name and therefore finds one node in each analysis.
TEST_F(KuzuSaveLoad, TwoAnalysesOfOneGraphKeepTheirOwnNodes) {
  KuzuBackend store(path());
  store.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  store.save_graph(chain("a2", {"t.a", "t.b"}), "p");
  EXPECT_EQ(store.cross_project_search("t.a").size(), 2u);
  EXPECT_EQ(store.get_graph("a2")->nodes.size(), 2u);
}

// A save that fails part-way leaves nothing of itself, and the graph saves once mended.
TEST_F(KuzuSaveLoad, FailedSaveLeavesNothingOfItself) {
  KuzuBackend store(path());
  store.save_graph(chain("keep", {"t.a", "t.b"}), "p");
  LineageGraph faulty = chain("bad", {"t.a", "t.b", "t.c"});
  // The repeated id makes bulk_save step aside before it stages anything. The transactional path
  // then creates the Analysis node first and fails on the nodes, so the checks below show that the
  // Analysis node is undone with them.
  faulty.add_node(column("t", "b"));  // a second node with the id t.b
  EXPECT_THROW(store.save_graph(faulty, "p"), kuzu::KuzuError);
  EXPECT_EQ(store.get_graph("bad"), std::nullopt);
  // Asks for the nodes directly, because get_graph reports nothing once the Analysis node is
  // missing, even if nodes were left behind.
  auto nodes =
      store.connection().query("MATCH (n:LineageNode {analysis_id: 'bad'}) RETURN COUNT(n) AS cnt");
  EXPECT_EQ(KuzuBackend::result_to_rows(nodes).at(0)["cnt"], 0);
  ASSERT_TRUE(store.get_graph("keep").has_value());
  EXPECT_EQ(store.get_graph("keep")->edges.size(), 1u);

  // Takes off the duplicate, which was added last. Saving under the same id works only if the
  // failed attempt left neither an Analysis node nor any of its nodes.
  faulty.nodes.pop_back();
  store.save_graph(faulty, "p");
  EXPECT_EQ(store.get_graph("bad")->nodes.size(), 3u);
  EXPECT_EQ(store.get_graph("bad")->edges.size(), 2u);
}

// The second save finds a1 stored already, so it skips the bulk path and fails in the transaction.
// Using another project for it shows that the first analysis is neither moved to "q" nor listed
// twice.
TEST_F(KuzuSaveLoad, SavingOneGraphTwiceFailsAndKeepsTheFirst) {
  KuzuBackend store(path());
  const LineageGraph graph = chain("a1", {"t.a", "t.b"});
  store.save_graph(graph, "p");
  EXPECT_THROW(store.save_graph(graph, "q"), kuzu::KuzuError);
  EXPECT_EQ(store.list_analyses("p").size(), 1u);
  EXPECT_TRUE(store.list_analyses("q").empty());
  EXPECT_EQ(store.get_graph("a1")->edges.size(), 1u);
}

TEST_F(KuzuSaveLoad, StoredValuesThatDoNotConvertFailTheLoad) {
  KuzuBackend store(path());
  store.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  // Changes the stored row behind the backend's back, which is why the id carries its prefix. The
  // unknown type name throws while the page is read, so the caller gets the error and not a graph
  // with a node missing.
  store.connection().query("MATCH (n:LineageNode {id: 'a1::t.a'}) SET n.node_type = 'NOPE'");
  EXPECT_THROW(store.get_graph("a1"), InvalidValue);
}

// Rows staged at several times what one COPY may hold in a small pool go in batches, and a load
// reads them back in pages.
TEST_F(KuzuSaveLoad, GraphLargerThanTheBufferPoolSavesAndLoadsWhole) {
  constexpr std::size_t COUNT = 100'000;
  // 64 MiB lets a staged file take 8 MiB, an eighth of the pool, and makes a load page 16,384
  // offsets wide, so 100,000 nodes need at least seven pages.
  KuzuBackend store(path(), {.buffer_pool_bytes = std::uint64_t{64} << 20});
  std::vector<std::string> fqns;
  for (std::size_t i = 0; i < COUNT; ++i) {
    // Fifty columns share a table: 123 gives "table_2.column_123". The running number keeps every
    // name, and so every node id, unique.
    fqns.push_back("table_" + std::to_string(i / 50) + ".column_" + std::to_string(i));
  }
  store.save_graph(chain("big", fqns), "p");
  const auto loaded = store.get_graph("big");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->nodes.size(), COUNT);
  // With the right number of edges and no link seen twice in the loop below, no link can be
  // missing either, so the flags need no second pass.
  ASSERT_EQ(loaded->edges.size(), COUNT - 1);
  // Every link of the chain, each once.
  std::unordered_map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < COUNT; ++i) position[fqns[i]] = i;
  // Entry i stands for the link from node i to node i + 1. The target check comes before the flag
  // is read: an edge starting at the last node has no valid target and stops there, before its
  // index would run past the end.
  std::vector<bool> linked(COUNT - 1, false);
  for (const LineageEdge& edge : loaded->edges) {
    const std::size_t from = position.at(edge.source_id);
    ASSERT_EQ(position.at(edge.target_id), from + 1) << edge.source_id;
    ASSERT_FALSE(linked[from]) << edge.source_id;
    linked[from] = true;
  }
  EXPECT_EQ(store.list_analyses("p").at(0).node_count, static_cast<std::int64_t>(COUNT));
}

// Needs no fixture, as row_to_node works on the row alone. The empty metadata text in each row
// must read as an empty object.
TEST(KuzuRowToNode, ColumnParentsAndStoredForms) {
  const auto row = [](std::string type, std::string fqn, std::string table, Json parent) {
    return Json{{"n.id", "a1::x"},      {"n.node_type", type},   {"n.name", "c"},
                {"n.fqn", fqn},         {"n.table_name", table}, {"n.schema_name", ""},
                {"n.db_name", ""},      {"n.parent_id", parent}, {"n.data_type", "INT"},
                {"n.confidence", 0.75}, {"n.metadata", ""}};
  };
  struct Case {
    Json row;
    std::optional<std::string> parent;
  };
  // In order: the qualified name up to its last dot, the table name when there is no dot, the
  // column's own name when the table is empty too, no parent for a table, and a stored parent
  // taken as it is, prefix included, although the qualified name would give "t".
  const Case cases[] = {
      {row("COLUMN", "db.s.t.c", "t", ""), "db.s.t"},
      {row("COLUMN", "c", "t", nullptr), "t"},
      {row("COLUMN", "c", "", ""), "c"},
      {row("TABLE", "t", "", ""), std::nullopt},
      {row("COLUMN", "t.c", "t", "a1::t"), "a1::t"},
  };
  for (const auto& c : cases) {
    const LineageNode node = KuzuBackend::row_to_node(c.row, "n");
    EXPECT_EQ(node.parent_id, c.parent) << c.row.dump();
    EXPECT_EQ(node.id, "a1::x");
    EXPECT_EQ(node.data_type, "INT");
    EXPECT_EQ(node.metadata, Json::object());
  }
  // A missing required column must throw, where a null or empty text in it would be accepted.
  Json missing = row("TABLE", "t", "", "");
  missing.erase("n.db_name");
  EXPECT_THROW(KuzuBackend::row_to_node(missing, "n"), MissingKey);
}

}  // namespace
}  // namespace ostrel::storage
