/*
 * Checks the edges that a RETURNING list draws from the changed table into "__returning__"
 * columns, and from there into INTO variables. The plain tests feed SQL text to a StatementRun and
 * compare the resulting facts. The ReturningInto tests work one level lower: they parse a
 * statement, hang an INTO tuple on its RETURNING node and pass the tree straight to the visitor.
 * Statements run within one test share its graph, so facts of an earlier statement are still there
 * when a later one is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using testing::edge_facts;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using ::testing::UnorderedElementsAreArray;

// The RETURNING edges of a run, those into "__returning__".
std::vector<std::string> returning_facts(const StatementRun& run) {
  std::vector<std::string> out;
  for (const std::string& fact : edge_facts(run)) {
    // The arrow and the dot are part of the search, so a fact that starts at "__returning__", such
    // as "__returning__.a -> __var__.v_a DIRECT", does not match.
    if (fact.find(" -> __returning__.") != std::string::npos) out.push_back(fact);
  }
  return out;
}

TEST(Returning, ItemsAndRowVersions) {
  struct Case {
    std::string sql;
    std::vector<std::string> expected;
  };
  // An item that is just old.price or new.price keeps a DIRECT edge marked with its row version.
  // Once both versions meet in an expression, as in new.price - old.price, a single TRANSFORM edge
  // without a version is expected. Without an alias the output takes the column's name, or the
  // expression's text for upper(name).
  const std::vector<Case> cases = {
      {"UPDATE t SET price = price * 1.1 RETURNING id, price",
       {"t.id -> __returning__.id DIRECT", "t.price -> __returning__.price DIRECT"}},
      {"UPDATE t SET price = 2 RETURNING old.price AS before, new.price AS after",
       {"t.price -> __returning__.before DIRECT {returning_version=old}",
        "t.price -> __returning__.after DIRECT {returning_version=new}"}},
      {"UPDATE t SET price = 2 RETURNING new.price - old.price AS delta",
       {"t.price -> __returning__.delta TRANSFORM [new.price - old.price]"}},
      {"UPDATE t SET price = 2 RETURNING OLD.price",
       {"t.price -> __returning__.price DIRECT "
        "{returning_version=old}"}},
      {"UPDATE t SET price = 2 RETURNING *", {"t.* -> __returning__.* DIRECT"}},
      {"UPDATE t SET a = 1 RETURNING upper(name)",
       {"t.name -> __returning__.UPPER(name) TRANSFORM [UPPER(name)]"}},
      {"DELETE FROM t WHERE id = 3 RETURNING old.v AS v",
       {"t.v -> __returning__.v DIRECT {returning_version=old}"}},
  };
  for (const Case& c : cases) {
    // A fresh run for each case keeps the nodes and edges of one statement out of the exact
    // comparison of the next.
    StatementRun run("postgres");
    run.run(c.sql);
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_THAT(returning_facts(run), UnorderedElementsAreArray(c.expected)) << c.sql;
  }
}

TEST(Returning, RowVersionAliasesHideFromAliases) {
  StatementRun run("postgres");
  // The word new means two things here. In SET it is the alias of src, so new.a reads src.a; in
  // RETURNING it is the row version, so new.a reads t.a and src must not appear.
  run.run("UPDATE t SET a = new.a FROM src AS new RETURNING new.a");
  EXPECT_THAT(edge_facts(run), Contains("src.a -> t.a DIRECT"));
  EXPECT_THAT(returning_facts(run),
              UnorderedElementsAreArray({"t.a -> __returning__.a DIRECT {returning_version=new}"}));
}

TEST(Returning, OneColumnPerOutputNameInTheRun) {
  StatementRun run("postgres");
  run.run("UPDATE t SET a = 1 RETURNING id; UPDATE u SET b = 1 RETURNING id");
  int columns = 0;
  // Adds one for each node with this name. Both statements return an id, and they must share one
  // output node while each still draws its own edge into it.
  for (const LineageNode& node : run.lineage.nodes) columns += node.fqn == "__returning__.id";
  EXPECT_EQ(columns, 1);
  EXPECT_THAT(returning_facts(run), UnorderedElementsAreArray({"t.id -> __returning__.id DIRECT",
                                                               "u.id -> __returning__.id DIRECT"}));
}

// Parses one statement with a RETURNING list and gives that list the INTO targets named.
class ReturningInto : public ::testing::Test {
 protected:
  // The statement must have a RETURNING clause. A failed ASSERT leaves this helper but not the
  // test that called it.
  void run_statement(const std::string& sql, const std::vector<std::string>& targets) {
    parsed_.push_back(sqlkit::parse(sql, "postgres"));
    // Taken after push_back and used only before the next one, because growth of the vector would
    // invalidate the reference.
    sqlkit::ParseResult& parsed = parsed_.back();
    sqlkit::Expr* returning = parsed.statements[0]->find_arg(sqlkit::key::returning).node();
    ASSERT_NE(returning, nullptr) << sql;
    std::vector<sqlkit::Expr*> items;
    for (const std::string& target : targets) {
      // A target is built as an unqualified column reference whose identifier keeps the letter
      // case it was given, so "V_B" reaches the visitor as written.
      sqlkit::Expr* identifier =
          parsed.arena->make(sqlkit::exp::Identifier, {{sqlkit::key::this_, target}});
      items.push_back(parsed.arena->make(sqlkit::exp::Column, {{sqlkit::key::this_, identifier}}));
    }
    // An empty target list still sets a tuple, one with no expressions.
    returning->set(sqlkit::key::into,
                   parsed.arena->make(sqlkit::exp::Tuple, {{sqlkit::key::expressions, items}}));
    // Visiting in the run's root scope lets a test declare variables there beforehand.
    run.visitor().visit(parsed.statements[0], run.root());
  }
  std::vector<std::string> into_variables() const {
    std::vector<std::string> out;
    for (const std::string& fact : edge_facts(run)) {
      if (fact.starts_with("__returning__.")) out.push_back(fact);
    }
    return out;
  }

  StatementRun run{"postgres"};
  std::vector<sqlkit::ParseResult> parsed_;
};

TEST_F(ReturningInto, TargetsTakeThisClauseColumnsByPosition) {
  run_statement("UPDATE a SET x = 1 RETURNING id", {});
  // Pairs b with out_b and a with out_a; out_c has no output left and gets no edge.
  run_statement("UPDATE t SET p = 1 RETURNING b, a", {"out_b", "out_a", "out_c"});
  // "id" of the earlier statement takes no place in the pairing.
  EXPECT_THAT(into_variables(),
              UnorderedElementsAreArray({"__returning__.b -> __var__.out_b DIRECT",
                                         "__returning__.a -> __var__.out_a DIRECT"}));
}

TEST_F(ReturningInto, ScopeVariableWinsAndOtherRoutinesParametersNeverBind) {
  // Same name as the target below, but owned by a routine that is not being read, so the target
  // must become "__var__.v_a".
  LineageNode& other_parameter = run.graph.add_node(
      {.type = NodeType::PARAMETER, .name = "v_a", .fqn = "other_proc.v_a", .table = "other_proc"});
  run_statement("UPDATE t SET p = 1 RETURNING a", {"v_a"});
  EXPECT_THAT(into_variables(),
              UnorderedElementsAreArray({"__returning__.a -> __var__.v_a DIRECT"}));

  LineageNode& declared = run.graph.add_node(
      {.type = NodeType::VARIABLE, .name = "v_b", .fqn = "proc.v_b", .table = "proc"});
  run.root().define_variable("v_b", &declared);
  // The target is spelled V_B while the variable was defined as v_b, so the scope lookup has to
  // ignore case.
  run_statement("UPDATE t SET p = 1 RETURNING b", {"V_B"});
  EXPECT_THAT(into_variables(), Contains("__returning__.b -> proc.v_b DIRECT"));
  EXPECT_THAT(into_variables(), Not(Contains(::testing::HasSubstr(other_parameter.id))));
}

TEST_F(ReturningInto, TheRoutineBeingReadBindsItsOwnParameter) {
  run.graph.add_node(
      {.type = NodeType::PARAMETER, .name = "V_A", .fqn = "proc.V_A", .table = "proc"});
  // Equal to the parameter's table, which makes the parameter a candidate. The target v_a then
  // binds to V_A, and the edge shows the declared spelling.
  run.context.current_subprogram = "proc";
  run_statement("UPDATE t SET p = 1 RETURNING a", {"v_a"});
  EXPECT_THAT(into_variables(), UnorderedElementsAreArray({"__returning__.a -> proc.V_A DIRECT"}));
}

TEST_F(ReturningInto, DeleteReadsNoIntoList) {
  // The tuple is put on the tree as for UPDATE, yet neither an edge nor a "__var__" node may come
  // of it, while the RETURNING column itself is still traced.
  run_statement("DELETE FROM t WHERE id = 3 RETURNING old.v AS v", {"v_out"});
  EXPECT_THAT(into_variables(), IsEmpty());
  EXPECT_EQ(run.graph.get_node_by_fqn("__var__.v_out"), nullptr);
  EXPECT_THAT(returning_facts(run),
              UnorderedElementsAreArray({"t.v -> __returning__.v DIRECT {returning_version=old}"}));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
