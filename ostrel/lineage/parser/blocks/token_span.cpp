/*
 * Rebases a run of already read tokens so that they look as if the run's text had been tokenized
 * by itself, without tokenizing it again. tokens_read_alone first turns down runs whose text could
 * read differently alone, then has place_after walk from the token before up to the run to find
 * the run's line and column. Each token is copied with that start taken off, and the input stays
 * as it was.
 */
#include "ostrel/lineage/parser/blocks/token_span.hpp"

namespace ostrel::lineage::parser::blocks {

std::optional<TokenPlace> place_after(std::string_view text, const sqlkit::Token& before,
                                      std::size_t begin) {
  TokenPlace place{.line = before.line, .col = before.col};
  // A token's end is its last character, and line and col are taken to stand there: with end 4,
  // column 5 and begin 6, two steps give column 7.
  for (auto at = static_cast<std::size_t>(before.end); at < begin; ++at) {
    const char c = text[at];
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    // The line feed that follows counts the line for the pair.
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      ++place.line;
      place.col = 1;
    } else {
      ++place.col;
    }
  }
  return place;
}

std::optional<std::vector<sqlkit::Token>> tokens_read_alone(
    std::string_view text, std::span<const sqlkit::Token> tokens, std::size_t first,
    std::size_t last, const sqlkit::Tokenizer::Tables& tables) {
  if (first >= last || last > tokens.size()) return std::nullopt;
  const auto begin = static_cast<std::size_t>(tokens[first].start);
  const auto end = static_cast<std::size_t>(tokens[last - 1].end) + 1;
  if (end <= begin || end > text.size()) return std::nullopt;
  const std::string_view stretch = text.substr(begin, end - begin);
  // The raw text is searched, so a literal holding -- is refused too.
  if (stretch.find("--") != std::string_view::npos ||
      stretch.find("/*") != std::string_view::npos) {
    return std::nullopt;
  }
  // A command word keeps the rest of its statement as text when it comes first or right after a
  // prefix token.
  if (tables.commands.contains(tokens[first].token_type)) return std::nullopt;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (tables.commands.contains(tokens[i].token_type) &&
        tables.command_prefix_tokens.contains(tokens[i - 1].token_type)) {
      return std::nullopt;
    }
  }
  TokenPlace start{};
  if (first > 0) {
    const sqlkit::Token& before = tokens[first - 1];
    if (static_cast<std::size_t>(before.end) >= begin || before.line < 1) return std::nullopt;
    std::optional<TokenPlace> reached = place_after(text, before, begin);
    if (!reached) return std::nullopt;
    start = *reached;
  } else if (begin != 0) {
    return std::nullopt;
  }
  // Read alone, the stretch's first character stands on line 1, column 1.
  const int lines_before = start.line - 1;
  const int cols_before = start.col - 1;
  const auto offset = static_cast<int>(begin);
  std::vector<sqlkit::Token> out;
  out.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    const sqlkit::Token& token = tokens[i];
    if (token.start < offset || static_cast<std::size_t>(token.end) >= end || token.line < 1) {
      return std::nullopt;
    }
    sqlkit::Token& copy = out.emplace_back(token.token_type, token.text, token.line, token.col,
                                           token.start - offset, token.end - offset);
    // Columns count on from the stretch's start only until a line ends.
    if (copy.line == start.line) copy.col -= cols_before;
    // Taken off last, because the column test above compares lines of the whole text.
    copy.line -= lines_before;
  }
  return out;
}

}  // namespace ostrel::lineage::parser::blocks
