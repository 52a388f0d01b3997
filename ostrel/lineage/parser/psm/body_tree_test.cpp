// A compound statement of the SQL/PSM shape read once into its tree: each construct in its node,
// each statement parsed from its own tokens.
#include "ostrel/lineage/parser/psm/body_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/blocks/tree_shape_test.hpp"
#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::psm {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

const sqlkit::Dialect& grammar() {
  // The lookup by name needs the dialect registered first. Registration runs on every call of this
  // helper.
  dialects::register_mysql_dialect();
  return sqlkit::Dialect::get_or_raise("custommysql");
}

using blocks::testing::shape;

// One input and its expected tree. The label becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores. The shape lists node names with their children in
// parentheses, and "-" stands for an absent condition.
struct CompoundCase {
  const char* label;
  const char* compound;
  const char* shape;
};

class PsmBodyTree : public testing::TestWithParam<CompoundCase> {};

TEST_P(PsmBodyTree, ReadsEachConstructIntoItsNode) {
  // Declared before the tree is read, as the nodes live in the arena and must not outlast it.
  sqlkit::Arena arena;
  std::vector<std::string> diagnostics;
  const sqlkit::Expr* body =
      read_compound(GetParam().compound, grammar(), mysql_psm(), arena, diagnostics);
  // Stops the test here, so that the shape is not taken of a null tree.
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(shape(body), GetParam().shape);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
}

// Quiet statements such as a condition's DECLARE, SIGNAL, LEAVE, OPEN and CLOSE leave no node,
// hence the empty blocks. "DECLARE a, `B`" counts as two declares, an ELSEIF appears as an ifblock
// inside the otherwise block, and a WHEN value with a selector becomes an equality. A handler's
// statement always sits in a block, so a compound there shows as a block within a block.
INSTANTIATE_TEST_SUITE_P(
    Compounds, PsmBodyTree,
    testing::Values(
        CompoundCase{"Declarations",
                     "BEGIN\n  DECLARE a, `B` INT DEFAULT 0;\n  DECLARE s VARCHAR(20);\n"
                     "  DECLARE late CONDITION FOR SQLSTATE '45000';\n"
                     "  DECLARE c CURSOR FOR SELECT x FROM t WHERE y = a;\nEND",
                     "block(declare declare declare cursordef)"},
        CompoundCase{
            "Handlers",
            "BEGIN\n  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;\n"
            "  DECLARE EXIT HANDLER FOR SQLSTATE VALUE '23000', late, SQLEXCEPTION\n"
            "  BEGIN\n    INSERT INTO errs VALUES (1);\n  END;\n"
            "  DECLARE CONTINUE HANDLER FOR SQLWARNING BEGIN END;\n"
            "  INSERT INTO t VALUES (2);\nEND",
            "block(handler(block(set)) handler(block(block(insert))) handler(block(block())) "
            "insert)"},
        CompoundCase{
            "IfElseifElseAndCase",
            "BEGIN\n IF a > 1 THEN INSERT INTO t VALUES (1);\n"
            " ELSEIF CASE WHEN b THEN 1 END = 1 THEN DELETE FROM t;\n"
            " ELSE UPDATE t SET a = 1; END IF;\n"
            " CASE x WHEN 1 THEN BEGIN UPDATE t SET a = 2; END;\n"
            " ELSE SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; END CASE;\nEND",
            "block(ifblock(gt block(block(insert)) block(ifblock(eq block(block(delete)) "
            "block(block(update))))) ifblock(eq block(block(block(update))) block(block())))"},
        CompoundCase{
            "LoopsAndLabels",
            "outer_block: BEGIN\n read_loop: LOOP LEAVE read_loop; END LOOP read_loop;\n"
            " WHILE i < 3 DO SET i = i + 1; ITERATE counting; END WHILE;\n"
            " counting: REPEAT INSERT INTO t VALUES (i); UNTIL i > 2 END REPEAT counting;\n"
            "END outer_block",
            "block(whileblock(- block()) whileblock(lt block(set)) "
            "whileblock(gt block(insert)))"},
        CompoundCase{"QueriesIntoVariablesCursorsAndReturns",
                     "BEGIN\n SELECT a, b INTO v, w FROM t;\n SELECT a FROM t LIMIT 1 INTO v;\n"
                     " OPEN c;\n FETCH NEXT FROM c INTO v, w;\n FETCH c INTO v;\n CLOSE c;\n"
                     " CALL other(v);\n RETURN v + 1;\nEND;",
                     "block(select select cursorfetch cursorfetch call return)"}),
    [](const testing::TestParamInfo<CompoundCase>& info) { return std::string(info.param.label); });

// A declaration names each variable as written, quoted or not, with the type and default they
// share; a fetch names its cursor and each target.
TEST(PsmBodyTree, DeclarationsAndFetchesKeepTheirNames) {
  sqlkit::Arena arena;
  std::vector<std::string> diagnostics;
  const sqlkit::Expr* body =
      read_compound("BEGIN DECLARE v, `Mixed` INT DEFAULT 7; FETCH `Cur` INTO v, `Mixed`; END",
                    grammar(), mysql_psm(), arena, diagnostics);
  ASSERT_NE(body, nullptr);
  const std::vector<sqlkit::Expr*> statements(body->expressions().begin(),
                                              body->expressions().end());
  // Two declarations from the one DECLARE, then the fetch.
  ASSERT_EQ(statements.size(), 3u);
  const sqlkit::Expr* second = statements[1]->expressions().front();
  // The name comes without its backticks and in its written case, while the quoting is kept as a
  // separate flag.
  EXPECT_EQ(second->this_()->name(), "Mixed");
  EXPECT_TRUE(second->this_()->find_arg(key::quoted).truthy());
  // The default is written once but must reach the second variable too.
  EXPECT_EQ(second->find_arg(key::default_).node()->sql(), "7");
  const sqlkit::Expr* fetch = statements[2];
  EXPECT_EQ(fetch->this_()->name(), "Cur");
  // Both targets are counted, the plain one and the quoted one.
  EXPECT_EQ(fetch->find_arg(dialects::procedural_keys::kVariables).list().size(), 2u);
}

TEST(PsmBodyTree, LeavesWhatIsNoCompoundToTheOldReading) {
  // In order: no BEGIN at the start; an IF without END IF; tokens after the compound; a LOOP
  // closed by END WHILE; a handler whose statement would be the closing END; and a PREPARE, which
  // is among the unread words.
  for (const char* text :
       {"SELECT a FROM t;", "BEGIN IF a THEN SET b = 1; END;", "BEGIN SET a = 1; END; SELECT 1;",
        "BEGIN LOOP SET a = 1; END WHILE; END", "BEGIN DECLARE CONTINUE HANDLER FOR NOT FOUND END",
        "BEGIN SET @s = 'SELECT 1'; PREPARE st FROM @s; EXECUTE st; END"}) {
    EXPECT_FALSE(reads_compound(text, grammar(), mysql_psm())) << text;
  }
  // An empty body reads, with a label at both ends and no semicolon after the closing one.
  EXPECT_TRUE(reads_compound("lbl: BEGIN END lbl", grammar(), mysql_psm()));
}

}  // namespace
}  // namespace ostrel::lineage::parser::psm
