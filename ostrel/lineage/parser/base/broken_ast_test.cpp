/*
 * Checks which malformed statement trees detect_broken_ast reports and with what message, an empty
 * string meaning no complaint. The trees are built by hand in the fixture's arena, so shapes can
 * be tested without finding SQL that makes a parser produce them.
 */
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

class DetectBrokenAst : public ::testing::Test {
 protected:
  std::shared_ptr<sqlkit::Arena> arena_ = sqlkit::Arena::create();
  // Must stay declared after arena_: members are initialised in declaration order, and this
  // reference is bound to what arena_ points to.
  sqlkit::Arena& a = *arena_;
  sqlkit::Expr* table() { return sqlkit::to_table(a, "t"); }
  sqlkit::Expr* eq() {
    return a.make(exp::EQ, {{key::this_, sqlkit::column(a, "x")},
                            {key::expression, sqlkit::Literal::number(a, 1)}});
  }
};

TEST_F(DetectBrokenAst, Update) {
  // An UPDATE without any expressions passes; the complaint below is about a single node standing
  // where a list belongs.
  EXPECT_EQ(DialectAdapter::detect_broken_ast(a.make(exp::Update, {{key::this_, table()}})), "");
  sqlkit::Expr* sound = a.make(exp::Update, {{key::this_, table()}, {key::expressions, {eq()}}});
  EXPECT_EQ(DialectAdapter::detect_broken_ast(sound), "");
  sqlkit::Expr* single = a.make(exp::Update, {{key::this_, table()}, {key::expressions, eq()}});
  EXPECT_EQ(DialectAdapter::detect_broken_ast(single), "UPDATE has no parseable SET clause.");
}

TEST_F(DetectBrokenAst, InsertAndDeleteTargets) {
  sqlkit::Expr* schema = a.make(
      exp::Schema, {{key::this_, table()}, {key::expressions, {sqlkit::to_identifier(a, "c")}}});
  EXPECT_EQ(DialectAdapter::detect_broken_ast(a.make(exp::Insert, {{key::this_, schema}})), "");
  EXPECT_EQ(DialectAdapter::detect_broken_ast(a.make(exp::Insert, {{key::this_, table()}})), "");
  // A missing target passes too. Only a target that is present but of the wrong kind, such as the
  // column below, is reported; DELETE follows the same rule.
  EXPECT_EQ(DialectAdapter::detect_broken_ast(a.make(exp::Insert, {})), "");
  EXPECT_EQ(DialectAdapter::detect_broken_ast(
                a.make(exp::Insert, {{key::this_, sqlkit::column(a, "t")}})),
            "INSERT target table could not be parsed.");

  EXPECT_EQ(DialectAdapter::detect_broken_ast(a.make(exp::Delete, {{key::this_, table()}})), "");
  EXPECT_EQ(DialectAdapter::detect_broken_ast(a.make(exp::Delete, {})), "");
  EXPECT_EQ(DialectAdapter::detect_broken_ast(
                a.make(exp::Delete, {{key::this_, sqlkit::Literal::string(a, "t")}})),
            "DELETE target table could not be parsed.");
}

TEST_F(DetectBrokenAst, MergeNeedsUsing) {
  EXPECT_EQ(DialectAdapter::detect_broken_ast(a.make(exp::Merge, {{key::this_, table()}})),
            "MERGE has no USING clause.");
  // A USING key set to null must count as absent, giving the same message as no key at all.
  EXPECT_EQ(DialectAdapter::detect_broken_ast(
                a.make(exp::Merge, {{key::this_, table()}, {key::using_, nullptr}})),
            "MERGE has no USING clause.");
  EXPECT_EQ(DialectAdapter::detect_broken_ast(
                a.make(exp::Merge, {{key::this_, table()}, {key::using_, table()}})),
            "");
  // A node that is none of the statements checked here, such as a bare table, gives no complaint.
  EXPECT_EQ(DialectAdapter::detect_broken_ast(sqlkit::to_table(a, "t")), "");
}

}  // namespace
}  // namespace ostrel::lineage::parser
