#include "sqlkit/tree/json_string.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sqlkit {
namespace {

std::string repeat(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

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
      // Escapes in every byte; the first uses up both capacities exactly.
      {std::string(17, '\x01'), "\"" + repeat("\\u0001", 17) + "\""},
      {"a" + std::string(16, '"'), "\"a" + repeat("\\\"", 16) + "\""},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    append_json_string(out, c.text);
    EXPECT_EQ(out, "x" + c.json) << c.text;
    std::vector<char> exact(json_string_capacity(c.text.size()));
    char* end = write_json_string(exact.data(), c.text);
    EXPECT_EQ(std::string(exact.data(), end), c.json) << c.text;
    // Inside another JSON string: the JSON string of the JSON string, without its quotes.
    std::string twice;
    append_json_string(twice, c.json);
    std::vector<char> nested(nested_json_string_capacity(c.text.size()));
    end = write_nested_json_string(nested.data(), c.text);
    EXPECT_EQ(std::string(nested.data(), end), twice.substr(1, twice.size() - 2)) << c.text;
  }
}

}  // namespace
}  // namespace sqlkit
