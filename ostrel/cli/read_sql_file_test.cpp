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
    EXPECT_EQ(read_sql_file(path), each.text) << each.content.substr(0, 40);
  }
}

}  // namespace
}  // namespace ostrel::cli
