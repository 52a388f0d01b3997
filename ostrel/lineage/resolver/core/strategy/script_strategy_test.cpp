/*
 * Checks which strategy a dialect without its own gets. The first test compares strategy objects
 * over a table of dialect names; the second runs SQL in two borrowing dialects and checks the
 * column pairs and nodes that result.
 */
#include "ostrel/lineage/resolver/core/strategy/script_strategy.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

TEST(ScriptStrategy, ADialectBuiltOnAnotherReadsItsLanguage) {
  struct Case {
    std::string dialect;
    std::string strategy_of;  // the dialect whose strategy it gets; "" for a fallback
    RoutineLanguage language;
  };
  // "Kingbase" is spelled with a capital because the adapter lookup has to fold case too. The last
  // three rows end in the fallback, whose routine language is NONE.
  const Case cases[] = {
      {"postgres", "postgres", RoutineLanguage::PLPGSQL},
      {"Kingbase", "postgres", RoutineLanguage::PLPGSQL},
      {"kes", "postgres", RoutineLanguage::PLPGSQL},
      {"highgo", "postgres", RoutineLanguage::PLPGSQL},
      {"dameng", "oracle", RoutineLanguage::PLSQL},
      {"oceanbase_oracle", "oracle", RoutineLanguage::PLSQL},
      {"sybase", "tsql", RoutineLanguage::TSQL},
      {"gbase", "mysql", RoutineLanguage::SQL_PSM},
      {"tsql", "tsql", RoutineLanguage::TSQL},
      {"redshift", "", RoutineLanguage::NONE},
      {"db2", "", RoutineLanguage::NONE},
      {"nosuchdialect", "", RoutineLanguage::NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialect);
    StrategyPtr strategy = strategy_for_dialect(c.dialect);
    EXPECT_EQ(strategy->routine_language(), c.language);
    if (c.strategy_of.empty()) {
      // A fallback reports the name it was asked for, which tells it from a borrowed strategy.
      EXPECT_EQ(strategy->grammar(), c.dialect);
    } else {
      // Compares pointers: the borrower must get the very object filed for its base.
      EXPECT_EQ(strategy, StrategyRegistry::get(c.strategy_of));
    }
  }
}

// Each statement has a name that the wrong strategy would misread: region is both a column and,
// with "@", a parameter, and LEVEL looks like a column of emp.
TEST(ScriptStrategy, BorrowersResolveAsTheirBase) {
  testing::expect_forms({
      // A bare word of a Sybase procedure is a column: its variables are written with "@".
      {.dialect = "sybase",
       .sql = "CREATE PROCEDURE dbo.p @region INT AS\nBEGIN\n"
              "INSERT INTO dbo.t (r) SELECT region FROM dbo.s\nEND\nGO\n",
       .present = {"dbo.s.region -> dbo.t.r"},
       .absent = {"dbo.p.region -> dbo.t.r"},
       .absent_nodes = {}},
      // Dameng's hierarchical query: LEVEL is the pseudo-column, CONNECT BY joins the rows.
      {.dialect = "dameng",
       .sql = "INSERT INTO t2 (id, lvl) SELECT id, LEVEL FROM emp START WITH mgr IS NULL "
              "CONNECT BY PRIOR id = mgr",
       .present = {"emp.id -> t2.id"},
       .absent = {},
       .absent_nodes = {"emp.LEVEL"}},
  });
}

}  // namespace
}  // namespace ostrel::lineage::resolver
