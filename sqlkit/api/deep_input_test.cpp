// Texts whose trees are very deep or very wide must parse, dump and generate, or fail with an
// error, without running out of stack (the sanitizer build runs this on an 8 MB main stack).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/generator/options.hpp"
#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

std::string repeated(std::string_view text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The first term is written before the loop, so three terms give a = 0 OR a = 1 OR a = 2.
std::string or_chain(int terms) {
  std::string sql = "SELECT * FROM t WHERE a = 0";
  for (int i = 1; i < terms; ++i) sql += " OR a = " + std::to_string(i);
  return sql;
}

std::string union_chain(int selects) {
  std::string sql = "SELECT 0";
  for (int i = 1; i < selects; ++i) sql += " UNION ALL SELECT " + std::to_string(i);
  return sql;
}

std::string nested_parens(int depth) {
  return "SELECT " + repeated("(", depth) + "1" + repeated(")", depth);
}

// Depth 2 gives CASE WHEN a THEN CASE WHEN a THEN 1 ELSE 0 END ELSE 0 END after the SELECT, so the
// nesting runs through the THEN branch.
std::string nested_case(int depth) {
  return "SELECT " + repeated("CASE WHEN a THEN ", depth) + "1" + repeated(" ELSE 0 END", depth);
}

// bytes is a lower bound: the loop ends once the text reaches it, so the result can run over by
// part of an item and the closing parenthesis. This makes a wide tree rather than a deep one.
std::string in_list(size_t bytes) {
  std::string sql = "SELECT * FROM t WHERE a IN (0";
  for (int i = 1; sql.size() < bytes; ++i) sql += ", " + std::to_string(i);
  return sql + ")";
}

// sql is a function so that each large text is built when its case runs, not all of them up front.
struct DeepCase {
  const char* name;
  std::function<std::string()> sql;
  bool parses;  // else the parse stops at its nesting limit
};

TEST(DeepInput, ParsesDumpsAndGeneratesOrFailsWithAnError) {
  const DeepCase cases[] = {
      {"100,000 ORs", [] { return or_chain(100'000); }, true},
      {"100,000 UNION ALLs", [] { return union_chain(100'000); }, true},
      {"50,000 nested parentheses", [] { return nested_parens(50'000); }, false},
      {"10,000 nested CASEs", [] { return nested_case(10'000); }, false},
      {"a 10 MB IN list", [] { return in_list(10'000'000); }, true},
  };
  for (const DeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sql = c.sql();
    // A text that stops the parser leaves no tree, so the remaining checks don't apply to it.
    if (!c.parses) {
      EXPECT_THROW(parse_one(sql), std::runtime_error);
      continue;
    }
    ParseResult parsed = parse_one(sql);
    const Expr* root = parsed.statements.at(0);
    EXPECT_FALSE(root->dump().empty());
    // The text is already in the generator's own form, so it comes back unchanged.
    EXPECT_EQ(generate(root), sql);
    // A copy must be equal and hash alike; both comparisons cross the full depth or width of the
    // tree.
    const Expr* copy = root->copy();
    EXPECT_TRUE(copy->equals(*root));
    EXPECT_EQ(copy->hash(), root->hash());
  }
}

// `head`, then `term` `terms` times joined by `op`, then `tail`.
std::string chain(std::string_view head, std::string_view term, std::string_view op, int terms,
                  std::string_view tail) {
  std::string out(head);
  for (int i = 0; i < terms; ++i) {
    // The operator goes between terms, so three terms "a" with " := " give a := a := a. An empty
    // operator suits terms that carry their own, such as " AT TIME ZONE b".
    if (i > 0) out += op;
    out += term;
  }
  return out + std::string(tail);
}

// Depth 2 with "a IN (", "1" and ")" gives a IN (a IN (1)).
std::string nest(std::string_view open, std::string_view inner, std::string_view close, int depth) {
  return repeated(open, depth) + std::string(inner) + repeated(close, depth);
}

enum class Outcome { kGenerated, kParseStopped, kTooDeepToGenerate };

// Reports the stage at which a text stopped. Parsing and generating have separate try blocks so
// that their errors stay apart, and dump sits outside both: an exception from it fails the test
// instead of counting as an outcome.
Outcome parse_and_generate(const std::string& sql, std::string_view dialect) {
  ParseResult parsed;
  try {
    parsed = parse_one(sql, dialect);
  } catch (const std::runtime_error&) {
    return Outcome::kParseStopped;
  }
  (void)parsed.statements.at(0)->dump();
  try {
    // Empty SQL counts as a refusal too, so kGenerated means that some text came out.
    return generate(parsed.statements.at(0), dialect).empty() ? Outcome::kTooDeepToGenerate
                                                              : Outcome::kGenerated;
  } catch (const TreeTooDeepError&) {
    return Outcome::kTooDeepToGenerate;
  }
}

// outcome pins the stage that ends the case, so changing a depth limit or turning a recursive pass
// into a loop may call for a new value here.
struct ChainCase {
  const char* name;
  const char* dialect;
  std::function<std::string()> sql;
  Outcome outcome;
};

// Nestings that bypassed the parser's limit, and chains the parser builds in a loop that a
// pass over the tree then followed by recursion.
TEST(DeepInput, ChainsAndNestingsEndInSqlOrAnError) {
  // Chains use this length, while the bracketed nestings use 30,000 levels. A long run of one
  // operator is expected to generate, but "a + 1 - a + 1 - a" and so on, which alternates two, is
  // expected to be refused.
  constexpr int kLong = 100'000;
  const ChainCase cases[] = {
      {"nested IN lists", "", [] { return "SELECT " + nest("a IN (", "1", ")", 30'000); },
       Outcome::kParseStopped},
      {"nested set operations", "",
       [] { return "SELECT " + nest("(SELECT 1 UNION (", "1", "))", 30'000); },
       Outcome::kParseStopped},
      {"nested derived tables", "",
       [] { return "SELECT " + nest("1 FROM (SELECT ", "1", ")", 30'000); },
       Outcome::kParseStopped},
      {"assignments", "duckdb", [] { return chain("SELECT ", "a", " := ", kLong, ""); },
       Outcome::kParseStopped},
      {"a sum of intervals", "",
       [] { return chain("SELECT INTERVAL ", "'1' DAY", " ", kLong, ""); }, Outcome::kParseStopped},
      {"an aggregate of a long sum", "",
       [] { return chain("SELECT SUM(", "a", " + ", kLong, ")"); }, Outcome::kGenerated},
      {"ROUND of a long sum", "postgres",
       [] { return chain("SELECT ROUND(", "a", " + ", kLong, ", 2)"); }, Outcome::kGenerated},
      {"an interval of a long sum", "postgres",
       [] { return chain("SELECT DATE_ADD(x, INTERVAL ", "1", " + ", kLong, " DAY)"); },
       Outcome::kGenerated},
      {"a date delta of a long sum", "presto",
       [] { return chain("SELECT DATE_ADD('day', ", "a", " + ", kLong, ", x)"); },
       Outcome::kGenerated},
      {"an Oracle TRUNC of a long sum", "oracle",
       [] { return chain("SELECT TRUNC(", "a", " + ", kLong, ")"); }, Outcome::kGenerated},
      {"time zones", "", [] { return chain("SELECT a", " AT TIME ZONE b", "", kLong, ""); },
       Outcome::kTooDeepToGenerate},
      {"alternating operators", "", [] { return chain("SELECT ", "a", " + 1 - ", kLong, ""); },
       Outcome::kTooDeepToGenerate},
      {"lambdas", "", [] { return chain("SELECT ", "x", " -> ", kLong, ""); },
       Outcome::kTooDeepToGenerate},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_and_generate(c.sql(), c.dialect), c.outcome);
  }
}

// A tree no parse gives, nested through one kind of node that is no operator chain: the walks
// over it keep their own stacks, and the generator refuses it.
TEST(DeepInput, WalksOverAHundredThousandLevelsAndTheGeneratorRefusesThem) {
  // Counts the Paren nodes alone. The literal inside adds one more, hence kDepth + 1 nodes in a
  // walk but a leaf depth of exactly kDepth.
  constexpr int kDepth = 100'000;
  std::shared_ptr<Arena> arena = Arena::create();
  Expr* leaf = Literal::number(*arena, 1LL);
  Expr* root = leaf;
  // Built from the inside out, each pass wrapping the current root, so making the tree needs no
  // recursion.
  for (int i = 0; i < kDepth; ++i) root = arena->make(exp::Paren, {{key::this_, root}});

  EXPECT_EQ(root->walk().to_vector().size(), kDepth + 1u);
  EXPECT_EQ(root->walk(/*bfs=*/false).to_vector().size(), kDepth + 1u);
  EXPECT_EQ(root->find(exp::Literal), leaf);
  EXPECT_EQ(leaf->depth(), kDepth);
  std::string dump = root->dump();
  // The failure message shows 40 characters because the full dump has a hundred thousand levels.
  EXPECT_TRUE(dump.starts_with("Paren(this=Paren(")) << dump.substr(0, 40);

  Expr* copy = root->copy();
  EXPECT_TRUE(copy->equals(*root));
  EXPECT_EQ(copy->hash(), root->hash());
  // Swaps the literal 1 for a 2 and returns every other node as it is. The change sits at the very
  // bottom, so equals has to reach the last level to see it.
  Expr* two = copy->transform([&](Expr* node) -> Expr* {
    return node->is(exp::Literal) ? Literal::number(*arena, 2LL) : node;
  });
  EXPECT_FALSE(two->equals(*root));
  // Putting a 1 back makes the trees equal again, which shows that the literal was the sole
  // difference. The replaced node lies below the root, so two still points at the whole tree.
  two->find(exp::Literal)->replace(Literal::number(*arena, 1LL));
  EXPECT_TRUE(two->equals(*root));

  EXPECT_THROW(generate(root), TreeTooDeepError);
}

}  // namespace
}  // namespace sqlkit
