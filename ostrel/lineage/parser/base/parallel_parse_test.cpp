#include "ostrel/lineage/parser/base/parallel_parse.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser {
namespace {

constexpr ParallelParseOptions kSmallParts{.min_text = 0, .min_part = 64, .max_parts = 4};

// Each statement's tree with every node's position, and the lines logged for it.
std::vector<std::string> trace(const std::vector<sqlkit::Expr*>& statements,
                               const std::vector<std::size_t>& log_ends,
                               const std::vector<std::string>& diagnostics) {
  std::vector<std::string> out;
  std::size_t line = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    std::string text = statements[i] ? statements[i]->dump() : "<none>";
    if (statements[i]) {
      for (sqlkit::Expr* node : statements[i]->walk()) {
        const sqlkit::Position at = node->position();
        text += " @" + std::to_string(at.line) + ":" + std::to_string(at.col) + ":" +
                std::to_string(at.start) + "-" + std::to_string(at.end);
      }
    }
    for (; i < log_ends.size() && line < log_ends[i]; ++line) text += " | " + diagnostics[line];
    out.push_back(std::move(text));
  }
  return out;
}

std::vector<std::string> whole_trace(const std::string& sql, const sqlkit::Dialect& dialect) {
  std::vector<std::string> diagnostics;
  sqlkit::ParseResult parsed = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::WARN, &diagnostics,
                                             sqlkit::ErrorLogging::ONCE);
  return trace(parsed.statements, parsed.log_ends, diagnostics);
}

std::optional<std::vector<std::string>> parts_trace(const std::string& sql,
                                                    const sqlkit::Dialect& dialect) {
  auto parts = parse_in_parts(sql, dialect, sqlkit::ErrorLevel::WARN, sqlkit::ErrorLogging::ONCE,
                              kSmallParts);
  if (!parts) return std::nullopt;
  std::vector<std::string> out;
  for (const ParsedPart& part : *parts) {
    auto traced = trace(part.parsed.statements, part.parsed.log_ends, part.diagnostics);
    out.insert(out.end(), traced.begin(), traced.end());
  }
  return out;
}

std::string repeated(const std::string& statements, int times) {
  std::string sql;
  for (int i = 0; i < times; ++i) sql += statements;
  return sql;
}

TEST(ParallelParse, PartsGiveWhatTheWholeParseGives) {
  const sqlkit::Dialect& mysql = sqlkit::Dialect::get_or_raise("mysql");
  const std::vector<std::string> scripts = {
      // Plain statements, a bad one logging its error with a line number, blank lines and a
      // comment before a statement, an empty statement.
      repeated("INSERT INTO t (a) SELECT x FROM s;\nSELECT 1 +;\n\n-- note\nUPDATE t SET a = 1;\n"
               ";\nCREATE VIEW v AS SELECT a FROM t;\n",
               12),
      // Statements spread over lines, and a last one without a semicolon.
      repeated("SELECT a,\n  b FROM t\n  WHERE c = 'x;\ny';\nDELETE FROM t WHERE a IN (1,\n2);\n",
               10) +
          "SELECT 2",
  };
  for (const std::string& sql : scripts) {
    auto parts = parts_trace(sql, mysql);
    ASSERT_TRUE(parts.has_value()) << sql.substr(0, 80);
    EXPECT_EQ(*parts, whole_trace(sql, mysql));
  }
}

TEST(ParallelParse, CutsThatAreNoStatementBoundaryFallBackToTheWholeParse) {
  const sqlkit::Dialect& mysql = sqlkit::Dialect::get_or_raise("mysql");
  // Every line break that looks like a boundary lies in a string or a comment.
  const std::vector<std::string> scripts = {
      "SELECT '" + repeated("a;\nSELECT b ", 40) + "' FROM t;",
      "SELECT 1 /* " + repeated("x;\nINSERT y ", 40) + " */;",
      // Here the part before parses, ending in a comment instead of the semicolon.
      "SELECT 1" + repeated(" -- c;\nSELECT 2", 40) + ";",
  };
  for (const std::string& sql : scripts) {
    auto parts = parts_trace(sql, mysql);
    if (parts) {
      EXPECT_EQ(*parts, whole_trace(sql, mysql));
    }
    EXPECT_FALSE(parts.has_value()) << sql.substr(0, 80);
  }
}

TEST(ParallelParse, AWrongCutAfterSoundPartsRereadsOnlyTheRest) {
  const sqlkit::Dialect& mysql = sqlkit::Dialect::get_or_raise("mysql");
  const std::string sound_start = repeated("INSERT INTO t (a) SELECT x FROM s;\n", 12);
  const std::string sql =
      sound_start + "SELECT '" + repeated("a;\nSELECT b ", 40) + "' FROM t;\nSELECT 3;\n";
  auto parts =
      parse_in_parts(sql, mysql, sqlkit::ErrorLevel::WARN, sqlkit::ErrorLogging::ONCE, kSmallParts);
  ASSERT_TRUE(parts.has_value());
  // The sound parts, then the rest as one part.
  EXPECT_LT(parts->size(), 4u);
  EXPECT_EQ(*parts_trace(sql, mysql), whole_trace(sql, mysql));

  // A quote that never closes, after sound parts: the whole parse fails on it too.
  const std::string unreadable = sound_start + repeated("SELECT 1;\n", 30) + "SELECT 'open;\n";
  EXPECT_THROW(parse_in_parts(unreadable, mysql, sqlkit::ErrorLevel::WARN,
                              sqlkit::ErrorLogging::ONCE, kSmallParts),
               sqlkit::TokenError);
  EXPECT_THROW(whole_trace(unreadable, mysql), sqlkit::TokenError);
}

TEST(ParallelParse, LinesCountedAsTheTokenizerCountsThem) {
  const sqlkit::Dialect& mysql = sqlkit::Dialect::get_or_raise("mysql");
  // Lone carriage returns end lines; a block comment over several lines may be counted otherwise
  // by the tokenizer, which the parts must either match or leave to the whole parse.
  const std::string sql =
      repeated("SELECT a\rFROM t;\nSELECT /* one\ntwo\nthree */ b FROM u;\nSELECT c +;\n", 16);
  auto parts = parts_trace(sql, mysql);
  if (parts) {
    EXPECT_EQ(*parts, whole_trace(sql, mysql));
  }
}

TEST(ParallelParse, MySqlAdapterKeepsRoutineScriptsWhole) {
  const auto mysql = get_default_registry()->get("mysql");
  struct Case {
    std::string sql;
    bool apart;
  };
  const std::vector<Case> cases = {
      {"INSERT INTO t SELECT * FROM s;\nCREATE VIEW v AS SELECT 1;", true},
      {"CREATE PROCEDURE p() BEGIN SELECT 1; END;", false},
      {"create trigger tr before insert on t for each row set new.a = 1;", false},
      {"CREATE FUNCTION f() RETURNS INT RETURN 1;", false},
      {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO DELETE FROM t;", false},
      {"SELECT 1;\nexit\nSELECT 2;", false},
  };
  for (const Case& c : cases) EXPECT_EQ(mysql->reads_statements_apart(c.sql), c.apart) << c.sql;
}

TEST(ParallelParse, PostgresAdapterKeepsScriptsWithPreparedStatementsWhole) {
  const auto postgres = get_default_registry()->get("postgres");
  EXPECT_TRUE(postgres->reads_statements_apart("CREATE TABLE t (a int);\nSELECT a FROM t;"));
  EXPECT_FALSE(postgres->reads_statements_apart("PREPARE q AS SELECT 1;\nEXECUTE q;"));
}

// A long script read in parts keeps each part's trees in an arena of its own, and the record
// names every arena that holds statements' trees alone.
TEST(ParallelParse, EachPartsTreesLieInAnArenaOfTheirOwn) {
  std::string script;
  while (script.size() < (std::size_t{3} << 20)) script += "INSERT INTO t (a) SELECT b FROM s;\n";
  const NormalizedAST record = get_default_registry()->parse(script, "mysql");
  std::set<const sqlkit::Arena*> owned;
  for (const auto& arena : record.arenas) owned.insert(arena.get());
  const std::set<const sqlkit::Arena*> listed(record.statement_arenas.begin(),
                                              record.statement_arenas.end());
  for (const sqlkit::Arena* arena : listed) EXPECT_TRUE(owned.contains(arena));
  ASSERT_GT(record.statements.size(), 1u);
  for (const sqlkit::Expr* statement : record.statements) {
    ASSERT_TRUE(listed.contains(&statement->arena()));
  }
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(listed.size(), 1u);
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser
