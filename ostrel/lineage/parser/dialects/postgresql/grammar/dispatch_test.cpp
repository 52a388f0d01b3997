/*
 * Checks how the custompostgres dialect is registered and which tree each kind of statement
 * becomes. Most tests parse a SQL text under that dialect and compare the dumped tree with an
 * expected string, which the table and marker helpers help to build. Where a statement is meant to
 * be swallowed, the diagnostics are read too, since leftover tokens would show there and not in
 * the tree. The PREPARE test differs in that it compares separate parses, on one thread and on
 * several, to show that a prepared statement is known within its own text alone.
 */
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"
#include "sqlkit/dialects/dialect.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

// The four threads race to register, and the lookup after the joins must still find one usable
// dialect. The cast proves that the entry is a CustomPostgres object and not merely another
// dialect under the same name.
TEST(CustomPostgresRegistration, RegistersOnceFromManyThreads) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([] { register_postgresql_dialect(); });
  for (std::thread& thread : threads) thread.join();
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise("custompostgres");
  EXPECT_EQ(dialect.name(), "custompostgres");
  EXPECT_NE(dynamic_cast<const CustomPostgres*>(&dialect), nullptr);
  // Generation is sqlkit's Postgres generator's.
  EXPECT_EQ(sqlkit::transpile("SELECT a::INT FROM t LIMIT 1", "custompostgres", "custompostgres"),
            sqlkit::transpile("SELECT a::INT FROM t LIMIT 1", "postgres", "postgres"));
}

// The SQL text ends in a single backslash. The dump escapes it, so the expected file name shows
// two, and each of those is escaped once more in the C++ literal.
TEST_F(CustomPostgresTest, BackslashIsNoTokenOfItsOwn) {
  for (const sqlkit::Token& token : sqlkit::tokenize("COPY t FROM 'f.csv' \\", kDialect)) {
    EXPECT_NE(token.token_type, sqlkit::TokenType::BACKSLASH) << token.text;
  }
  // The psql continuation backslash ends up in the file text instead of stalling COPY.
  EXPECT_EQ(dump("COPY t FROM 'f.csv' \\"),
            "Copy(this=" + table("t") +
                ", kind=true, files=[Literal(this=\"f.csv \\\\\", is_string=true)], "
                "credentials=Credentials())");
}

// The quoted form :'v' and the bare form :w give the same node, with the quotes dropped from the
// name.
TEST_F(CustomPostgresTest, PsqlVariableIsAPlaceholder) {
  EXPECT_EQ(dump("SELECT :'v', :w"),
            "Select(expressions=[Placeholder(this=\"v\"), Placeholder(this=\"w\")])");
}

// Pairs of a statement and its whole dumped tree. Some keywords are in lower case because the
// choice of handler must not depend on case.
TEST_F(CustomPostgresTest, StatementStartsReachTheirHandlers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"call load_orders(1, 2)",
       "Anonymous(this=\"load_orders\", expressions=[Literal(this=\"1\"), Literal(this=\"2\")])"},
      {"do $$ BEGIN NULL; END $$",
       "Create(this=Identifier(this=\"__do_block__\"), kind=\"PROCEDURE\", "
       "expression=Block())"},
      {"OPEN cur FOR SELECT a FROM t",
       "Anonymous(this=\"cur\", "
       "expressions=[Select(expressions=[Column(this=Identifier(this=\"a\"))"
       "], from_=From(this=" +
           table("t") + "))])"},
      {"EXECUTE p(1, 2)", marker("EXECUTE")},
      {"perform refresh_stats(x)", marker("PERFORM")},
      // GET is a PL word without a marker of its own: sqlkit's Command.
      {"get diagnostics n = row_count", "Command(this=\"GET\")"},
      {"DELETE FROM t WHERE CURRENT OF c",
       "Delete(this=" + table("t") + ", where=Where(this=Var(this=\"__cursor__c\")))"},
      {";", "null"},
  };
  // dump covers a single statement, and a lone semicolon gives null. Empty text goes through dumps
  // instead, and is held against what the plain postgres dialect returns for it.
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
  EXPECT_EQ(dumps(""), test_support::parse_dumps("", "postgres"));
}

TEST_F(CustomPostgresTest, CommandWordsBecomeMarkers) {
  // Swallowed: the statement's rest is consumed, so nothing is left over.
  for (const char* sql : {"EXPLAIN",
                          "EXPLAIN (ANALYZE) FROBNICATE t",
                          "VACUUM FULL t",
                          "VACUUM",
                          "SHOW search_path",
                          "FETCH NEXT FROM c",
                          "RAISE NOTICE 'done %', n",
                          "LOOP",
                          "RESET ALL",
                          "REINDEX TABLE t",
                          "REFRESH MATERIALIZED VIEW mv",
                          "DECLARE c CURSOR FOR SELECT 1",
                          "MOVE NEXT c",
                          "ASSERT x > 0",
                          "RETURN x",
                          "EXIT WHEN done",
                          "CONTINUE",
                          "IF x THEN",
                          "ELSIF y THEN",
                          "WHILE x"}) {
    std::vector<std::string> diagnostics;
    // The expected marker is the statement's first word in upper case. For a one-word text such as
    // VACUUM, find returns npos and substr then keeps the whole string.
    std::string word =
        sqlkit::Parser::upper(std::string(sql).substr(0, std::string(sql).find(' ')));
    EXPECT_EQ(dump(sql, &diagnostics), marker(word)) << sql;
    // Other diagnostics are tolerated here. An "Unexpected token" line is not, because it would
    // mean that the marker was built while part of the statement stayed unread.
    for (const std::string& line : diagnostics) {
      EXPECT_EQ(line.find("Unexpected token"), std::string::npos) << sql << ": " << line;
    }
  }
}

TEST_F(CustomPostgresTest, ExplainGivesTheStatementItExplains) {
  const std::string select_a =
      "Select(expressions=[Column(this=Identifier(this=\"a\"))], from_=From(this=" + table("t") +
      "))";
  // Parenthesised options, bare option words and no options at all must give the same tree as the
  // SELECT alone, so nothing of the EXPLAIN itself is kept.
  for (const char* sql : {"EXPLAIN (ANALYZE, VERBOSE) SELECT a FROM t",
                          "EXPLAIN ANALYZE VERBOSE SELECT a FROM t", "explain select a from t"}) {
    EXPECT_EQ(dump(sql), select_a) << sql;
  }
}

TEST_F(CustomPostgresTest, PreparedStatementsLastOneParse) {
  const std::string prepare = "PREPARE q AS SELECT a FROM src WHERE b = $1";
  const std::string use = "CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE q(5)";
  // The prepared query with the argument of EXECUTE q(5) put in place of $1, so that b = $1
  // becomes b = 5.
  const std::string filled =
      "Select(expressions=[Column(this=Identifier(this=\"a\"))], from_=From(this=" + table("src") +
      "), where=Where(this=EQ(this=Column(this=Identifier(this=\"b\")), "
      "expression=Literal(this=\"5\"))))";
  std::vector<std::string> same_text = dumps(prepare + "; " + use);
  // Entry 0 is the PREPARE and entry 1 the CREATE. A wrong count has to stop the test here, before
  // entry 1 is read.
  ASSERT_EQ(same_text.size(), 2u);
  EXPECT_NE(same_text[1].find("expression=" + filled), std::string::npos) << same_text[1];

  // A later parse on the same thread, and parses on other threads, see no PREPARE of this one.
  EXPECT_EQ(dump(use).find("expression=Select"), std::string::npos);
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        // Threads 0 and 2 parse the PREPARE with its use, threads 1 and 3 the use alone. Each
        // thread writes just its own slot, so no lock is needed, and the slots are read after all
        // joins. A slot keeps the result of its last round.
        results[i] = i % 2 == 0 ? dumps(prepare + "; " + use).back() : dump(use);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].find("expression=Select") != std::string::npos, i % 2 == 0) << i;
  }

  // The same for texts long enough to be read a statement at a time.
  std::string padding;
  while (padding.size() < 70'000) padding += "SELECT 1;\n";
  // Each padding line has 10 characters, so 7,000 statements stand between the PREPARE and its
  // EXECUTE. The definition has to survive all of them, while the same long text without a PREPARE
  // must still find none.
  EXPECT_NE(dumps(prepare + ";\n" + padding + use).back().find("expression=" + filled),
            std::string::npos);
  EXPECT_EQ(dumps(padding + use).back().find("expression=Select"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test
