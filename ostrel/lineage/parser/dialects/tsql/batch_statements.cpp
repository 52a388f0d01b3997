#include "ostrel/lineage/parser/dialects/tsql/batch_statements.hpp"

#include <set>

#include "ostrel/lineage/parser/blocks/token_span.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

using TT = sqlkit::TokenType;

}  // namespace

std::optional<std::vector<sqlkit::Token>> piece_tokens(std::string_view batch, std::size_t begin,
                                                       std::size_t end,
                                                       std::vector<sqlkit::Token>& tokens,
                                                       std::size_t first, std::size_t last) {
  if (first >= last || begin >= end || (first == 0) != (begin == 0)) return std::nullopt;
  const std::string_view piece = batch.substr(begin, end - begin);
  if (piece.find("--") != std::string_view::npos || piece.find("/*") != std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<blocks::TokenPlace> start = blocks::TokenPlace{};
  if (first > 0) {
    const sqlkit::Token& before = tokens[first - 1];
    if (before.token_type != TT::SEMICOLON || static_cast<std::size_t>(before.end) >= begin) {
      return std::nullopt;
    }
    // A command word keeps the rest of its statement as text when it comes first, or after
    // one of a few tokens: read alone, it always comes first.
    static const std::set<TT>& commands = sqlkit::Tokenizer::for_dialect("tsql").tables().commands;
    if (commands.contains(tokens[first].token_type)) return std::nullopt;
    start = blocks::place_after(batch, before, begin);
    if (!start) return std::nullopt;
  }
  // Read alone, the piece's first character stands on line 1, column 1.
  const int lines_before = start->line - 1;
  const int cols_before = start->col - 1;
  const auto offset = static_cast<int>(begin);
  for (std::size_t i = first; i < last; ++i) {
    const sqlkit::Token& token = tokens[i];
    if (!token.comments.empty() || token.start < offset ||
        static_cast<std::size_t>(token.end) >= end) {
      return std::nullopt;
    }
  }
  std::vector<sqlkit::Token> out;
  out.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    sqlkit::Token& token = out.emplace_back(std::move(tokens[i]));
    // Columns count on from the piece's start only until a line ends.
    if (token.line == start->line) token.col -= cols_before;
    token.line -= lines_before;
    token.start -= offset;
    token.end -= offset;
  }
  return out;
}

}  // namespace ostrel::lineage::parser::tsql
