// Whole scripts through the registry: what statements and warnings each adapter gives.
#include <gtest/gtest.h>

#include <thread>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser {
namespace {

// Both lists are compared whole, so the order and the number of statements and warnings count as
// well.
struct ScriptCase {
  const char* dialect;
  std::string sql;
  std::vector<std::string> statement_keys;
  std::vector<std::string> warning_codes;
};

class AdapterScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(AdapterScript, StatementsAndWarnings) {
  const ScriptCase& c = GetParam();
  NormalizedAST ast = get_default_registry()->parse(c.sql, c.dialect);
  std::vector<std::string> keys;
  for (const sqlkit::Expr* statement : ast.statements) keys.emplace_back(statement->key());
  std::vector<std::string> codes;
  std::string messages;
  for (const ParseWarning& w : ast.warnings) {
    codes.push_back(w.code);
    messages += w.code + ": " + w.message + "\n";
  }
  EXPECT_EQ(keys, c.statement_keys) << c.sql;
  EXPECT_EQ(codes, c.warning_codes) << messages;
  // The result has to carry the text as the caller gave it, even where the adapter rewrote it
  // before parsing.
  EXPECT_EQ(ast.raw_sql, c.sql);
  // The result names the adapter, not the alias that was asked for: a parse under "dm8" reports
  // "dameng".
  EXPECT_EQ(ast.dialect, get_default_registry()->get(c.dialect)->name());
}

// An unclosed quote costs its own statement and not its neighbours: the tidb script yields its
// first and last SELECT with one PARSE_ERROR. Partial support is warned of even where the
// rewritten text parses, as in the hana script, which has DIALECT_PARTIAL and no PARSE_ERROR.
// CONNECT TO sample comes out as an "alias" expression, and MINUS as "except".
const ScriptCase kScripts[] = {
    {"mariadb",
     "DELIMITER //\nCREATE TRIGGER trg BEFORE INSERT ON o FOR EACH ROW\nBEGIN\n  SET NEW.a = "
     "1;\nEND //\nDELIMITER ;\nINSERT INTO r SELECT a FROM o; -- copy",
     {"create", "insert"},
     {}},
    {"tidb", "SELECT 1;\nSELECT 'x FROM t;\nSELECT 2", {"select", "select"}, {"PARSE_ERROR"}},
    // The grammar reads GROUP_CONCAT's SEPARATOR only in part, and says so.
    {"doris",
     "INSERT INTO r SELECT id, GROUP_CONCAT(DISTINCT name ORDER BY name SEPARATOR ',') FROM t "
     "GROUP BY id;\nSELECT 1",
     {"insert", "select"},
     {"PARSE_ERROR"}},
    {"ob",
     "REPLACE INTO t (a) VALUES (1);\nREPLACE INTO u SELECT a FROM t",
     {"insert", "insert"},
     {}},
    {"sqlite3",
     "INSERT OR REPLACE INTO t (a) VALUES (1);\nREPLACE INTO t (a) VALUES (2)",
     {"insert", "insert"},
     {}},
    {"amazon redshift",
     "UNLOAD ('SELECT a, APPROXIMATE COUNT(DISTINCT b) FROM t GROUP BY a') TO 's3://x' "
     "IAM_ROLE 'arn';\nINSERT INTO u SELECT a FROM t;",
     {"insert", "insert"},
     {}},
    {"dm8",
     "WITH rr AS (SELECT a FROM t) SELECT a FROM rr WITH UR;\nCREATE MATERIALIZED VIEW mv "
     "BUILD IMMEDIATE REFRESH FAST AS SELECT a FROM t;\nSELECT a FROM t LOCK IN SHARE MODE",
     {"select", "create", "select"},
     {}},
    {"td", "SEL a FROM t;\nINSERT IGNORE INTO u SELECT a FROM t", {"select", "insert"}, {}},
    {"db2",
     "SELECT a FROM t1 MINUS SELECT a FROM t2;\nSELECT CURRENT DATE FROM DUAL",
     {"except", "select"},
     {}},
    // CONNECT TO and INTO TEMP ... WITH NO LOG are read only in part.
    {"db2",
     "CONNECT TO sample;\nSELECT VALUE(a, b) FROM t WITH UR",
     {"alias", "select"},
     {"PARSE_ERROR", "DIALECT_PARTIAL"}},
    {"informix",
     "SELECT FIRST 10 SKIP 20 id FROM t;\nSELECT * FROM t INTO TEMP tmp WITH NO LOG",
     {"select", "select"},
     {"PARSE_ERROR", "DIALECT_PARTIAL"}},
    {"hana",
     "SELECT a FROM t WHERE APPLY_FILTER(t, :f) AND b = 1;\nSELECT a FROM t MINUS SELECT a FROM u",
     {"select", "except"},
     {"DIALECT_PARTIAL"}},
    {"duckdb", "SELECT LIST_AGG(name SEPARATOR ', ') FROM t", {"select"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterScript, testing::ValuesIn(kScripts));

std::vector<std::string> keys_of(const ScriptCase& c) {
  std::vector<std::string> keys;
  // The loop binds to a data member of the returned temporary, which keeps the whole AST alive
  // until the loop ends. Through an accessor returning a reference that would not hold before
  // C++23.
  for (const sqlkit::Expr* statement : get_default_registry()->parse(c.sql, c.dialect).statements) {
    keys.emplace_back(statement->key());
  }
  return keys;
}

// One adapter instance serves every thread: the first parses of each dialect race here.
TEST(AdapterScriptThreads, ConcurrentFirstParsesAgree) {
  // Earlier tests in this process may have built the registry already; without the reset the
  // threads would find it warm and there would be no race to test.
  reset_default_registry();
  constexpr int kThreads = 8;
  // Sized before the threads start, so the outer vector does not move and each thread appends to
  // its own slot without a lock. The results are read after the joins.
  std::vector<std::vector<std::vector<std::string>>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&seen, t] {
      for (const ScriptCase& c : kScripts) seen[t].push_back(keys_of(c));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < std::size(kScripts); ++i) {
      EXPECT_EQ(seen[t][i], kScripts[i].statement_keys) << kScripts[i].dialect;
    }
  }
}

// The db2 rewrite must turn the keyword MINUS into EXCEPT and leave the same word in the literal,
// and "from dual" in the comment, alone. The line break that ends the comment has to survive too,
// or MINUS would become part of it.
TEST(AdapterScriptText, LiteralsReachTheGrammarAsWritten) {
  NormalizedAST ast = get_default_registry()->parse(
      "SELECT 'a minus b' AS s, x FROM t -- from dual\nMINUS SELECT 'c', y FROM u", "db2");
  ASSERT_EQ(ast.statements.size(), 1u);
  EXPECT_EQ(sqlkit::generate(ast.statements[0]),
            "SELECT 'a minus b' AS s, x FROM t /* from dual */ EXCEPT SELECT 'c', y FROM u");
}

}  // namespace
}  // namespace ostrel::lineage::parser
