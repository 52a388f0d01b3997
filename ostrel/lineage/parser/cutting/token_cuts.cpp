/*
 * Finds the semicolon tokens that end statements by following block depth over a token stream,
 * with one walk for T-SQL and one for MySQL. statement_ends returns the token indexes alone. The
 * MySQL body functions turn them into stretches of the body, or into copied strings, by way of the
 * same walk.
 */
#include "ostrel/lineage/parser/cutting/token_cuts.hpp"

#include <algorithm>

#include "ostrel/lineage/parser/cutting/block_nesting.hpp"
#include "ostrel/lineage/parser/cutting/words.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::cutting {
namespace {

using TT = sqlkit::TokenType;

std::vector<std::size_t> tsql_ends(std::span<const sqlkit::Token> tokens) {
  std::vector<std::size_t> ends;
  BlockNesting nesting;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // The token is fed before the test, so the depth already includes it. The last token has no
    // successor and passes null.
    nesting.feed(tokens[i], i + 1 < tokens.size() ? &tokens[i + 1] : nullptr);
    if (tokens[i].token_type == TT::SEMICOLON && !nesting.inside_block()) ends.push_back(i);
  }
  return ends;
}

// `blocks`, when given, holds the blocks of `tokens` that may be stepped over whole.
std::vector<std::size_t> mysql_ends(std::span<const sqlkit::Token> tokens,
                                    const styles::mysql::Stretch* blocks = nullptr) {
  namespace mysql = styles::mysql;
  std::vector<std::size_t> ends;
  int paren_depth = 0;
  int block_depth = 0;
  bool in_handler = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const sqlkit::Token& token = tokens[i];
    if (token.token_type == TT::L_PAREN) {
      ++paren_depth;
    } else if (token.token_type == TT::R_PAREN) {
      paren_depth = std::max(0, paren_depth - 1);
    } else if (token.token_type == TT::SEMICOLON) {
      // Outside parentheses HANDLER sets this flag, and the next semicolon clears it without being
      // recorded, whatever the depth.
      if (in_handler) {
        // A handler's one-statement action ends here; the caller splits it off again.
        in_handler = false;
      } else if (paren_depth == 0 && block_depth == 0) {
        ends.push_back(i);
      }
    } else if (paren_depth == 0) {
      if (mysql::is_word(token, "HANDLER")) {
        in_handler = true;
      } else if (mysql::is_word(token, "END")) {
        if (block_depth > 0) --block_depth;
        // Steps over the second word of a pair such as END IF, so that it is never tested as the
        // opening of a new block.
        if (mysql::has_close_companion(tokens, i)) ++i;
      } else if (mysql::opens_block(tokens, i)) {
        // Nothing inside a plain block cuts; a pending handler action would end at its ";".
        std::optional<std::size_t> end =
            blocks && !in_handler ? blocks->block_end(i) : std::nullopt;
        if (end) {
          // Lands on the last token of the block, and the loop's increment leaves it. Opening and
          // close are both skipped, so block_depth stays as it was.
          i = mysql::has_close_companion(tokens, *end) ? *end + 1 : *end;
        } else {
          // No known end for this block: its depth is counted until the matching END.
          ++block_depth;
        }
      }
    }
  }
  return ends;
}

}  // namespace

std::vector<std::size_t> statement_ends(std::span<const sqlkit::Token> tokens,
                                        BlockWords block_words) {
  switch (block_words) {
    case BlockWords::tsql:
      return tsql_ends(tokens);
    case BlockWords::mysql:
      return mysql_ends(tokens);
  }
  return {};
}

std::vector<styles::mysql::Stretch> mysql_body_statements(const styles::mysql::Stretch& body) {
  std::vector<styles::mysql::Stretch> statements;
  std::size_t first = 0;
  std::size_t start = body.from;
  // `last` is a token index, one past the statement's tokens; `end` is a character offset into
  // body.text.
  auto cut = [&](std::size_t last, std::size_t end) {
    std::string_view statement = text::strip_view(body.text.substr(start, end - start));
    if (statement.empty()) return;
    // The offset is recovered from the stripped view's pointer, which works only while that view
    // points into body.text. In " a ; b" the first statement gets characters 1 to 2 and tokens 0
    // to 1, ends exclusive.
    auto begin = static_cast<std::size_t>(statement.data() - body.text.data());
    statements.push_back(body.sub(first, last, begin, begin + statement.size()));
  };
  for (std::size_t end : mysql_ends(body.tokens, &body)) {
    cut(end, static_cast<std::size_t>(body.tokens[end].start));
    first = end + 1;
    // A token's end is its last character, hence the step of one.
    start = static_cast<std::size_t>(body.tokens[end].end) + 1;
  }
  // The last statement may lack a semicolon; its tokens then run to the end of the body.
  if (start < body.to) cut(body.tokens.size(), body.to);
  return statements;
}

std::vector<std::string> mysql_body_statements(std::string_view body) {
  const std::vector<sqlkit::Token> tokens = styles::mysql::tokenize(body);
  std::vector<std::string> statements;
  for (const styles::mysql::Stretch& statement :
       mysql_body_statements(styles::mysql::whole_stretch(body, tokens))) {
    // Copied here because the stretches rest on the local tokens, which end with this call.
    statements.emplace_back(statement.view());
  }
  return statements;
}

}  // namespace ostrel::lineage::parser::cutting
