#include "ostrel/lineage/parser/cutting/token_cuts.hpp"

#include <algorithm>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::cutting {
namespace {

using TT = sqlkit::TokenType;

std::vector<std::size_t> tsql_ends(std::span<const sqlkit::Token> tokens) {
  std::vector<std::size_t> ends;
  tsql::BlockNesting nesting;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    nesting.feed(tokens[i], i + 1 < tokens.size() ? &tokens[i + 1] : nullptr);
    if (tokens[i].token_type == TT::SEMICOLON && !nesting.inside_block()) ends.push_back(i);
  }
  return ends;
}

std::vector<std::size_t> mysql_ends(std::span<const sqlkit::Token> tokens) {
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
        if (mysql::has_close_companion(tokens, i)) ++i;
      } else if (mysql::opens_block(tokens, i)) {
        ++block_depth;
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

std::vector<std::string> mysql_body_statements(std::string_view body) {
  const std::vector<sqlkit::Token> tokens = styles::mysql::tokenize(body);
  std::vector<std::string> statements;
  std::size_t start = 0;
  auto cut = [&](std::size_t end) {
    std::string statement = text::strip(body.substr(start, end - start));
    if (!statement.empty()) statements.push_back(std::move(statement));
  };
  for (std::size_t end : statement_ends(tokens, BlockWords::mysql)) {
    cut(static_cast<std::size_t>(tokens[end].start));
    start = static_cast<std::size_t>(tokens[end].end) + 1;
  }
  if (start < body.size()) cut(body.size());
  return statements;
}

}  // namespace ostrel::lineage::parser::cutting
