/*
 * Measures block structure in procedural SQL by blanking whatever could be mistaken for control
 * flow and then counting keywords in what remains. Quoted text goes first, then closing forms,
 * CASE expressions and the FOR words that open no loop. Blanking writes spaces and never changes
 * the length, so match positions stay valid from one step to the next. The net change and the bare
 * END count both rest on this mask; the BEGIN ... END cut works on the text as given.
 */
#include "ostrel/lineage/source/stored_procedure/scanners/block_scanners.hpp"

#include <vector>

#include "ostrel/lineage/source/stored_procedure/scanners/patterns.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::source::stored_procedure {

namespace {

const Regex& begin_re() {
  static const Regex re(R"(\bBEGIN\b)", RE_IGNORECASE);
  return re;
}

// Matches an END followed by nothing more than an optional label, a semicolon and blanks up to the
// end of the text.
const Regex& final_end_re() {
  static const Regex re(R"(\bEND\b\s*(?:\w+\s*)?;?\s*$)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& end_re() {
  static const Regex re(R"(\bEND\b)", RE_IGNORECASE);
  return re;
}

const Regex& case_or_end_re() {
  static const Regex re(R"(\b(?:CASE|END)\b)", RE_IGNORECASE);
  return re;
}

// A FOR that opens no loop: a row lock, or the FOR of OPEN c FOR / CURSOR c [(...)] FOR.
const Regex& non_loop_for_re() {
  // Each alternative captures its FOR in a group of its own, so only that word is blanked. The
  // quantifiers are possessive, which prevents backtracking on long statements; the (?!FOR\b)
  // keeps the word loop from swallowing the FOR it must stop at.
  static const Regex re(R"(\bOPEN\s++[\w.$#"]++\s++(FOR)\b)"
                        R"(|\bCURSOR\b(?:\s*+\([^()]*+\)|\s++(?!FOR\b)[\w$#"]++)*+\s++(FOR)\b)"
                        R"(|\b(FOR)\s++(?:NO\s++KEY\s++UPDATE|KEY\s++SHARE|UPDATE|SHARE)\b)",
                        RE_IGNORECASE);
  return re;
}

const Regex& for_word_re() {
  static const Regex re(R"(\bFOR\b)", RE_IGNORECASE);
  return re;
}

const Regex& while_word_re() {
  static const Regex re(R"(\bWHILE\b)", RE_IGNORECASE);
  return re;
}

const Regex& loop_word_re() {
  static const Regex re(R"(\bLOOP\b)", RE_IGNORECASE);
  return re;
}

void blank(std::string& text, std::ptrdiff_t start, std::ptrdiff_t end) {
  for (std::ptrdiff_t i = start; i < end; ++i) text[static_cast<std::size_t>(i)] = ' ';
}

}  // namespace

// The quotes are blanked with their content: 'it''s' becomes seven spaces. An unclosed quote
// blanks the rest of the statement.
std::string blank_quoted(std::string_view stmt) {
  std::string out(stmt);
  std::size_t i = 0;
  while (i < out.size()) {
    const char quote = out[i];
    if (quote != '\'' && quote != '"') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < out.size()) {
      if (out[j] == quote) {
        if (j + 1 < out.size() && out[j + 1] == quote) {
          j += 2;
          continue;
        }
        break;
      }
      ++j;
    }
    const std::size_t stop = j < out.size() ? j + 1 : out.size();
    blank(out, static_cast<std::ptrdiff_t>(i), static_cast<std::ptrdiff_t>(stop));
    i = stop;
  }
  return out;
}

namespace {

// The statement with quoted text and closing forms blanked, the closing forms counted, and the
// words that look like control flow without being it blanked too.
struct MaskedStatement {
  std::string text;
  int closes = 0;
};

MaskedStatement mask_statement(std::string_view stmt) {
  MaskedStatement masked{blank_quoted(stmt), 0};
  // Done before the CASE scan, so that an END within a closing form is neither paired with a CASE
  // nor counted as bare.
  for (const Match& m : CF_CLOSE_RE().finditer(masked.text)) {
    ++masked.closes;
    blank(masked.text, m.start(), m.end());
  }
  // A CASE closed by a bare END in the same statement is an expression.
  std::vector<std::ptrdiff_t> open_cases;
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> expression_words;
  for (const Match& m : case_or_end_re().finditer(masked.text)) {
    // The pattern matches just two words, so a length of four means CASE and three means END.
    const bool is_case = m.end() - m.start() == 4;
    if (is_case) {
      open_cases.push_back(m.start());
    } else if (!open_cases.empty()) {
      // An END pairs with the innermost open CASE, which handles nesting. A CASE or END without a
      // partner stays in the text and can still be counted.
      expression_words.emplace_back(open_cases.back(), open_cases.back() + 4);
      expression_words.emplace_back(m.start(), m.end());
      open_cases.pop_back();
    }
  }
  for (const auto& [start, end] : expression_words) blank(masked.text, start, end);
  for (const Match& m : non_loop_for_re().finditer(masked.text)) {
    for (std::size_t group = 1; group <= 3; ++group) {
      // Groups of the alternatives that did not match have a negative start.
      if (m.start(group) >= 0) blank(masked.text, m.start(group), m.end(group));
    }
  }
  return masked;
}

}  // namespace

// Takes the text from the first BEGIN to the final END, or to the end of the text if there is
// none. "DECLARE n int; BEGIN n := 1; END;" gives " n := 1; " and 20. The offset is in code
// points; no BEGIN gives an empty text and 0.
std::pair<std::string, std::size_t> _inner_begin_end(std::string_view text) {
  const auto begin = begin_re().search(text);
  if (!begin) return {"", 0};
  const auto start = static_cast<std::size_t>(begin->end());
  const std::string_view content = text.substr(start);
  const std::size_t offset = text::code_point_index(text, start);
  if (const auto end = final_end_re().search(content)) {
    return {std::string(content.substr(0, static_cast<std::size_t>(end->start()))), offset};
  }
  return {std::string(content), offset};
}

// Positive when the statement opens more blocks than it closes, negative when it closes more.
int _cf_net_change(std::string_view stmt) {
  const MaskedStatement masked = mask_statement(stmt);
  int opens = static_cast<int>(CF_OPEN_RE().finditer(masked.text).size());
  const auto first_for = for_word_re().search(masked.text);
  const auto first_while = while_word_re().search(masked.text);
  const auto first_loop = loop_word_re().search(masked.text);
  if (first_loop) {
    const auto& opener = first_for ? first_for : first_while;
    // In "FOR i IN 1..3 LOOP" both words belong to one loop, which is closed once, so one opening
    // is taken back. A LOOP standing before the FOR or WHILE is a loop of its own, and nothing is
    // deducted. WHILE is considered only when there is no FOR.
    if (opener && first_loop->start() > opener->start()) --opens;
  }
  return opens - masked.closes;
}

// Counts the END words left after masking: "SELECT CASE WHEN a THEN 1 END" gives 0, because that
// END belongs to the CASE.
int _count_bare_ends(std::string_view stmt) {
  const MaskedStatement masked = mask_statement(stmt);
  return static_cast<int>(end_re().finditer(masked.text).size());
}

}  // namespace ostrel::lineage::source::stored_procedure
