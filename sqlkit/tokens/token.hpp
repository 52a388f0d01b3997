#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sqlkit/tokens/token_type.hpp"

namespace sqlkit {

// One token of a SQL text. `start` and `end` are byte offsets into the UTF-8 text, `end`
// inclusive; `line` counts from 1 and `col` is the code-point column of the token's last
// character, as the reference reports them.
struct Token {
  TokenType token_type = TokenType::NONE;
  int line = 1;
  int col = 1;
  int start = 0;
  int end = 0;
  std::string text;
  std::vector<std::string> comments;

  Token() = default;
  Token(TokenType type, std::string token_text, int token_line = 1, int token_col = 1,
        int token_start = 0, int token_end = 0, std::vector<std::string> token_comments = {})
      : token_type(type),
        line(token_line),
        col(token_col),
        start(token_start),
        end(token_end),
        text(std::move(token_text)),
        comments(std::move(token_comments)) {}
};

}  // namespace sqlkit
