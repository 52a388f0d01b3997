#include "sqlkit/tree/json_string.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sqlkit {
namespace {

// Texts longer than one sixteen-byte block, with escapes at block edges and in the tail.
TEST(JsonString, EscapesAnywhereInLongTexts) {
  const std::string sixteen = "abcdefghijklmnop";
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {sixteen, "\"" + sixteen + "\""},
      {sixteen + "\"", "\"" + sixteen + "\\\"\""},
      {"\\" + sixteen, "\"\\\\" + sixteen + "\""},
      {sixteen.substr(0, 15) + "\n" + sixteen,
       "\"" + sixteen.substr(0, 15) + "\\n" + sixteen + "\""},
      {sixteen + sixteen + std::string(1, '\x1f') + "é", "\"" + sixteen + sixteen + "\\u001fé\""},
      {std::string("\x7f\x80 ") + sixteen, "\"\x7f\x80 " + sixteen + "\""},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    append_json_string(out, c.text);
    EXPECT_EQ(out, "x" + c.json) << c.text;
    EXPECT_EQ(json_string_length(c.text), c.json.size()) << c.text;
  }
}

}  // namespace
}  // namespace sqlkit
