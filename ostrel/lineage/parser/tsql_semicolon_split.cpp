// Statement cutting for T-SQL batches at the semicolons outside BEGIN ... END blocks, with the
// pieces of a routine body joined back onto its CREATE.
#include "ostrel/lineage/parser/tsql.hpp"
#include "ostrel/lineage/parser/tsql_blocks.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

using TT = sqlkit::TokenType;

// `piece` from its first word on: white space and comments before it skipped.
std::string_view skip_leading_comments(std::string_view piece) {
  // Each round skips white space and one comment, and stops at the first code character. An
  // unclosed comment, or a line comment without a newline, leaves nothing.
  std::size_t i = 0;
  while (i < piece.size()) {
    const std::size_t code = piece.find_first_not_of(" \t\r\n\f\v", i);
    if (code == std::string_view::npos) return {};
    i = code;
    if (piece.compare(i, 2, "--") == 0) {
      const std::size_t line_end = piece.find('\n', i);
      if (line_end == std::string_view::npos) return {};
      i = line_end + 1;
      continue;
    }
    if (piece.compare(i, 2, "/*") != 0) break;
    std::size_t depth = 0;
    while (i < piece.size()) {  // block comments nest in T-SQL
      if (piece.compare(i, 2, "/*") == 0) {
        ++depth;
        i += 2;
      } else if (piece.compare(i, 2, "*/") == 0) {
        i += 2;
        if (--depth == 0) break;
      } else {
        ++i;
      }
    }
  }
  return piece.substr(std::min(i, piece.size()));
}

// The first words of the piece's code, upper-cased.
std::vector<std::string> leading_words(std::string_view piece) {
  std::vector<std::string> words = text::split(skip_leading_comments(piece), 4);
  // Four words cover the longest opening tested, CREATE OR ALTER PROCEDURE; cutting first means
  // that only these are upper-cased.
  if (words.size() > 4) words.resize(4);
  for (std::string& word : words) word = text::upper(word);
  return words;
}

bool is_routine_kind(const std::string& word) {
  return word == "PROC" || word == "PROCEDURE" || word == "FUNCTION" || word == "TRIGGER";
}

// CREATE [OR ALTER] PROC|PROCEDURE|FUNCTION|TRIGGER.
bool opens_routine(const std::vector<std::string>& words) {
  // The size checks come before the indexing, since a piece may hold a single word. CREATE OR
  // ALTER VIEW gives false: its fourth word is no routine kind.
  if (words.size() < 2 || words[0] != "CREATE") return false;
  if (is_routine_kind(words[1])) return true;
  return words.size() >= 4 && words[1] == "OR" && words[2] == "ALTER" && is_routine_kind(words[3]);
}

bool begins_with_create(std::string_view piece) {
  const std::vector<std::string> words = leading_words(piece);
  return !words.empty() && words[0] == "CREATE";
}

}  // namespace

std::vector<std::string> TSQLAdapter::_split_batch_by_semicolons(std::string_view batch) {
  const std::string stripped = _tsql::strip(batch);
  if (stripped.empty()) return {};
  // Token offsets refer to `stripped`, so every cut below is taken from it and not from `batch`.
  const std::vector<sqlkit::Token> tokens = _tsql::statement_tokens(stripped);

  _tsql::BlockNesting nesting;
  std::vector<std::size_t> split_positions = {0};
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    nesting.feed(tokens[i], i + 1 < tokens.size() ? &tokens[i + 1] : nullptr);
    if (tokens[i].token_type == TT::SEMICOLON && !nesting.inside_block()) {
      // `end` is the offset of the semicolon itself, so + 1 keeps it with its statement. "SELECT
      // 1; SELECT 2;" gives positions 0, 9 and 19; the last piece is empty and dropped below.
      split_positions.push_back(static_cast<std::size_t>(tokens[i].end) + 1);
    }
  }

  std::vector<std::string> fragments;
  for (std::size_t k = 0; k < split_positions.size(); ++k) {
    const std::size_t from = split_positions[k];
    const std::size_t to =
        k + 1 < split_positions.size() ? split_positions[k + 1] : stripped.size();
    std::string piece = _tsql::strip(std::string_view(stripped).substr(from, to - from));
    if (!piece.empty() && piece != ";") fragments.push_back(std::move(piece));
  }
  // The keyword splitter reads the same tokens.
  if (fragments.size() <= 1) return _tsql::cut_at_keywords(stripped, tokens);

  std::vector<std::string> merged;
  for (std::size_t i = 0; i < fragments.size();) {
    if (!opens_routine(leading_words(fragments[i]))) {
      merged.push_back(std::move(fragments[i++]));
      continue;
    }
    std::string routine = std::move(fragments[i++]);
    // Without a block around the body, nothing marks where the routine ends, so it takes every
    // fragment up to the next CREATE of whatever kind. Fragments were stripped, hence the newline
    // put between them.
    while (i < fragments.size() && !begins_with_create(fragments[i])) {
      routine += "\n" + fragments[i++];
    }
    merged.push_back(std::move(routine));
  }
  return merged;
}

}  // namespace ostrel::lineage::parser
