// Dialects that borrow a procedural language read its routines with that language's reader: real
// routine shapes of each, with the lineage their bodies move and the warnings they give.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

// One row of the table: a script, the dialect to read it in, and what the reading must give. A row
// that leaves out the warnings expects none at all, as the test compares the full list.
struct Routine {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores, without blanks.
  std::string name;
  std::string dialect;
  std::string sql;
  std::vector<std::string> facts;  // as graph_paths_test.hpp reads them
  // The codes of the graph's warnings, in order; none for a clean reading.
  std::vector<std::string> warnings{};
};

// GoogleTest finds this overload by argument type and prints the row's name in its messages.
void PrintTo(const Routine& routine, std::ostream* out) { *out << routine.name; }

// Builds a procedure with the given number of IF blocks around one INSERT, without semicolons. A
// depth of 2 gives the guards @x > 0 and @x > 1, then two end lines for the blocks and a third for
// the procedure. The INSERT sits innermost, so its lineage is found only if the reader gets
// through every level.
std::string nested_ifs(int depth) {
  std::string sql = "create procedure p @x int as\nbegin\n";
  for (int k = 0; k < depth; ++k) sql += "if @x > " + std::to_string(k) + "\nbegin\n";
  sql += "insert into t1 (x) select y from s1\n";
  for (int k = 0; k < depth; ++k) sql += "end\n";
  return sql + "end\n";
}

// A local static is built on the first call, so the table is ready when the suite below asks for
// it while tests are being registered.
const std::vector<Routine>& routines() {
  // Every row with no facts names a warning code: a routine that yields no lineage must say so.
  // The row with one broken procedure expects both, because the good procedure and the plain
  // INSERT after it must still give their facts while nothing from s9 appears.
  static const std::vector<Routine> all = {
      {"RedshiftProcedureWithModesAfterTheNames",
       "redshift",
       "CREATE OR REPLACE PROCEDURE p(a IN VARCHAR, b INOUT TIMESTAMP) AS $$\n"
       "BEGIN\n  INSERT INTO t1 (x) SELECT y FROM s1 WHERE z = a;\n  b := GETDATE();\nEND;\n"
       "$$ LANGUAGE plpgsql;",
       {"s1.y => t1.x"}},
      {"RedshiftProcedureLanguageFirst",
       "redshift",
       "CREATE PROCEDURE p() LANGUAGE plpgsql AS $$\nBEGIN\n"
       "  INSERT INTO t1 (x) SELECT y FROM s1;\nEND;\n$$;",
       {"s1.y => t1.x"}},
      {"RedshiftFunctionReturningVoid",
       "redshift",
       "CREATE FUNCTION f(a int) RETURNS void AS $$\nBEGIN\n"
       "  INSERT INTO t1 (x) SELECT y FROM s1 WHERE z = a;\nEND;\n$$ LANGUAGE plpgsql;",
       {"s1.y => t1.x"}},
      {"RedshiftBrokenProcedureLosesOnlyItself",
       "redshift",
       "CREATE PROCEDURE bad() AS $$\nBEGIN\n  INSERT INTO t9 (x) SELECT y FROM s9 WHERE (;\nEND;\n"
       "$$ LANGUAGE plpgsql;\n"
       "CREATE PROCEDURE good() AS $$\nBEGIN\n  INSERT INTO t1 (x) SELECT y FROM s1;\nEND;\n"
       "$$ LANGUAGE plpgsql;\n"
       "INSERT INTO t2 (x) SELECT y FROM s2;",
       {"s1.y => t1.x", "s2.y => t2.x"},
       {"PARSE_ERROR"}},
      // A body none of whose statements reads says so.
      {"RedshiftUnreadableBodyWarns",
       "redshift",
       "CREATE PROCEDURE p() AS $$\nBEGIN\n  FOOBAR INSERT INTO t1 (x) SELECT y FROM s1;\nEND;\n"
       "$$ LANGUAGE plpgsql;",
       {},
       {"STMT_SKIPPED"}},
      // Oscar's PL/SQL units are not read yet; one that moves data says it gave nothing.
      {"OscarPlsqlUnitSaysItGaveNothing",
       "oscar",
       "CREATE OR REPLACE PROCEDURE p(v IN NUMBER) IS\n  n NUMBER;\nBEGIN\n"
       "  INSERT INTO t1 (x) SELECT y FROM s1 WHERE z = v;\nEND;\n",
       {},
       {"STMT_SKIPPED"}},
      {"SybaseUnreadableStatementWarns",
       "sybase",
       "create procedure p as\nbegin\ninsert into t1 (x) select y from s1 where (\nend\n",
       {},
       {"BATCH_PARSE_ERROR"}},
      {"SybaseBodyWithoutSemicolons",
       "sybase",
       "create procedure p @x int as\nbegin\nprint 'start'\n"
       "insert into t1 (x) select y from s1 where z = @x\n"
       "update t2 set x = (select max(y) from s2)\nend\n",
       {"s1.y => t1.x", "s2.y => t2.x"}},
      {"SybaseThirtyTwoNestedIfs", "sybase", nested_ifs(32), {"s1.y => t1.x"}},
      {"DamengProcedureAndSlash",
       "dameng",
       "CREATE OR REPLACE PROCEDURE p(v NUMBER) AS\nBEGIN\n"
       "  INSERT INTO t1 (x) SELECT y FROM s1 WHERE z = v;\nEND;\n/\n"
       "INSERT INTO t2 (x) SELECT y FROM s2;\n",
       {"s1.y => t1.x", "s2.y => t2.x"}},
      {"DamengAnonymousBlock",
       "dameng",
       "DECLARE\n  n NUMBER := 0;\nBEGIN\n  INSERT INTO t1 (x) SELECT y FROM s1;\nEND;\n/\n",
       {"s1.y => t1.x"}},
      {"OceanBaseOracleProcedure",
       "oceanbase_oracle",
       "CREATE PROCEDURE p AS\nBEGIN\n  UPDATE t1 SET x = (SELECT max(y) FROM s1);\nEND;\n/\n",
       {"s1.y => t1.x"}},
  };
  return all;
}

class BorrowedLanguages : public ::testing::TestWithParam<Routine> {};

// Takes each script down the full path: the default registry parses it in the row's dialect, the
// resolver turns the result into a graph, and the facts and warnings are read from that graph.
TEST_P(BorrowedLanguages, ReadTheirRoutinesWithTheLanguagesReader) {
  const Routine& routine = GetParam();
  const parser::NormalizedAST ast =
      parser::get_default_registry()->parse(routine.sql, routine.dialect);
  const LineageGraph graph = LineageResolver().resolve(ast);
  testing::expect_facts(graph, routine.facts, {});
  std::vector<std::string> codes;
  // Codes are gathered in graph order and compared as a whole, so an extra, missing or reordered
  // warning fails the row. The script is printed on failure, since the row's name alone does not
  // show it.
  for (const ParseWarning& warning : graph.warnings) codes.push_back(warning.code);
  EXPECT_EQ(codes, routine.warnings) << routine.sql;
}

// The lambda replaces the default numeric suffix with the row's name, so that a single row can be
// picked by a test filter.
INSTANTIATE_TEST_SUITE_P(Dialects, BorrowedLanguages, ::testing::ValuesIn(routines()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ostrel::lineage::resolver
