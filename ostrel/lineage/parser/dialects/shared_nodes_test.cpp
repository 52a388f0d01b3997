/*
 * Checks the SQL text that the self-rendering procedural nodes produce and how the node set is
 * registered. The fixture tests build nodes by hand in one arena and compare sql() output,
 * including absent arguments, empty ones and children that fail to render. The plain tests need no
 * arena: they look classes up in sqlkit's node namespace, read argument tables and call the
 * installer from several threads. Classes are compared by pointer, since two of them may share a
 * name.
 */
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using sqlkit::Arena;
using sqlkit::Expr;
using sqlkit::Exprs;

const ProceduralNodes& nodes() { return procedural_nodes(); }

// A child that renders only without a dialect, to show how failures of children are absorbed.
std::string render_plain_only(const Expr&, std::string_view dialect) {
  if (!dialect.empty()) throw std::runtime_error("no dialect rendering");
  return "plain";
}

// The static initialiser registers the class on the first call; later calls return the same
// pointer instead of registering the name again.
const sqlkit::NodeClass* plain_only_class() {
  static const sqlkit::NodeClass* cls = [] {
    sqlkit::NodeClassOptions options;
    options.renderer = &render_plain_only;
    return sqlkit::register_node_class("SharedNodesTestPlainOnly", {sqlkit::exp::Expression}, {},
                                       options);
  }();
  return cls;
}

// Each test gets a fresh fixture, so the nodes it makes live in arena_ until that test ends and
// must not be kept beyond it.
class ProceduralNodesTest : public ::testing::Test {
 protected:
  Expr* ident(std::string_view name) { return sqlkit::to_identifier(arena_, name); }
  // The last argument asks for a quoted identifier, so the dialect's quoting shows in the output:
  // "a b" by default, `a b` in MySQL.
  Expr* quoted_column(std::string_view name) {
    return sqlkit::column(arena_, name, {}, {}, {}, true);
  }
  // Parsed in an arena of its own, then copied into the fixture's, which the nodes join.
  Expr* select_of(std::string_view sql) {
    // The parse result is a temporary that ends with this statement, so the copy has to be taken
    // within it. The text must hold at least one statement for front() to be valid.
    return sqlkit::parse_one(sql).statements.front()->copy(arena_);
  }

  Arena arena_;
};

TEST_F(ProceduralNodesTest, CallRendersNameAndArguments) {
  Expr* call = arena_.make(
      nodes().Call,
      {{"this", ident("p")},
       {"expressions", Exprs{sqlkit::Literal::number(arena_, 1), sqlkit::column(arena_, "a")}}});
  EXPECT_EQ(call->sql(), "CALL p(1, a)");
  // An absent argument list and an empty one both give the bare parentheses.
  EXPECT_EQ(arena_.make(nodes().Call, {{"this", ident("name")}})->sql(), "CALL name()");
  EXPECT_EQ(arena_.make(nodes().Call, {{"this", ident("name")}, {"expressions", Exprs{}}})->sql(),
            "CALL name()");
  // Even the required name may be absent when rendering: it becomes empty text, not an error.
  EXPECT_EQ(arena_.make(nodes().Call, {})->sql(), "CALL ()");
  // A name given as text is taken as written.
  EXPECT_EQ(arena_.make(nodes().Call, {{"this", "dbo.proc"}})->sql(), "CALL dbo.proc()");
}

TEST_F(ProceduralNodesTest, CallArgumentsThatFailInTheDialectFallBackToTheirTextForm) {
  Expr* call =
      arena_.make(nodes().Call,
                  {{"this", ident("p")},
                   {"expressions", Exprs{quoted_column("a b"), arena_.make(plain_only_class())}}});
  // The fallback works per argument: the column keeps its MySQL backticks, while the second child
  // throws for "mysql" and is rendered again without a dialect, giving "plain".
  EXPECT_EQ(call->sql("mysql"), "CALL p(`a b`, plain)");
  EXPECT_EQ(call->sql(), "CALL p(\"a b\", plain)");
  // An unknown dialect fails for every argument.
  EXPECT_EQ(call->sql("nosuchdialect"), "CALL p(\"a b\", plain)");
}

TEST_F(ProceduralNodesTest, ReturnStmtDropsTheWrappingSelect) {
  // An absent value leaves no blank after the keyword, but an empty text counts as a value and
  // leaves one.
  EXPECT_EQ(arena_.make(nodes().ReturnStmt, {})->sql(), "RETURN");
  EXPECT_EQ(arena_.make(nodes().ReturnStmt, {{"this", ""}})->sql(), "RETURN ");
  EXPECT_EQ(arena_.make(nodes().ReturnStmt, {{"this", select_of("SELECT x + 1")}})->sql(),
            "RETURN x + 1");
  // The prefix is cut in either case of letters, but only as the word followed by a blank. A line
  // break after SELECT, or a longer word such as SELECTED, leaves the text whole.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"select max(x) from t", "RETURN max(x) from t"},
      {"SELECT\nx", "RETURN SELECT\nx"},
      {"x + 1", "RETURN x + 1"},
      {"SELECTED", "RETURN SELECTED"},
  };
  for (const auto& [inner, expected] : texts) {
    EXPECT_EQ(arena_.make(nodes().ReturnStmt, {{"this", inner}})->sql(), expected) << inner;
  }
  // The cut counts characters of the inner text, not bytes.
  EXPECT_EQ(arena_.make(nodes().ReturnStmt, {{"this", "ſelect é"}})->sql(), "RETURN é");
}

TEST_F(ProceduralNodesTest, GetDiagnosticsJoinsItsPartsByBlanks) {
  EXPECT_EQ(arena_.make(nodes().GetDiagnostics, {})->sql(), "GET DIAGNOSTICS");
  std::vector<sqlkit::Record> assignments = {
      {{"variable", "msg"}, {"item", "MESSAGE_TEXT"}},
      {{"variable", "st"}, {"item", "RETURNED_SQLSTATE"}},
  };
  // The condition gains the word CONDITION, and each record becomes "@variable = item", in list
  // order and without commas.
  Expr* node = arena_.make(nodes().GetDiagnostics, {{"condition", "1"},
                                                    {sqlkit::ArgKey::intern("assignments"),
                                                     sqlkit::ValueRef::records(assignments)}});
  EXPECT_EQ(node->sql(), "GET DIAGNOSTICS CONDITION 1 @msg = MESSAGE_TEXT @st = RETURNED_SQLSTATE");
  // One record with no fields still yields an entry, with empty text on both sides of the equals
  // sign.
  std::vector<sqlkit::Record> empty_record = {{}};
  EXPECT_EQ(arena_
                .make(nodes().GetDiagnostics, {{sqlkit::ArgKey::intern("assignments"),
                                                sqlkit::ValueRef::records(empty_record)}})
                ->sql(),
            "GET DIAGNOSTICS @ = ");
}

TEST_F(ProceduralNodesTest, CursorDefRendersNameAndQueryButNotParams) {
  std::vector<std::string_view> params = {"dept_id"};
  Expr* cursor = arena_.make(nodes().CursorDef, {{"this", ident("c")},
                                                 {"expression", select_of("SELECT a FROM t")},
                                                 {"params", sqlkit::ValueRef::texts(params)}});
  EXPECT_EQ(cursor->sql(), "DECLARE c CURSOR FOR SELECT a FROM t");
  // Without a query the text still ends in "FOR" and a blank.
  EXPECT_EQ(arena_.make(nodes().CursorDef, {{"this", ident("c")}})->sql(), "DECLARE c CURSOR FOR ");
  Expr* quoted = arena_.make(nodes().CursorDef,
                             {{"this", ident("c")}, {"expression", select_of("SELECT \"a b\"")}});
  // The dialect reaches the query inside the cursor, so its quoted name changes to backticks.
  EXPECT_EQ(quoted->sql("mysql"), "DECLARE c CURSOR FOR SELECT `a b`");
}

TEST_F(ProceduralNodesTest, CursorFetchRendersTargetNamesOnly) {
  EXPECT_EQ(arena_.make(nodes().CursorFetch, {{"this", ident("c")}})->sql(), "FETCH c");
  // Parameter nodes contribute only their names, so the expected text has a and b without a mark.
  Exprs targets = {arena_.make(sqlkit::exp::Parameter, {{"this", "a"}}),
                   arena_.make(sqlkit::exp::Parameter, {{"this", "b"}})};
  Expr* fetch = arena_.make(nodes().CursorFetch, {{"this", ident("c")},
                                                  {sqlkit::ArgKey::intern("variables"), targets},
                                                  {"bulk_collect", true},
                                                  {"limit", sqlkit::Literal::number(arena_, 10)}});
  // Neither bulk_collect nor limit leaves a trace in the text, though both are set on the node.
  EXPECT_EQ(fetch->sql(), "FETCH c INTO a, b");
  // Targets given as plain text keep their spelling, including the mark in "@x".
  std::vector<std::string_view> texts = {"@x", "y"};
  EXPECT_EQ(arena_
                .make(nodes().CursorFetch,
                      {{"this", ident("c")},
                       {sqlkit::ArgKey::intern("variables"), sqlkit::ValueRef::texts(texts)}})
                ->sql(),
            "FETCH c INTO @x, y");
}

TEST(ProceduralNodes, OnlyMissingNamesEnterTheNodeNamespace) {
  const ProceduralNodes& n = procedural_nodes();
  EXPECT_EQ(sqlkit::find_node_class("Call"), n.Call);
  EXPECT_EQ(sqlkit::find_node_class("Prepare"), n.Prepare);
  EXPECT_EQ(sqlkit::find_node_class("DeallocatePrepare"), n.DeallocatePrepare);
  // sqlkit has its own Kill and Condition; both stay what the namespace holds.
  EXPECT_EQ(sqlkit::find_node_class("Kill"), sqlkit::exp::Kill);
  EXPECT_NE(n.Kill, sqlkit::exp::Kill);
  EXPECT_EQ(sqlkit::find_node_class("Condition"), sqlkit::exp::Condition);
  EXPECT_EQ(n.Condition->name(), "Condition");
  // The shared name implies no kinship: a subclass test against sqlkit's Condition does not match
  // this class.
  EXPECT_FALSE(n.Condition->is_subclass_of(sqlkit::exp::Condition));
  for (const char* name : {"ReturnStmt", "GetDiagnostics", "CursorDef", "CursorFetch", "ForLoop",
                           "Label", "Goto", "NestedSubprogram"}) {
    EXPECT_EQ(sqlkit::find_node_class(name), nullptr) << name;
  }
}

TEST(ProceduralNodes, ClassesHaveTheirNamesArgumentTablesAndModule) {
  const ProceduralNodes& n = procedural_nodes();
  // Writes an argument table as one string in table order, with a star after each required key and
  // a blank after every entry: a required this and an optional kind would give "this* kind ".
  auto table = [](const sqlkit::NodeClass* cls) {
    std::string out;
    for (const sqlkit::ArgType& arg : cls->arg_types()) {
      out += std::string(arg.key.name()) + (arg.required ? "* " : " ");
    }
    return out;
  };
  EXPECT_EQ(table(n.Call), "this* expressions ");
  EXPECT_EQ(table(n.GetDiagnostics), "this condition assignments* ");
  EXPECT_EQ(table(n.CursorFetch), "this* variables* bulk_collect limit ");
  EXPECT_EQ(table(n.ForLoop), "this* expression* body call_args dynamic_sql using_vars ");
  EXPECT_EQ(table(n.NestedSubprogram), "this* expression kind ");
  EXPECT_EQ(n.CursorDef->python_repr(),
            "<class 'ostrel.lineage.parser.dialects._shared.CursorDef'>");
  for (const sqlkit::NodeClass* cls : {n.Call, n.Label, n.Goto, n.ForLoop}) {
    // ASSERT ends the test here on a wrong count, so the index below never reads an empty list.
    ASSERT_EQ(cls->bases().size(), 1u);
    EXPECT_EQ(cls->bases()[0], sqlkit::exp::Expression);
  }
  // Classes without a renderer of their own go through the generator.
  EXPECT_EQ(n.Label->renderer(), nullptr);
}

TEST(ProceduralNodes, InstallationHappensOncePerProcess) {
  std::vector<const ProceduralNodes*> seen(6, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    // Each thread writes only its own slot, and the vector is never resized, so no lock is needed.
    // The index is captured by value because the loop goes on changing it.
    threads.emplace_back([&seen, i] { seen[i] = &procedural_nodes(); });
  }
  // Joining comes before reading the slots, so every write is finished and visible.
  for (auto& t : threads) t.join();
  for (const ProceduralNodes* s : seen) EXPECT_EQ(s, &procedural_nodes());
  install_procedural_nodes();
  EXPECT_EQ(sqlkit::find_node_class("Call"), procedural_nodes().Call);
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
