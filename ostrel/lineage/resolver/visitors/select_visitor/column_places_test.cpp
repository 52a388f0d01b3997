// Select items keep their own place and name in what a statement writes.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::flow_pairs;
using testing::resolve_script;

struct PlaceCase {
  std::string dialect;
  std::string sql;
  std::vector<std::string> present;  // "source -> target", end to end
  std::vector<std::string> absent{};
};

void expect_places(const std::vector<PlaceCase>& cases) {
  for (const PlaceCase& row : cases) {
    SCOPED_TRACE(row.dialect + ": " + row.sql);
    std::set<std::string> pairs = flow_pairs(resolve_script(row.dialect, row.sql));
    for (const std::string& pair : row.present) EXPECT_THAT(pairs, ::testing::Contains(pair));
    for (const std::string& pair : row.absent) {
      EXPECT_THAT(pairs, ::testing::Not(::testing::Contains(pair)));
    }
  }
}

TEST(ColumnPlaces, UnaliasedExpressionsKeepTheirPlaceAndName) {
  std::vector<PlaceCase> cases = {
      {"postgres",
       "CREATE VIEW v AS SELECT o.code::text, o.qty FROM orders o",
       {"orders.code -> v.code", "orders.qty -> v.qty"},
       {"orders.code -> v.qty"}},
      {"postgres",
       "CREATE VIEW v AS SELECT (o.b), o.c COLLATE \"C\", o.a + 1, o.d FROM orders o",
       {"orders.b -> v.b", "orders.c -> v.c", "orders.a -> v._col3", "orders.d -> v.d"},
       {"orders.a -> v.d"}},
  };
  for (const char* dialect : {"spark", "mysql"}) {
    cases.push_back({dialect,
                     "CREATE VIEW v AS SELECT CAST(o.code AS CHAR), o.qty FROM orders o",
                     {"orders.code -> v.code", "orders.qty -> v.qty"},
                     {"orders.code -> v.qty"}});
  }
  cases.push_back({"mysql",
                   "INSERT INTO r SELECT CAST(o.code AS CHAR), o.qty FROM orders o",
                   {"orders.code -> r.code", "orders.qty -> r.qty"},
                   {"orders.code -> r.qty"}});
  expect_places(cases);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
