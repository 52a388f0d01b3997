// Beside the API tests because it reads parsed trees; the code is in sqlkit/tree/pivot.cpp.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/pivot.hpp"

namespace sqlkit {
namespace {

using Columns = std::vector<std::pair<std::string, std::string>>;

struct Case {
  const char* dialect;
  const char* sql;
  std::vector<std::string> pre;
  Columns expected;
};

TEST(PivotOutputColumns, FollowTheClauseKindAndItsRenames) {
  const std::vector<Case> cases = {
      // The IN columns are consumed; the name column, then the value column, come last.
      {"oracle",
       "SELECT * FROM t UNPIVOT(val FOR name IN (a, b))",
       {"a", "b", "c"},
       {{"c", "c"}, {"name", "name"}, {"val", "val"}}},
      // Every column the clause reads is consumed, the FOR column too.
      {"oracle",
       "SELECT * FROM sales PIVOT (SUM(amount) FOR quarter IN ('Q1', 'Q2'))",
       {"region", "quarter", "amount"},
       {{"region", "region"}, {"Q1", "Q1"}, {"Q2", "Q2"}}},
      {"oracle",
       "SELECT * FROM s UNPIVOT ((s1, s2) FOR n IN ((a1, a2), (b1, b2)))",
       {"k", "a1", "a2", "b1", "b2"},
       {{"k", "k"}, {"n", "n"}, {"s1", "s1"}, {"s2", "s2"}}},
      // The alias's column list renames from the front; names beyond the outputs are dropped.
      {"duckdb",
       "SELECT * FROM sales PIVOT (SUM(amount) FOR quarter IN ('Q1', 'Q2')) AS p(r, a, b, c, d)",
       {"region", "quarter", "amount"},
       {{"r", "region"}, {"a", "Q1"}, {"b", "Q2"}}},
      {"oracle", "SELECT * FROM sales PIVOT (COUNT(*) FOR quarter IN ('Q1'))", {}, {{"Q1", "Q1"}}},
      // A visible column named like an output keeps the first place.
      {"oracle",
       "SELECT * FROM t UNPIVOT(val FOR name IN (a, b))",
       {"name", "a"},
       {{"name", "name"}, {"val", "val"}}},
  };
  for (const Case& c : cases) {
    ParseResult parsed = parse(c.sql, c.dialect);
    ASSERT_EQ(parsed.statements.size(), 1u) << c.sql;
    const Expr* pivot = parsed.statements.front()->find(exp::Pivot);
    ASSERT_NE(pivot, nullptr) << c.sql;
    EXPECT_EQ(pivot_output_columns(*pivot, c.pre), c.expected) << c.sql;
  }
}

TEST(PivotOutputColumns, AClauseThatReadsNoColumnGivesNone) {
  // The IN list of an UNPIVOT written with literals reads no column.
  ParseResult parsed = parse("SELECT * FROM t UNPIVOT(val FOR name IN (1, 2))", "oracle");
  const Expr* pivot = parsed.statements.front()->find(exp::Pivot);
  ASSERT_NE(pivot, nullptr);
  std::vector<std::string> pre = {"a"};
  EXPECT_TRUE(pivot_output_columns(*pivot, pre).empty());
}

}  // namespace
}  // namespace sqlkit
