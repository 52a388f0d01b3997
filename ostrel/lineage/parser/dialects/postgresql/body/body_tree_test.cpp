// A PL/pgSQL body read once into its tree: each construct in its node, each statement parsed
// from its own tokens.
#include "ostrel/lineage/parser/dialects/postgresql/body/body_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/blocks/tree_shape_test.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::pgpl_body {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

// Runs for every case and test that asks for the grammar, so registering the dialect has to bear
// being repeated.
const sqlkit::Dialect& grammar() {
  dialects::register_postgresql_dialect();
  return sqlkit::Dialect::get_or_raise("custompostgres");
}

using blocks::testing::shape;

// The label becomes the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct BodyCase {
  const char* label;
  const char* body;
  const char* shape;
};

class PlpgsqlBodyTree : public testing::TestWithParam<BodyCase> {};

// Compares the tree's outline, not its SQL, so a case pins down which node each construct becomes
// and how the nodes nest.
TEST_P(PlpgsqlBodyTree, ReadsEachConstructIntoItsNode) {
  sqlkit::Arena arena;
  std::vector<std::string> diagnostics;
  const sqlkit::Expr* body = read_body(GetParam().body, grammar(), arena, diagnostics);
  // Has to stop the test, because shape would otherwise be handed a null tree.
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(shape(body), GetParam().shape);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
}

// In the expected shapes "-" stands for a loop without a condition, and quiet statements such as
// NULL or EXIT leave no node, hence block(). An ELSIF shows as an ifblock inside the second block
// of its parent. A FOR over 1..3, a FOREACH and a FOR over EXECUTE come out as whileblock, while a
// FOR over a query or over c(1) is a forloop. In the last case OPEN c and CLOSE c vanish, but OPEN
// d FOR, which carries a query, gives the anonymous node.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PlpgsqlBodyTree,
    testing::Values(
        BodyCase{"DeclarationsAndAssignments",
                 "\nDECLARE\n  v int := 1;\n  \"Mixed\" CONSTANT text DEFAULT 'x';\n"
                 "  c CURSOR (p int) FOR SELECT a FROM t WHERE b = p;\n  w t.a%TYPE;\n"
                 "BEGIN\n  v := v + 1;\n  w = (SELECT a FROM t);\n  r.f[1] := 2;\nEND;\n",
                 "block(declare declare cursordef declare propertyeq propertyeq propertyeq)"},
        BodyCase{"IfElsifElseAndCase",
                 "BEGIN\n IF a > 1 THEN INSERT INTO t VALUES (1);\n"
                 " ELSIF CASE WHEN b THEN 1 END = 1 THEN DELETE FROM t;\n"
                 " ELSE UPDATE t SET a = 1; END IF;\n"
                 " CASE x WHEN 1 THEN NULL; ELSE INSERT INTO t VALUES (2); END CASE;\nEND",
                 "block(ifblock(gt block(block(insert)) block(ifblock(eq block(block(delete)) "
                 "block(block(update))))) ifblock(eq block(block()) block(block(insert))))"},
        BodyCase{"LoopsAndLabels",
                 "BEGIN\n <<outer>> LOOP EXIT outer WHEN i > 2; END LOOP outer;\n"
                 " WHILE i < 3 LOOP i := i + 1; END LOOP;\n"
                 " FOR i IN 1..3 LOOP INSERT INTO t VALUES (i); END LOOP;\n"
                 " FOREACH x IN ARRAY arr LOOP PERFORM f(x); END LOOP;\nEND",
                 "block(whileblock(- block()) whileblock(lt block(propertyeq)) "
                 "whileblock(- block(insert)) whileblock(- block(select)))"},
        BodyCase{"RowLoops",
                 "BEGIN\n FOR r IN SELECT a, b FROM t LOOP INSERT INTO u VALUES (r.a); END LOOP;\n"
                 " FOR r IN c(1) LOOP INSERT INTO u VALUES (r.a); END LOOP;\n"
                 " FOR r IN EXECUTE 'SELECT 1' LOOP NULL; END LOOP;\nEND",
                 "block(forloop(column select block(insert)) forloop(column column block(insert)) "
                 "whileblock(- block()))"},
        BodyCase{"HandlersAndNestedBlocks",
                 "BEGIN\n INSERT INTO t VALUES (1);\n BEGIN DELETE FROM t; END;\n"
                 "EXCEPTION\n WHEN unique_violation OR division_by_zero THEN UPDATE t SET a = 2;\n"
                 " WHEN others THEN RAISE NOTICE 'x';\nEND",
                 "block(insert block(delete) handler(block(update)) handler(block()))"},
        BodyCase{"QueriesIntoVariablesCursorsAndReturns",
                 "BEGIN\n SELECT a INTO STRICT v FROM t;\n OPEN c;\n OPEN d FOR SELECT b FROM u;\n"
                 " FETCH NEXT FROM c INTO v, w;\n"
                 " CLOSE c;\n RETURN QUERY SELECT a FROM t;\n RETURN NEXT v;\n RETURN;\nEND;",
                 "block(select anonymous cursorfetch return return return)"}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.label); });

// What the words of the block language leave for the grammar: PERFORM runs its query, INTO
// STRICT fills its targets, a quoted name keeps its quotes.
TEST(PlpgsqlBodyTree, StatementsReadAsTheirQueries) {
  sqlkit::Arena arena;
  std::vector<std::string> diagnostics;
  const sqlkit::Expr* body = read_body(
      "DECLARE \"vTot\" int; BEGIN PERFORM f(a) FROM t; SELECT a INTO STRICT \"vTot\" FROM t; "
      "END",
      grammar(), arena, diagnostics);
  ASSERT_NE(body, nullptr);
  const std::vector<sqlkit::Expr*> statements(body->expressions().begin(),
                                              body->expressions().end());
  // One declaration, then the PERFORM and the SELECT, in the order of the text. The asserted count
  // is what makes the indexing below valid.
  ASSERT_EQ(statements.size(), 3u);
  const sqlkit::Expr* declared = statements[0]->expressions().front()->this_();
  // The name comes without its quotes and the quoted flag is set apart, so "vTot" keeps its
  // capitals.
  EXPECT_EQ(declared->name(), "vTot");
  EXPECT_TRUE(declared->find_arg(key::quoted).truthy());
  EXPECT_TRUE(statements[1]->is(exp::Select));
  // The function's name in capitals comes from writing the SQL back out; the body has f(a).
  EXPECT_EQ(statements[1]->sql("postgres"), "SELECT F(a) FROM t");
  ASSERT_NE(statements[2]->find_arg(key::into).node(), nullptr);
  // STRICT is gone, while INTO and the quoted target remain.
  EXPECT_EQ(statements[2]->sql("postgres"), "SELECT a INTO \"vTot\" FROM t");
}

TEST(PlpgsqlBodyTree, LeavesWhatIsNoBlockToTheOldReading) {
  sqlkit::Arena arena;
  std::vector<std::string> diagnostics;
  // Each body is turned down at a different point: no BEGIN or DECLARE at the start, an IF that
  // meets END without its IF, tokens left after the outer block, and declarations with no BEGIN
  // after them.
  for (const char* body : {"SELECT a FROM t;", "BEGIN IF a THEN NULL; END;",
                           "BEGIN NULL; END; SELECT 1;", "DECLARE v int;"}) {
    // The body is added to the message because the loop would not otherwise show which one failed.
    EXPECT_EQ(read_body(body, grammar(), arena, diagnostics), nullptr) << body;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::pgpl_body
