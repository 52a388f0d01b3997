#pragma once
// Helpers for the parser's tests: parse with the default dialect's tokenizer and settings.
// Header-only, so that the helpers stay out of the library.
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

}  // namespace sqlkit::testing_util
