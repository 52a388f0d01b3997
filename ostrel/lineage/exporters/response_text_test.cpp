/*
 * Checks that the streamed JSON is byte for byte the text expected, compact and indented. The
 * comparisons build on one another: hand-made responses are written and set beside the JSON
 * library's dump, then text written from a graph is set beside the text of its wire records, and
 * then threaded writing is set beside writing with one thread. The inputs aim at escapes, broken
 * UTF-8, unset and empty fields, and results long enough to leave in several pieces.
 */
#include "ostrel/lineage/exporters/response_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/exporters/wire_records_test.hpp"

namespace ostrel::lineage::exporters {
namespace {

// Where two texts first differ, with some of each around it; empty when they are equal. Large
// texts that differ are not printed whole.
std::string first_difference(std::string_view got, std::string_view want) {
  // The empty text means equal, which lets a test compare the result with "" and have a failure
  // print just the short excerpt.
  if (got == want) return "";
  // The four-iterator form of mismatch stops at the end of the shorter text. When one text is a
  // prefix of the other, `at` is the shorter length, so the substr calls below stay in range.
  const auto at = static_cast<std::size_t>(
      std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
  // The excerpt begins 40 bytes before the difference: a mismatch at 100 shows bytes 60 to 139,
  // one at 12 starts from 0.
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "at " + std::to_string(at) + ": got " + std::string(got.substr(from, 80)) + "\nwant " +
         std::string(want.substr(from, 80));
}

// The writer's text beside the whole value dumped by the JSON library.
std::string difference_from_dump(const AnalyzeResponse& response, int indent) {
  return first_difference(
      wire_records_text(response, indent),
      wire_records_value(response).dump(indent, ' ', false, Json::error_handler_t::replace));
}

// One response with many kinds of value at once. The records differ in which optional fields they
// set, so the writer's handling of an unset field and of a set but empty one are both compared
// with the dump.
AnalyzeResponse sample() {
  // The script mixes a quote, a two-byte letter, a newline and a tab with a written-out backslash
  // sequence, which is four ordinary characters and not a control byte.
  AnalyzeResponse response{.analysis_id = "a1",
                           .dialect = "mysql",
                           .sql = "SELECT \"ä\"\n\t, '\\x01' FROM t",
                           .created_at = timeutil::utc_now()};
  response.nodes.push_back({.id = "t.a",
                            .type = lineage::NodeType::COLUMN,
                            .name = "a",
                            .fqn = "t.a",
                            .confidence = 0.95,
                            .ordinal = 2,
                            .metadata = Json::object({{"nested", {{"list", {1, 2.5, "x"}}}}})});
  response.nodes.push_back({.id = "t", .type = lineage::NodeType::TABLE, .name = "t", .fqn = "t"});
  // The table is set to an empty text here, a different case from the nodes that leave it unset.
  // The flags are mixed true and false.
  response.nodes.push_back({.id = "v.\"q\"",
                            .type = lineage::NodeType::PARAMETER,
                            .name = "straße",
                            .fqn = "v.\\p",
                            .table = "",
                            .confidence = 1.0,
                            .parent_id = "v",
                            .data_type = "VARCHAR(10)",
                            .direction = "INOUT",
                            .is_nullable = false,
                            .is_primary_key = true,
                            .is_foreign_key = false,
                            .is_distribution_key = true,
                            .is_partition_key = false,
                            .default_value = "'x'",
                            .description = "tab\there"});
  // Empty name and fqn together with a negative ordinal, so the sign is covered too.
  response.nodes.push_back({.id = "lit",
                            .type = lineage::NodeType::LITERAL,
                            .name = "",
                            .fqn = "",
                            .ordinal = -7,
                            .metadata = Json::object({{"literal_type", "number"}})});
  response.edges.push_back(
      {.id = "e", .source_id = "t.a", .target_id = "u.b", .transform_expr = "UPPER(\x01a)"});
  // A sql_start of 0 is a set value and must not be taken for an unset one. The sql_end of
  // 123456789012 does not fit in 32 bits.
  response.edges.push_back(
      {.id = "e2",
       .source_id = "t.a",
       .target_id = "u.c",
       .type = lineage::EdgeType::FILTER,
       .transform_expr = "",
       .sql_start = 0,
       .sql_end = 123456789012,
       .condition = "WHERE a = 'é'",
       .metadata = Json::object({{"statement_type", "INSERT"}, {"join_kind", "LEFT"}})});
  // Flat metadata of every scalar kind, with names and values that need escapes.
  response.edges.push_back({.id = "e3",
                            .source_id = "s",
                            .target_id = "t",
                            .metadata = Json::object({{"count", 3},
                                                      {"big", std::uint64_t(1) << 63},
                                                      {"negative", -2},
                                                      {"kept", true},
                                                      {"dropped", false},
                                                      {"none", nullptr},
                                                      {"say \"hi\"", "tab\there"},
                                                      {"bad", "\xff\xfe"},
                                                      {"", "ü"}})});
  // Not flat: a float and a nested value go through the dump.
  response.edges.push_back(
      {.id = "e4",
       .source_id = "s",
       .target_id = "t",
       .metadata = Json::object({{"ratio", 0.5}, {"statement_type", "SELECT"}})});
  response.edges.push_back({.id = "e5",
                            .source_id = "s",
                            .target_id = "t",
                            .metadata = Json::object({{"path", Json::array({"a", 1})}})});
  response.warnings.push_back({.code = "C", .message = "m", .position = {{1, 2, 3, 4}}});
  // Three levels deep with siblings, so commas and indentation are checked while going down and
  // coming back up. Some nodes lack fqn, properties or children, which tests the empty forms
  // inside the nesting.
  response.metadata_tree.push_back(
      {.type = "server",
       .name = "s",
       .fqn = "s",
       .properties = Json::object({{"host", "h"}, {"port", 3306}}),
       .children = {{.type = "db",
                     .name = "d",
                     .children = {{.type = "TABLE",
                                   .name = "t",
                                   .fqn = "d.t",
                                   .properties = Json::object({{"table_type", "BASE TABLE"}})},
                                  {.type = "TABLE",
                                   .name = "u",
                                   .fqn = "d.u",
                                   .properties = Json::object({{"ratio", 0.25}})}}},
                    {.type = "db", .name = "e"}}});
  // A second root, so the outermost tree list needs a separator as well.
  response.metadata_tree.push_back({.type = "server", .name = "r", .fqn = "r"});
  return response;
}

TEST(ResponseJsonText, EqualsTheWholeValueDumped) {
  const auto response = sample();
  // An indent of -1 gives compact text. An indent of 0 is a case of its own: it still breaks lines
  // but puts no blanks before them.
  for (int indent : {-1, 0, 2, 4}) {
    EXPECT_EQ(difference_from_dump(response, indent), "") << indent;
  }
  // With nothing but an id the lists are empty, and the library writes an empty list as [] even
  // when indenting, with no line break inside.
  const AnalyzeResponse empty{.analysis_id = "x"};
  EXPECT_EQ(difference_from_dump(empty, 2), "");
  EXPECT_EQ(difference_from_dump(empty, -1), "");
}

// Texts of every length around the sixteen-byte steps of the plain-text check, with one byte that
// needs an escape (or is not ASCII) at every place.
TEST(ResponseJsonText, EscapesAnyByteAtAnyPlaceOfAText) {
  AnalyzeResponse response{.analysis_id = "a", .dialect = "mysql"};
  // Not every entry needs an escape: the blank and "~" are the ends of printable ASCII, and 0x7f
  // is written as it stands. The lone 0xc3 is a cut UTF-8 sequence, while 0xc3 0xa9 is a whole
  // letter and makes the text one byte longer than `size`.
  for (std::string_view odd : {"\"", "\\", "\x01", "\x1f", "\x7f", "\xc3", "\xc3\xa9", " ", "~"}) {
    // Sizes up to 34 pass both 16 and 32 by two bytes. Size 0 adds no node, as there is no place
    // to put the odd byte; the others add 1 + 2 + ... + 34 = 595 nodes for each of the nine odd
    // texts.
    for (std::size_t size = 0; size <= 34; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text.replace(at, 1, odd);
        response.nodes.push_back({.id = text, .name = std::string(size, 'n'), .fqn = text});
      }
    }
  }
  for (int indent : {-1, 2}) {
    EXPECT_EQ(difference_from_dump(response, indent), "") << indent;
  }
}

// Texts drawn from bytes that need escapes, UTF-8 sequences whole and cut, and bytes that are no
// UTF-8 at all, as names and as the script.
TEST(ResponseJsonText, EscapesMixedTextsAsTheDumpDoes) {
  // Single bytes that can meet in sequence: e2 82 ac is a whole three-byte letter, f0 9f 98 is a
  // four-byte one lacking its end, and ed a0 starts a surrogate, which UTF-8 does not allow.
  constexpr std::string_view BYTES[] = {"a",    "\"",   "\\",   "\n",   "\x01", "\x1f",
                                        "\x7f", "\xc3", "\xa9", "\xe2", "\x82", "\xac",
                                        "\xf0", "\x9f", "\x98", "\xff", "\xed", "\xa0"};
  // The fixed seed makes a failure repeatable. The standard defines this engine's output exactly,
  // and taking remainders instead of using a distribution keeps the texts the same across standard
  // libraries.
  std::mt19937 random(7);
  AnalyzeResponse response{.analysis_id = "a", .dialect = "mysql"};
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    // The target size, 0 to 39, is drawn once before the loop. The pieces are one byte long, so
    // the text ends at exactly that size.
    for (std::size_t size = random() % 40; text.size() < size;) {
      text += BYTES[random() % std::size(BYTES)];
    }
    response.nodes.push_back({.id = text, .name = "n", .fqn = "f"});
    // Joining the texts makes one long script in which a sequence cut at the end of one text may
    // be completed by the start of the next.
    response.sql += text;
  }
  for (int indent : {-1, 2}) {
    EXPECT_EQ(difference_from_dump(response, indent), "") << indent;
  }
}

TEST(ResponseJsonText, PiecesOfALargeResultJoinToTheSameText) {
  AnalyzeResponse response = sample();
  // The descriptions alone come to 6000 * 200 = 1,200,000 bytes, which takes the text past the
  // size of one piece.
  for (int i = 0; i < 6000; ++i) {
    const std::string name = "column_" + std::to_string(i);
    response.nodes.push_back({.id = "t." + name,
                              .name = name,
                              .fqn = "t." + name,
                              .description = std::string(200, 'd')});
  }
  std::vector<std::string> pieces;
  // Each piece is copied into a string of its own, so the check does not depend on the view
  // staying valid after the sink returns.
  write_wire_records(response, 2, [&](std::string_view piece) { pieces.emplace_back(piece); });
  ASSERT_GT(pieces.size(), 1u);  // more than a megabyte: written in pieces
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(first_difference(joined, wire_records_text(response, 2)), "");
}

// Several thousand node and edge records, some with texts to escape and metadata of their own,
// so that the lists are cut into chunks with a short one at the end.
lineage::LineageGraph long_graph() {
  lineage::LineageGraph graph;
  graph.dialect = "mysql";
  graph.add_node({.id = "t", .type = lineage::NodeType::TABLE, .name = "t", .fqn = "t"});
  for (int i = 0; i < 5000; ++i) {
    // For every seventh column, starting with 0, the name holds a quote and a two-byte letter, so
    // long runs of plain records are broken by ones that need escapes.
    const std::string name = (i % 7 == 0 ? "c\"\u00e9" : "c") + std::to_string(i);
    graph.add_node({.id = "t." + name,
                    .type = lineage::NodeType::COLUMN,
                    .name = name,
                    .fqn = "t." + name,
                    .parent_id = "t",
                    .ordinal = i,
                    .metadata = i % 3 == 0 ? Json::object({{"n", i}}) : Json::object()});
    // The table sits at position 0, so column i is at position i + 1 and nodes[i] is the column
    // before it. For i = 1 the source is column 0. Column 0 is skipped because its predecessor
    // would be the table, which leaves 4,999 edges.
    if (i > 0) {
      graph.add_edge({.source_id = graph.nodes[i].id,
                      .target_id = "t." + name,
                      .transform_expr = "f(\t" + name + ")"});
    }
  }
  return graph;
}

TEST(ResponseJsonText, ThreadsWriteTheSameTextAsOne) {
  const lineage::LineageGraph graph = long_graph();
  // `shown` points to the graph instead of holding its records, so the graph has to outlive it.
  const ShownGraph shown = shown_graph(graph);
  // Guards the test's purpose: with a short list the thread counts below might not lead to any
  // split work.
  ASSERT_GT(shown.edges.size(), 4000u);
  const auto written = [&](int indent, unsigned threads) {
    std::string text;
    write_response_json(shown, indent, [&](std::string_view piece) { text += piece; },
                        {.threads = threads});
    return text;
  };
  for (int indent : {-1, 2}) {
    const std::string one = written(indent, 1);
    // The text from one thread is itself checked first, so that the comparisons below do not
    // merely show several runs agreeing on a wrong text.
    EXPECT_EQ(first_difference(one, wire_records_text(build_analyze_response(graph), indent)), "");
    // The counts include 3, which does not divide the lists as evenly as a power of two might, and
    // 100, which is above the limit of eight and has to be cut down.
    for (unsigned threads : {2u, 3u, 8u, 100u}) {
      EXPECT_EQ(first_difference(written(indent, threads), one), "") << indent << " " << threads;
    }
  }
}

// A sink that fails stops the writing threads: the failure reaches the caller, nothing hangs.
TEST(ResponseJsonText, FailingSinkEndsTheThreadedWriting) {
  const lineage::LineageGraph graph = long_graph();
  const ShownGraph shown = shown_graph(graph);
  int pieces = 0;
  // Fails on the third piece, when writing is well under way, and not on the first. The graph's
  // text must therefore be long enough for three pieces, or nothing would be thrown.
  const auto failing_sink = [&](std::string_view) {
    if (++pieces == 3) throw std::runtime_error("disk full");
  };
  EXPECT_THROW(write_response_json(shown, 2, failing_sink, {.threads = 4}), std::runtime_error);
  // The count staying at 3 shows that no further piece was handed to the sink after it threw.
  EXPECT_EQ(pieces, 3);
}

// Shown and hidden nodes, every optional field set and unset, an edge to a hidden end, side
// records and the tree: the graph's own records must write what their wire records write.
lineage::LineageGraph graph_with_every_field() {
  lineage::LineageGraph graph;
  graph.dialect = "mysql";
  graph.sql = "INSERT INTO t SELECT \"\u00e4\" FROM s\n";
  graph.add_node({.id = "t", .type = lineage::NodeType::TABLE, .name = "t", .fqn = "t"});
  graph.add_node({.id = "s",
                  .type = lineage::NodeType::TABLE,
                  .name = "s",
                  .fqn = "s",
                  .table = "s",
                  .parent_id = "s"});
  // Sets nearly all fields, but leaves the foreign, distribution and partition key flags unset, so
  // set and unset flags occur in one record.
  graph.add_node({.id = "t.a",
                  .type = lineage::NodeType::COLUMN,
                  .name = "a",
                  .fqn = "t.a",
                  .table = "t",
                  .schema_name = "sch",
                  .database = "db",
                  .confidence = 0.5,
                  .parent_id = "t",
                  .data_type = "INT",
                  .direction = "IN",
                  .is_nullable = true,
                  .is_primary_key = false,
                  .default_value = "0",
                  .ordinal = 2,
                  .description = "tab\there",
                  .metadata = Json::object({{"literal_type", "number"}, {"n", 1}})});
  // The counterpart of t.a: a column with few optional fields set.
  graph.add_node({.id = "s.x",
                  .type = lineage::NodeType::COLUMN,
                  .name = "x",
                  .fqn = "s.x",
                  .table = "s",
                  .parent_id = "s"});
  graph.add_node({.id = "'v'", .type = lineage::NodeType::LITERAL, .name = "'v'", .fqn = "'v'"});
  graph.add_edge({.source_id = "s.x",
                  .target_id = "t.a",
                  .type = lineage::EdgeType::TRANSFORM,
                  .transform_expr = "x + 1",
                  .sql_start = 7,
                  .sql_end = 12,
                  .condition = "x > 0",
                  .metadata = Json::object({{"statement_type", "INSERT"}})});
  // Just the two ends are given, so the edge's type and other fields keep their defaults.
  graph.add_edge({.source_id = "'v'", .target_id = "t.a"});
  // No node has the id "nowhere", so this edge must be left out of the result: of the three edges
  // added, two remain.
  graph.add_edge({.source_id = "t", .target_id = "nowhere"});
  // Warnings, relations and the tree are not picked by position like nodes and edges; they reach
  // the text through the rest of the shown graph.
  graph.warnings.push_back({.code = "W", .message = "m"});
  graph.relations.push_back(
      {.id = "r", .type = lineage::RelationType::SYNONYM_OF, .source_id = "t", .target_id = "s"});
  graph.metadata_tree.push_back({.type = "server", .name = "s1", .fqn = "s1"});
  return graph;
}

TEST(ResponseJsonText, WrittenFromTheGraphEqualsTheWireRecordsWritten) {
  const lineage::LineageGraph graph = graph_with_every_field();
  const ShownGraph shown = shown_graph(graph);
  // These sizes are asserted first because two texts that dropped the same records would still
  // compare equal.
  ASSERT_EQ(shown.nodes.size(), 5u);
  ASSERT_EQ(shown.edges.size(), 2u);  // the edge to no node is not shown
  for (int indent : {-1, 2}) {
    std::string written;
    write_response_json(shown, indent, [&](std::string_view piece) { written += piece; });
    EXPECT_EQ(first_difference(written, wire_records_text(build_analyze_response(graph), indent)),
              "")
        << indent;
  }
}

}  // namespace
}  // namespace ostrel::lineage::exporters
