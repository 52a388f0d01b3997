#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ostrel/cli/commands.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::cli {
namespace {

// The text read is the file's, byte for byte but for line ends, whatever its size: nothing cut
// off at the size the file reported, nothing read twice.
TEST(ReadSqlFile, ReadsTheWholeFileOnce) {
  std::string large;
  while (large.size() < 300000)
    large += "SELECT a, b FROM t" + std::to_string(large.size()) + ";\n";
  const struct {
    std::string content;
    std::string text;
  } cases[] = {
      {"", ""},
      {"SELECT 1", "SELECT 1"},
      {large, large},
      {"SELECT a\r\nFROM t;\rSELECT b", "SELECT a\nFROM t;\nSELECT b"},
  };
  ostrel::test_support::TempDir dir;
  for (const auto& each : cases) {
    const auto path = dir.path() / "script.sql";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << each.content;
    EXPECT_EQ(read_sql_file(path).text, each.text) << each.content.substr(0, 40);
  }
}

// A file that is not all UTF-8 is read whole: the bytes that do not decode become U+FFFD and one
// warning names where they were; a UTF-16 file is read by its byte-order mark.
TEST(ReadSqlFile, ReadsEveryEncodingWithAWarningForBytesThatDoNotDecode) {
  using namespace std::string_literals;
  std::string twelve_replacements;
  for (int i = 0; i < 12; ++i) twelve_replacements += "\xEF\xBF\xBD";
  const struct {
    std::string content;
    std::string text;
    std::string message;  // "" when no warning is due
  } cases[] = {
      {"-- caf\xE9\r\nSELECT 1;", "-- caf\xEF\xBF\xBD\nSELECT 1;",
       "is not valid utf-8: 1 byte sequence(s) read as U+FFFD, at byte offset 6"},
      {std::string(12, '\x80'), twelve_replacements,
       "12 byte sequence(s) read as U+FFFD, at byte offsets 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 and 2 "
       "more"},
      {"\xFF\xFES\0E\0L\0\r\0\n\0"s, "\xEF\xBB\xBFSEL\n", ""},
  };
  ostrel::test_support::TempDir dir;
  for (const auto& each : cases) {
    const auto path = dir.path() / "script.sql";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << each.content;
    const SqlFile file = read_sql_file(path);
    EXPECT_EQ(file.text, each.text);
    if (each.message.empty()) {
      EXPECT_TRUE(file.warnings.empty()) << each.content;
      continue;
    }
    ASSERT_EQ(file.warnings.size(), 1u) << each.content;
    EXPECT_EQ(file.warnings[0].code, "ENCODING_ERROR");
    EXPECT_NE(file.warnings[0].message.find(each.message), std::string::npos)
        << file.warnings[0].message;
  }
}

}  // namespace
}  // namespace ostrel::cli
