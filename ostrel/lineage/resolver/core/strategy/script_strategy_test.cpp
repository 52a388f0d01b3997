#include "ostrel/lineage/resolver/core/strategy/script_strategy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::lineage::resolver {
namespace {

TEST(ScriptStrategy, ADialectBuiltOnAnotherReadsItsLanguage) {
  struct Case {
    std::string dialect;
    std::string strategy_of;  // the dialect whose strategy it gets; "" for a fallback
    RoutineLanguage language;
  };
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
      EXPECT_EQ(strategy->grammar(), c.dialect);
    } else {
      EXPECT_EQ(strategy, StrategyRegistry::get(c.strategy_of));
    }
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
