#include "ostrel/lineage/parser/dialects/tsql/routine_blocks.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/tsql/grammar.hpp"
#include "ostrel/util/deep_stack.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

namespace exp = sqlkit::exp;

const sqlkit::Dialect& grammar() {
  dialects::register_tsql_dialect();
  return sqlkit::Dialect::get_or_raise("customtsql");
}

// The body as nested class names: "ifblock(eq block(insert) block(update))".
std::string shape(const sqlkit::Expr* node) {
  if (node == nullptr) return "-";
  std::string out = std::string(node->cls()->name());
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<const sqlkit::Expr*> children;
  if (node->is(exp::Block)) {
    for (const sqlkit::Expr* item : node->expressions()) children.push_back(item);
  } else if (node->is(exp::IfBlock)) {
    children = {node->this_(), node->find_arg(sqlkit::key::true_).node(),
                node->find_arg(sqlkit::key::false_).node()};
  } else if (node->is(exp::WhileBlock)) {
    children = {node->this_(), node->find_arg(sqlkit::key::body).node()};
  } else {
    return out;
  }
  out += "(";
  for (std::size_t i = 0; i < children.size(); ++i) out += (i > 0 ? " " : "") + shape(children[i]);
  return out + ")";
}

struct BlockCase {
  const char* label;
  const char* body;  // after CREATE PROCEDURE p AS
  const char* shape;
};

class RoutineBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(RoutineBlocks, ReadTheBodyIntoItsBlocks) {
  const std::string sql = std::string("CREATE PROCEDURE p @x INT AS\n") + GetParam().body;
  std::vector<std::string> diagnostics;
  std::optional<sqlkit::ParseResult> parsed = parse_routine_blocks(sql, grammar(), diagnostics);
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->statements.size(), 1u);
  EXPECT_EQ(shape(parsed->statements[0]->expression()), GetParam().shape);
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, RoutineBlocks,
    testing::Values(
        BlockCase{"TryThenCatch",
                  "BEGIN\n BEGIN TRY\n  DELETE FROM t;\n END TRY\n BEGIN CATCH\n"
                  "  INSERT INTO e (a) VALUES (1);\n END CATCH\nEND",
                  "block(block(block(delete) block(insert)))"},
        BlockCase{"IfElseWithSemicolonBeforeElse",
                  "BEGIN IF @x = 1 SELECT a FROM t; ELSE UPDATE t SET a = 1; DELETE FROM t; END",
                  "block(ifblock(eq block(select) block(update)) delete)"},
        // Without semicolons a statement ends where the next one begins a line; the clause
        // words of its own statement (SET of an UPDATE, SELECT of an INSERT, MERGE's actions)
        // do not end it, but a second SET does.
        BlockCase{"StatementsWithoutSemicolons",
                  "BEGIN\n  WHILE @x > 0\n  BEGIN\n    UPDATE t\n    SET a = 1\n    SET @x = 0\n"
                  "  END\n  INSERT INTO u (a)\n  SELECT a FROM t\n"
                  "  MERGE u USING t ON u.a = t.a\n  WHEN MATCHED THEN\n  UPDATE SET a = t.a\n"
                  "  WHEN NOT MATCHED THEN\n  INSERT (a) VALUES (t.a);\nEND",
                  "block(whileblock(gt block(block(update set))) insert merge)"},
        BlockCase{"MessagesAndJumpsMakeNoStatement",
                  "BEGIN\n WHILE 1 = 1\n BEGIN\n  PRINT 'x';\n  RAISERROR('a', 16, 1);\n"
                  "  THROW 50000, 'b', 1;\n  BREAK\n END\nEND",
                  "block(whileblock(eq block(block())))"},
        BlockCase{"ConditionWithSubqueryAndCase",
                  "BEGIN\n IF EXISTS (SELECT 1 FROM t WHERE a = CASE WHEN @x = 1 THEN 2 END)\n"
                  "  RETURN\n RETURN @x + 1\nEND",
                  "block(ifblock(exists block(return) -) return)"},
        // A DECLARE without CURSOR ends where the next statement begins a line.
        BlockCase{"DeclareThenSelectWithoutSemicolons",
                  "BEGIN\n  DECLARE @t MONEY\n  SELECT @t = SUM(a) FROM t\n"
                  "  DECLARE c CURSOR FOR\n  SELECT a FROM t\nEND",
                  "block(declare select cursordef)"}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.label); });

// A function without a block (RETURNS TABLE AS RETURN ...) is the grammar's; a procedure, or an
// ALTER of either, is read block by block.
TEST(RoutineBlocks, LeaveFunctionsWithoutBlocksToTheGrammar) {
  std::vector<std::string> diagnostics;
  EXPECT_FALSE(parse_routine_blocks("CREATE FUNCTION f () RETURNS TABLE AS RETURN (SELECT 1 AS a)",
                                    grammar(), diagnostics));
  EXPECT_FALSE(parse_routine_blocks("CREATE TABLE t (a INT)", grammar(), diagnostics));
  EXPECT_TRUE(parse_routine_blocks("CREATE PROCEDURE p AS BEGIN SELECT 1; DELETE FROM t; END",
                                   grammar(), diagnostics));
  EXPECT_TRUE(parse_routine_blocks("ALTER FUNCTION f () RETURNS TABLE AS RETURN (SELECT 1 AS a)",
                                   grammar(), diagnostics));
}

std::string nested_ifs(int levels) {
  std::string body;
  for (int i = 0; i < levels; ++i) body += "IF @x = 1 BEGIN ";
  body += "DELETE FROM t;";
  for (int i = 0; i < levels; ++i) body += " END";
  return "CREATE PROCEDURE p @x INT AS BEGIN " + body + " END";
}

// The IF blocks down the chain of first branches from a routine's body, and whether a statement
// stands at its end.
std::pair<int, bool> if_chain(const sqlkit::Expr& routine) {
  int ifs = 0;
  const sqlkit::Expr* block = routine.expression();
  while (block != nullptr && block->is(exp::Block) && !block->expressions().empty()) {
    const sqlkit::Expr* item = block->expressions().front();
    if (item->is(exp::Block)) {
      block = item;
      continue;
    }
    if (!item->is(exp::IfBlock)) return {ifs, true};
    ++ifs;
    block = item->find_arg(sqlkit::key::true_).node();
  }
  return {ifs, false};
}

// Thousands of levels are read block by block; past the reader's limit (an IF and its block are
// two levels) the routine is read to that depth and the diagnostics say where it stopped.
TEST(RoutineBlocks, ReadTooDeepNestingToTheReadersDepth) {
  std::vector<std::string> diagnostics;
  std::optional<sqlkit::ParseResult> read =
      parse_routine_blocks(nested_ifs(5'000), grammar(), diagnostics);
  ASSERT_TRUE(read);
  EXPECT_EQ(if_chain(*read->statements.front()), std::make_pair(5'000, true));
  EXPECT_TRUE(diagnostics.empty());

  // On the analysis's deep stack the reader's limit, not the stack, stops it.
  read = ostrel::on_deep_stack(
      [&] { return parse_routine_blocks(nested_ifs(25'000), grammar(), diagnostics); });
  ASSERT_TRUE(read);
  EXPECT_EQ(if_chain(*read->statements.front()), std::make_pair(20'000, false));
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_NE(diagnostics[0].find("deeper than 40000 levels"), std::string::npos) << diagnostics[0];
}

}  // namespace
}  // namespace ostrel::lineage::parser::tsql
