#include "ostrel/lineage/parser/styles/style_parse_result.hpp"

#include <gtest/gtest.h>

#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

TEST(StyleParseResult, EmptyRecordMergesNothing) {
  protocol::SideData extra;
  StyleParseResult{.working_sql = "SELECT 1", .extra_statements = {"SELECT 2"}}.merge_into_extra(
      extra);
  EXPECT_TRUE(extra.empty());
}

TEST(StyleParseResult, RenamedFieldsGoUnderTheirKeys) {
  StyleParseResult result;
  result.goto_info = {{.dml = "UPDATE t SET a = 1", .skipping_labels = {"l1"}, .n = 1}};
  result.warnings = {{.code = "PARSE_FAILED", .message = "m", .sql_fragment = ""}};
  protocol::SideData extra;
  result.merge_into_extra(extra);
  EXPECT_EQ(extra.goto_analysis, result.goto_info);
  EXPECT_EQ(extra.style_warnings, result.warnings);
}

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
  first.conditional_dml = {"UPDATE t SET a = 1"};
  StyleParseResult second;
  second.conditional_dml = {"DELETE FROM t"};
  second.pkg_variables = {{.name = "v"}};

  first.merge_into_extra(extra);
  second.merge_into_extra(extra);
  first.merge_into_extra(extra);

  EXPECT_EQ(extra.subprograms, std::vector<protocol::SubprogramMeta>{});
  EXPECT_EQ(extra.conditional_dml,
            protocol::TextCollection(std::vector<std::string>{"UPDATE t SET a = 1"}));
  EXPECT_EQ(extra.pkg_variables, second.pkg_variables);
}

TEST(StyleParseResult, ReadyMadeNodesKeepTheirArenaAlive) {
  StyleParseResult result;
  {
    auto arena = sqlkit::Arena::create();
    result.extra_ast_nodes.nodes = {sqlkit::to_identifier(*arena, "cur")};
    result.extra_ast_nodes.arenas = {arena};
  }
  protocol::SideData extra;
  result.merge_into_extra(extra);
  result = StyleParseResult{};
  ASSERT_TRUE(extra.extra_ast_nodes);
  EXPECT_EQ(extra.extra_ast_nodes->nodes.front()->name(), "cur");
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
