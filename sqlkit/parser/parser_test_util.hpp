#pragma once
// Helpers for the parser's tests: parse with the default dialect's tokenizer and settings.
// Header-only, so that the helpers stay out of the library.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit::testing_util {

inline const Tokenizer& generic_tokenizer() { return Tokenizer::for_dialect(""); }

// The default dialect's settings, derived once.
inline const DialectSettings& generic_settings() {
  static const DialectSettings settings = [] {
    DialectSettings s = base_settings();
    derive_settings(s, generic_tokenizer(), true);
    return s;
  }();
  return settings;
}

struct ParsedText {
  std::vector<Token> tokens;
  ParseResult result;
  std::vector<std::string> diagnostics;
};

// Parses `sql` at `level`; throws what the parse throws.
inline ParsedText parse(std::string_view sql, ErrorLevel level = ErrorLevel::IMMEDIATE) {
  ParsedText out;
  out.tokens = generic_tokenizer().tokenize(sql);
  Parser parser(generic_settings(), level, kErrorMessageContextDefault, 3, &generic_tokenizer());
  out.result = parser.parse(out.tokens, sql);
  out.diagnostics = parser.diagnostics();
  return out;
}

// The dump of each statement ("" for an empty one).
inline std::vector<std::string> parse_dumps(std::string_view sql) {
  std::vector<std::string> dumps;
  for (const Expr* statement : parse(sql).result.statements) {
    dumps.push_back(statement != nullptr ? statement->dump() : "");
  }
  return dumps;
}

// The descriptions of the errors a parse at RAISE raises (none when it parses).
inline std::vector<std::string> raise_descriptions(std::string_view sql) {
  std::vector<std::string> descriptions;
  try {
    parse(sql, ErrorLevel::RAISE);
  } catch (const ParseError& e) {
    for (const auto& record : e.errors) descriptions.push_back(record.description);
  }
  return descriptions;
}

// The diagnostics of a parse at WARN.
inline std::vector<std::string> warn_lines(std::string_view sql) {
  return parse(sql, ErrorLevel::WARN).diagnostics;
}

// The dump of each statement, one a line ("" for an empty one).
inline std::string joined_dumps(const ParseResult& result) {
  std::string out;
  for (const Expr* statement : result.statements) {
    if (!out.empty()) out += "\n";
    out += statement != nullptr ? statement->dump() : "";
  }
  return out;
}

// Parses `sql` with the base settings: the dump of each statement (one a line, "null" for an
// empty one), or "error: " and the first error; fills `diagnostics` when given.
inline std::string parse_to_dump(std::string_view sql,
                                 std::vector<std::string>* diagnostics = nullptr) {
  static const DialectSettings settings = base_settings();
  const Tokenizer& tokenizer = generic_tokenizer();
  Parser parser(settings, ErrorLevel::IMMEDIATE, kErrorMessageContextDefault, 3, &tokenizer);
  std::vector<Token> tokens = tokenizer.tokenize(sql);
  std::string out;
  try {
    ParseResult result = parser.parse(tokens, sql);
    for (const Expr* statement : result.statements) {
      if (!out.empty()) out += "\n";
      out += statement != nullptr ? statement->dump() : "null";
    }
  } catch (const ParseError& e) {
    out = "error: " + (e.errors.empty() ? std::string(e.what()) : e.errors[0].description);
  }
  if (diagnostics != nullptr) *diagnostics = parser.diagnostics();
  return out;
}

struct DumpCase {
  const char* sql;
  const char* expected;
};

// Each case's parse_to_dump is `expected`.
inline void expect_dumps(std::initializer_list<DumpCase> cases) {
  for (const DumpCase& c : cases) EXPECT_EQ(parse_to_dump(c.sql), c.expected) << c.sql;
}

// Each case parses (with the derived generic settings) to one statement whose dump is `expected`.
inline void expect_single_dumps(std::initializer_list<DumpCase> cases) {
  for (const DumpCase& c : cases) {
    EXPECT_EQ(parse_dumps(c.sql), std::vector<std::string>{c.expected}) << c.sql;
  }
}

struct FallbackCase {
  const char* sql;
  const char* expected;
  const char* warning;  // the line the parse logs
};

// Each case's parse_to_dump is `expected` and the parse logs just `warning`.
inline void expect_fallbacks(std::initializer_list<FallbackCase> cases) {
  for (const FallbackCase& c : cases) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_to_dump(c.sql, &diagnostics), c.expected) << c.sql;
    EXPECT_EQ(diagnostics, std::vector<std::string>{c.warning}) << c.sql;
  }
}

struct ErrorCase {
  const char* sql;
  std::vector<std::string> descriptions;  // what a parse at RAISE reports
};

inline void expect_errors(std::initializer_list<ErrorCase> cases) {
  for (const ErrorCase& c : cases) EXPECT_EQ(raise_descriptions(c.sql), c.descriptions) << c.sql;
}

}  // namespace sqlkit::testing_util
