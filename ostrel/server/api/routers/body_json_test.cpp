/*
 * Checks the one-pass decoder in two ways: valid texts must give the same value as the JSON
 * library's own parser, and each faulty text must give exactly the expected findings. The second
 * test compares all findings for every case, so a fault reported in addition to the right one
 * fails as well.
 */
#include "ostrel/server/api/routers/body_json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::server::api::routers {
namespace {

// An object of `members` numbered keys, each key given twice when `repeated`.
std::string wide_object(int members, bool repeated) {
  // The second pass writes 1000 + i where the first wrote i, so a reader that keeps the wrong one
  // of two equal keys is noticed. At least one member is needed, as the last comma is turned into
  // the closing brace.
  std::string out = "{";
  for (int pass = 0; pass < (repeated ? 2 : 1); ++pass) {
    for (int i = 0; i < members; ++i) {
      out += "\"k" + std::to_string(i) + "\":" + std::to_string(pass * 1000 + i) + ",";
    }
  }
  out.back() = '}';
  return out;
}

TEST(BodyJson, DecodesAsTheJsonLibraryDoes) {
  const std::vector<std::string> texts = {
      "1",
      R"("text")",
      "[]",
      "{}",
      R"({"a": [1, {"b": null, "c": [true, false]}, 2.5], "d": {"e": "f"}})",
      R"({"a": 1, "b": 2, "a": {"x": [3]}})",
      wide_object(50, true),
      "[" + wide_object(20, false) + "," + wide_object(17, true) + "]",
  };
  for (const std::string& text : texts) {
    const BodyJson body = decode_body_json(text, {.max_nesting = 256});
    EXPECT_FALSE(body.too_deep || body.oversized || body.invalid) << text;
    // Comparing dumps also compares the order of members, so a repeated key must end up in the
    // same place as in the library, with the same value.
    EXPECT_EQ(body.value.dump(), Json::parse(text).dump()) << text;
  }
}

TEST(BodyJson, FindsEachFaultInOnePass) {
  struct Case {
    std::string text;
    BodyBounds bounds;
    bool too_deep;
    std::optional<std::string> oversized_at;  // the location's dump
    std::size_t members;
    bool invalid;
    std::optional<std::string> long_text_holder;
  };
  // In the third case six keys given twice make 12 members: repeats count, and counting goes on
  // after the bound of 4 is passed.
  const std::vector<Case> cases = {
      {std::string(4, '[') + std::string(4, ']'), {.max_nesting = 3}, true, {}, 0, false, {}},
      // Nesting wins over a wide object before it and over broken text after it.
      {"[" + wide_object(5, false) + ",[[[[",
       {.max_nesting = 3, .max_members = 2},
       true,
       {},
       0,
       false,
       {}},
      // The wide object is counted to its end; the rest is still checked for nesting only.
      {R"({"a": [0, )" + wide_object(6, true) + "], \"b\": 1}",
       {.max_nesting = 8, .max_members = 4},
       false,
       R"(["a",1])",
       12,
       false,
       {}},
      {R"({"a": 1,, "b": 2})", {.max_nesting = 8}, false, {}, 0, true, {}},
      {R"({"a": [1, "long one"]})", {.max_nesting = 8, .max_text = 4}, false, {}, 0, false, "a"},
      {R"(["long one"])", {.max_nesting = 8, .max_text = 4}, false, {}, 0, false, "body"},
      {R"({"longer key": 1})", {.max_nesting = 8, .max_text = 4}, false, {}, 0, false, "a key"},
  };
  for (const Case& c : cases) {
    const BodyJson body = decode_body_json(c.text, c.bounds);
    EXPECT_EQ(body.too_deep, c.too_deep) << c.text;
    ASSERT_EQ(body.oversized.has_value(), c.oversized_at.has_value()) << c.text;
    if (c.oversized_at) {
      // A location mixes member names and array indexes; as a JSON array it can be compared with
      // one short text.
      Json location = Json::array();
      for (const auto& step : body.oversized->location) {
        if (std::holds_alternative<std::string>(step)) {
          location.push_back(std::get<std::string>(step));
        } else {
          location.push_back(std::get<std::size_t>(step));
        }
      }
      EXPECT_EQ(location.dump(), *c.oversized_at) << c.text;
      EXPECT_EQ(body.oversized->members, c.members) << c.text;
    }
    EXPECT_EQ(body.invalid, c.invalid) << c.text;
    EXPECT_EQ(body.long_text_holder, c.long_text_holder) << c.text;
  }
}

}  // namespace
}  // namespace ostrel::server::api::routers
