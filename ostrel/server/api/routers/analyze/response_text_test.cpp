/*
 * Checks that the JSON text written record by record equals, byte for byte, the text of the whole
 * response value dumped at once, which serves as the reference. A hand-built sample covers the
 * kinds of fields and lists, generated texts cover escaping, and a large result covers output
 * through a sink. Failures report only the surroundings of the first difference, as the texts can
 * be very long.
 */
#include "ostrel/server/api/routers/analyze/response_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::routers::analyze {
namespace {

// Where two texts first differ, with some of each around it; empty when they are equal. Large
// texts that differ are not printed whole.
std::string first_difference(std::string_view got, std::string_view want) {
  if (got == want) return "";
  // The form with both ends copes with unequal lengths: when one text is the start of the other,
  // the position is the length of the shorter one.
  const auto at = static_cast<std::size_t>(
      std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
  // The window starts 40 bytes before the difference, or at the beginning if there are fewer: a
  // difference at 100 shows bytes 60 to 139. As the start never passes the end of either text,
  // substr cannot throw.
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "at " + std::to_string(at) + ": got " + std::string(got.substr(from, 80)) + "\nwant " +
         std::string(want.substr(from, 80));
}

// The writer's text beside the whole value dumped.
std::string difference_from_dump(const schemas::AnalyzeResponse& response, int indent) {
  return first_difference(response_json_text(response, indent),
                          schemas::to_json_text(response, indent));
}

// The creation time is the current one, so both sides of a comparison must come from the same
// object; two calls may differ.
schemas::AnalyzeResponse sample() {
  schemas::AnalyzeResponse response{.analysis_id = "a1",
                                    .dialect = "mysql",
                                    .sql = "SELECT \"ä\"\n\t, '\\x01' FROM t",
                                    .created_at = timeutil::utc_now()};
  // Its confidence takes the general number path, and the optional fields left unset must come out
  // as null. The nested metadata has to be indented to the depth of the record.
  response.nodes.push_back({.id = "t.a",
                            .type = lineage::NodeType::COLUMN,
                            .name = "a",
                            .fqn = "t.a",
                            .confidence = 0.95,
                            .ordinal = 2,
                            .metadata = Json::object({{"nested", {{"list", {1, 2.5, "x"}}}}})});
  response.nodes.push_back({.id = "t", .type = lineage::NodeType::TABLE, .name = "t", .fqn = "t"});
  // Sets the optional fields the first node leaves out, and uses both values of the flags so that
  // false is not mistaken for unset. The empty table must be written as an empty string, not as
  // null. Confidence 1.0 takes the writer's shortcut, which has to match the dump's 1.0.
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
  response.nodes.push_back({.id = "lit",
                            .type = lineage::NodeType::LITERAL,
                            .name = "",
                            .fqn = "",
                            .ordinal = -7,
                            .metadata = Json::object({{"literal_type", "number"}})});
  response.edges.push_back(
      {.id = "e", .source_id = "t.a", .target_id = "u.b", .transform_expr = "UPPER(\x01a)"});
  // Values that a careless test for presence would lose: offset 0 and an empty expression are
  // present and must not become null. The end offset does not fit in 32 bits.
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
  // An array inside metadata is spread over several lines when indented, so its inner lines need
  // the record's indentation too.
  response.edges.push_back({.id = "e5",
                            .source_id = "s",
                            .target_id = "t",
                            .metadata = Json::object({{"path", Json::array({"a", 1})}})});
  response.warnings.push_back({.code = "C", .message = "m", .position = {{1, 2, 3, 4}}});
  // Three levels of children go through the generic record path, where a dumped subtree is shifted
  // to its place in the list. Some nodes leave out fqn or properties to cover their defaults.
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
  // A second root, so that the separator between records of this list is written as well.
  response.metadata_tree.push_back({.type = "server", .name = "r", .fqn = "r"});
  return response;
}

TEST(ResponseJsonText, EqualsTheWholeValueDumped) {
  const auto response = sample();
  // Negative is compact; 0 still breaks lines and puts a blank after the colon but indents by
  // nothing, so it must not be treated as compact.
  for (int indent : {-1, 0, 2, 4}) {
    EXPECT_EQ(difference_from_dump(response, indent), "") << indent;
  }
  // With no records the lists must be written as [] on one line, even when indented.
  const schemas::AnalyzeResponse empty{.analysis_id = "x"};
  EXPECT_EQ(difference_from_dump(empty, 2), "");
  EXPECT_EQ(difference_from_dump(empty, -1), "");
}

// Texts of every length around the sixteen-byte steps of the plain-text check, with one byte that
// needs an escape (or is not ASCII) at every place.
TEST(ResponseJsonText, EscapesAnyByteAtAnyPlaceOfAText) {
  schemas::AnalyzeResponse response{.analysis_id = "a", .dialect = "mysql"};
  // The values sit on the borders of the plain range: 0x1f is the last control byte that needs an
  // escape, while the blank, the tilde and 0x7f need none. A lone 0xc3 is a cut sequence that gets
  // replaced; followed by 0xa9 it is a whole character and must stay.
  for (std::string_view odd : {"\"", "\\", "\x01", "\x1f", "\x7f", "\xc3", "\xc3\xa9", " ", "~"}) {
    for (std::size_t size = 0; size <= 34; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        // One byte is replaced by the whole odd text, so the two-byte character makes the result
        // one byte longer than size.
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
  // Single bytes, so that random neighbours form whole characters, such as e2 82 ac for the euro
  // sign, as well as sequences that break off or start wrongly.
  constexpr std::string_view BYTES[] = {"a",    "\"",   "\\",   "\n",   "\x01", "\x1f",
                                        "\x7f", "\xc3", "\xa9", "\xe2", "\x82", "\xac",
                                        "\xf0", "\x9f", "\x98", "\xff", "\xed", "\xa0"};
  // A fixed seed, and remainders instead of a library distribution, give the same texts on every
  // run and platform, so a failure can be repeated.
  std::mt19937 random(7);
  schemas::AnalyzeResponse response{.analysis_id = "a", .dialect = "mysql"};
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    // The length, 0 to 39, is drawn once in the initialiser; each step adds one byte until it is
    // reached.
    for (std::size_t size = random() % 40; text.size() < size;) {
      text += BYTES[random() % std::size(BYTES)];
    }
    response.nodes.push_back({.id = text, .name = "n", .fqn = "f"});
    // Joined in one long text, a sequence cut off at the end of one piece can be continued by the
    // next.
    response.sql += text;
  }
  for (int indent : {-1, 2}) {
    EXPECT_EQ(difference_from_dump(response, indent), "") << indent;
  }
}

TEST(ResponseJsonText, PiecesOfALargeResultJoinToTheSameText) {
  schemas::AnalyzeResponse response = sample();
  // The descriptions alone come to 1,200,000 bytes, above the 1,048,576 at which the writer hands
  // a piece to the sink.
  for (int i = 0; i < 6000; ++i) {
    const std::string name = "column_" + std::to_string(i);
    response.nodes.push_back({.id = "t." + name,
                              .name = name,
                              .fqn = "t." + name,
                              .description = std::string(200, 'd')});
  }
  std::vector<std::string> pieces;
  // Each piece is copied because the view refers to the writer's buffer, which is cleared for
  // reuse after the call.
  write_response_json(response, 2, [&](std::string_view piece) { pieces.emplace_back(piece); });
  ASSERT_GT(pieces.size(), 1u);  // more than a megabyte: written in pieces
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  // The one-string form is the reference here; it never flushes, so a piece lost, repeated or out
  // of order shows up as a difference.
  EXPECT_EQ(first_difference(joined, response_json_text(response, 2)), "");
}

}  // namespace
}  // namespace ostrel::server::api::routers::analyze
