/*
 * Cuts a text at the semicolons outside quotes, comments and, on request, parentheses, and returns
 * the trimmed pieces. cut_at_semicolons picks one of three scans by the lexis reader and hands it
 * a callback, which the scan calls with ascending semicolon offsets. That callback owns the
 * running start of the current piece, so the scans know nothing of trimming or dropping. The text
 * after the last semicolon is handled apart, under its own rule for emptiness.
 */
#include "ostrel/lineage/parser/cutting/semicolons.hpp"

#include <algorithm>
#include <iterator>

#include "ostrel/lineage/parser/cutting/oracle_lexis.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::cutting {
namespace {

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The ASCII part of the text utilities' white space: also the separators 0x1C-0x1F.
bool is_ascii_text_space(char c) { return is_ascii_space(c) || (c >= '\x1c' && c <= '\x1f'); }

// ASCII space is stripped first because that is a plain byte test; the text utilities are asked
// only when an end byte is 0x80 or above.
std::string_view trimmed(std::string_view raw, Trim trim) {
  if (trim == Trim::none) return raw;
  const auto space = trim == Trim::ascii ? is_ascii_space : is_ascii_text_space;
  std::size_t begin = 0;
  std::size_t end = raw.size();
  while (begin < end && space(raw[begin])) ++begin;
  while (end > begin && space(raw[end - 1])) --end;
  std::string_view inner = raw.substr(begin, end - begin);
  if (trim == Trim::ascii || inner.empty()) return inner;
  // Unicode white space can only stand at an end that is not ASCII.
  if (static_cast<unsigned char>(inner.front()) >= 0x80) {
    inner.remove_prefix(inner.size() - text::lstrip(inner).size());
  }
  // The left strip may have used up the whole view, and back() on an empty one is undefined.
  if (!inner.empty() && static_cast<unsigned char>(inner.back()) >= 0x80) {
    inner.remove_suffix(inner.size() - text::rstrip(inner).size());
  }
  return inner;
}

// Index just past the quoted run opening at `at` with `quote`; the end of `text` when unclosed.
std::size_t quoted_end(std::string_view text, std::size_t at, char quote) {
  std::size_t i = at + 1;
  while (true) {
    i = text.find(quote, i);
    if (i == std::string_view::npos) return text.size();
    if (i + 1 < text.size() && text[i + 1] == quote) {
      i += 2;
      continue;
    }
    return i + 1;
  }
}

// The bytes a scan stops at; every other byte is passed over by one search, a memchr when the
// semicolon is the only one.
class Stops {
 public:
  Stops(std::string_view bytes, bool parentheses) {
    for (char c : bytes) stop_[static_cast<unsigned char>(c)] = true;
    if (parentheses)
      stop_[static_cast<unsigned char>('(')] = stop_[static_cast<unsigned char>(')')] = true;
    // Counted before the semicolon itself is entered, so zero means that no quote character or
    // parenthesis was asked for.
    semicolon_only_ = std::count(std::begin(stop_), std::end(stop_), true) == 0;
    stop_[static_cast<unsigned char>(';')] = true;
  }
  std::size_t next(std::string_view text, std::size_t from) const {
    // find gives npos when nothing is left; min turns it into text.size(), the end mark the scan
    // loops test for.
    if (semicolon_only_) return std::min(text.find(';', from), text.size());
    while (from < text.size() && !stop_[static_cast<unsigned char>(text[from])]) ++from;
    return from;
  }

 private:
  bool stop_[256] = {};
  bool semicolon_only_ = false;
};

// Calls `cut` with each semicolon outside the runs the quote characters of the lexis open.
template <class Cut>
void scan_with_quotes(std::string_view text, const CutOptions& options, Cut&& cut) {
  const std::string_view quotes = options.lexis.quotes;
  const Stops stops(quotes, options.nesting.parentheses);
  int depth = 0;
  for (std::size_t i = stops.next(text, 0); i < text.size(); i = stops.next(text, i)) {
    const char c = text[i];
    if (c == ';') {
      if (depth == 0) cut(i);
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ")" is ignored; a negative depth would fail the test for 0 and stop later cuts.
      if (depth > 0) --depth;
    } else {
      // Whatever is neither semicolon nor parenthesis can only be a quote character here. The
      // index already stands past the run, so the increment below is skipped.
      i = quoted_end(text, i, c);
      continue;
    }
    ++i;
  }
}

// The same outside the regions of a dialect's tokenizer.
template <class Cut>
void scan_with_regions(std::string_view text, const CutOptions& options, Cut&& cut) {
  const std::vector<preprocess::Region> regions =
      options.lexis.dialect->regions(text, preprocess::ScanOptions{.unterminated_as_text = true});
  const Stops stops({}, options.nesting.parentheses);
  auto region = regions.begin();
  int depth = 0;
  for (std::size_t i = stops.next(text, 0); i < text.size(); i = stops.next(text, i)) {
    while (region != regions.end() && region->end <= i) ++region;
    if (region != regions.end() && region->begin <= i) {
      i = region->end;
      continue;
    }
    const char c = text[i];
    if (c == ';') {
      if (depth == 0) cut(i);
    } else if (c == '(') {
      // Only ")" is left as a stop at this point; at depth 0 it changes nothing.
      ++depth;
    } else if (depth > 0) {
      --depth;
    }
    ++i;
  }
}

// The same outside what the Oracle lexer reads as literals, names and comments.
template <class Cut>
void scan_with_oracle_lexer(std::string_view text, const CutOptions& options, Cut&& cut) {
  static constexpr CodeStops kSemicolons(";");
  static constexpr CodeStops kSemicolonsAndParentheses(";()");
  const CodeStops& stops = options.nesting.parentheses ? kSemicolonsAndParentheses : kSemicolons;
  // Offsets are collected first and cut only after the lexing has settled: an attempt that leaves
  // something open reports its opener and may be repeated, while a cut already made could not be
  // taken back.
  std::vector<std::size_t> semicolons;
  lex_with_recovery([&](const std::unordered_set<std::size_t>& stray, std::size_t& opener) {
    semicolons.clear();
    OracleLexer lexer(text, stray);
    int depth = 0;
    for (std::size_t i = 0; (i = lexer.skip_to_event(i, stops)) < text.size();) {
      bool is_code = false;
      const std::size_t after = lexer.advance(i, is_code);
      if (is_code) {
        // The byte at the event counts only when the lexer calls it code; a semicolon within a
        // literal or comment is passed over with the rest.
        const char c = text[i];
        if (c == ';' && depth == 0) semicolons.push_back(i);
        if (c == '(' && options.nesting.parentheses) ++depth;
        if (c == ')' && options.nesting.parentheses && depth > 0) --depth;
      }
      i = after;
    }
    if (!lexer.left_open()) return false;
    opener = lexer.opened_at();
    return true;
  });
  for (std::size_t semicolon : semicolons) cut(semicolon);
}

}  // namespace

// With kOracleBatch, "a; ;b" gives "a;" at offset 0 and "b" at offset 4; the blank between the
// semicolons is dropped.
std::vector<Piece> cut_at_semicolons(std::string_view text, const CutOptions& options) {
  std::vector<Piece> pieces;
  std::size_t start = 0;
  auto keep = [&](std::size_t end, bool keep_empty) {
    const std::string_view piece = trimmed(text.substr(start, end - start), options.pieces.trim);
    if (keep_empty || !piece.empty()) pieces.push_back({piece, start});
  };
  auto cut = [&](std::size_t semicolon) {
    if (!options.pieces.with_semicolon) {
      // Emptiness is judged without the semicolon, since a piece that includes it would never be
      // empty.
      keep(semicolon, options.pieces.keep_empty);
    } else if (options.pieces.keep_empty ||
               !trimmed(text.substr(start, semicolon - start), options.pieces.trim).empty()) {
      keep(semicolon + 1, true);
    }
    // Moves on even when the piece was dropped, so that its text does not leak into the next one.
    start = semicolon + 1;
  };
  switch (options.lexis.reader) {
    case Lexis::Reader::quote_characters:
      scan_with_quotes(text, options, cut);
      break;
    case Lexis::Reader::dialect_tokenizer:
      scan_with_regions(text, options, cut);
      break;
    case Lexis::Reader::oracle_lexer:
      scan_with_oracle_lexer(text, options, cut);
      break;
  }
  // Runs for every text, also one ending in a semicolon or an empty one; keep_empty_tail decides
  // whether that leaves an empty last piece.
  keep(text.size(), options.pieces.keep_empty_tail);
  return pieces;
}

std::vector<std::string> statement_texts(std::string_view text, const CutOptions& options) {
  std::vector<std::string> texts;
  for (const Piece& piece : cut_at_semicolons(text, options)) texts.emplace_back(piece.text);
  return texts;
}

}  // namespace ostrel::lineage::parser::cutting
