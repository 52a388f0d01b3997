// Statement cutting for T-SQL batches at the semicolons outside BEGIN ... END blocks, with the
// pieces of a routine body joined back onto its CREATE.
#include <algorithm>
#include <span>

#include "ostrel/lineage/parser/cutting/token_cuts.hpp"
#include "ostrel/lineage/parser/cutting/tsql_keywords.hpp"
#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"
#include "ostrel/lineage/parser/dialects/tsql/batch_statements.hpp"
#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

// `piece` from its first word on: white space and comments before it skipped.
std::string_view skip_leading_comments(std::string_view piece) {
  // The returned view points into `piece`, so it must not outlive that text.
  std::size_t i = 0;
  while (i < piece.size()) {
    const std::size_t code = piece.find_first_not_of(" \t\r\n\f\v", i);
    if (code == std::string_view::npos) return {};
    i = code;
    if (piece.compare(i, 2, "--") == 0) {
      const std::size_t line_end = piece.find('\n', i);
      // A line comment with no newline after it runs to the end, so no code is left.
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
  // A block comment that is never closed leaves `i` at the end of the piece, which gives an empty
  // view.
  return piece.substr(std::min(i, piece.size()));
}

// Whether the code point at `at` is white space; `at` moves past it.
bool space_at(std::string_view s, std::size_t& at) {
  // Bytes below 0x80 are whole code points and are tested directly; anything else has to be
  // decoded, which may move `at` by several bytes. `at` must be inside `s`.
  const auto byte = static_cast<unsigned char>(s[at]);
  if (byte < 0x80) {
    ++at;
    return text::is_space(byte);
  }
  return text::is_space(text::decode(s, at));
}

// The first four words of the piece's code, as written.
std::vector<std::string_view> leading_words(std::string_view piece) {
  // Four words are enough for the longest opening that opens_routine looks for, CREATE OR ALTER
  // PROC.
  constexpr std::size_t kWords = 4;
  const std::string_view code = skip_leading_comments(piece);
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (words.size() < kWords) {
    // space_at moves `next` even when it finds no space, so `pos` takes the new value only after a
    // yes and stops exactly on the word's first byte. The loop for `end` below works the same way.
    for (std::size_t next = pos; pos < code.size() && space_at(code, next); pos = next) {
    }
    if (pos == code.size()) break;
    std::size_t end = pos;
    for (std::size_t next = end; end < code.size() && !space_at(code, next); end = next) {
    }
    words.push_back(code.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

bool is_routine_kind(std::string_view word) {
  return tsql::upper_equals(word, "PROC") || tsql::upper_equals(word, "PROCEDURE") ||
         tsql::upper_equals(word, "FUNCTION") || tsql::upper_equals(word, "TRIGGER");
}

// CREATE [OR ALTER] | ALTER PROC|PROCEDURE|FUNCTION|TRIGGER.
bool opens_routine(const std::vector<std::string_view>& words) {
  // The shortest opening has two words, and this check makes words[0] and words[1] safe to read.
  // The OR ALTER form reads up to words[3] and so tests for four.
  if (words.size() < 2) return false;
  if (tsql::upper_equals(words[0], "ALTER")) return is_routine_kind(words[1]);
  if (!tsql::upper_equals(words[0], "CREATE")) return false;
  if (is_routine_kind(words[1])) return true;
  return words.size() >= 4 && tsql::upper_equals(words[1], "OR") &&
         tsql::upper_equals(words[2], "ALTER") && is_routine_kind(words[3]);
}

// The length of the white space tsql::strip takes off the front of `s`.
std::size_t leading_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size() && static_cast<unsigned char>(s[begin]) < 0x80 &&
         text::is_space(static_cast<unsigned char>(s[begin]))) {
    ++begin;
  }
  // A byte from 0x80 up may begin a wider space character, so lstrip decides; the difference in
  // sizes counts the ASCII spaces already passed as well.
  if (begin < s.size() && static_cast<unsigned char>(s[begin]) >= 0x80) {
    return s.size() - text::lstrip(s).size();
  }
  return begin;
}

// Wider than opens_routine: CREATE TABLE counts here too. An empty or comment-only piece does not.
bool begins_with_create(std::string_view piece) {
  const std::vector<std::string_view> words = leading_words(piece);
  return !words.empty() && tsql::upper_equals(words[0], "CREATE");
}

}  // namespace

std::vector<std::string> TSQLAdapter::split_batch_by_semicolons(std::string_view batch) {
  std::vector<std::string> texts;
  for (tsql::BatchStatement& statement : tsql::split_batch(batch)) {
    texts.push_back(std::move(statement.text));
  }
  return texts;
}

namespace tsql {

std::vector<BatchStatement> split_batch(std::string_view batch) {
  const std::string stripped = tsql::strip(batch);
  if (stripped.empty()) return {};
  // Token offsets count from the start of the stripped text, so that same text has to go along
  // with them.
  return split_batch(stripped, tsql::batch_tokens(stripped));
}

// `batch_tokens` must have been read from `stripped`. It is taken by value so that its token list
// can be moved into the result.
std::vector<BatchStatement> split_batch(std::string_view stripped, BatchTokens batch_tokens) {
  const std::vector<sqlkit::Token>& tokens = batch_tokens.statement_tokens();

  // A token's `end` is its last character, hence the + 1. In `SELECT 1; SELECT 2` the semicolon is
  // at 8, so the second region starts at 9 and, past its space, the piece begins at 10.
  std::vector<std::size_t> split_positions = {0};
  for (std::size_t end : cutting::statement_ends(tokens, cutting::BlockWords::tsql)) {
    split_positions.push_back(static_cast<std::size_t>(tokens[end].end) + 1);
  }

  struct Piece {
    std::size_t begin;
    std::string text;
  };
  std::vector<Piece> pieces;
  for (std::size_t k = 0; k < split_positions.size(); ++k) {
    const std::size_t from = split_positions[k];
    const std::size_t to =
        k + 1 < split_positions.size() ? split_positions[k + 1] : stripped.size();
    const std::string_view region = std::string_view(stripped).substr(from, to - from);
    std::string piece = tsql::strip(region);
    // Nothing is left after a final semicolon, and doubled semicolons leave a bare one; neither
    // makes a statement.
    if (piece.empty() || piece == ";") continue;
    // `begin` must be the place of the stripped text, not of the region, because begin +
    // text.size() is used below as the piece's end when looking up tokens.
    pieces.push_back({.begin = from + leading_space(region), .text = std::move(piece)});
  }
  // The keyword splitter reads the same tokens; a batch it leaves whole keeps them all.
  if (pieces.size() <= 1) {
    std::vector<BatchStatement> statements;
    for (std::string& piece : cutting::tsql_keyword_statements(stripped, tokens)) {
      statements.push_back({.text = std::move(piece), .tokens = std::nullopt});
    }
    // Only an uncut text still matches the token offsets. `tokens` is not used after this move.
    if (statements.size() == 1 && statements.front().text == stripped) {
      statements.front().tokens = std::move(batch_tokens.read);
    }
    return statements;
  }

  // Each piece's tokens, where they are the tokenizer's own.
  std::vector<std::optional<std::vector<sqlkit::Token>>> piece_token_lists(pieces.size());
  if (!batch_tokens.with_rests_read) {
    std::vector<sqlkit::Token>& read = batch_tokens.read;
    // Pieces and tokens both run in text order, so `first` only moves forward and one pass over
    // the tokens serves all pieces.
    std::size_t first = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const std::size_t begin = pieces[k].begin;
      const std::size_t end = begin + pieces[k].text.size();
      while (first < read.size() && static_cast<std::size_t>(read[first].start) < begin) ++first;
      std::size_t last = first;
      while (last < read.size() && static_cast<std::size_t>(read[last].start) < end) ++last;
      piece_token_lists[k] = piece_tokens(stripped, begin, end, read, first, last);
      first = last;
    }
  }

  std::vector<BatchStatement> merged;
  // There is no step here: each branch moves `i` itself, as a routine may take up several pieces.
  for (std::size_t i = 0; i < pieces.size();) {
    if (!opens_routine(leading_words(pieces[i].text))) {
      // Statements end where T-SQL ends them: a semicolon ends one, and so does the next
      // statement that begins a line without one before it.
      const std::size_t begin = pieces[i].begin;
      const std::size_t end = begin + pieces[i].text.size();
      // The binary searches rely on tokens being sorted by start; they find those that start
      // within [begin, end).
      const auto first = std::lower_bound(tokens.begin(), tokens.end(), begin,
                                          [](const sqlkit::Token& token, std::size_t at) {
                                            return static_cast<std::size_t>(token.start) < at;
                                          });
      const auto last = std::lower_bound(first, tokens.end(), end,
                                         [](const sqlkit::Token& token, std::size_t at) {
                                           return static_cast<std::size_t>(token.start) < at;
                                         });
      std::vector<std::size_t> starts =
          cutting::tsql_keyword_starts(stripped, std::span<const sqlkit::Token>(first, last));
      // A comment before the piece's first statement stays with it.
      const std::size_t code = first == last ? end : static_cast<std::size_t>(first->start);
      std::erase_if(starts, [&](std::size_t start) { return start <= code; });
      if (starts.empty()) {
        merged.push_back(
            {.text = std::move(pieces[i].text), .tokens = std::move(piece_token_lists[i])});
      } else {
        starts.insert(starts.begin(), begin);
        starts.push_back(end);
        for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
          std::string part =
              tsql::strip(std::string_view(stripped).substr(starts[k], starts[k + 1] - starts[k]));
          if (!part.empty()) merged.push_back({.text = std::move(part), .tokens = std::nullopt});
        }
      }
      ++i;
      continue;
    }
    BatchStatement routine{.text = std::move(pieces[i].text),
                           .tokens = std::move(piece_token_lists[i])};
    ++i;
    // Semicolons inside a routine body have cut it into pieces, so those that follow are taken
    // back until one begins with CREATE or alters a routine. An ALTER TABLE piece is still joined.
    while (i < pieces.size() && !begins_with_create(pieces[i].text) &&
           !opens_routine(leading_words(pieces[i].text))) {
      routine.text += "\n" + pieces[i++].text;
      // One newline now stands where the batch may have had other spacing, so the first piece's
      // tokens no longer describe the joined text.
      routine.tokens.reset();
    }
    merged.push_back(std::move(routine));
  }
  return merged;
}

}  // namespace tsql

}  // namespace ostrel::lineage::parser
