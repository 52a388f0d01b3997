// A statement's run of tokens stands for its text read alone, or is refused where it could not.
#include "ostrel/lineage/parser/blocks/token_span.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::lineage::parser::blocks {
namespace {

const sqlkit::Tokenizer& tsql() { return sqlkit::Tokenizer::for_dialect("tsql"); }

struct ReadAlone {
  std::optional<std::vector<sqlkit::Token>> tokens;
  std::string stretch;  // the text from the first token's start to the last one's end
};

// The tokens of `text` from the one whose text is `from` (its `nth` such, from 0) to the one
// before `to`'s, or to the end.
ReadAlone read_alone(const std::string& text, const char* from, const char* to, int nth = 0) {
  const std::vector<sqlkit::Token> tokens = tsql().tokenize(text);
  std::size_t first = 0;
  for (int seen = -1; first < tokens.size(); ++first) {
    if (tokens[first].text == from && ++seen == nth) break;
  }
  std::size_t last = first + 1;
  while (last < tokens.size() && (to == nullptr || tokens[last].text != to)) ++last;
  const auto begin = static_cast<std::size_t>(tokens[first].start);
  return {
      .tokens = tokens_read_alone(text, tokens, first, last, tsql().tables()),
      .stretch = text.substr(begin, static_cast<std::size_t>(tokens[last - 1].end) + 1 - begin)};
}

TEST(TokensReadAlone, AreTheTokensOfTheStretchReadAlone) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    int nth;
  };
  const Case cases[] = {
      {"SELECT 1;\n  UPDATE t\n  SET a = 'x\ny'\n  WHERE b = 2\nDELETE FROM t", "UPDATE", "DELETE",
       0},
      {"IF @x = 1\r\n\tINSERT INTO t (a) SELECT a FROM u\rEND", "INSERT", "END", 0},
      {"BEGIN SELECT a FROM t END", "SELECT", "END", 0},
      {"SELECT 1; SELECT [a b], N'c' FROM t", "SELECT", nullptr, 1},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const ReadAlone read = read_alone(text, c.from, c.to, c.nth);
    ASSERT_TRUE(read.tokens.has_value()) << text;
    const std::vector<sqlkit::Token>& alone = *read.tokens;
    const std::vector<sqlkit::Token> expected = tsql().tokenize(read.stretch);
    ASSERT_EQ(alone.size(), expected.size()) << text;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const sqlkit::Token& got = alone[i];
      EXPECT_EQ(got.text, expected[i].text) << text;
      EXPECT_EQ(got.token_type, expected[i].token_type) << text;
      EXPECT_EQ(
          std::vector<int>({got.line, got.col, got.start, got.end}),
          std::vector<int>({expected[i].line, expected[i].col, expected[i].start, expected[i].end}))
          << text << " token " << got.text;
      EXPECT_TRUE(got.comments.empty()) << text;
    }
  }
}

// A comment in the stretch, a command word first in it or after a prefix, and a byte outside
// ASCII before it could be read otherwise alone.
TEST(TokensReadAlone, AreRefusedWhereTheTextAloneReadsOtherwise) {
  EXPECT_FALSE(read_alone("SELECT 1;\nSELECT a -- note\n FROM t", "SELECT", nullptr, 1).tokens);
  EXPECT_FALSE(read_alone("SELECT 1;\nSELECT /* x */ a FROM t", "SELECT", nullptr, 1).tokens);
  EXPECT_FALSE(
      read_alone("SELECT 1;\nSELECT 1 /* \xc3\xa9 */ SELECT a FROM t", "SELECT", nullptr, 2)
          .tokens);
  EXPECT_FALSE(read_alone("SELECT 1\nFETCH NEXT FROM c INTO @a", "FETCH", nullptr).tokens);
  // A comment just before the stretch goes with its first token, but not into the stretch.
  const ReadAlone after_comment =
      read_alone("SELECT 1;\n-- before\nSELECT a FROM t", "SELECT", nullptr, 1);
  ASSERT_TRUE(after_comment.tokens.has_value());
  EXPECT_TRUE(after_comment.tokens->front().comments.empty());
}

}  // namespace
}  // namespace ostrel::lineage::parser::blocks
