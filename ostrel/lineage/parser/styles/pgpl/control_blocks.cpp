// Script-level IF, LOOP and WHILE blocks that hold data statements or assignments, described as
// procedures named "__ctrl_block__" whose body is the block inside BEGIN ... END.
#include <array>

#include "ostrel/lineage/parser/styles/pgpl/pg_tokens.hpp"
#include "ostrel/lineage/parser/styles/pgpl/procedures.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace {

constexpr std::array<std::string_view, 3> kOpeningWords = {"IF", "LOOP", "WHILE"};
constexpr std::array<std::string_view, 5> kStatementWords = {"SELECT", "INSERT", "UPDATE", "DELETE",
                                                             "MERGE"};

// The token type is checked first, so a string literal that spells LOOP is not an opening.
bool is_opening_word(const sqlkit::Token& token) {
  if (token.token_type != TT::VAR) return false;
  for (std::string_view word : kOpeningWords) {
    if (upper_text_is(token, word)) return true;
  }
  return false;
}

// A loose filter on substrings: a name such as updated_at is enough to match UPDATE. An assignment
// is recognised by ":=" alone.
bool qualifies(std::string_view block_text) {
  const std::string upper = text::upper(block_text);
  for (std::string_view word : kStatementWords) {
    if (upper.find(word) != std::string::npos) return true;
  }
  return block_text.find(":=") != std::string_view::npos;
}

}  // namespace

// Scans forward from each opening word for its closing END and records the blocks that pass
// qualifies. For "IF a THEN b := 1; END IF;" depth starts at 1 and falls to 0 at END IF, the
// semicolon is included, and one header covers the whole text.
std::vector<RoutineHeader> find_control_blocks(std::string_view sql, const Tokens& tokens) {
  std::vector<RoutineHeader> headers;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    if (!is_opening_word(tokens[i])) {
      ++i;
      continue;
    }
    const std::string kind = text::upper(tokens[i].text);
    int depth = 1;
    std::size_t j = i + 1;
    while (j < n && depth > 0) {
      if (is_opening_word(tokens[j])) {
        ++depth;
      } else if (tokens[j].token_type == TT::END) {
        const std::string next = j + 1 < n ? text::upper(tokens[j + 1].text) : "";
        if (next == kind) {
          --depth;
          // Steps onto the word after END, so that the closing IF is not counted as another
          // opening.
          ++j;
        }
      }
      ++j;
    }
    // The block was never closed. Only its opening word is passed over, so a complete block
    // further in can still be found.
    if (depth != 0) {
      ++i;
      continue;
    }
    std::size_t last = j - 1;
    if (j < n && tokens[j].token_type == TT::SEMICOLON) {
      last = j;
      ++j;
    }
    const long start = tokens[i].start;
    const long stop = tokens[last].end + 1;
    // The final semicolon is dropped from the body but stays within the header's start and end,
    // which refer to the script text. The example above becomes "BEGIN IF a THEN b := 1; END IF
    // END".
    const std::string block_text = text::strip(text::rstrip(
        sql.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(stop - start)), ";"));
    if (qualifies(block_text)) {
      RoutineHeader header;
      header.start = start;
      header.end = stop;
      header.kind = "PROCEDURE";
      header.name = "__ctrl_block__";
      header.body_text = "BEGIN " + block_text + " END";
      headers.push_back(std::move(header));
    }
    // Continues behind the block whether or not it was kept, so blocks nested in it get no header
    // of their own.
    i = j;
  }
  return headers;
}

std::vector<RoutineHeader> _find_pg_control_blocks(std::string_view sql) {
  const auto tokens = pg_tokens(sql);
  // When pg_tokens gives no tokens, the result is an empty list.
  return tokens ? find_control_blocks(sql, *tokens) : std::vector<RoutineHeader>{};
}

}  // namespace ostrel::lineage::parser::styles::pgpl
