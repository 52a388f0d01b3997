// Cutting a run of routine statements into its top-level statements.
#include "ostrel/lineage/parser/styles/mysql/mysql_parser.hpp"
#include "ostrel/lineage/parser/styles/mysql/mysql_tokens.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using TT = sqlkit::TokenType;

// Walks the tokens once and cuts the original text at semicolons outside parentheses and blocks,
// so pieces keep their own spelling and spacing. In "SET a = 1; SET b = 2" the semicolon stands at
// offset 9, so the first piece is [0, 9) and the next starts at 10.
std::vector<std::string> MysqlParser::split_body(std::string_view body_sql) {
  std::vector<sqlkit::Token> tokens = mysql::tokenize(body_sql);
  std::vector<std::string> parts;
  int paren_depth = 0;
  int block_depth = 0;
  bool in_handler = false;
  std::size_t last_pos = 0;
  auto cut = [&](std::size_t end) {
    std::string piece = text::strip(body_sql.substr(last_pos, end - last_pos));
    if (!piece.empty()) parts.push_back(std::move(piece));
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const sqlkit::Token& token = tokens[i];
    if (token.token_type == TT::L_PAREN) {
      ++paren_depth;
    } else if (token.token_type == TT::R_PAREN) {
      // Held at zero so that a stray ")" cannot stop later semicolons from cutting.
      paren_depth = std::max(0, paren_depth - 1);
    } else if (token.token_type == TT::SEMICOLON) {
      if (in_handler) {
        // A handler's one-statement action ends here; the caller splits it off again.
        in_handler = false;
      } else if (paren_depth == 0 && block_depth == 0) {
        cut(static_cast<std::size_t>(token.start));
        last_pos = static_cast<std::size_t>(token.end) + 1;
      }
    } else if (paren_depth == 0) {
      if (mysql::is_word(token, "HANDLER")) {
        in_handler = true;
      } else if (mysql::is_word(token, "END")) {
        if (block_depth > 0) --block_depth;
        // The word that closes together with END is skipped, or it would be tested next as the
        // opening of another block.
        if (mysql::has_close_companion(tokens, i)) ++i;
      } else if (mysql::opens_block(tokens, i)) {
        ++block_depth;
      }
    }
  }
  // A last statement without a semicolon still counts; cut drops it when only whitespace is left.
  if (last_pos < body_sql.size()) cut(body_sql.size());
  return parts;
}

}  // namespace ostrel::lineage::parser::styles
