/*
 * Tests the silent-routine check at two levels: directly on hand-made yield records and body
 * texts, and through a full registry parse, where the warnings are read back from the side data of
 * the resulting AST.
 */
#include "ostrel/lineage/parser/styles/routine_yield.hpp"

#include <gtest/gtest.h>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

// The three records cover the deciding combinations: statements without a result, statements with
// a result, and no statements at all. Only the first may warn, and its fragment must arrive
// unchanged.
TEST(RoutineYield, OnlyASilentBodyWithStatementsIsNamed) {
  const std::vector<RoutineYield> yields = {
      {.language = "PL/pgSQL",
       .routine = "f",
       .fragment = "CREATE FUNCTION f",
       .holds_statements = true},
      {.language = "MySQL", .routine = "p", .fragment = "", .holds_statements = true, .gave = true},
      {.language = "MySQL", .routine = "q", .fragment = "", .holds_statements = false},
  };
  std::vector<protocol::StyleWarning> warnings;
  warn_of_silent_routines(yields, warnings);
  // ASSERT stops the test here on a wrong count, since the checks below index the first warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].code, "STMT_SKIPPED");
  EXPECT_EQ(warnings[0].message,
            "PL/pgSQL routine 'f' gave no lineage: none of its statements could be read");
  EXPECT_EQ(warnings[0].sql_fragment, "CREATE FUNCTION f");
}

// Upper and lower case both count, while a body of only SET and SIGNAL does not.
TEST(RoutineYield, DataStatementsAreWhatABodyHolds) {
  EXPECT_TRUE(holds_data_statements("BEGIN\n  INSERT INTO t (a) VALUES (1);\nEND"));
  EXPECT_TRUE(holds_data_statements("begin select a into v from t; end"));
  EXPECT_FALSE(holds_data_statements("BEGIN SET @x = 1; SIGNAL SQLSTATE '45000'; END"));
}

// The check runs once the style parser returns, whatever the language: the warning reaches the
// side data the resolver reports from, and a routine that was read gives none.
TEST(RoutineYield, TheHandOffWarnsOfSilentBodies) {
  const auto skipped = [](const std::string& sql, const char* dialect) {
    const NormalizedAST ast = get_default_registry()->parse(sql, dialect);
    int count = 0;
    // The warnings are optional side data; an absent entry counts as an empty list.
    for (const protocol::StyleWarning& warning :
         ast.extra.style_warnings.value_or(std::vector<protocol::StyleWarning>{})) {
      count += warning.code == "STMT_SKIPPED" ? 1 : 0;
    }
    return count;
  };
  // The body has none of the five data words yet must be reported, so an unreadable statement
  // counts as held too.
  EXPECT_EQ(skipped("CREATE FUNCTION f(p int) RETURNS void AS $$ BEGIN FROBNICATE widgets; END; "
                    "$$ LANGUAGE plpgsql;",
                    "postgres"),
            1);
  EXPECT_EQ(skipped("CREATE FUNCTION f(p int) RETURNS void AS $$ BEGIN INSERT INTO t SELECT p; "
                    "END; $$ LANGUAGE plpgsql;",
                    "postgres"),
            0);
  // A body that only returns has nothing to read.
  EXPECT_EQ(
      skipped("CREATE FUNCTION g() RETURNS trigger AS $$ BEGIN RETURN; END $$ LANGUAGE plpgsql;",
              "postgres"),
      0);
  // Unlike the bare RETURN above, a returned call is something to read, so its silence is
  // reported.
  EXPECT_EQ(skipped("CREATE FUNCTION g() RETURNS trigger AS $$ BEGIN RETURN frobnicate(); END $$ "
                    "LANGUAGE plpgsql;",
                    "postgres"),
            1);
  // Two procedures under a changed delimiter: a warning for either the first or the later one
  // would raise the count.
  EXPECT_EQ(skipped("DELIMITER //\nCREATE PROCEDURE p(IN x INT)\nBEGIN\n  INSERT INTO t (a) "
                    "VALUES (x);\nEND //\nCREATE PROCEDURE q()\nBEGIN\n  UPDATE t SET a = 1;\nEND "
                    "//\nDELIMITER ;\n",
                    "mysql"),
            0);
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
