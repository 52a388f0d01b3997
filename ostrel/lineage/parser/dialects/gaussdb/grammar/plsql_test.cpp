/*
 * Runs protect_plsql over short scripts and compares the result with expected texts in which '#'
 * stands for the marker. Each result is then protected again and must not change. The cases pair
 * blocks whose inner semicolons are masked with text that has to stay as it is.
 */
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/plsql.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ostrel::lineage::parser::dialects {
namespace {

// Must equal the marker in plsql.cpp, which is local to that file.
constexpr const char* kMark = " /*__PLS_SEMI__*/ ";

std::string marked(std::string text) {
  // Ends because the marker contains no '#' itself.
  for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#')) {
    text.replace(at, 1, kMark);
  }
  return text;
}

// In DECLARE v INT; BEGIN the block starts only at BEGIN, so the declaration keeps its semicolon.
// A BEGIN that is never closed leaves the text unchanged.
TEST(ProtectPlsqlTest, MasksTheInnerSemicolonsOfBlocks) {
  // '#' in an expected text stands for the marker.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"BEGIN x := 1; y := 2; END; SELECT 1;", "BEGIN x := 1# y := 2# END; SELECT 1;"},
      {"CREATE OR REPLACE PROCEDURE p IS v INT; BEGIN v := 1; END;",
       "CREATE OR REPLACE PROCEDURE p IS v INT# BEGIN v := 1# END;"},
      {"create function f return int as begin return 1; end;",
       "create function f return int as begin return 1# end;"},
      {"DECLARE v INT; BEGIN v := 1; END;", "DECLARE v INT; BEGIN v := 1# END;"},
      {"DECLARE\n BEGIN v := 1; END;", "DECLARE\n BEGIN v := 1# END;"},
      {"BEGIN IF x THEN a; END IF; LOOP b; END LOOP; END\n;",
       "BEGIN IF x THEN a# END IF# LOOP b# END LOOP# END\n;"},
      // Nested blocks and CASE end where they end, and so does END name.
      {"BEGIN BEGIN a; END; b; END; SELECT 2;", "BEGIN BEGIN a# END# b# END; SELECT 2;"},
      {"BEGIN x := CASE WHEN a THEN 1 END; y := 2; END;",
       "BEGIN x := CASE WHEN a THEN 1 END# y := 2# END;"},
      {"CREATE PROCEDURE p AS BEGIN a; END p; SELECT 3;",
       "CREATE PROCEDURE p AS BEGIN a# END p; SELECT 3;"},
      {"CREATE PROCEDURE p AS PROCEDURE q IS BEGIN a; END; BEGIN q; END; SELECT 4;",
       "CREATE PROCEDURE p AS PROCEDURE q IS BEGIN a# END# BEGIN q# END; SELECT 4;"},
      // Literals, quoted identifiers and comments are left as written.
      {"BEGIN x := 'a;b'; \"c;d\" := 1; -- e;f\n y := 2; END;",
       "BEGIN x := 'a;b'# \"c;d\" := 1# -- e;f\n y := 2# END;"},
      {"BEGIN x := 'END;'; END;", "BEGIN x := 'END;'# END;"},
      // Transactions are no blocks.
      {"BEGIN; INSERT INTO t VALUES (1); END;", "BEGIN; INSERT INTO t VALUES (1); END;"},
      {"SELECT 1; SELECT 2;", "SELECT 1; SELECT 2;"},
      {"BEGIN x := 1;", "BEGIN x := 1;"},
      {"", ""},
  };
  for (const auto& [sql, expected] : cases) {
    std::string once = protect_plsql(sql);
    EXPECT_EQ(once, marked(expected)) << sql;
    // Holds because the marker is a comment, which the scan skips, so its own semicolon-free text
    // adds nothing to mask.
    EXPECT_EQ(protect_plsql(once), once) << sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
