// Parses in every registered name and generates in every parser dialect from many threads at
// once. Run under ThreadSanitizer, it shows that nothing a parse reads (the registries, the
// grammars' tables, the style parsers) is written while other threads parse.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser {
namespace {

constexpr int kThreads = 16;

// Statements of several kinds, one failing to parse and one kept as a generic command.
constexpr std::string_view kScript =
    "SELECT a, SUM(b) AS s FROM t WHERE c > 1 GROUP BY a HAVING COUNT(*) > 2 ORDER BY a;\n"
    "INSERT INTO u (x, y) SELECT x, CAST(y AS VARCHAR(10)) FROM v;\n"
    "UPDATE t SET a = 1 WHERE b IN (SELECT b FROM w);\n"
    "CREATE TABLE n AS SELECT GROUP_CONCAT(a) AS g FROM t;\n"
    "SELECT (;\n"
    "GRANT SELECT ON t TO someone;\n"
    "CREATE PROCEDURE p() BEGIN SELECT 1; END";

TEST(ConcurrentParsing, EveryNameAndDialectFromSixteenThreads) {
  // The threads meet at the first build of the registry too.
  reset_default_registry();
  std::vector<std::string> parser_dialects = sqlkit::Dialect::registered_names();
  // Dialects with settings are made on first use, so the threads meet at their cache too.
  parser_dialects.push_back("mysql, normalization_strategy = lowercase");
  parser_dialects.push_back("duckdb, normalization_strategy = case_sensitive");

  std::atomic<int> parsed_texts = 0;
  std::atomic<int> failures = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::shared_ptr<const DialectRegistry> registry = get_default_registry();
      const std::vector<std::string> names = registry->available();
      // Each thread starts at another name, so that first uses meet each other.
      for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[(i + static_cast<std::size_t>(t)) % names.size()];
        try {
          NormalizedAST record = registry->parse(kScript, name);
          if (!record.statements.empty()) ++parsed_texts;
        } catch (const std::exception&) {
          ++failures;
        }
      }
      for (std::size_t i = 0; i < parser_dialects.size(); ++i) {
        const std::string& dialect =
            parser_dialects[(i + static_cast<std::size_t>(t)) % parser_dialects.size()];
        try {
          sqlkit::ParseResult parsed = sqlkit::parse(kScript, dialect, sqlkit::ErrorLevel::IGNORE);
          for (const sqlkit::Expr* statement : parsed.statements) {
            if (statement == nullptr) continue;
            try {
              (void)sqlkit::generate(statement, dialect);
            } catch (const sqlkit::SqlkitError&) {
              // A grammar's own statement nodes (MySQL's _DdlStatement) have no SQL form.
            }
          }
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failures, 0);
  EXPECT_EQ(parsed_texts, kThreads * static_cast<int>(get_default_registry()->available().size()));
}

}  // namespace
}  // namespace ostrel::lineage::parser
