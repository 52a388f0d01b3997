#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/errors.hpp"
#include "sqlkit/tokens/text_table.hpp"
#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tokens/token_type.hpp"

namespace sqlkit {

// An opening text and its closing text: a quote, an identifier delimiter, a prefixed string
// ("x'" ... "'"), a comment ("/*" ... "*/"; an empty end makes a comment run to the line's end).
struct Delimiters {
  std::string start;
  std::string end;
};

// A table-driven SQL tokenizer. Everything a dialect changes is data in `Tables`; tokenizing is
// one pass over the text with lookups in tables built once from them. A Tokenizer is immutable
// and may be used from many threads at once.
class Tokenizer {
 public:
  struct Tables;

  explicit Tokenizer(std::shared_ptr<const Tables> tables);
  Tokenizer(Tokenizer&&) noexcept;
  Tokenizer& operator=(Tokenizer&&) noexcept;
  ~Tokenizer();

  // The tokenizer of a dialect key: "" (default), "mysql", "postgres", ... Built on first use.
  // Throws std::invalid_argument for a key it does not know.
  static const Tokenizer& for_dialect(std::string_view key);

  const Tables& tables() const { return *tables_; }

  // The tokens of `sql`, comments attached. Throws TokenError for text it cannot read.
  std::vector<Token> tokenize(std::string_view sql) const;
  // The same into `tokens`, whose room is reused: what was in it is dropped.
  void tokenize(std::string_view sql, std::vector<Token>& tokens) const;

  struct Compiled;

 private:
  friend class TokenStream;
  // The scanning tables, built on first use: a dialect whose tables only seed its children's
  // never needs them.
  const Compiled& compiled() const;
  struct LazyCompiled;

  std::shared_ptr<const Tables> tables_;
  std::unique_ptr<LazyCompiled> compiled_;
};

// A semicolon token of a text that ends its line (a line feed follows it) and has no comments:
// the tokens after it depend on nothing before it but its line.
struct StatementBoundary {
  size_t semicolon = 0;  // byte offset
  int line = 1;          // as the tokenizer counts lines
};

// The tokens of a script a statement at a time, for a parse that lets go of each statement's
// tokens once its tree is built: a script's tokens take several times its text. The text must
// outlive the stream.
class TokenStream {
 public:
  TokenStream(const Tokenizer& tokenizer, std::string_view sql);
  // The tokens of `sql` after `boundary`, as the whole text gives them when the boundary is
  // one of its tokens. `sql` may end before the whole text does, past a later semicolon.
  TokenStream(const Tokenizer& tokenizer, std::string_view sql, const StatementBoundary& boundary);
  ~TokenStream();
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  // The next statement's tokens into `statement`, through its semicolon, or the rest of the text
  // for the last one; false once the text is used up. Throws TokenError as tokenize does.
  bool next(std::vector<Token>& statement);
  // Whether the text is used up.
  bool done() const;
  // The last token of the text, once the stream has handed it out.
  const std::optional<Token>& last_token() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The data a dialect's tokenizer is made of, named after the reference's class attributes.
// Characters sets (`string_escapes`, ...) are strings of ASCII characters.
struct Tokenizer::Tables {
  // Upper-case keys; a multi-word key has single blanks ("ORDER BY") and matches any run of
  // white space in the text. Keys that hold a blank or a single-token character are matched
  // greedily through a trie, the others as whole words.
  TextTable<TokenType> keywords;
  std::map<char, TokenType> single_tokens;

  std::vector<Delimiters> quotes;
  std::vector<Delimiters> identifiers;  // each start is one character
  std::vector<Delimiters> bit_strings;
  std::vector<Delimiters> byte_strings;
  std::vector<Delimiters> hex_strings;
  std::vector<Delimiters> raw_strings;
  std::vector<Delimiters> heredoc_strings;
  std::vector<Delimiters> unicode_strings;
  std::vector<Delimiters> comments;

  std::string string_escapes;
  // Unset: the same as string_escapes (a dialect that does not set them inherits that rule).
  std::optional<std::string> byte_string_escapes;
  std::string identifier_escapes;
  std::string escape_follow_chars;
  // Single-token characters that do not end a word when they occur inside it.
  std::string var_single_tokens;

  std::set<TokenType> commands;               // these keep the rest of the statement as text
  std::set<TokenType> command_prefix_tokens;  // ... when first or right after one of these
  std::set<TokenType> tokens_preceding_hint;

  // Number suffix (upper case) -> keyword of the type it casts to, e.g. "L" -> "BIGINT".
  std::map<std::string, std::string> numeric_literals;
  // Two-character escape -> what it stands for, on top of the standard backslash sequences
  // (\n, \t, ...) that apply whenever a backslash escapes in strings or byte strings.
  std::map<std::string, std::string> unescaped_sequences;

  std::string hint_start = "/*+";
  TokenType heredoc_string_alternative = TokenType::VAR;
  bool heredoc_tag_is_identifier = false;
  bool string_escapes_allowed_in_raw_strings = true;
  bool nested_comments = true;
  bool numbers_can_have_decimals = true;
  bool numbers_can_be_underscore_separated = false;
  bool identifiers_can_start_with_digit = false;
};

}  // namespace sqlkit
