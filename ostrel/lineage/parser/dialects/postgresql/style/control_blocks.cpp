// Script-level IF, LOOP and WHILE blocks that hold data statements or assignments, described as
// procedures named "__ctrl_block__" whose body is the block inside BEGIN ... END.
#include <array>
#include <cstdint>

#include "ostrel/lineage/parser/dialects/postgresql/style/pg_tokens.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace {

constexpr std::array<std::string_view, 3> kOpeningWords = {"IF", "LOOP", "WHILE"};
constexpr std::array<std::string_view, 5> kStatementWords = {"SELECT", "INSERT", "UPDATE", "DELETE",
                                                             "MERGE"};

bool is_opening_word(const sqlkit::Token& token) {
  if (token.token_type != TT::VAR) return false;
  for (std::string_view word : kOpeningWords) {
    if (upper_text_is(token, word)) return true;
  }
  return false;
}

bool qualifies(std::string_view block_text) {
  const std::string upper = text::upper(block_text);
  for (std::string_view word : kStatementWords) {
    if (upper.find(word) != std::string::npos) return true;
  }
  return block_text.find(":=") != std::string_view::npos;
}

// Which opening word a token's text is, in any case and of any token type: 1 + its index in
// kOpeningWords, or 0.
std::vector<std::uint8_t> word_codes(const Tokens& tokens) {
  std::vector<std::uint8_t> codes(tokens.size(), 0);
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    const std::string& word = tokens[t].text;
    if (word.size() < 2 || word.size() > 5) continue;
    for (std::size_t k = 0; k < kOpeningWords.size(); ++k) {
      if (upper_text_is(tokens[t], kOpeningWords[k])) codes[t] = static_cast<std::uint8_t>(k + 1);
    }
  }
  return codes;
}

// For blocks of one kind: the END that closes a block opened at each token, or n. A walk from
// an opener adds one per opening word and takes one per END <kind> (whose word it passes
// over), so it closes where the running sum first falls below its value at the opener: the
// next smaller value, found for every token in one pass from the right.
std::vector<std::uint32_t> closing_ends(const Tokens& tokens,
                                        const std::vector<std::uint8_t>& codes, std::uint8_t kind) {
  const std::size_t n = tokens.size();
  std::vector<long> sums(n);
  long sum = 0;
  for (std::size_t t = 0; t < n; ++t) {
    const bool passed_over = t > 0 && tokens[t - 1].token_type == TT::END && codes[t] == kind;
    if (tokens[t].token_type == TT::END && t + 1 < n && codes[t + 1] == kind) {
      --sum;
    } else if (!passed_over && codes[t] != 0 && tokens[t].token_type == TT::VAR) {
      ++sum;
    }
    sums[t] = sum;
  }
  std::vector<std::uint32_t> closes(n, static_cast<std::uint32_t>(n));
  std::vector<std::uint32_t> stack;
  for (std::size_t t = n; t-- > 0;) {
    while (!stack.empty() && sums[stack.back()] >= sums[t]) stack.pop_back();
    if (!stack.empty()) closes[t] = stack.back();
    stack.push_back(static_cast<std::uint32_t>(t));
  }
  return closes;
}

}  // namespace

std::vector<RoutineHeader> find_control_blocks(std::string_view sql, const Tokens& tokens) {
  std::vector<RoutineHeader> headers;
  const std::size_t n = tokens.size();
  const std::vector<std::uint8_t> codes = word_codes(tokens);
  std::array<std::vector<std::uint32_t>, kOpeningWords.size()> closes;  // made when first needed
  std::size_t i = 0;
  while (i < n) {
    if (!is_opening_word(tokens[i])) {
      ++i;
      continue;
    }
    const std::uint8_t kind = codes[i];
    std::vector<std::uint32_t>& closes_of_kind = closes[kind - 1];
    if (closes_of_kind.empty()) closes_of_kind = closing_ends(tokens, codes, kind);
    const std::size_t end_token = closes_of_kind[i];
    if (end_token >= n) {
      ++i;
      continue;
    }
    std::size_t j = end_token + 2;
    std::size_t last = j - 1;
    if (j < n && tokens[j].token_type == TT::SEMICOLON) {
      last = j;
      ++j;
    }
    const long start = tokens[i].start;
    const long stop = tokens[last].end + 1;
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
    i = j;
  }
  return headers;
}

std::vector<RoutineHeader> find_pg_control_blocks(std::string_view sql) {
  const auto tokens = pg_tokens(sql);
  return tokens ? find_control_blocks(sql, *tokens) : std::vector<RoutineHeader>{};
}

}  // namespace ostrel::lineage::parser::styles::pgpl
