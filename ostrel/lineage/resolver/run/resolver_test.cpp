/*
 * Checks whole runs of the resolver, from SQL text through the default parser registry to the
 * finished graph. The first tests cover what a run must contain: a failing statement, the state of
 * an earlier run, a server's password. The others cover how long statement trees live. For these,
 * ArenaWatch stands in as the metadata provider and notes at each column request which arenas
 * still exist, so the order of release shows from inside the run.
 */
#include "ostrel/lineage/resolver/run/resolver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {
namespace {

parser::NormalizedAST parse(std::string_view sql, std::string_view dialect = "postgres") {
  return parser::get_default_registry()->parse(sql, dialect);
}

// The first edge with exactly these ids, or null. The pointer leads into `graph.edges`, so it
// holds only while the graph lives unchanged.
const LineageEdge* find_edge(const LineageGraph& graph, std::string_view source,
                             std::string_view target) {
  for (const LineageEdge& edge : graph.edges) {
    if (edge.source_id == source && edge.target_id == target) return &edge;
  }
  return nullptr;
}

TEST(LineageResolver, AFailingStatementBetweenTwoGoodOnesIsOneWarningAndTheOthersResolve) {
  // A chain of prepared statements deeper than the resolver follows fails the EXECUTE that
  // starts it; the long names make its text longer than a fragment.
  constexpr int kChain = 600;
  auto name = [](int i) { return "p" + std::string(250, 'z') + std::to_string(i); };
  std::string chain = "PREPARE " + name(0) + " FROM 'SELECT a FROM t';";
  // Each statement executes the one before it, so the EXECUTE of the last name has to go down
  // through all 600 to reach the SELECT.
  for (int i = 1; i < kChain; ++i) {
    chain += "PREPARE " + name(i) + " FROM 'EXECUTE " + name(i - 1) + "';";
  }
  parser::NormalizedAST ast = parse(
      "SELECT x FROM s; " + chain + "EXECUTE " + name(kChain - 1) + "; SELECT y FROM s", "mysql");
  // The 600 PREPAREs, the EXECUTE and the two SELECTs make 603; the result name checked at the end
  // relies on this count.
  ASSERT_EQ(ast.statements.size(), kChain + 3u);

  LineageGraph graph = LineageResolver().resolve(ast);
  std::vector<const ParseWarning*> errors;
  for (const ParseWarning& warning : graph.warnings) {
    if (warning.code == "RESOLVE_ERROR") errors.push_back(&warning);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0]->message.starts_with("Failed to resolve statement: "));
  // The EXECUTE text runs to 262 characters (8 for the keyword and blank, 254 for the name), so
  // the limit is really put to use.
  EXPECT_LE(text::length(errors[0]->sql_fragment), 200u);
  EXPECT_FALSE(errors[0]->position.has_value());
  EXPECT_NE(find_edge(graph, "s.x", "__result___1.x"), nullptr);
  // Results are numbered by place in the script, and the failed statement keeps its number: the
  // last SELECT is 603, not 602.
  EXPECT_NE(find_edge(graph, "s.y", "__result___" + std::to_string(kChain + 3) + ".y"), nullptr);
}

bool has_node_under(const LineageGraph& graph, std::string_view prefix) {
  for (const LineageNode& node : graph.nodes) {
    if (node.fqn.starts_with(prefix)) return true;
  }
  return false;
}

TEST(LineageResolver, ASecondRunSeesNothingOfTheFirst) {
  LineageResolver resolver;
  LineageGraph first = resolver.resolve(parse("USE shop; SELECT a FROM t", "mysql"));
  // Shows that USE took effect in the first run; without it, the absence of "shop." below would
  // prove nothing.
  ASSERT_TRUE(has_node_under(first, "shop.t"));
  // The same resolver, and another one at the same time, start without the USE.
  LineageGraph second = resolver.resolve(parse("SELECT a FROM t", "mysql"));
  LineageGraph elsewhere = LineageResolver().resolve(parse("SELECT a FROM t", "mysql"));
  EXPECT_FALSE(has_node_under(second, "shop."));
  EXPECT_FALSE(has_node_under(elsewhere, "shop."));
  // A script of one statement has a result name without a number, unlike the numbered ones of a
  // longer script.
  EXPECT_NE(find_edge(second, "t.a", "__result__.a"), nullptr);
}

TEST(LineageResolver, AServerPasswordReachesNeitherTreeNorWarnings) {
  std::string create_server =
      "CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (HOST 'h', PASSWORD 'hunter2')";
  parser::NormalizedAST ast = parse(create_server + "; SELECT a FROM d.t", "mysql");
  // As the routine parser records the statement; a GOTO record of the statement makes its text
  // a warning.
  ast.extra.server_defs = std::vector<protocol::ServerDefinition>{
      {.name = "s", .wrapper = "mysql", .host = "h", .password = "hunter2"}};
  ast.statement_facts = {{.goto_skip = protocol::GotoSkip{.skipping_labels = {"l"}, .n = 1}}};
  LineageGraph graph = LineageResolver().resolve(ast);
  Json shown = graph.to_json();
  // With no warning at all, the search for the password below would pass without testing anything.
  ASSERT_FALSE(graph.warnings.empty());
  EXPECT_EQ(shown["warnings"].dump().find("hunter2"), std::string::npos) << shown["warnings"];
  EXPECT_EQ(shown["metadata_tree"].dump().find("hunter2"), std::string::npos);
  bool masked_server = false;
  for (const MetadataTreeNode& root : graph.metadata_tree) {
    if (root.type == "SERVER" && root.name == "s") {
      // The empty default makes a missing password property fail as well: it must be there, and
      // masked.
      masked_server = root.properties.value("password", "") == "********";
    }
  }
  EXPECT_TRUE(masked_server);
}

// Asked for a table's columns, notes which of the watched arenas still hold trees.
class ArenaWatch : public metadata::MetadataProvider {
 public:
  metadata::ColumnList get_columns(std::string_view table, std::string_view, std::string_view,
                                   std::string_view) const override {
    std::vector<bool> alive;
    // The arenas are watched through weak pointers, so watching never keeps a tree alive and
    // `expired` tells whether the run still holds it.
    for (const std::weak_ptr<sqlkit::Arena>& arena : arenas) alive.push_back(!arena.expired());
    asked.emplace_back(std::string(table), std::move(alive));
    return nullptr;
  }
  std::optional<ObjectType> get_object_type(std::string_view, std::string_view, std::string_view,
                                            std::string_view) const override {
    return std::nullopt;
  }
  std::optional<std::string> get_view_definition(std::string_view, std::string_view,
                                                 std::string_view,
                                                 std::string_view) const override {
    return std::nullopt;
  }

  std::vector<std::weak_ptr<sqlkit::Arena>> arenas;
  // Mutable because the provider is asked through a const interface; the log is read once the run
  // is over.
  mutable std::vector<std::pair<std::string, std::vector<bool>>> asked;
};

// Three statements of one script, each parsed apart into an arena of its own, as the parts of a
// long script are.
parser::NormalizedAST three_statements_apart(ArenaWatch& watch) {
  // Parsed only for a record of the right dialect; its own statement and arenas are thrown out
  // before the three parts go in.
  parser::NormalizedAST ast = parse("SELECT 1", "mysql");
  ast.statements.clear();
  ast.arenas.clear();
  ast.statement_arenas.clear();
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    parser::NormalizedAST part = parse("INSERT INTO t" + n + " (a) SELECT a FROM s" + n, "mysql");
    ast.statements.insert(ast.statements.end(), part.statements.begin(), part.statements.end());
    for (const std::shared_ptr<sqlkit::Arena>& arena : part.arenas) {
      watch.arenas.push_back(arena);
      // The statements copied above are bare pointers into this arena. Sharing its ownership keeps
      // them valid when `part` goes at the end of the turn.
      ast.arenas.push_back(arena);
      // Listing the arena here is what lets take_statement_trees hand it to the run; an unlisted
      // one stays with the script.
      ast.statement_arenas.push_back(arena.get());
    }
  }
  return ast;
}

// Resolves the script handed over, its statements' arenas watched in statement order: a
// statement reads its tables with its own trees there and its predecessors' gone, and none is
// left after the run.
void expect_trees_go_statement_by_statement(std::shared_ptr<ArenaWatch> watch,
                                            parser::NormalizedAST ast) {
  LineageGraph graph = LineageResolver(std::nullopt, watch).resolve(std::move(ast));
  EXPECT_TRUE(std::any_of(graph.edges.begin(), graph.edges.end(), [](const LineageEdge& edge) {
    return edge.target_id.ends_with("t3.a");
  }));
  bool third_read_alone = false;
  for (const auto& [table, alive] : watch->asked) {
    // Drops any qualifier: "dbo.s3" gives "s3". Without a dot, `rfind` gives npos, and adding 1
    // wraps to 0, so the whole name is kept.
    const std::string_view name = std::string_view(table).substr(table.rfind('.') + 1);
    if (name.size() != 2 || (name[0] != 's' && name[0] != 't')) continue;
    // Table names carry the statement's number, and `arenas` is in statement order: "s3" or "t3"
    // gives index 2.
    const std::size_t own = static_cast<std::size_t>(name[1] - '1');
    EXPECT_TRUE(alive[own]) << table << " was read after its statement's trees went";
    // One such read is enough. A request for the third statement's tables while earlier trees
    // still stand is no failure.
    if (own == 2 && !alive[0] && !alive[1]) third_read_alone = true;
  }
  EXPECT_TRUE(third_read_alone);
  // The graph is still alive here, so this also shows that it holds none of the arenas.
  for (const std::weak_ptr<sqlkit::Arena>& arena : watch->arenas) EXPECT_TRUE(arena.expired());
}

TEST(LineageResolver, AScriptHandedOverLetsEachStatementsTreesGoOnceResolved) {
  auto watch = std::make_shared<ArenaWatch>();
  parser::NormalizedAST ast = three_statements_apart(*watch);
  // One arena for each statement, as the index taken from a table name requires.
  ASSERT_EQ(watch->arenas.size(), 3u);
  expect_trees_go_statement_by_statement(watch, std::move(ast));
}

// Dialects whose scripts are parsed a statement at a time list each statement's arena.
TEST(LineageResolver, StatementsParsedOneByOneLetTheirTreesGoOnceResolved) {
  for (const char* dialect : {"tsql", "oracle"}) {
    SCOPED_TRACE(dialect);
    parser::NormalizedAST ast = parse(
        "INSERT INTO t1 (a) SELECT a FROM s1;\nINSERT INTO t2 (a) SELECT a FROM s2;\n"
        "INSERT INTO t3 (a) SELECT a FROM s3;\n",
        dialect);
    ASSERT_EQ(ast.statements.size(), 3u);
    auto watch = std::make_shared<ArenaWatch>();
    for (const sqlkit::Expr* statement : ast.statements) {
      // Finds the shared owner of the statement's arena, since a weak pointer cannot be made from
      // the bare address.
      auto owner = std::find_if(ast.arenas.begin(), ast.arenas.end(), [&](const auto& arena) {
        return arena.get() == &statement->arena();
      });
      ASSERT_NE(owner, ast.arenas.end());
      ASSERT_NE(std::find(ast.statement_arenas.begin(), ast.statement_arenas.end(), owner->get()),
                ast.statement_arenas.end());
      watch->arenas.push_back(*owner);
    }
    // The script is moved in, so the run ends up as owner; a copy left here would keep the arenas
    // from expiring.
    expect_trees_go_statement_by_statement(watch, std::move(ast));
  }
}

TEST(LineageResolver, AScriptTheCallerKeepsKeepsItsTrees) {
  auto watch = std::make_shared<ArenaWatch>();
  const parser::NormalizedAST ast = three_statements_apart(*watch);
  // Passing an lvalue picks the overload that hands the run no arenas, so nothing may be let go.
  LineageGraph graph = LineageResolver(std::nullopt, watch).resolve(ast);
  EXPECT_TRUE(std::any_of(graph.edges.begin(), graph.edges.end(),
                          [](const LineageEdge& edge) { return edge.target_id == "t3.a"; }));
  // Without a request, the loop below would check nothing.
  ASSERT_FALSE(watch->asked.empty());
  for (const auto& [table, alive] : watch->asked) {
    // All three arenas must stand at each request, even those of statements already resolved.
    EXPECT_EQ(alive, std::vector<bool>(3, true)) << table;
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
