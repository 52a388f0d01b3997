// Texts and numbers that a file-based save could mangle come back exactly as saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {
namespace fs = std::filesystem;
using lineage::EdgeType;
using lineage::LineageEdge;
using lineage::LineageGraph;
using lineage::LineageNode;
using lineage::NodeType;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;
using testing::chain;

// Each round adds nine bytes: a letter, a quote, a comma, a newline, a backslash, an apostrophe,
// one two-byte UTF-8 character and a space. The 20000 rounds make 180000 bytes, so one field is
// both very long and full of characters that a CSV file has to quote or escape.
std::string long_text() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "x\",\n\\'\xc3\xa9 ";
  return text;
}

// Order matters at the end of the list: graph_of_texts takes the last text as the analysis SQL, so
// the long text is tested there too. Entries such as the empty string, NULL and \N must come back
// as those very strings and not as a null. The list is built on the first call and lives until the
// program ends, so callers may keep the reference.
const std::vector<std::string>& awkward_texts() {
  static const std::vector<std::string> texts = {
      "",
      "\"",
      "a,b",
      "he said \"hi\", ok",
      "l1\nl2\r\nl3\r",
      "back\\slash \\\" \\n",
      "\xc3\xbcn\xc3\xaf \xe2\x98\x83 \xf0\x9d\x84\x9e",
      "  padded  ",
      "\t",
      "\x01",
      "\x01\x01",
      "\x1a",
      "\x1an\x1a\x1ar\n",
      "it's",
      "NULL",
      "\\N",
      long_text(),
  };
  return texts;
}

// The result is held in a variable because result_to_rows takes a non-const reference, to which a
// temporary cannot bind.
std::vector<kuzu::Row> rows_of(KuzuBackend& store, const std::string& query) {
  auto result = store.connection().query(query);
  return KuzuBackend::result_to_rows(result);
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory and no stored data.
class KuzuSaveValues : public ::testing::Test {
 protected:
  std::string path() const { return (tmp_.path() / "g.db").string(); }
  TempDir tmp_;
};

// One node and one outgoing edge per text, the text in every free-text field.
LineageGraph graph_of_texts(const std::vector<std::string>& texts) {
  LineageGraph graph;
  graph.id = "a1";
  graph.dialect = "mysql";
  // Needs at least one text, since back() on an empty vector is undefined.
  graph.sql = texts.back();
  // The index keeps ids distinct even if two texts were equal or empty.
  const auto node_id = [](std::size_t i) { return "n" + std::to_string(i); };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    // The third text, "a,b", gives the id "n2:a,b". Confidences run 1/3, 1/4, 1/5 and so on; most
    // of them have no exact decimal or binary form, so digits lost on the way through a file would
    // show.
    graph.add_node(LineageNode::create({.id = node_id(i) + ":" + text,
                                        .type = NodeType::COLUMN,
                                        .name = "c" + text,
                                        .fqn = text,
                                        .table = text,
                                        .schema_name = text,
                                        .database = text,
                                        .confidence = 1.0 / static_cast<double>(i + 3),
                                        .parent_id = text,
                                        .data_type = text,
                                        .metadata = {{"v", text}}}));
  }
  // Edges join neighbours, so N texts give N nodes and N - 1 edges. The last text therefore
  // appears in an edge as part of a target id, but not as a transform expression.
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    // Both ends must be spelled just as the node ids above, or the edge would name nothing. Even
    // edges carry no SQL position and odd ones do: edge 1 has start 1 and end 10. Nulls and
    // numbers thus alternate in the same columns.
    graph.add_edge(LineageEdge::create(
        {.id = "e" + std::to_string(i) + texts[i],
         .source_id = node_id(i) + ":" + texts[i],
         .target_id = node_id(i + 1) + ":" + texts[i + 1],
         .type = EdgeType::TRANSFORM,
         .transform_expr = texts[i],
         .sql_start = i % 2 == 0 ? std::optional<int>() : std::optional<int>(static_cast<int>(i)),
         .sql_end = i % 2 == 0 ? std::optional<int>() : std::optional<int>(static_cast<int>(i + 9)),
         .metadata = {{"v", texts[i]}}}));
  }
  return graph;
}

// Compares raw table rows with the graph, without going through get_graph. The queries do not
// filter by analysis, so the store must hold this graph alone, and the literal "a1::" below ties
// the check to graphs with the id "a1". A failed ASSERT leaves this function but not the calling
// test.
void expect_stored_as_given(KuzuBackend& store, const LineageGraph& graph) {
  const auto nodes = rows_of(store,
                             "MATCH (n:LineageNode) RETURN n.id, n.name, n.fqn, n.table_name, "
                             "n.schema_name, n.db_name, n.parent_id, n.data_type, n.confidence, "
                             "n.project_id, n.datasource_id, n.metadata");
  // The loop walks the stored rows, so a node that was not stored would go unnoticed without this
  // count.
  ASSERT_EQ(nodes.size(), graph.nodes.size());
  for (const auto& row : nodes) {
    const std::string stored_id = row["n.id"].get<std::string>();
    // Stored ids are the graph id, "::" and the node id. For "a1::n2:a,b" the first 2 + 2 = 4
    // characters are dropped, which leaves "n2:a,b".
    const LineageNode* node = graph.get_node_by_id(stored_id.substr(graph.id.size() + 2));
    ASSERT_NE(node, nullptr) << stored_id;
    EXPECT_EQ(row["n.name"], node->name);
    EXPECT_EQ(row["n.fqn"], node->fqn);
    EXPECT_EQ(row["n.table_name"], node->table);
    EXPECT_EQ(row["n.schema_name"], node->schema_name);
    EXPECT_EQ(row["n.db_name"], node->database);
    // A parent id gets the analysis prefix even where no such node exists: "a,b" becomes
    // "a1::a,b". An empty one stays empty and gets no prefix. Dereferencing is fine because
    // graph_of_texts sets the field on every node.
    EXPECT_EQ(row["n.parent_id"], node->parent_id->empty() ? "" : "a1::" + *node->parent_id);
    EXPECT_EQ(row["n.data_type"], *node->data_type);
    // Exact equality is meant here: the double has to survive to its last bit.
    EXPECT_EQ(row["n.confidence"].get<double>(), node->confidence);
    EXPECT_EQ(row["n.project_id"], "p");
    EXPECT_EQ(row["n.datasource_id"], "");
    // Metadata is kept as JSON text, so the awkward text is escaped once for JSON before the save
    // handles it.
    EXPECT_EQ(row["n.metadata"], json_dumps(node->metadata));
  }
  const auto edges = rows_of(store,
                             "MATCH (s:LineageNode)-[r:LINEAGE]->(t:LineageNode) RETURN s.id, "
                             "t.id, r.edge_id, r.transform_expr, r.confidence, r.sql_start, "
                             "r.sql_end, r.datasource_id, r.metadata");
  ASSERT_EQ(edges.size(), graph.edges.size());
  std::map<std::string, const LineageEdge*> edge_by_id;
  for (const LineageEdge& edge : graph.edges) edge_by_id[edge.id] = &edge;
  for (const auto& row : edges) {
    // For an unknown id operator[] inserts a null pointer, which the next line reports.
    const LineageEdge* edge = edge_by_id[row["r.edge_id"].get<std::string>()];
    ASSERT_NE(edge, nullptr) << row["r.edge_id"];
    EXPECT_EQ(row["s.id"], "a1::" + edge->source_id);
    EXPECT_EQ(row["t.id"], "a1::" + edge->target_id);
    EXPECT_EQ(row["r.transform_expr"], edge->transform_expr);
    EXPECT_EQ(row["r.confidence"], 1.0);
    // A position that was not given must be a null in the table, not 0 or an empty string.
    EXPECT_EQ(row["r.sql_start"], edge->sql_start ? Json(*edge->sql_start) : Json(nullptr));
    EXPECT_EQ(row["r.sql_end"], edge->sql_end ? Json(*edge->sql_end) : Json(nullptr));
    EXPECT_EQ(row["r.datasource_id"], "");
    EXPECT_EQ(row["r.metadata"], json_dumps(edge->metadata));
  }
  const auto analysis = rows_of(store, "MATCH (a:Analysis) RETURN a.sql");
  EXPECT_EQ(analysis.at(0)["a.sql"], graph.sql);
}

TEST_F(KuzuSaveValues, AwkwardTextsAreStoredAndLoadedAsGiven) {
  KuzuBackend store(path());
  const LineageGraph graph = graph_of_texts(awkward_texts());
  store.save_graph(graph, "p");
  expect_stored_as_given(store, graph);

  // Loading undoes the prefix: the nodes are found again under the ids they had before the save.
  const auto loaded = store.get_graph("a1");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->sql, graph.sql);
  ASSERT_EQ(loaded->nodes.size(), graph.nodes.size());
  for (const LineageNode& node : graph.nodes) {
    const LineageNode* back = loaded->get_node_by_id(node.id);
    ASSERT_NE(back, nullptr) << node.id;
    EXPECT_EQ(back->name, node.name);
    // The empty parent id is the one value that changes: it is stored as "" and loaded as no
    // parent.
    EXPECT_EQ(back->parent_id, node.parent_id->empty() ? std::nullopt : node.parent_id);
    EXPECT_EQ(back->metadata, node.metadata);
  }
  ASSERT_EQ(loaded->edges.size(), graph.edges.size());
}

// The CSV reader takes UTF-8 only; other bytes reach the store unchanged all the same.
TEST_F(KuzuSaveValues, TextsThatAreNotUtf8AreStoredAsGiven) {
  KuzuBackend store(path());
  // The first three are a lone Latin-1 byte, two bytes that cannot occur in UTF-8, and an encoded
  // surrogate, which UTF-8 forbids. The last text is valid but needs quoting, so both kinds meet
  // in one save.
  const LineageGraph graph = graph_of_texts({"caf\xe9", "\xff\xfe", "\xed\xa0\x80", "ok,\"\n"});
  store.save_graph(graph, "p");
  expect_stored_as_given(store, graph);
}

// A large save is formatted a block of rows at a time on several threads, and goes in batches:
// a text that lengthens the null marker, needs an escape or sends the save down the
// transactional path counts for its file wherever it lies, here in the last block, of a later
// batch when the pool is small.
TEST_F(KuzuSaveValues, TextsLateInALargeSaveAreStoredAsGiven) {
  struct Case {
    std::vector<std::string> tail;
    std::uint64_t pool_bytes;
  };
  // The second case repeats the first with a pool of 64 * 1048576 = 67108864 bytes. The third ends
  // in texts that are not UTF-8.
  const std::vector<Case> cases = {
      {.tail = awkward_texts(), .pool_bytes = kuzu::Database::DEFAULT_BUFFER_POOL_BYTES},
      {.tail = awkward_texts(), .pool_bytes = std::uint64_t{64} << 20},
      {.tail = {"caf\xe9", "\xff\xfe"}, .pool_bytes = kuzu::Database::DEFAULT_BUFFER_POOL_BYTES}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // A database per case, because expect_stored_as_given counts all rows in the store.
    const std::string db = (tmp_.path() / ("large" + std::to_string(i) + ".db")).string();
    std::vector<std::string> texts;
    // Each filler is about 610 bytes and stands in nine fields of its node, so the 5000 node rows
    // come to roughly 27 MB. The fillers need no escape, which leaves the tail as the first place
    // where one is met.
    for (int plain = 0; plain < 5000; ++plain) {
      texts.push_back("plain " + std::to_string(plain) + std::string(600, 'x'));
    }
    texts.insert(texts.end(), cases[i].tail.begin(), cases[i].tail.end());
    const LineageGraph graph = graph_of_texts(texts);
    // The saving store is a temporary and is destroyed at the end of this statement, before the
    // path is opened again with the other pool size.
    KuzuBackend(db, {.buffer_pool_bytes = cases[i].pool_bytes}).save_graph(graph, "p");
    // Read back with the default pool: the checking queries hold every row at once.
    KuzuBackend store(db);
    expect_stored_as_given(store, graph);
  }
}

// A text ends at a NUL, as a bound parameter's does. Names differing only after one would be
// kept as one, so a graph naming a node so is refused before anything is stored.
TEST_F(KuzuSaveValues, TextsEndAtTheirFirstNulAndNamesHoldingOneAreRefused) {
  KuzuBackend store(path());
  LineageGraph graph = chain("a1", {"t.a", "t.b"});
  // The length is passed because the constructor would otherwise stop at the NUL and the test
  // would save plain "be".
  graph.edges[0].transform_expr = std::string("be\0fore", 7);
  store.save_graph(graph, "p");
  EXPECT_EQ(
      rows_of(store, "MATCH ()-[r:LINEAGE]->() RETURN r.transform_expr").at(0)["r.transform_expr"],
      "be");

  const std::string with_nul("a\0b", 3);
  const std::vector<void (*)(LineageNode&, const std::string&)> set_name = {
      [](LineageNode& node, const std::string& name) { node.id = name; },
      [](LineageNode& node, const std::string& name) { node.name = name; },
      [](LineageNode& node, const std::string& name) { node.fqn = name; },
  };
  // A fresh two-node chain per round, so that exactly one field holds the NUL and each of the
  // three is shown to be refused by itself.
  for (std::size_t i = 0; i < set_name.size(); ++i) {
    LineageGraph named = chain("n" + std::to_string(i), {"u.a", "u.b"});
    set_name[i](named.nodes[1], with_nul);
    EXPECT_THROW(store.save_graph(named, "p"), InvalidValue) << i;
  }
  // Two nodes and one analysis are what "a1" stored; the refused graphs added neither.
  EXPECT_EQ(rows_of(store, "MATCH (n:LineageNode) RETURN n.id").size(), 2u);
  EXPECT_EQ(rows_of(store, "MATCH (a:Analysis) RETURN a.id").size(), 1u);
}

// Edge ends name a node of this graph, a node another analysis stored, or nothing stored.
TEST_F(KuzuSaveValues, SecondSaveLinksToStoredNodesAndDropsEdgesToNothing) {
  KuzuBackend store(path());
  store.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  LineageGraph second = chain("a2", {"t.a", "t.b", "t.c"});
  // The source is written as a stored id, prefix included, and so reaches the node of "a1". The
  // target is a plain id and means this graph's own "t.c".
  second.add_edge(LineageEdge::create({.source_id = "a1::t.a", .target_id = "t.c"}));
  second.add_edge(LineageEdge::create({.source_id = "t.c", .target_id = "nowhere"}));
  store.save_graph(second, "p");

  // The edge from "a1::t.a" belongs to "a2", so it does not turn up when "a1" is loaded.
  EXPECT_EQ(store.get_graph("a1")->edges.size(), 1u);
  EXPECT_EQ(store.get_graph("a2")->nodes.size(), 3u);
  const auto edges = rows_of(store,
                             "MATCH (s:LineageNode)-[r:LINEAGE {analysis_id: 'a2'}]->(t) "
                             "RETURN s.id, t.id ORDER BY s.id, t.id");
  // Two chain edges and the one across analyses; the edge to "nowhere" is left out. The analysis
  // record below still says 4, the number of edges the graph was given.
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_EQ(edges[0].dump(), R"({"s.id":"a1::t.a","t.id":"a2::t.c"})");
  EXPECT_EQ(edges[1].dump(), R"({"s.id":"a2::t.a","t.id":"a2::t.b"})");
  EXPECT_EQ(edges[2].dump(), R"({"s.id":"a2::t.b","t.id":"a2::t.c"})");
  EXPECT_EQ(
      rows_of(store, "MATCH (a:Analysis {id: 'a2'}) RETURN a.edge_count").at(0)["a.edge_count"], 4);
}

// The staging files live under TMPDIR, whose name goes into the statement text and may read as
// a glob pattern, and are gone after a save whether it succeeded or failed.
TEST_F(KuzuSaveValues, StagingFilesGoWhateverTheSaveEndsIn) {
  for (const std::string name : {"it's a \\ dir", "glob [x] *?"}) {
    SCOPED_TRACE(name);
    const fs::path temp = tmp_.path() / name;
    fs::create_directories(temp);
    const ScopedEnv tmpdir("TMPDIR", temp.c_str());
    // The database lies beside the staging directory, not in it, so an empty directory there
    // speaks for the staging files alone.
    const std::string db = (tmp_.path() / (name + ".db")).string();
    KuzuBackend store(db);
    store.save_graph(chain("a1", {"t.a", "t.b"}), "p");
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_EQ(store.get_graph("a1")->edges.size(), 1u);

    LineageGraph faulty = chain("bad", {"t.a", "t.b"});
    // The extra node makes the database itself refuse the save, hence KuzuError and not the
    // InvalidValue thrown for names with a NUL.
    faulty.add_node(testing::column("t", "a"));
    EXPECT_THROW(store.save_graph(faulty, "p"), kuzu::KuzuError);
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_EQ(store.get_graph("bad"), std::nullopt);
    // The two nodes and one edge left are those of "a1", so nothing of the failed graph stayed
    // behind.
    EXPECT_EQ(rows_of(store, "MATCH (n:LineageNode) RETURN COUNT(n) AS cnt").at(0)["cnt"], 2);
    EXPECT_EQ(rows_of(store, "MATCH ()-[r:LINEAGE]->() RETURN COUNT(r) AS cnt").at(0)["cnt"], 1);
  }
}

}  // namespace
}  // namespace ostrel::storage
