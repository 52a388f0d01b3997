/*
 * Turns the declarative Tables of a dialect into the structures a scan reads: byte-indexed arrays
 * and bit sets, a keyword map, a trie and short delimiter lists. The constructor does all the
 * building; the lookups below it are linear scans by exact text that return a pointer into this
 * object, or nullptr when nothing matches. Delimiter lists keep one entry per start, so merging
 * order decides which definition wins.
 */
#include "sqlkit/tokens/compiled_tables.hpp"

#include <algorithm>

#include "sqlkit/tokens/utf8.hpp"

namespace sqlkit {
namespace {

using Compiled = Tokenizer::Compiled;

// The cast matters where char is signed: a byte of 0x80 or more would turn into a huge index, and
// set() would throw.
Compiled::CharSet char_set(std::string_view chars) {
  Compiled::CharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

// Replaces an entry with the same start in place, so starts stay unique, the last definition wins
// and the first one's position is kept.
template <typename Entry>
void put(std::vector<Entry>& entries, Entry entry) {
  for (Entry& existing : entries) {
    if (existing.start == entry.start) {
      existing = std::move(entry);
      return;
    }
  }
  entries.push_back(std::move(entry));
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = tokens_detail::ascii_upper(c);
  return out;
}

// Keys are two characters, a backslash and its follower; values are the single character they
// stand for.
const std::map<std::string, std::string>& standard_unescaped_sequences() {
  static const std::map<std::string, std::string> sequences = {
      {"\\a", "\a"}, {"\\b", "\b"}, {"\\f", "\f"}, {"\\n", "\n"},
      {"\\r", "\r"}, {"\\t", "\t"}, {"\\v", "\v"}, {"\\\\", "\\"},
  };
  return sequences;
}

}  // namespace

// The order of steps is binding: is_single and var_single feed word_end and the trie filter, the
// delimiter lists feed the trie, and the trie and identifier_index feed lead.
Tokenizer::Compiled::Compiled(const Tables& t)
    : hint_start(t.hint_start),
      heredoc_string_alternative(t.heredoc_string_alternative),
      heredoc_tag_is_identifier(t.heredoc_tag_is_identifier),
      string_escapes_allowed_in_raw_strings(t.string_escapes_allowed_in_raw_strings),
      nested_comments(t.nested_comments),
      numbers_can_have_decimals(t.numbers_can_have_decimals),
      numbers_can_be_underscore_separated(t.numbers_can_be_underscore_separated),
      identifiers_can_start_with_digit(t.identifiers_can_start_with_digit),
      has_bit_strings(!t.bit_strings.empty()),
      has_hex_strings(!t.hex_strings.empty()) {
  for (const auto& [c, type] : t.single_tokens) {
    is_single[static_cast<unsigned char>(c)] = true;
    single_type[static_cast<unsigned char>(c)] = type;
  }
  var_single = char_set(t.var_single_tokens);
  for (size_t b = 0; b < 256; ++b) {
    if (b >= 0x80) {
      word_end[b] = kCheckWordEnd;
    } else {
      // True is stored as 1. A single token ends a word unless it is also a var-single token,
      // which gives 0 and lets the word run on.
      word_end[b] = tokens_detail::kAsciiSpace[b] || (is_single[b] && !var_single[b]);
    }
  }

  for (const Delimiters& q : t.quotes) {
    auto it = std::find_if(quotes.begin(), quotes.end(),
                           [&](const auto& entry) { return entry.first == q.start; });
    if (it != quotes.end()) {
      it->second = q.end;
    } else {
      quotes.emplace_back(q.start, q.end);
    }
  }
  for (const auto& [start, end] : quotes) {
    if (start.size() == 1) quote_start.set(static_cast<unsigned char>(start[0]));
  }

  // The array starts zeroed, and 0 is a valid index, so -1 must be filled in first.
  identifier_index.fill(-1);
  const CharSet identifier_escapes = char_set(t.identifier_escapes);
  for (const Delimiters& d : t.identifiers) {
    if (d.start.size() != 1) continue;
    Identifier identifier{d.end, identifier_escapes};
    if (d.end.size() == 1) identifier.escapes.set(static_cast<unsigned char>(d.end[0]));
    auto c = static_cast<unsigned char>(d.start[0]);
    if (identifier_index[c] >= 0) {
      identifiers[identifier_index[c]] = std::move(identifier);
    } else {
      identifier_index[c] = static_cast<int8_t>(identifiers.size());
      identifiers.push_back(std::move(identifier));
    }
  }

  // Later kinds win over earlier ones for the same prefix, as a dict merge does.
  for (const auto& [start, end] : quotes) {
    // Lookups compare case exactly, so both prefixes are stored: a quote ' yields n' and N'.
    put(format_strings, FormatString{"n" + start, end, TokenType::NATIONAL_STRING});
    put(format_strings, FormatString{"N" + start, end, TokenType::NATIONAL_STRING});
  }
  // Array order is precedence: a start listed under both bit and hex strings ends up as
  // HEX_STRING.
  const std::pair<const std::vector<Delimiters>*, TokenType> kinds[] = {
      {&t.bit_strings, TokenType::BIT_STRING},
      {&t.byte_strings, TokenType::BYTE_STRING},
      {&t.hex_strings, TokenType::HEX_STRING},
      {&t.raw_strings, TokenType::RAW_STRING},
      {&t.heredoc_strings, TokenType::HEREDOC_STRING},
      {&t.unicode_strings, TokenType::UNICODE_STRING},
  };
  for (const auto& [list, type] : kinds) {
    for (const Delimiters& d : *list) put(format_strings, FormatString{d.start, d.end, type});
  }

  // Line comments go in first, so a start that also has a closing form ends up with the closing
  // form.
  for (const Delimiters& c : t.comments) {
    if (c.end.empty()) put(comments, Comment{c.start, ""});
  }
  for (const Delimiters& c : t.comments) {
    if (!c.end.empty()) put(comments, Comment{c.start, c.end});
  }
  put(comments, Comment{"{#", "#}"});  // Jinja comments, in every dialect
  if (t.keywords.count(t.hint_start)) put(comments, Comment{t.hint_start, "*/"});

  string_escapes = char_set(t.string_escapes);
  // Only an absent value falls back to the string escapes; a present but empty one stays empty.
  byte_string_escapes = char_set(t.byte_string_escapes.value_or(t.string_escapes));
  escape_follow_chars = char_set(t.escape_follow_chars);
  has_escape_follow_chars = !t.escape_follow_chars.empty();

  std::vector<std::pair<std::string, TokenType>> keyword_entries(t.keywords.begin(),
                                                                 t.keywords.end());
  keywords.build(keyword_entries);

  // Keys with a blank or a single-token character need the greedy trie walk; plain words are
  // found by the word scan.
  auto needs_trie = [&](std::string_view key) {
    return std::any_of(key.begin(), key.end(), [&](char c) {
      return c == ' ' || is_single[static_cast<unsigned char>(c)];
    });
  };
  using Trie = tokens_detail::KeywordTrie;
  std::vector<std::pair<std::string, uint8_t>> trie_keys;
  auto add_trie_key = [&](std::string_view key, uint8_t flags) {
    // Keys that fail the filter are dropped here. An opener $$ gets in only if $ is a single
    // token.
    if (needs_trie(key)) trie_keys.emplace_back(upper(key), Trie::kTerminal | flags);
  };
  for (const auto& [key, type] : t.keywords) add_trie_key(key, 0);
  for (const Comment& c : comments) add_trie_key(c.start, Trie::kOpener);
  for (const auto& [start, end] : quotes) add_trie_key(start, Trie::kOpener);
  for (const FormatString& f : format_strings) add_trie_key(f.start, Trie::kOpener);
  trie.build(trie_keys);

  for (size_t b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    if (b >= 0x80) {
      lead[b] = Lead::kNonAscii;
    } else if (tokens_detail::kAsciiSpace[b]) {
      lead[b] = Lead::kSpace;
    } else if (c >= '0' && c <= '9') {
      lead[b] = Lead::kDigit;
    } else if (identifier_index[b] >= 0) {
      // Tested before the trie, so a character that opens both an identifier and a quote counts as
      // an identifier.
      lead[b] = Lead::kIdentifier;
    } else if (const int32_t node = trie.child(Trie::kRoot, tokens_detail::ascii_upper(c));
               node != Trie::kNoNode) {
      const char start = static_cast<char>(c);
      // A child node means some longer key shares this start: with both ' and ''' as quotes, '
      // becomes kKey.
      const bool lone_opener = (trie.flags(node) & Trie::kOpener) && trie.is_leaf(node);
      // A comment opener can be a leaf too; quote_end then gives nullptr and the byte becomes
      // kKey. The pointer refers into quotes, which must not change from here on.
      quote_end_of[b] = lone_opener ? quote_end(std::string_view(&start, 1)) : nullptr;
      lead[b] = quote_end_of[b] ? Lead::kQuote : Lead::kKey;
    } else {
      lead[b] = is_single[b] ? Lead::kSingle : Lead::kWord;
    }
  }

  for (TokenType type : t.commands) commands.set(static_cast<size_t>(type));
  for (TokenType type : t.command_prefix_tokens)
    command_prefix_tokens.set(static_cast<size_t>(type));
  for (TokenType type : t.tokens_preceding_hint)
    tokens_preceding_hint.set(static_cast<size_t>(type));

  // A suffix casts only when its target keyword has a real token type.
  for (const auto& [suffix, keyword] : t.numeric_literals) {
    // Suffixes are stored as written and compared exactly with an upper-case argument, so the
    // table must hold them in upper case.
    auto it = t.keywords.find(keyword);
    if (it != t.keywords.end() && it->second != TokenType::NONE) {
      numeric_literals.emplace_back(suffix, it->second);
    }
  }

  const bool backslash_escapes =
      t.string_escapes.find('\\') != std::string::npos ||
      t.byte_string_escapes.value_or(t.string_escapes).find('\\') != std::string::npos;
  std::map<std::string, std::string> sequences;
  if (backslash_escapes) sequences = standard_unescaped_sequences();
  // Runs last so that a dialect's own entry replaces the standard one, and applies even without
  // backslash escapes.
  for (const auto& [key, value] : t.unescaped_sequences) sequences[key] = value;
  unescaped_sequences.assign(sequences.begin(), sequences.end());
}

const std::string* Tokenizer::Compiled::quote_end(std::string_view start) const {
  for (const auto& [s, e] : quotes) {
    if (s == start) return &e;
  }
  return nullptr;
}

const Tokenizer::Compiled::FormatString* Tokenizer::Compiled::format_string(
    std::string_view start) const {
  for (const FormatString& f : format_strings) {
    if (f.start == start) return &f;
  }
  return nullptr;
}

// A line comment is found with an empty end, so callers must tell that apart from nullptr, which
// means no comment starts so.
const Tokenizer::Compiled::Comment* Tokenizer::Compiled::comment(std::string_view start) const {
  for (const Comment& c : comments) {
    if (c.start == start) return &c;
  }
  return nullptr;
}

const std::string* Tokenizer::Compiled::unescaped(std::string_view pair) const {
  for (const auto& [key, value] : unescaped_sequences) {
    if (key == pair) return &value;
  }
  return nullptr;
}

const TokenType* Tokenizer::Compiled::numeric_literal(std::string_view upper_suffix) const {
  for (const auto& [suffix, type] : numeric_literals) {
    if (suffix == upper_suffix) return &type;
  }
  return nullptr;
}

}  // namespace sqlkit
