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

// Tokens are pulled from the stream while the parser runs; whole_dumps is its counterpart with the
// full list made first. Both use IMMEDIATE so that error handling can't account for a difference.
std::vector<std::string> streamed_dumps(const Dialect& dialect, std::string_view sql) {
  TokenStream stream(dialect.tokenizer(), sql);
  return dumps(dialect.make_parser(ErrorLevel::IMMEDIATE)->parse(stream, sql));
}

std::vector<std::string> whole_dumps(const Dialect& dialect, std::string_view sql) {
  std::vector<Token> tokens = dialect.tokenizer().tokenize(sql);
  return dumps(dialect.make_parser(ErrorLevel::IMMEDIATE)->parse(tokens, sql));
}

TEST(ParseStream, EqualsTheWholeTokenList) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(std::string(script.dialect) + ": " + script.sql);
    const Dialect& dialect = Dialect::get_or_raise(script.dialect);
    EXPECT_EQ(streamed_dumps(dialect, script.sql), whole_dumps(dialect, script.sql));
  }
}

// A long script goes through the stream in parse().
TEST(ParseStream, LongScriptsAreStreamedAlike) {
  std::string script;
  // Grows the script past 100 KiB. Each round adds a query whose comment follows the semicolon, a
  // SHOW command and an empty statement, so the special endings recur throughout the text.
  for (int i = 0; script.size() < 100 * 1024; ++i) {
    script += "SELECT a" + std::to_string(i) + " FROM t; -- after " + std::to_string(i) + "\n";
    script += "SHOW TABLES; ;\n";
  }
  const Dialect& dialect = Dialect::get_or_raise("mysql");
  EXPECT_EQ(dumps(parse(script, dialect)), whole_dumps(dialect, script));
}

// Compares the tokens themselves, without a parser: the streamed statements joined together must
// equal one tokenize call over the same text.
TEST(ParseStream, StatementsHoldTheTokensOfTheText) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(std::string(script.dialect) + ": " + script.sql);
    const Tokenizer& tokenizer = Dialect::get_or_raise(script.dialect).tokenizer();
    std::vector<Token> whole = tokenizer.tokenize(script.sql);
    std::vector<Token> streamed;
    TokenStream stream(tokenizer, script.sql);
    // next refills statement and returns false when nothing is left. Asking done after a
    // successful call tells whether the statement just read was the last, which may lack a
    // semicolon.
    for (std::vector<Token> statement; stream.next(statement);) {
      // Each statement but the last ends with its semicolon.
      if (!stream.done()) {
        ASSERT_FALSE(statement.empty());
        EXPECT_EQ(statement.back().token_type, TokenType::SEMICOLON);
      }
      for (Token& token : statement) streamed.push_back(std::move(token));
    }
    // The sizes must match before the loop, since it indexes streamed by positions in whole.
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
  // The unclosed parenthesis is in the second statement, on the second line, so the streamed
  // message matches only if places are counted from the start of the script and not of the
  // statement.
  const char* sql = "SELECT 1;\nSELECT (2;\nSELECT 3";
  const Dialect& dialect = Dialect::get_or_raise("");
  std::vector<Token> tokens = dialect.tokenizer().tokenize(sql);
  std::string whole_message;
  try {
    dialect.make_parser(ErrorLevel::IMMEDIATE)->parse(tokens, sql);
  } catch (const ParseError& e) {
    whole_message = e.what();
  }
  // Makes sure the full-list parse did fail; otherwise there would be no message to compare with.
  ASSERT_FALSE(whole_message.empty());
  try {
    TokenStream stream(dialect.tokenizer(), sql);
    dialect.make_parser(ErrorLevel::IMMEDIATE)->parse(stream, sql);
    FAIL() << "no error";
  } catch (const ParseError& e) {
    EXPECT_EQ(e.what(), whole_message);
  }
  // The quote left open is in the second statement. The stream is created outside EXPECT_THROW, so
  // its constructor must not throw: the error has to surface while parse pulls tokens.
  TokenStream unreadable(dialect.tokenizer(), "SELECT 1; SELECT 'open");
  EXPECT_THROW(
      dialect.make_parser(ErrorLevel::IMMEDIATE)->parse(unreadable, "SELECT 1; SELECT 'open"),
      TokenError);
}

}  // namespace
}  // namespace sqlkit
