// Texts found by fuzzing that crashed sqlkit or made it work exponentially long, replayed as the
// fuzz target runs them (the first byte picks the dialect, the rest is the text).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/dialect_settings/errors.hpp"

namespace sqlkit {
namespace {

std::string read_finding(const std::string& name) {
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/sqlkit/api/testdata/fuzz_findings/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a replay of one error level ended with.
enum class Outcome { kGenerated, kParseError, kWorkExceeded, kValueError };

Outcome replay(std::string_view sql, const Dialect& dialect, ErrorLevel level) {
  try {
    ParseResult parsed = parse(sql, dialect, level);
    for (const Expr* statement : parsed.statements) {
      if (statement == nullptr) continue;
      (void)statement->dump();
      (void)generate(statement, dialect);
    }
    return Outcome::kGenerated;
  } catch (const ParseError& e) {
    return std::string(e.what()).starts_with("Maximum parser work") ? Outcome::kWorkExceeded
                                                                    : Outcome::kParseError;
  } catch (const ValueError&) {
    return Outcome::kValueError;
  }
}

struct Finding {
  const char* file;
  const char* dialect;  // the one the first byte picked among the built-in dialects
  Outcome strict;       // at IMMEDIATE
  Outcome lenient;      // at IGNORE
};

TEST(HostileInput, FuzzFindingsEndInAnError) {
  const Finding findings[] = {
      // A keyword argument without its value reached the MySQL MAKE_INTERVAL renderer.
      {"null-kwarg-make-interval.bin", "starrocks", Outcome::kParseError, Outcome::kValueError},
      // Every unclosed level retried the failed FOR comprehension inside it.
      {"slow-nesting-teradata.bin", "teradata", Outcome::kParseError, Outcome::kWorkExceeded},
      // Each DATE( is read as a type and again as a function.
      {"slow-nesting-mysql.bin", "mysql", Outcome::kParseError, Outcome::kWorkExceeded},
  };
  for (const Finding& finding : findings) {
    SCOPED_TRACE(finding.file);
    const std::string data = read_finding(finding.file);
    ASSERT_FALSE(data.empty()) << "set OSTREL_SOURCE_DIR";
    const Dialect& dialect = Dialect::get_or_raise(finding.dialect);
    const std::string_view sql = std::string_view(data).substr(1);
    EXPECT_EQ(replay(sql, dialect, ErrorLevel::IMMEDIATE), finding.strict);
    EXPECT_EQ(replay(sql, dialect, ErrorLevel::IGNORE), finding.lenient);
  }
}

TEST(HostileInput, MakeIntervalWithoutAValueFailsInEveryMySQLDialect) {
  for (const char* dialect : {"mysql", "doris", "starrocks"}) {
    SCOPED_TRACE(dialect);
    EXPECT_EQ(replay("MAKE_INTERVAL(years => 1, m =>)", Dialect::get_or_raise(dialect),
                     ErrorLevel::IGNORE),
              Outcome::kValueError);
  }
  EXPECT_EQ(transpile("MAKE_INTERVAL(years => 1, days => 2)", "mysql", "mysql"),
            std::vector<std::string>{"INTERVAL 1 YEAR + INTERVAL 2 DAY"});
}

std::string nested(std::string_view open, std::string_view inner, std::string_view close,
                   int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) out += open;
  out += inner;
  for (int i = 0; i < depth; ++i) out += close;
  return out;
}

TEST(HostileInput, WorkLimitLeavesRealTextsAlone) {
  // Backtracking doubles with each DATE( level: a dozen levels are well within the limit.
  EXPECT_EQ(replay("SELECT " + nested("DATE(", "x", ")", 12), Dialect::get_or_raise("mysql"),
                   ErrorLevel::IMMEDIATE),
            Outcome::kGenerated);
  EXPECT_EQ(replay("SELECT " + nested("DATE(", "x", ")", 30), Dialect::get_or_raise("mysql"),
                   ErrorLevel::IMMEDIATE),
            Outcome::kWorkExceeded);
  // The limit grows with the text: a long script does more work than any one statement may.
  std::string script;
  for (int i = 0; i < 60000; ++i) script += "SELECT a, b FROM t WHERE c = 1;";
  ParseResult parsed = parse(script, "", ErrorLevel::IMMEDIATE);
  EXPECT_EQ(parsed.statements.size(), 60000u);
}

}  // namespace
}  // namespace sqlkit
