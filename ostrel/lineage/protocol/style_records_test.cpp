/*
 * Pins the exact JSON text of the records and the key order of TextMap. Comparing dumped text
 * rather than parsed values makes a moved, added or missing key fail.
 */
#include "ostrel/lineage/protocol/style_records.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::protocol {
namespace {

TEST(TextMap, AKeyGivenAgainTakesTheNewValueInItsFirstPlace) {
  TextMap map;
  map.assign("b", "1");
  map.assign("a", "2");
  // Giving b again must neither append a second entry nor move b behind a: b=1, a=2, then b=3
  // leaves b first with 3.
  map.assign("b", "3");
  EXPECT_EQ(to_json(map).dump(), R"({"b":"3","a":"2"})");
  ASSERT_NE(map.find("a"), nullptr);
  EXPECT_EQ(*map.find("a"), "2");
  // A key that was never assigned gives null, so callers have to check the pointer before they
  // read through it.
  EXPECT_EQ(map.find("c"), nullptr);
}

// The JSON forms leave out what a producer did not give, and keep an empty text it gave.
TEST(StyleRecords, JsonFormsCarryOnlyTheGivenOptionalKeys) {
  // An optional set to an empty text is still written, as branch_result shows, while an unset one
  // leaves no key at all.
  const std::pair<Json, const char*> cases[] = {
      {to_json(BranchCondition{.condition = "c"}), R"({"condition":"c"})"},
      {to_json(BranchCondition{.condition = "c", .branch_result = ""}),
       R"({"condition":"c","branch_result":""})"},
      {to_json(BranchCondition{.condition = "c", .control_flow = "exception"}),
       R"({"condition":"c","control_flow":"exception"})"},
      {to_json(AlterEventUpdate{.name = "e"}), R"({"name":"e"})"},
      {to_json(AlterEventUpdate{.name = "e",
                                .schedule = EventSchedule{.schedule_type = "EVERY",
                                                          .schedule_text = "EVERY 1 DAY",
                                                          .schedule_interval = "1 DAY"},
                                .rename_to = "f"}),
       R"({"name":"e","schedule":{"schedule_type":"EVERY","schedule_text":"EVERY 1 DAY",)"
       R"("schedule_interval":"1 DAY"},"rename_to":"f"})"},
      {to_json(GotoSkip{.skipping_labels = {"a", "b"}, .n = 2}),
       R"({"skipping_labels":["a","b"],"n":2})"},
      {to_json(ServerDefinition{.name = "s", .wrapper = "w", .port = "1", .password = "**"}),
       R"({"name":"s","wrapper":"w","port":"1","password":"**"})"},
  };
  for (const auto& [shown, expected] : cases) EXPECT_EQ(shown.dump(), expected);
}

}  // namespace
}  // namespace ostrel::lineage::protocol
