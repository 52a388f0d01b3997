// Routines whose body is a bare BEGIN ... END block (no dollar quoting).
#include <array>

#include "ostrel/lineage/parser/dialects/postgresql/style/pg_tokens.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace {

// END followed by one of these closes a control construct, not a block.
constexpr std::array<std::string_view, 5> kControlEndKeywords = {"CASE", "FOR", "IF", "WHILE",
                                                                 "LOOP"};

// Accepts the keyword as a token type of its own or as a VAR token with that spelling, so block
// matching does not depend on which of the two the tokenizer gives.
bool is_word(const sqlkit::Token& token, TT type, std::string_view upper_word) {
  return token.token_type == type ||
         (token.token_type == TT::VAR && upper_text_is(token, upper_word));
}

bool closes_control(const sqlkit::Token& next) {
  const std::string word = text::upper(next.text);
  for (std::string_view keyword : kControlEndKeywords) {
    if (word == keyword) return true;
  }
  return false;
}

}  // namespace

// Walks the tokens once, looking for CREATE. From there it reads the kind, name and parameters,
// finds the BEGIN that opens the body, and counts nested blocks up to the matching END. A
// candidate that fails at some step is dropped and the walk resumes further on, so later routines
// are still found.
std::vector<RoutineHeader> find_begin_end_bodies(std::string_view sql, const Tokens& tokens) {
  std::vector<RoutineHeader> headers;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    if (tokens[i].token_type != TT::CREATE) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < n && (tokens[j].token_type == TT::OR || tokens[j].token_type == TT::REPLACE ||
                     tokens[j].token_type == TT::ALTER)) {
      // Steps over a pair such as OR REPLACE in one go; the single step at the last token keeps j
      // from passing n.
      j += j + 1 < n ? 2 : 1;
    }
    if (j >= n) {
      ++i;
      continue;
    }
    RoutineHeader header;
    if (tokens[j].token_type == TT::FUNCTION) {
      header.kind = "FUNCTION";
    } else if (tokens[j].token_type == TT::PROCEDURE) {
      header.kind = "PROCEDURE";
    } else {
      i = j + 1;
      continue;
    }
    std::size_t k = j + 1;
    header.name = read_routine_name(tokens, k);
    if (header.name.empty()) {
      i = k;
      continue;
    }
    header.param_text = read_param_text(tokens, k);
    std::size_t begin = n;
    for (std::size_t m = k; m < n; ++m) {
      const sqlkit::Token& token = tokens[m];
      if (is_word(token, TT::BEGIN, "BEGIN")) {
        begin = m;
        break;
      }
      // The first LANGUAGE before the body wins, and its value is kept in upper case: LANGUAGE
      // plpgsql gives PLPGSQL.
      if (header.func_language.empty() && token.token_type == TT::VAR &&
          upper_text_is(token, "LANGUAGE") && m + 1 < n) {
        header.func_language = text::upper(tokens[m + 1].text);
      }
      // A semicolon or another CREATE before any BEGIN means this header has no bare body, so a
      // later routine's block is not taken for its own.
      if (token.token_type == TT::CREATE || token.token_type == TT::SEMICOLON) break;
    }
    if (begin == n) {
      i = k;
      continue;
    }
    int depth = 1;
    std::size_t e = begin + 1;
    while (e < n && depth > 0) {
      if (is_word(tokens[e], TT::BEGIN, "BEGIN")) {
        ++depth;
        ++e;
      } else if (is_word(tokens[e], TT::END, "END")) {
        // END IF or END LOOP leaves depth alone, and both tokens are passed. In BEGIN IF a THEN
        // BEGIN x; END; END IF; END depth runs 1, 2, 1, 0.
        if (e + 1 < n && closes_control(tokens[e + 1])) {
          e += 2;
        } else {
          --depth;
          ++e;
        }
      } else {
        ++e;
      }
    }
    if (depth > 0) {
      // The block never closes; going on just after its BEGIN lets a CREATE further down still be
      // found.
      i = begin + 1;
      continue;
    }
    const sqlkit::Token& end_token = tokens[e - 1];
    header.body_start = tokens[begin].start;
    // The body runs from the B of BEGIN through the last letter of END; the semicolon counts only
    // for the routine's own range.
    header.body_end = end_token.start + static_cast<long>(end_token.text.size());
    header.body_text =
        std::string(sql.substr(static_cast<std::size_t>(header.body_start),
                               static_cast<std::size_t>(header.body_end - header.body_start)));
    long routine_end = end_token.end;
    if (e < n && tokens[e].token_type == TT::SEMICOLON) {
      routine_end = tokens[e].end;
      ++e;
    }
    header.start = tokens[i].start;
    // Token ends are inclusive, so one is added to make header.end exclusive.
    header.end = routine_end + 1;
    headers.push_back(std::move(header));
    i = e;
  }
  return headers;
}

std::vector<RoutineHeader> find_pg_begin_end_bodies(std::string_view sql) {
  const auto tokens = pg_tokens(sql);
  return tokens ? find_begin_end_bodies(sql, *tokens) : std::vector<RoutineHeader>{};
}

}  // namespace ostrel::lineage::parser::styles::pgpl
