// The generator renders a tree with the edits of the thread's overlay and leaves the tree as it
// was parsed.
#include "sqlkit/tree/overlay.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace sqlkit {
namespace {

// One row of the table-driven test. lay receives an overlay that is not in force yet and returns
// the node to render, so a case can render a part of the statement instead of the whole.
struct OverlayCase {
  const char* name;
  const char* sql;
  // Lays the case's edits over the statement; returns the node to render.
  std::function<const Expr*(TreeOverlay&, const Expr&)> lay;
  const char* rendered;
};

const OverlayCase kCases[] = {
    {"alias of a derived table", "SELECT * FROM (SELECT a FROM t)",
     [](TreeOverlay& overlay, const Expr& statement) {
       overlay.set_text(*statement.find(exp::Subquery), key::alias, "__subq_1__");
       return &statement;
     },
     "SELECT * FROM (SELECT a FROM t) AS __subq_1__"},
    {"select list", "SELECT a, b FROM t",
     [](TreeOverlay& overlay, const Expr& statement) {
       // The column is made in the statement's own arena, so it lives as long as the parsed tree.
       // The name comes before the table: "c", "x" renders as x.c.
       Expr* item = column(statement.arena(), "c", "x");
       overlay.set_list(statement, key::expressions, std::span<Expr* const>(&item, 1));
       return &statement;
     },
     "SELECT x.c FROM t"},
    {"node replaced inside", "SELECT a + 1 FROM t",
     [](TreeOverlay& overlay, const Expr& statement) {
       overlay.replace(*statement.find(exp::Column), column(statement.arena(), "a", "t"));
       return &statement;
     },
     "SELECT t.a + 1 FROM t"},
    {"the rendered node replaced", "SELECT a + 1 FROM t",
     [](TreeOverlay& overlay, const Expr& statement) {
       const Expr* a = statement.find(exp::Column);
       // The replaced node is also the one returned for rendering, so the overlay has to be
       // consulted for the root of a rendering and not just for its children.
       overlay.replace(*a, column(statement.arena(), "a", "t"));
       return a;
     },
     "t.a"},
    {"edit inside what replaces a node", "SELECT a FROM t",
     [](TreeOverlay& overlay, const Expr& statement) {
       // static keeps this second tree alive after the lambda returns, because the rendering
       // happens later in the test body.
       static const ParseResult other = parse_one("SELECT (SELECT * FROM (SELECT 1))");
       Expr* scalar = other.statements.front()->expressions().front();
       // Stepping to this_() before the second find goes past the scalar subquery, so the alias
       // lands on the derived table (SELECT 1) inside it.
       overlay.set_text(*scalar->find(exp::Subquery, /*bfs=*/false)->this_()->find(exp::Subquery),
                        key::alias, "q");
       overlay.replace(*statement.find(exp::Column), scalar);
       return &statement;
     },
     "SELECT (SELECT * FROM (SELECT 1) AS q) FROM t"},
    {"edit outside the rendered part", "SELECT a FROM (SELECT b FROM u)",
     [](TreeOverlay& overlay, const Expr& statement) {
       // The edited subquery sits in FROM while the projection alone is rendered, so the alias
       // must not show.
       overlay.set_text(*statement.find(exp::Subquery), key::alias, "q");
       return statement.expressions().front();
     },
     "a"},
    {"edit of another tree", "SELECT a FROM t",
     [](TreeOverlay& overlay, const Expr& statement) {
       static const ParseResult other = parse_one("SELECT * FROM (SELECT 1)");
       overlay.set_text(*other.statements.front()->find(exp::Subquery), key::alias, "q");
       return &statement;
     },
     "SELECT a FROM t"},
};

// Renders each case three times: before the scope, inside it and after it. The first and last must
// agree, and the dump must be unchanged, which shows that the edits live in the overlay and not in
// the nodes.
TEST(TreeOverlay, RendersTheEditsAndKeepsTheTree) {
  for (const OverlayCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ParseResult parsed = parse_one(c.sql);
    const Expr& statement = *parsed.statements.front();
    const std::string parsed_dump = statement.dump();
    TreeOverlay overlay;
    const Expr* shown = c.lay(overlay, statement);
    // Taken after the edits are laid but before a Scope exists, so it is the text without the
    // overlay in force.
    const std::string as_parsed = shown->sql();
    {
      TreeOverlay::Scope scope(overlay);
      EXPECT_EQ(shown->sql(), c.rendered);
    }
    EXPECT_EQ(shown->sql(), as_parsed);
    EXPECT_EQ(statement.dump(), parsed_dump);
  }
}

TEST(TreeOverlay, ReadsBackWhatWasLaid) {
  ParseResult parsed = parse_one("SELECT a FROM (SELECT b FROM u)");
  const Expr& subquery = *parsed.statements.front()->find(exp::Subquery);
  TreeOverlay overlay;
  EXPECT_TRUE(overlay.empty());
  EXPECT_EQ(overlay.find(subquery, key::alias), nullptr);
  // Two writes to the same node and key: the later one wins. A text edit is kept apart from node
  // replacement, so replacement() still answers null.
  overlay.set_text(subquery, key::alias, "first");
  overlay.set_text(subquery, key::alias, "second");
  ASSERT_NE(overlay.find(subquery, key::alias), nullptr);
  EXPECT_EQ(overlay.find(subquery, key::alias)->text(), "second");
  EXPECT_EQ(overlay.replacement(subquery), nullptr);
  EXPECT_FALSE(overlay.empty());
}

TEST(TreeOverlay, InnerScopeEndsBackInTheOuter) {
  ParseResult parsed = parse_one("SELECT * FROM (SELECT 1)");
  const Expr& statement = *parsed.statements.front();
  TreeOverlay outer;
  TreeOverlay inner;
  outer.set_text(*statement.find(exp::Subquery), key::alias, "outer");
  inner.set_text(*statement.find(exp::Subquery), key::alias, "inner");
  // Scopes nest on the thread: the inner one is destroyed at the end of its block, and rendering
  // must then see the outer overlay's alias again.
  TreeOverlay::Scope outer_scope(outer);
  {
    TreeOverlay::Scope inner_scope(inner);
    EXPECT_EQ(statement.sql(), "SELECT * FROM (SELECT 1) AS inner");
  }
  EXPECT_EQ(statement.sql(), "SELECT * FROM (SELECT 1) AS outer");
}

// A reader done with one arena's trees has the overlay forget them: their edits go, and so does
// the overlay's hold on the arena, while the edits of other trees stay.
TEST(TreeOverlay, ForgettingAnArenaDropsItsEditsAndLetsItGo) {
  ParseResult gone = parse_one("SELECT * FROM (SELECT 1)");
  ParseResult kept = parse_one("SELECT * FROM (SELECT 2)");
  const Expr& kept_statement = *kept.statements.front();
  TreeOverlay overlay;
  overlay.set_text(*gone.statements.front()->find(exp::Subquery), key::alias, "g");
  overlay.set_text(*kept_statement.find(exp::Subquery), key::alias, "k");
  // A weak pointer does not keep the arena alive, so expired() tells whether the overlay has let
  // go of it.
  std::weak_ptr<Arena> gone_arena = gone.arena;

  // forget comes before the reset, since it needs the arena's address from gone. After gone = {}
  // drops the test's own reference, a hold left in the overlay would keep the arena from expiring.
  overlay.forget({gone.arena.get()});
  gone = {};
  EXPECT_TRUE(gone_arena.expired());
  ASSERT_NE(overlay.find(*kept_statement.find(exp::Subquery), key::alias), nullptr);
  TreeOverlay::Scope scope(overlay);
  EXPECT_EQ(kept_statement.sql(), "SELECT * FROM (SELECT 2) AS k");
}

}  // namespace
}  // namespace sqlkit
