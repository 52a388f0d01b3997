// The statement tokens read what follows each command word as tokens at the places it stands.
#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

using TT = sqlkit::TokenType;

// Each token as "text@start-end".
std::vector<std::string> placed(const std::vector<sqlkit::Token>& tokens) {
  std::vector<std::string> out;
  for (const sqlkit::Token& token : tokens) {
    out.push_back(token.text + "@" + std::to_string(token.start) + "-" + std::to_string(token.end));
  }
  return out;
}

TEST(TsqlStatementTokens, ReadTheRestsOfCommandWords) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"SELECT 1; END END", {"SELECT@0-5", "1@7-7", ";@8-8", "END@10-12", "END@14-16"}},
      // One rest holding the next: each END of a run keeps its own place.
      {"SELECT 1;\nEND\nEND\nEND;",
       {"SELECT@0-5", "1@7-7", ";@8-8", "END@10-12", "END@14-16", "END@18-20", ";@21-21"}},
      {"BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH",
       {"BEGIN@0-4", "TRY@6-8", "SELECT@10-15", "1@17-17", ";@18-18", "END@20-22", "TRY@24-26",
        "BEGIN@28-32", "CATCH@34-38", "SELECT@40-45", "2@47-47", ";@48-48", "END@50-52",
        "CATCH@54-58"}},
      // A literal after the command word stays a literal.
      {"SELECT 1; PRINT 'a b'", {"SELECT@0-5", "1@7-7", ";@8-8", "PRINT@10-14", "a b@16-20"}},
  };
  for (const Case& c : cases) EXPECT_EQ(placed(statement_tokens(c.text)), c.tokens) << c.text;
}

// The tokens of a rest stand on the lines and columns of the whole text, as a tokenizer without
// command words reads them.
TEST(TsqlStatementTokens, PlaceTheRestsOnTheLinesOfTheText) {
  sqlkit::Tokenizer::Tables tables = sqlkit::Tokenizer::for_dialect("tsql").tables();
  tables.commands.clear();
  const sqlkit::Tokenizer no_commands(
      std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(tables)));
  for (const char* text :
       {"BEGIN TRY\n  SELECT 1;\nEND TRY\nBEGIN CATCH\n  SELECT  2 FROM t\nEND CATCH",
        "SELECT 1;   END\r\n\tEND;\rEND x"}) {
    const std::vector<sqlkit::Token> tokens = statement_tokens(text);
    const std::vector<sqlkit::Token> expected = no_commands.tokenize(text);
    ASSERT_EQ(tokens.size(), expected.size()) << text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(tokens[i].line, expected[i].line) << text << " token " << tokens[i].text;
      EXPECT_EQ(tokens[i].col, expected[i].col) << text << " token " << tokens[i].text;
    }
  }
}

TEST(TsqlStatementTokens, ReadARunOfEndWordsOnce) {
  std::string text = "SELECT 1;";
  constexpr int kEnds = 20'000;
  for (int i = 0; i < kEnds; ++i) text += "\nEND";
  const std::vector<sqlkit::Token> tokens = statement_tokens(text);
  ASSERT_EQ(tokens.size(), 3u + kEnds);
  EXPECT_EQ(tokens.back().token_type, TT::END);
  EXPECT_EQ(static_cast<std::size_t>(tokens.back().end), text.size() - 1);
}

}  // namespace
}  // namespace ostrel::lineage::parser::tsql
