#include "ostrel/lineage/parser/dialects/postgresql/client_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::lineage::parser::pg {
namespace {

struct ClientLinesCase {
  std::string script;
  std::string expected;
};

TEST(PostgresClientLines, MetaCommandsAndCopyRowsAreBlankedInPlace) {
  const std::vector<ClientLinesCase> cases = {
      {"\\set a 1\nSELECT :a;\n  \\connect db\n", "        \nSELECT :a;\n             \n"},
      // The rows of COPY ... FROM STDIN run to the "\." line; their quotes open nothing.
      {"COPY t (a) FROM stdin;\n1\t'x\n\\.\nSELECT 'y';",
       "COPY t (a) FROM stdin;\n    \n  \nSELECT 'y';"},
      {"copy t from STDIN with (format csv);\nx\n\\.",
       "copy t from STDIN with (format csv);\n \n  "},
      // A backslash line inside a literal or a function body is text of the statement.
      {"SELECT 'a\n\\b';", "SELECT 'a\n\\b';"},
      {"CREATE FUNCTION f() RETURNS text AS $$\n\\x\n$$ LANGUAGE sql;",
       "CREATE FUNCTION f() RETURNS text AS $$\n\\x\n$$ LANGUAGE sql;"},
      // COPY to the client has no rows in the script.
      {"COPY t TO STDOUT;\nSELECT 1;", "COPY t TO STDOUT;\nSELECT 1;"},
  };
  for (const ClientLinesCase& c : cases) {
    EXPECT_EQ(blank_client_lines(c.script), c.expected) << c.script;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::pg
