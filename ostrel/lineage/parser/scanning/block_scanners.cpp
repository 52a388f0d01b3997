/*
 * Measures how one statement changes control-flow depth, using word patterns instead of a parser.
 * control_flow_counts first looks for a control-flow word by plain character comparison and
 * returns zeros if there is none. Otherwise a masked copy is made, in which misleading words are
 * overwritten with spaces, and the openers and bare ENDs left in that copy are counted. Masking
 * never changes the length, so match offsets stay valid from one pass to the next. The passes
 * depend on their order: quoted text goes first, then closing forms, then CASE expressions and
 * other uses of FOR.
 */
#include "ostrel/lineage/parser/scanning/block_scanners.hpp"

#include <vector>

#include "ostrel/lineage/parser/scanning/patterns.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::scanning {

namespace {

// Underscores and letters count as word characters, so end_date and ending do not match.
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
  // One alternative matches at a time and captures just its FOR. In the CURSOR branch, words and
  // parenthesised parameter lists are skipped until a FOR is reached, so "CURSOR c (p INT) FOR"
  // and "CURSOR LOCAL FAST_FORWARD FOR" both match. The possessive quantifiers give back nothing
  // they have consumed, which keeps a failed match from retrying shorter runs.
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

// The range is half-open, and newlines inside it become spaces as well. The offsets are signed
// because a match reports a group that took no part with a negative start.
void blank(std::string& text, std::ptrdiff_t start, std::ptrdiff_t end) {
  for (std::ptrdiff_t i = start; i < end; ++i) text[static_cast<std::size_t>(i)] = ' ';
}

}  // namespace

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
      // A doubled quote stands for a quote character and does not close the section: 'it''s END
      // IF' is blanked as one piece, and the END IF inside it is never counted.
      if (out[j] == quote) {
        if (j + 1 < out.size() && out[j + 1] == quote) {
          j += 2;
          continue;
        }
        break;
      }
      ++j;
    }
    // With no closing quote, j has reached the end of the text and there is no quote to step over,
    // so the blanking stops at the size itself.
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

// Whether any of the letters runs "if", "for", "loop", "case", "end" (which "while", "endif"
// and the closing forms contain) occurs, ignoring case: most statements hold none, and they
// need no pattern at all.
bool mentions_control_flow(std::string_view stmt) {
  const auto lower_at = [&](std::size_t i) {
    const char c = stmt[i];
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  };
  const auto has_at = [&](std::size_t i, std::string_view word) {
    if (i + word.size() > stmt.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (lower_at(i + k) != word[k]) return false;
    }
    return true;
  };
  // A substring test is enough here: "format" passes because it holds "for", and the whole-word
  // patterns then count nothing. What matters is that no word those patterns look for is missed,
  // since a false result makes all the counts zero.
  for (std::size_t i = 0; i < stmt.size(); ++i) {
    switch (lower_at(i)) {
      case 'i':
        if (has_at(i, "if")) return true;
        break;
      case 'f':
        if (has_at(i, "for")) return true;
        break;
      case 'l':
        if (has_at(i, "loop")) return true;
        break;
      case 'c':
        if (has_at(i, "case")) return true;
        break;
      case 'e':
        if (has_at(i, "end")) return true;
        break;
      case 'w':
        if (has_at(i, "while")) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// The second argument must already be lower-case, because only the text is folded, and only for
// ASCII letters.
bool contains_ignoring_case(std::string_view text, std::string_view lower_word) {
  for (std::size_t i = 0; i + lower_word.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < lower_word.size()) {
      char c = text[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lower_word[k]) break;
      ++k;
    }
    if (k == lower_word.size()) return true;
  }
  return false;
}

void blank_case_expressions(std::string& text);
void blank_non_loop_fors(std::string& text);

// Closing forms are blanked as they are counted, so the IF of END IF is not taken for an opener,
// nor its END for a bare END or the end of a CASE expression.
MaskedStatement mask_statement(std::string_view stmt) {
  MaskedStatement masked{blank_quoted(stmt), 0};
  for (const Match& m : CF_CLOSE_RE().finditer(masked.text)) {
    ++masked.closes;
    blank(masked.text, m.start(), m.end());
  }
  if (contains_ignoring_case(masked.text, "case")) blank_case_expressions(masked.text);
  if (contains_ignoring_case(masked.text, "for")) blank_non_loop_fors(masked.text);
  return masked;
}

// A CASE closed by a bare END in the same statement is an expression.
void blank_case_expressions(std::string& text) {
  // Nested expressions need a stack: in "CASE WHEN a THEN CASE b WHEN 1 THEN 2 END END" the first
  // END pairs with the inner CASE and the second with the outer one.
  std::vector<std::ptrdiff_t> open_cases;
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> expression_words;
  for (const Match& m : case_or_end_re().finditer(text)) {
    // The pattern matches two words only, so the length tells them apart: CASE has four letters,
    // END three.
    const bool is_case = m.end() - m.start() == 4;
    if (is_case) {
      // A CASE still on the stack after the scan is left in the text and counts as an opener; an
      // END that finds the stack empty stays a bare END.
      open_cases.push_back(m.start());
    } else if (!open_cases.empty()) {
      expression_words.emplace_back(open_cases.back(), open_cases.back() + 4);
      expression_words.emplace_back(m.start(), m.end());
      open_cases.pop_back();
    }
  }
  for (const auto& [start, end] : expression_words) blank(text, start, end);
}

void blank_non_loop_fors(std::string& text) {
  for (const Match& m : non_loop_for_re().finditer(text)) {
    for (std::size_t group = 1; group <= 3; ++group) {
      // Only the FOR is blanked, so the words around it can still be counted.
      if (m.start(group) >= 0) blank(text, m.start(group), m.end(group));
    }
  }
}

}  // namespace

ControlFlowCounts control_flow_counts(std::string_view stmt) {
  if (!mentions_control_flow(stmt)) return {};
  const MaskedStatement masked = mask_statement(stmt);
  int opens = static_cast<int>(CF_OPEN_RE().finditer(masked.text).size());
  const auto first_for = for_word_re().search(masked.text);
  const auto first_while = while_word_re().search(masked.text);
  const auto first_loop = loop_word_re().search(masked.text);
  // FOR ... LOOP matches two opener words but opens one construct. "FOR i IN 1..10 LOOP" gives 2 -
  // 1 = 1, while in "LOOP FOR" the LOOP comes first and both count. At most one opener is taken
  // off per statement.
  if (first_loop) {
    const auto& opener = first_for ? first_for : first_while;
    if (opener && first_loop->start() > opener->start()) --opens;
  }
  const int bare_ends = static_cast<int>(end_re().finditer(masked.text).size());
  return {masked.closes, opens - masked.closes, bare_ends};
}

int cf_net_change(std::string_view stmt) { return control_flow_counts(stmt).net_change; }

int count_bare_ends(std::string_view stmt) { return control_flow_counts(stmt).bare_ends; }

}  // namespace ostrel::lineage::parser::scanning
