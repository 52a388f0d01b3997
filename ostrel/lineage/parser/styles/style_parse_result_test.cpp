/*
 * Tests how a parse result merges into side data: what is left out, which key a field lands under,
 * what counts as empty, who wins when a key is taken, and that merged nodes outlive the result
 * they came from.
 */
#include "ostrel/lineage/parser/styles/style_parse_result.hpp"

#include <gtest/gtest.h>

#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

TEST(StyleParseResult, EmptyRecordMergesNothing) {
  protocol::SideData extra;
  // All three filled fields travel outside the side data, so the record must stay empty.
  StyleParseResult{.working_sql = "SELECT 1",
                   .extra_statements = {"SELECT 2"},
                   .extra_statement_facts = {{.routine = "p"}}}
      .merge_into_extra(extra);
  EXPECT_TRUE(extra.empty());
}

TEST(StyleParseResult, RenamedFieldGoesUnderItsKey) {
  StyleParseResult result;
  result.warnings = {{.code = "PARSE_FAILED", .message = "m", .sql_fragment = ""}};
  protocol::SideData extra;
  result.merge_into_extra(extra);
  EXPECT_EQ(extra.style_warnings, result.warnings);
}

// Emptiness is judged by the number of records, not their content: one default TriggerInfo or one
// blank map entry is enough to be stored.
TEST(StyleParseResult, PlsqlTriggerBlockRecordsCountAsNonEmpty) {
  StyleParseResult result;
  result.trigger_info = {protocol::TriggerInfo{}};
  result.trigger_tables.assign("", "");
  protocol::SideData extra;
  result.merge_into_extra(extra);
  EXPECT_EQ(extra.trigger_info, std::vector<protocol::TriggerInfo>{{}});
  EXPECT_EQ(extra.trigger_tables, (protocol::TextMap{.entries = {{"", ""}}}));
}

TEST(StyleParseResult, KeysAlreadyPresentAreNeverReplaced) {
  protocol::SideData extra;
  extra.subprograms.emplace();  // even an empty entry takes precedence
  StyleParseResult first;
  first.subprograms = {{.name = "p"}};
  first.alter_event_updates = {{.name = "e"}};
  StyleParseResult second;
  second.alter_event_updates = {{.name = "f"}};
  second.pkg_variables = {{.name = "v"}};

  // The first merge stores event "e" but finds subprograms taken; the second loses "f" to "e" yet
  // stores "v" in its free slot; the repeated third changes nothing.
  first.merge_into_extra(extra);
  second.merge_into_extra(extra);
  first.merge_into_extra(extra);

  EXPECT_EQ(extra.subprograms, std::vector<protocol::SubprogramMeta>{});
  EXPECT_EQ(extra.alter_event_updates, first.alter_event_updates);
  EXPECT_EQ(extra.pkg_variables, second.pkg_variables);
}

// The inner block ends the local arena pointer's life, leaving ownership to the result.
TEST(StyleParseResult, ReadyMadeNodesKeepTheirArenaAlive) {
  StyleParseResult result;
  {
    auto arena = sqlkit::Arena::create();
    result.extra_ast_nodes.nodes = {sqlkit::to_identifier(*arena, "cur")};
    result.extra_ast_nodes.arenas = {arena};
  }
  protocol::SideData extra;
  result.merge_into_extra(extra);
  // Resetting the result leaves the merged copy to keep the arena alive; reading the node's name
  // below depends on that.
  result = StyleParseResult{};
  ASSERT_TRUE(extra.extra_ast_nodes);
  EXPECT_EQ(extra.extra_ast_nodes->nodes.front()->name(), "cur");
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
