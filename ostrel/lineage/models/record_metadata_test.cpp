#include "ostrel/lineage/models/record_metadata.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ostrel::lineage {
namespace {

TEST(RecordMetadata, ReadsAsAnEmptyObjectUntilSet) {
  RecordMetadata metadata;
  const RecordMetadata& read = metadata;
  EXPECT_TRUE(read.is_object());
  EXPECT_TRUE(read.empty());
  EXPECT_EQ(read.dump(), "{}");
  EXPECT_EQ(read.find("k"), read.end());
  EXPECT_EQ(metadata.find("k"), metadata.end());
  EXPECT_EQ(read.value("k", 7), 7);
  EXPECT_THROW((void)metadata.at("k"), Json::out_of_range);
  EXPECT_EQ(metadata.erase("k"), 0u);
  for ([[maybe_unused]] auto& member : metadata.items()) ADD_FAILURE() << "member of nothing";
  // An empty object given is held as none at all, and the shared empty value stays empty.
  EXPECT_TRUE(RecordMetadata(Json::object()).shares_value_with(RecordMetadata()));
  EXPECT_EQ(RecordMetadata().json(), Json::object());
}

// A copy shares the value; whichever way one of them is changed, the other keeps what it had.
TEST(RecordMetadata, ChangesOfACopyStayInTheCopy) {
  using Change = void (*)(RecordMetadata&);
  const Change changes[] = {
      [](RecordMetadata& m) { m["k"] = 2; },
      [](RecordMetadata& m) { m.at("k") = 2; },
      [](RecordMetadata& m) { *m.find("k") = 2; },
      [](RecordMetadata& m) {
        for (auto& member : m.items()) member.value() = 2;
      },
      [](RecordMetadata& m) { m.erase("k"); },
      [](RecordMetadata& m) { m.edit()["k"] = 2; },
      [](RecordMetadata& m) {
        m = Json{{"k", 2}};
      },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    RecordMetadata original = Json{{"k", 1}};
    RecordMetadata copy = original;
    EXPECT_TRUE(copy.shares_value_with(original));
    changes[i](copy);
    EXPECT_EQ(original.json(), (Json{{"k", 1}})) << i;
    EXPECT_NE(copy.json(), original.json()) << i;
  }
}

TEST(RecordMetadata, KeepsOtherValuesAsGiven) {
  // Braces make an object, as they do for the JSON value.
  RecordMetadata braced = {{"k", "v"}};
  EXPECT_EQ(braced.json(), (Json{{"k", "v"}}));
  RecordMetadata null_value = Json();
  EXPECT_TRUE(null_value.is_null());
  EXPECT_EQ(null_value.dump(), "null");
  RecordMetadata moved = std::move(braced);
  EXPECT_EQ(moved["k"], "v");
}

// However a JSON value is made from the record, it is the object the record holds.
TEST(RecordMetadata, JsonValuesMadeFromItHoldItsObject) {
  const Json object = {{"k", "v"}, {"n", 1}};
  const RecordMetadata metadata = object;
  struct Holder {
    Json metadata{};
  };
  Json assigned;
  assigned = metadata;
  Json member = Json::object();
  member["metadata"] = metadata;
  const Json made[] = {Json(metadata), Json{{"m", metadata}}["m"], assigned, member["metadata"],
                       Holder{.metadata = metadata}.metadata};
  for (const Json& value : made) EXPECT_EQ(value, object) << value.dump();
  Json copied = metadata;
  EXPECT_EQ(copied, object);
  EXPECT_EQ(Json(RecordMetadata()), Json::object());
}

}  // namespace
}  // namespace ostrel::lineage
