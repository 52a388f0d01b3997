/*
 * Checks that a DROP of a PostgreSQL kind becomes a Drop node holding the kind phrase, while a
 * DROP of an unlisted kind stays a Command and DROP TABLE keeps the library's tree.
 */
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

// The name is always empty, and an exists value of false does not appear in the dump.
std::string drop_of(std::string_view kind) {
  return "Drop(this=Identifier(this=\"\", quoted=true), kind=\"" + std::string(kind) + "\")";
}

// USER MAPPING beside USER shows that the longer phrase wins. The lower-case EXTENSION case shows
// that the kind is recorded in upper case.
TEST_F(CustomPostgresTest, DropOfPostgresKinds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"DROP FOREIGN DATA WRAPPER IF EXISTS fdw CASCADE", drop_of("FOREIGN DATA WRAPPER")},
      {"DROP USER MAPPING IF EXISTS FOR bob SERVER s", drop_of("USER MAPPING")},
      {"DROP USER bob", drop_of("USER")},
      {"DROP TEXT SEARCH PARSER p", drop_of("TEXT SEARCH PARSER")},
      {"DROP OPERATOR CLASS c USING btree", drop_of("OPERATOR CLASS")},
      {"DROP AGGREGATE myavg(integer)", drop_of("AGGREGATE")},
      {"DROP CAST (integer AS text)", drop_of("CAST")},
      {"drop extension if exists e", drop_of("EXTENSION")},
      {"DROP OWNED BY r", "Command(this=\"DROP\", expression=\" OWNED BY r\")"},
      {"DROP", "Command(this=\"DROP\", expression=\"\")"},
      {"DROP TABLE IF EXISTS t CASCADE",
       test_support::parse_dump("DROP TABLE IF EXISTS t CASCADE", "postgres")},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
  // IF EXISTS is not recorded.
  EXPECT_FALSE(parse("DROP EXTENSION IF EXISTS e").first()->arg(sqlkit::key::exists).truthy());
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test
