// Inputs that random-input testing of the registry's parse found to break it, kept so that they
// stay mended. Each may only end as a record or as a whole-text failure its callers catch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

struct HostileInput {
  std::string dialect;
  std::string sql;
  std::string warning_message;  // of the PARSE_ERROR warning the bad statement leaves; empty: any
};

TEST(HostileInput, EndsAsARecordWithAWarning) {
  const std::vector<HostileInput> cases = {
      // An odd number of MAP arguments failed the whole parse with an index error.
      {"hiveql", "MAP(A", "list index out of range"},
      {"delta", "SELECT CAST(MAP(ARRAY['a', 'b'], ARRAY[1, 2], 3) AS MAP(TEXT, INT))",
       "list index out of range"},
      // DATE_ADD without its interval, and GRANT without a privilege, failed outside the
      // grammar's error reporting.
      {"gbase8s", "SELECT DATE_ADD(x)", "the builder of DATE_ADD built nothing"},
      {"gbase", "GRANT,SELECT ON t TO u", "Cannot convert empty name into var."},
      // Nesting past the parser's depth limit escaped as an error of no known kind.
      {"highgo", "SELECT " + std::string(600, '(') + "1" + std::string(600, ')'), ""},
      {"auto", "SELECT " + std::string(600, '(') + "1" + std::string(600, ')'), ""},
  };
  auto registry = get_default_registry();
  for (const HostileInput& c : cases) {
    SCOPED_TRACE(c.dialect + ": " + c.sql);
    NormalizedAST record;
    try {
      record = registry->parse(c.sql, c.dialect);
    } catch (const std::exception& error) {
      FAIL() << "parse raised: " << error.what();
    }
    bool warned = false;
    for (const ParseWarning& w : record.warnings) {
      warned = warned || (w.code == "PARSE_ERROR" &&
                          (c.warning_message.empty() || w.message == c.warning_message));
    }
    EXPECT_TRUE(warned);
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser
