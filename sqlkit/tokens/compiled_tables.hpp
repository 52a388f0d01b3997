#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sqlkit/tokens/keyword_map.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {

// The lookup form of a Tables, built once per Tokenizer: per-byte class bits, hashed
// keywords, the greedy-match trie and the derived delimiter tables.
struct Tokenizer::Compiled {
  using CharSet = std::bitset<256>;

  struct FormatString {
    std::string start;
    std::string end;
    TokenType type;
  };
  struct Comment {
    std::string start;
    std::string end;  // empty: runs to the end of the line
  };
  struct Identifier {
    std::string end;
    CharSet escapes;  // identifier escapes plus the closing delimiter
  };

  explicit Compiled(const Tables& tables);

  const std::string* quote_end(std::string_view start) const;
  const FormatString* format_string(std::string_view start) const;
  const Comment* comment(std::string_view start) const;
  const std::string* unescaped(std::string_view pair) const;
  const TokenType* numeric_literal(std::string_view upper_suffix) const;

  // What a token's first byte starts, so the scan dispatches on one lookup. kKey: some key of
  // the trie starts with the character, which may make it a longer token.
  // kQuote: a one-character quote that no longer key starts with.
  enum class Lead : uint8_t {
    kSpace,
    kDigit,
    kIdentifier,
    kWord,
    kSingle,
    kKey,
    kQuote,
    kNonAscii
  };
  std::array<Lead, 256> lead{};
  std::array<const std::string*, 256> quote_end_of{};  // per kQuote byte

  std::array<bool, 256> is_single{};
  // Per byte: whether it ends a word (white space, or a single token that is no var-single
  // token); non-ASCII bytes are marked kCheckWordEnd and decoded.
  static constexpr uint8_t kCheckWordEnd = 2;
  std::array<uint8_t, 256> word_end{};
  std::array<TokenType, 256> single_type{};
  CharSet var_single;
  CharSet quote_start;                         // one-character quote starts
  std::array<int8_t, 256> identifier_index{};  // -1: not an identifier start
  std::vector<Identifier> identifiers;

  std::vector<std::pair<std::string, std::string>> quotes;
  std::vector<FormatString> format_strings;
  std::vector<Comment> comments;
  CharSet string_escapes;
  CharSet byte_string_escapes;
  CharSet escape_follow_chars;
  bool has_escape_follow_chars = false;

  tokens_detail::KeywordMap keywords;
  tokens_detail::KeywordTrie trie;

  std::bitset<kTokenTypeCount> commands;
  std::bitset<kTokenTypeCount> command_prefix_tokens;
  std::bitset<kTokenTypeCount> tokens_preceding_hint;

  std::vector<std::pair<std::string, TokenType>> numeric_literals;
  std::vector<std::pair<std::string, std::string>> unescaped_sequences;

  std::string hint_start;
  TokenType heredoc_string_alternative;
  bool heredoc_tag_is_identifier;
  bool string_escapes_allowed_in_raw_strings;
  bool nested_comments;
  bool numbers_can_have_decimals;
  bool numbers_can_be_underscore_separated;
  bool identifiers_can_start_with_digit;
  bool has_bit_strings;
  bool has_hex_strings;
};

}  // namespace sqlkit
