/*
 * Checks what the result records accept from JSON and what they write back. Most tests start from
 * a small valid body, change one thing in a copy and look either at the value read or at the names
 * of the failed fields.
 */
#include "ostrel/lineage/exporters/analysis_result.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/exporters/wire_json.hpp"
#include "ostrel/lineage/exporters/wire_records_test.hpp"
#include "ostrel/lineage/models/test_validation.hpp"

namespace ostrel::lineage::exporters {
namespace {

using lineage::test_support::failed_fields;
using ::testing::ElementsAre;

// Returns the keys in the order in which the object holds them. The order checks work only because
// Json keeps insertion order; sorted keys would put "confidence" before "id".
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST(NodeOut, WritesEveryFieldInOrderWithNulls) {
  // Sets only the four required fields, so the other keys in the output come from defaults.
  NodeOut node{.id = "t.a", .type = NodeType::COLUMN, .name = "a", .fqn = "t.a"};
  Json form = node.to_json();
  EXPECT_THAT(
      keys_of(form),
      ElementsAre("id", "type", "name", "fqn", "table", "schema_name", "database", "confidence",
                  "parent_id", "data_type", "direction", "is_nullable", "is_primary_key",
                  "is_foreign_key", "is_distribution_key", "is_partition_key", "default_value",
                  "ordinal", "description", "metadata"));
  EXPECT_EQ(form["type"], "COLUMN");
  // An empty optional must appear as null; a missing key would already fail the list above.
  EXPECT_TRUE(form["schema_name"].is_null());
  EXPECT_TRUE(form["ordinal"].is_null());
  // Reads the nulls back as empty members, which shows that a record's own output is valid input.
  EXPECT_EQ(NodeOut::from_json(form).to_json(), form);
}

TEST(NodeOut, ConfidenceHasNoRangeButTypeIsRequiredAndClosed) {
  Json base = {{"id", "n"}, {"type", "TABLE"}, {"name", "n"}, {"fqn", "n"}};
  Json high = base;
  high["confidence"] = 1.5;
  EXPECT_EQ(NodeOut::from_json(high).confidence, 1.5);
  Json untyped = base;
  untyped.erase("type");
  EXPECT_THAT(failed_fields([&] { NodeOut::from_json(untyped); }), ElementsAre("type"));
  Json unknown = base;
  // Type names are matched with their case: "TABLE" is known, "table" is not.
  unknown["type"] = "table";
  EXPECT_THAT(failed_fields([&] { NodeOut::from_json(unknown); }), ElementsAre("type"));
}

// Bodies are read strictly: no whole floats as integers, no 0/1 as booleans, no numbers as text,
// and no null where the type has no "or null".
TEST(NodeOut, ScalarsAreStrict) {
  Json base = {{"id", "n"}, {"type", "TABLE"}, {"name", "n"}, {"fqn", "n"}};
  struct Case {
    const char* key;
    Json value;
    bool accepted;
  };
  // The rows come in contrasts. A whole number may fill the floating confidence, but 3.0 may not
  // fill the integer ordinal; null suits the optional table, but not name or confidence.
  for (const Case& c : std::vector<Case>{
           {"ordinal", 3, true},
           {"ordinal", 3.0, false},
           {"ordinal", "3", false},
           {"is_nullable", true, true},
           {"is_nullable", 1, false},
           {"confidence", 1, true},
           {"confidence", "1", false},
           {"confidence", nullptr, false},
           {"table", nullptr, true},
           {"table", 7, false},
           {"name", nullptr, false},
           {"metadata", Json::array(), false},
       }) {
    Json body = base;
    // Adds the key, or replaces it where the base already has one, as with "name".
    body[c.key] = c.value;
    // Called on the spot, so `failed` is a bool. Only a ValidationError counts as a refusal;
    // another exception would escape and fail the test.
    auto failed = [&] {
      try {
        NodeOut::from_json(body);
        return false;
      } catch (const ValidationError&) {
        return true;
      }
    }();
    EXPECT_EQ(!failed, c.accepted) << c.key << " = " << c.value.dump();
  }
}

TEST(WarningOut, PositionIsNullOrExactlyFourIntegers) {
  Json base = {{"code", "W1"}, {"message", "m"}, {"severity", "INFO"}};
  struct Case {
    Json position;
    bool accepted;
  };
  // The last row has the right length but a text as its fourth element, so counting alone would
  // not refuse it.
  for (const Case& c : std::vector<Case>{
           {nullptr, true},
           {Json::array({1, 2, 3, 4}), true},
           {Json::array({1, 2, 3}), false},
           {Json::array({1, 2, 3, 4, 5}), false},
           {Json::array({1, 2, 3, "4"}), false},
       }) {
    Json body = base;
    body["position"] = c.position;
    bool accepted = true;
    try {
      // An accepted position must also come out as it went in, both null and [1, 2, 3, 4].
      EXPECT_EQ(WarningOut::from_json(body).to_json()["position"], c.position);
    } catch (const ValidationError&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, c.accepted) << c.position.dump();
  }
  // Done after the loop, because each case above copies this base and needs its severity.
  base.erase("severity");
  EXPECT_THAT(failed_fields([&] { WarningOut::from_json(base); }), ElementsAre("severity"));
}

// Holds just the required fields, so removing or spoiling any one of them must make the read fail.
Json minimal_response() {
  return {{"analysis_id", "a1"},
          {"dialect", "mysql"},
          {"sql", "SELECT 1"},
          {"nodes", Json::array()},
          {"edges", Json::array()},
          {"warnings", Json::array()},
          {"created_at", "2024-05-01T10:00:00+00:00"}};
}

TEST(AnalyzeResponse, OptionalListsDefaultToEmptyAndWarningsAreRequired) {
  // The response has no to_json of its own; wire_records_value gives its JSON form.
  Json form = wire_records_value(AnalyzeResponse::from_json(minimal_response()));
  // The two lists missing from the input still appear, in their declared places and not at the
  // end.
  EXPECT_THAT(keys_of(form), ElementsAre("analysis_id", "dialect", "sql", "nodes", "edges",
                                         "relations", "warnings", "created_at", "metadata_tree"));
  EXPECT_EQ(form["relations"], Json::array());
  EXPECT_EQ(form["metadata_tree"], Json::array());
  // The time is written back with the offset +00:00, the same text that was read.
  EXPECT_EQ(form["created_at"], "2024-05-01T10:00:00+00:00");
  Json without = minimal_response();
  without.erase("warnings");
  EXPECT_THAT(failed_fields([&] { AnalyzeResponse::from_json(without); }), ElementsAre("warnings"));
}

TEST(AnalyzeResponse, NestedErrorsNameTheirPlace) {
  Json form = minimal_response();
  // One edge whose only fault is its type: the four required keys are there, but "X" is no edge
  // type.
  form["edges"] =
      Json::array({{{"id", "e"}, {"source_id", "a"}, {"target_id", "b"}, {"type", "X"}}});
  form["created_at"] = "yesterday";
  // One read reports both failures: the list's error carries the index 0 and does not keep the
  // later created_at from being checked.
  EXPECT_THAT(failed_fields([&] { AnalyzeResponse::from_json(form); }),
              ElementsAre("edges.0.type", "created_at"));
}

TEST(TreeNodeOut, ThreeLevelsRoundTripUnchanged) {
  Json form = Json::parse(R"({"type": "database", "name": "db", "fqn": "db", "properties": {"a": 1},
    "children": [{"type": "schema", "name": "s", "fqn": "db.s", "properties": {},
      "children": [{"type": "table", "name": "t", "fqn": "db.s.t", "properties": {"rows": 3},
                    "children": []}]}]})");
  auto tree = TreeNodeOut::from_json(form);
  // at() throws when a level is missing, so a lost child fails the test cleanly.
  EXPECT_EQ(tree.children.at(0).children.at(0).properties["rows"], 3);
  // Compares the whole tree, including the empty properties and children, which must be written
  // and not dropped.
  EXPECT_EQ(tree.to_json(), form);
}

TEST(AnalyzeResponse, TextFormSurvivesSqlThatIsNoUtf8) {
  Json form = minimal_response();
  // The byte E9 starts a three-byte UTF-8 sequence, but a quote follows it, so the text is
  // invalid. Reading still accepts it.
  form["sql"] = "SELECT 'caf\xe9'";
  auto response = AnalyzeResponse::from_json(form);
  std::string text = wire_records_text(response, 2);
  // The writer puts U+FFFD, the bytes EF BF BD, in place of the bad byte and keeps the quote after
  // it.
  EXPECT_NE(text.find("SELECT 'caf\xef\xbf\xbd'"), std::string::npos) << text;
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // text begins.
  EXPECT_EQ(text.rfind("{\n  \"analysis_id\": \"a1\",", 0), 0u) << text;
}

}  // namespace
}  // namespace ostrel::lineage::exporters
