// A script parsed a statement at a time gives what the whole token list gives: the same
// statements, comments, positions and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/tokenizer.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

struct Script {
  const char* dialect;
  const char* sql;
};

// Statement ends the batch loop treats apart: empty statements, a trailing semicolon, comments
// that a semicolon keeps, commands that swallow the rest of their statement, and blocks whose
// statements run across semicolons.
const Script kScripts[] = {
    {"", ""},
    {"", "-- only a comment"},
    {"", "SELECT 1"},
    {"", "SELECT 1;"},
    {"", "SELECT 1; SELECT 2"},
    {"", "SELECT 1;;SELECT 2;;"},
    {"", ";"},
    {"", "SELECT 1; -- kept by the semicolon\nSELECT 2 /* before */ ; /* after */"},
    {"", "SELECT 1 -- on the last line\n;"},
    {"mysql", "SHOW TABLES; SELECT a FROM t; SHOW DATABASES"},
    {"tsql", "IF 1 = 1 BEGIN SELECT 1; SELECT 2; END; SELECT 3"},
    {"tsql", "WHILE 1 = 1 BEGIN SELECT 1; END ELSE SELECT 2; SELECT 3"},
    {"", "BEGIN; COMMIT;"},
};

std::vector<std::string> dumps(const ParseResult& result) {
  std::vector<std::string> out;
  for (const Expr* statement : result.statements) {
    out.push_back(statement == nullptr ? "<none>" : statement->dump());
    if (statement != nullptr && statement->has_position()) {
      out.back() += " @" + std::to_string(statement->position().start);
    }
  }
  return out;
}

TEST(ParseStream, EqualsTheWholeTokenList) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(std::string(script.dialect) + ": " + script.sql);
    const Dialect& dialect = Dialect::get_or_raise(script.dialect);
    std::vector<Token> tokens = dialect.tokenizer().tokenize(script.sql);
    ParseResult whole = dialect.make_parser(ErrorLevel::IMMEDIATE)->parse(tokens, script.sql);
    EXPECT_EQ(dumps(parse(script.sql, dialect)), dumps(whole));
  }
}

TEST(ParseStream, StatementsHoldTheTokensOfTheText) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(std::string(script.dialect) + ": " + script.sql);
    const Tokenizer& tokenizer = Dialect::get_or_raise(script.dialect).tokenizer();
    std::vector<Token> whole = tokenizer.tokenize(script.sql);
    std::vector<Token> streamed;
    TokenStream stream(tokenizer, script.sql);
    for (std::vector<Token> statement; stream.next(statement);) {
      // Each statement but the last ends with its semicolon.
      if (!stream.done()) {
        ASSERT_FALSE(statement.empty());
        EXPECT_EQ(statement.back().token_type, TokenType::SEMICOLON);
      }
      for (Token& token : statement) streamed.push_back(std::move(token));
    }
    ASSERT_EQ(streamed.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(streamed[i].token_type, whole[i].token_type) << i;
      EXPECT_EQ(streamed[i].text, whole[i].text) << i;
      EXPECT_EQ(streamed[i].start, whole[i].start) << i;
      EXPECT_EQ(streamed[i].line, whole[i].line) << i;
      EXPECT_EQ(streamed[i].comments, whole[i].comments) << i;
    }
  }
}

TEST(ParseStream, ErrorsNameTheSamePlace) {
  const char* sql = "SELECT 1;\nSELECT (2;\nSELECT 3";
  const Dialect& dialect = Dialect::get_or_raise("");
  std::vector<Token> tokens = dialect.tokenizer().tokenize(sql);
  std::string whole_message;
  try {
    dialect.make_parser(ErrorLevel::IMMEDIATE)->parse(tokens, sql);
  } catch (const ParseError& e) {
    whole_message = e.what();
  }
  ASSERT_FALSE(whole_message.empty());
  try {
    parse(sql, dialect);
    FAIL() << "no error";
  } catch (const ParseError& e) {
    EXPECT_EQ(e.what(), whole_message);
  }
  EXPECT_THROW(parse("SELECT 1; SELECT 'open", dialect), TokenError);
}

}  // namespace
}  // namespace sqlkit
