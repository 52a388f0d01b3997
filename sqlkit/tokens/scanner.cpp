// The scanning pass. Positions follow the reference exactly, quirks included, so that line,
// column and token boundaries agree with it: `cur_` is the offset just past the current
// character, `ch_` the offset of the current character, and moving past a character counts a
// line only when the character left is a line break.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "sqlkit/tokens/compiled_tables.hpp"
#include "sqlkit/tokens/utf8.hpp"

namespace sqlkit {
namespace {

using Compiled = Tokenizer::Compiled;
using tokens_detail::ascii_upper;
using tokens_detail::code_point_count;
using tokens_detail::code_point_length;
using tokens_detail::is_alnum_like;
using tokens_detail::is_identifier_char;
using tokens_detail::is_space_at;

// Raised inside the pass; tokenize() turns it into a TokenError with the reference's context.
struct ScanFailure {
  size_t position;      // byte offset reached
  size_t overflow = 0;  // characters the pass tried to move beyond the end
};

constexpr std::array<bool, 256> kBlankOrTab = [] {
  std::array<bool, 256> blank{};
  blank[' '] = blank['\t'] = true;
  return blank;
}();

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// `s` without leading and trailing white space, as str.strip() gives it.
std::string_view strip(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && is_space_at(s, b)) b += code_point_length(s, b);
  size_t e = s.size();
  while (e > b) {
    size_t last = e - 1;
    while (last > b && (static_cast<unsigned char>(s[last]) & 0xC0) == 0x80) --last;
    if (!is_space_at(s, last)) break;
    e = last;
  }
  return s.substr(b, e - b);
}

// Whether `text` is an integer literal in `base` by the rules of Python's int(text, base):
// surrounding white space, a sign, the base's prefix, single underscores between digits.
bool python_int_valid(std::string_view text, int base) {
  std::string_view s = strip(text);
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  bool underscore_ok = false;
  const char prefix = base == 16 ? 'X' : 'B';
  if (s.size() >= 2 && s[0] == '0' && ascii_upper(s[1]) == prefix) {
    s.remove_prefix(2);
    underscore_ok = true;
  }
  bool digit_seen = false;
  bool prev_underscore = false;
  for (char c : s) {
    if (c == '_') {
      if (prev_underscore || (!digit_seen && !underscore_ok)) return false;
      prev_underscore = true;
      continue;
    }
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
    if (value < 0 || value >= base) return false;
    digit_seen = true;
    prev_underscore = false;
  }
  return digit_seen && !prev_underscore;
}

class Scanner {
 public:
  Scanner(const Compiled& tables, std::string_view sql, std::vector<Token>& tokens,
          bool whole_text = true)
      : t_(tables), sql_(sql), size_(sql.size()), tokens_(tokens), end_(sql.empty()) {
    tokens_.clear();
    if (whole_text) tokens_.reserve(sql.size() / 3 + 8);
  }

  void run() {
    try {
      scan(false);
    } catch (const ScanFailure& failure) {
      throw TokenError("Error tokenizing '" + context(failure) + "'");
    }
  }

  // Scans on until a semicolon and the token after it are read (so that the comments on the
  // semicolon's line are attached to it), or to the end of the text. Returns how many of the
  // tokens belong to the statement, its semicolon included; the rest start the next one.
  size_t run_statement() {
    stop_after_semicolon_ = true;
    checked_ = 0;
    statement_end_ = 0;
    run();
    return statement_end_ != 0 && tokens_.size() > statement_end_ ? statement_end_ : tokens_.size();
  }
  bool at_end() const { return end_; }
  // Reads on from just past `boundary`, as if the text up to it had been read.
  void start_after(const StatementBoundary& boundary) {
    ch_ = boundary.semicolon;
    cur_ = boundary.semicolon + 1;
    end_ = cur_ >= size_;
    line_ = boundary.line;
    prev_token_line_ = boundary.line;
  }

 private:
  unsigned char byte(size_t i) const { return static_cast<unsigned char>(sql_[i]); }
  // The current character's first byte; 0 before the first move.
  unsigned char cur_char() const { return cur_ ? byte(ch_) : 0; }
  bool peek_is(char c) const { return !end_ && sql_[cur_] == c; }
  std::string_view char_at(size_t i) const { return sql_.substr(i, code_point_length(sql_, i)); }
  std::string_view current_char() const { return cur_ ? char_at(ch_) : std::string_view(); }
  std::string_view peek_char() const { return end_ ? std::string_view() : char_at(cur_); }
  bool peek_is_space() const { return !end_ && is_space_at(sql_, cur_); }
  bool peek_is_single() const { return !end_ && t_.is_single[byte(cur_)]; }
  // `size` bytes of the text from `from`, both known to be within it.
  std::string_view view(size_t from, size_t size) const { return {sql_.data() + from, size}; }
  std::string_view text() const { return view(start_, cur_ - start_); }

  // The reference's error context: 50 characters either side of the position reached, the
  // text's last character left out.
  std::string context(const ScanFailure& failure) const {
    const size_t total = code_point_count(sql_);
    const size_t current = code_point_count(sql_.substr(0, failure.position)) + failure.overflow;
    const size_t from = current > 50 ? current - 50 : 0;
    const size_t to = std::min(current + 50, total ? total - 1 : 0);
    if (from >= to) return "";
    size_t b = tokens_detail::offset_of_code_point(sql_, from);
    size_t e = tokens_detail::offset_of_code_point(sql_, to);
    return std::string(sql_.substr(b, e - b));
  }

  // Where the character that ends just before `cur` starts, as stepping forward reads it: a
  // malformed byte is a character of its own.
  size_t char_start_before(size_t cur) const {
    const size_t last = cur - 1;
    size_t lead = last;
    while (lead > 0 && cur - lead < 4 && (byte(lead) & 0xC0) == 0x80) --lead;
    return lead != last && code_point_length(sql_, lead) == cur - lead ? lead : last;
  }

  void set_current(size_t cur) {
    cur_ = cur;
    end_ = cur_ >= size_;
    ch_ = char_start_before(cur_);
  }

  // Moves `n` characters (back when negative). Only the character left is looked at for a line
  // break, as the reference does, even when several are passed at once.
  [[gnu::always_inline]] void advance(long n) {
    const unsigned char c = cur_char();
    if (c == '\n' || c == '\r') {
      if (!(c == '\r' && peek_is('\n'))) {
        col_ = static_cast<int>(n);
        ++line_;
      }
    } else {
      col_ += static_cast<int>(n);
    }
    if (n == 1 && cur_ < size_ && byte(cur_) < 0x80) {
      ch_ = cur_++;
      end_ = cur_ >= size_;
      return;
    }
    move_by(n);
  }

  // The move of advance(n) past its line and column count.
  __attribute__((noinline)) void move_by(long n) {
    size_t cur = cur_;
    if (n >= 0) {
      for (long i = 0; i < n; ++i) {
        if (cur >= size_) throw ScanFailure{cur, static_cast<size_t>(n - i)};
        cur += code_point_length(sql_, cur);
      }
    } else {
      for (long i = 0; i < -n && cur > 1; ++i) cur = char_start_before(cur);
    }
    set_current(cur);
  }

  // advance(n) over characters known to be ASCII.
  void advance_over_ascii(size_t n) {
    const unsigned char c = cur_char();
    if (c == '\n' || c == '\r') {
      if (!(c == '\r' && peek_is('\n'))) {
        col_ = static_cast<int>(n);
        ++line_;
      }
    } else {
      col_ += static_cast<int>(n);
    }
    cur_ += n;
    ch_ = cur_ - 1;
    end_ = cur_ >= size_;
  }

  // advance(1), then on over a run of letters and digits: the reference's shortcut, which
  // never looks at the characters of the run.
  void advance_alnum() {
    advance(1);
    if (!is_alnum_like(sql_, ch_)) return;
    size_t cur = cur_;
    int cols = 0;
    while (cur < size_ && is_alnum_like(sql_, cur)) {
      cur += code_point_length(sql_, cur);
      ++cols;
    }
    col_ += cols;
    set_current(cur);
  }

  bool chars_equal(std::string_view s) const { return sql_.compare(ch_, s.size(), s) == 0; }

  // A token of the text from its start to the current character.
  [[gnu::always_inline]] void add(TokenType type) { add(type, text()); }

  [[gnu::always_inline]] void add(TokenType type, std::string_view token_text) {
    push(type).text.append(token_text.data(), token_text.size());
    if (t_.commands[static_cast<size_t>(type)]) after_command();
  }

  void add(TokenType type, std::string&& token_text) {
    push(type).text = std::move(token_text);
    if (t_.commands[static_cast<size_t>(type)]) after_command();
  }

  [[gnu::always_inline]] Token& push(TokenType type) {
    prev_token_line_ = line_;
    if (!comments_.empty()) return push_with_comments(type);
    return emplace_token(type);
  }

  // A token of `type` ending at the current character.
  [[gnu::always_inline]] Token& emplace_token(TokenType type) {
    Token& token = tokens_.emplace_back();
    token.token_type = type;
    token.line = line_;
    token.col = col_;
    token.start = static_cast<int>(start_);
    token.end = static_cast<int>(cur_) - 1;
    return token;
  }

  // Pending comments go to the new token, or before a semicolon to the token before it.
  __attribute__((noinline)) Token& push_with_comments(TokenType type) {
    if (type == TokenType::SEMICOLON && !tokens_.empty()) append_comments(tokens_.back());
    Token& token = emplace_token(type);
    token.comments = std::move(comments_);
    comments_.clear();
    return token;
  }

  // A command word first in a statement keeps the rest of the statement as one string.
  __attribute__((noinline)) void after_command() {
    if (peek_is(';')) return;
    if (tokens_.size() > 1 &&
        !t_.command_prefix_tokens[static_cast<size_t>(tokens_[tokens_.size() - 2].token_type)]) {
      return;
    }
    // The reference runs out of stack after about this many commands nested through prefix
    // tokens (BEGIN SHOW BEGIN SHOW ...) and reports the text as unreadable.
    constexpr int kMaxCommandNesting = 248;
    if (command_depth_ >= kMaxCommandNesting) throw ScanFailure{cur_};
    const size_t rest_start = cur_;
    const size_t kept = tokens_.size();
    ++command_depth_;
    scan(true);
    --command_depth_;
    tokens_.resize(kept);
    const std::string_view rest = strip(sql_.substr(rest_start, cur_ - rest_start));
    if (!rest.empty()) add(TokenType::STRING, rest);
  }

  void append_comments(Token& token) {
    for (std::string& c : comments_) token.comments.push_back(std::move(c));
    comments_.clear();
  }

  // Whether a semicolon of the statement under way and a token after it have been read.
  bool statement_read() {
    for (; checked_ < tokens_.size() && statement_end_ == 0; ++checked_) {
      if (tokens_[checked_].token_type == TokenType::SEMICOLON) statement_end_ = checked_ + 1;
    }
    return statement_end_ != 0 && tokens_.size() > statement_end_;
  }

  void scan(bool check_semicolon) {
    using Lead = Compiled::Lead;
    while (!end_) {
      if (stop_after_semicolon_ && !check_semicolon && statement_read()) return;
      // Blanks and tabs are passed in one move, landing on the last of them, as the reference
      // does; the next character then starts the token.
      const size_t p = blanks_end(cur_);
      if (p > cur_) {
        start_ = p;
        advance_over_ascii(p - cur_);
        if (end_ || (check_semicolon && peek_is(';'))) break;
      }
      start_ = cur_;
      advance(1);

      const unsigned char c = byte(ch_);
      switch (t_.lead[c]) {
        case Lead::kSpace:
          break;
        case Lead::kDigit:
          scan_number();
          break;
        case Lead::kIdentifier:
          scan_identifier(t_.identifiers[t_.identifier_index[c]]);
          break;
        case Lead::kWord:
          scan_var();
          break;
        case Lead::kSingle:
          add(t_.single_type[c], view(ch_, 1));
          break;
        case Lead::kKey:
          scan_keywords();
          break;
        case Lead::kQuote:
          advance(1);
          scan_string_body(TokenType::STRING, *t_.quote_end_of[c], 0);
          break;
        case Lead::kNonAscii:
          if (!is_space_at(sql_, ch_)) walk_keywords();
          break;
      }
      if (check_semicolon && peek_is(';')) break;
    }
    // Pending comments go to the last token but stay pending: when this scan was a command's
    // rest, the string token made from it gets them too.
    if (!tokens_.empty() && !comments_.empty()) {
      auto& last = tokens_.back().comments;
      last.insert(last.end(), comments_.begin(), comments_.end());
    }
  }

  // The end of the run of blanks and tabs at `p`, looked at eight bytes at a time.
  size_t blanks_end(size_t p) const {
    const auto is_blank = [this](size_t i) { return kBlankOrTab[byte(i)]; };
    if (p >= size_ || !is_blank(p)) return p;
    if (++p >= size_ || !is_blank(p)) return p;  // one blank, the usual case
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kLow7 = 0x7F * kOnes;
    constexpr uint64_t kHigh = 0x80 * kOnes;
    // The high bit of each byte of the result: whether that byte of `x` is not zero.
    const auto nonzero = [](uint64_t x) { return ((x & kLow7) + kLow7) | x; };
    for (; p + 8 <= size_; p += 8) {
      uint64_t x;
      std::memcpy(&x, sql_.data() + p, 8);
      const uint64_t other = nonzero(x ^ (' ' * kOnes)) & nonzero(x ^ ('\t' * kOnes)) & kHigh;
      if (other) return p + (std::countr_zero(other) >> 3);
    }
    while (p < size_ && is_blank(p)) ++p;
    return p;
  }

  // A character some key starts with: the greedy trie walk over multi-character keys
  // (operators, multi-word keywords, comment and string openers), a white-space run matching
  // one blank; otherwise a single token or a word.
  void scan_keywords() {
    using Trie = tokens_detail::KeywordTrie;
    // Most words and punctuation share no two-character prefix with any key: they skip the
    // walk, which would stop at the second character with nothing matched.
    const unsigned char first = byte(ch_);
    const int32_t node = t_.trie.child(Trie::kRoot, ascii_upper(first));
    if (!(t_.trie.flags(node) & Trie::kTerminal)) {
      bool no_key = end_;
      if (!end_ && byte(cur_) < 0x80) {
        const unsigned char second = byte(cur_);
        const char key = tokens_detail::kAsciiSpace[second] ? ' ' : ascii_upper(second);
        no_key = !t_.trie.has_prefix(ascii_upper(first), static_cast<unsigned char>(key));
      }
      if (no_key) {
        if (t_.is_single[first]) return add(t_.single_type[first], view(ch_, 1));
        return scan_var();
      }
    }
    walk_keywords();
  }

  __attribute__((noinline)) void walk_keywords() {
    using Trie = tokens_detail::KeywordTrie;
    const unsigned char first = byte(ch_);
    bool single_token = t_.is_single[first];
    bool prev_space = false;
    bool walked_space = false;
    bool matched_space = false;  // whether the longest key matched spans white space
    bool at_end = false;
    long size = 0;           // characters walked past the first
    size_t word_end = 0;     // byte offset just past the longest key matched
    uint8_t word_flags = 0;  // its trie flags; 0: no key matched
    int32_t node = first < 0x80 ? t_.trie.child(Trie::kRoot, ascii_upper(first)) : Trie::kNoNode;
    if (node != Trie::kNoNode && (t_.trie.flags(node) & Trie::kTerminal)) {
      word_end = cur_;
      word_flags = t_.trie.flags(node);
    }
    size_t scan = cur_;
    while (node != Trie::kNoNode) {
      ++size;
      if (scan >= size_) {
        at_end = true;
        break;
      }
      const unsigned char b = byte(scan);
      bool is_space;
      size_t length = 1;
      if (b < 0x80) {
        is_space = tokens_detail::kAsciiSpace[b];
        single_token = single_token || t_.is_single[b];
      } else {
        length = code_point_length(sql_, scan);
        is_space = is_space_at(sql_, scan);
      }
      scan += length;
      if (is_space && prev_space) continue;  // a run of white space counts once
      prev_space = is_space;
      walked_space = walked_space || is_space;
      const int key = is_space ? ' ' : (length == 1 ? ascii_upper(static_cast<char>(b)) : -1);
      node = key < 0 ? Trie::kNoNode : t_.trie.child(node, static_cast<unsigned char>(key));
      if (node != Trie::kNoNode && (t_.trie.flags(node) & Trie::kTerminal)) {
        word_end = scan;
        word_flags = t_.trie.flags(node);
        matched_space = walked_space;
      }
    }

    if (word_flags) {
      const std::string spaced = matched_space ? collapsed(ch_, word_end) : std::string();
      const std::string_view word =
          matched_space ? std::string_view(spaced) : sql_.substr(ch_, word_end - ch_);
      if (word_flags & Trie::kOpener) {
        if (scan_string(word)) return;
        if (scan_comment(word)) return;
      }
      if (prev_space || single_token || at_end) {
        advance(size - 1);
        std::string upper(word);
        for (char& ch : upper) ch = ascii_upper(ch);
        const TokenType* type = t_.keywords.find_upper(upper);
        if (!type) throw ScanFailure{cur_};
        add(*type, std::move(upper));
        return;
      }
    }

    if (t_.is_single[first]) {
      add(t_.single_type[first], view(ch_, 1));
      return;
    }
    scan_var();
  }

  // The text of [from, to) with each run of white space as one blank.
  std::string collapsed(size_t from, size_t to) const {
    std::string out;
    bool in_space = false;
    for (size_t i = from; i < to;) {
      const size_t n = code_point_length(sql_, i);
      if (is_space_at(sql_, i)) {
        if (!in_space) out += ' ';
        in_space = true;
      } else {
        out.append(sql_.substr(i, n));
        in_space = false;
      }
      i += n;
    }
    return out;
  }

  bool scan_comment(std::string_view comment_start) {
    const Compiled::Comment* comment = t_.comment(comment_start);
    if (!comment) return false;
    const int comment_start_line = line_;
    const std::string& comment_end = comment->end;

    if (!comment_end.empty()) {
      advance(static_cast<long>(code_point_count(comment_start)));
      int depth = 1;
      while (!end_) {
        if (chars_equal(comment_end) && --depth == 0) break;
        advance_alnum();
        // Nested comments, where the dialect allows them.
        if (t_.nested_comments && !end_ && comment_end.size() == comment_start.size() &&
            chars_equal(comment_start)) {
          advance(static_cast<long>(code_point_count(comment_start)));
          ++depth;
        }
      }
      // The text between the delimiters; the reference keeps nothing for a one-character end.
      const size_t body_start = start_ + comment_start.size();
      const size_t body_end = comment_end.size() > 1 ? cur_ - (comment_end.size() - 1) : 0;
      comments_.emplace_back(body_end > body_start ? sql_.substr(body_start, body_end - body_start)
                                                   : std::string_view());
      advance(static_cast<long>(code_point_count(comment_end)) - 1);
    } else {
      // No byte of a multi-byte character is a line break: the comment ends at the first one.
      size_t p = cur_;
      while (p < size_ && sql_[p] != '\n' && sql_[p] != '\r') ++p;
      if (p > cur_) {
        col_ += static_cast<int>(code_point_count(sql_.substr(cur_, p - cur_)));
        set_current(p);
      }
      const size_t body_start = std::min(start_ + comment_start.size(), cur_);
      comments_.emplace_back(sql_.substr(body_start, cur_ - body_start));
    }

    if (comment_start == t_.hint_start && !tokens_.empty() &&
        t_.tokens_preceding_hint[static_cast<size_t>(tokens_.back().token_type)]) {
      add(TokenType::HINT);
    }

    // A comment on the line of the previous token trails it; others lead the next token.
    if (comment_start_line == prev_token_line_) {
      append_comments(tokens_.back());
      prev_token_line_ = line_;
    }
    return true;
  }

  void scan_number() {
    if (byte(ch_) == '0' && !end_) {
      const char p = ascii_upper(sql_[cur_]);
      if (p == 'B') {
        if (t_.has_bit_strings) return scan_prefixed_number(2, TokenType::BIT_STRING);
        return add(TokenType::NUMBER);
      }
      if (p == 'X') {
        if (t_.has_hex_strings) return scan_prefixed_number(16, TokenType::HEX_STRING);
        return add(TokenType::NUMBER);
      }
    }

    bool decimal = false;
    int scientific = 0;
    bool underscores = false;
    size_t number_end = std::string::npos;
    size_t literal_start = 0;
    const TokenType* cast_type = nullptr;

    while (!end_) {
      const unsigned char p = byte(cur_);
      if (is_digit(p)) {
        size_t e = cur_ + 1;
        while (e < size_ && is_digit(byte(e))) ++e;
        advance_over_ascii(e - cur_);
      } else if (p == '.' && !decimal) {
        if ((!tokens_.empty() && tokens_.back().token_type == TokenType::PARAMETER) ||
            !t_.numbers_can_have_decimals) {
          break;
        }
        decimal = true;
        advance(1);
      } else if ((p == '-' || p == '+') && scientific == 1) {
        if (cur_ + 1 < size_ && is_digit(byte(cur_ + 1))) {
          ++scientific;
          advance(1);
        } else {
          break;
        }
      } else if (ascii_upper(static_cast<char>(p)) == 'E' && !scientific) {
        ++scientific;
        advance(1);
      } else if (p == '_' && t_.numbers_can_be_underscore_separated) {
        underscores = true;
        advance(1);
      } else if (is_identifier_char(sql_, cur_)) {
        // A suffix such as 1L: a cast when the dialect knows it, else a word or the bare number.
        number_end = cur_;
        literal_start = cur_;
        long literal_chars = 0;
        while (!end_ && !peek_is_space() && !peek_is_single()) {
          advance(1);
          ++literal_chars;
        }
        const std::string suffix =
            tokens_detail::upper_for_lookup(sql_.substr(literal_start, cur_ - literal_start));
        cast_type = t_.numeric_literal(suffix);
        if (cast_type) break;
        if (t_.identifiers_can_start_with_digit) return add(TokenType::VAR);
        advance(-literal_chars);
        number_end = std::string::npos;
        break;
      } else {
        break;
      }
    }

    const size_t stop = number_end == std::string::npos ? cur_ : number_end;
    const std::string_view number = view(start_, stop - start_);
    if (underscores) {
      std::string digits(number);
      digits.erase(std::remove(digits.begin(), digits.end(), '_'), digits.end());
      add(TokenType::NUMBER, std::move(digits));
    } else {
      add(TokenType::NUMBER, number);
    }
    if (cast_type) {
      add(TokenType::DCOLON, std::string_view("::"));
      add(*cast_type, sql_.substr(literal_start, cur_ - literal_start));
    }
  }

  // 0b... and 0x...: a bit or hex string when the rest reads as such a number, else a name.
  void scan_prefixed_number(int base, TokenType type) {
    advance(1);
    while (!end_ && !peek_is_space() && !peek_is_single()) advance_alnum();
    std::string_view value = text();
    if (python_int_valid(value, base)) {
      add(type, value.substr(2));
    } else {
      add(TokenType::IDENTIFIER);
    }
  }

  bool scan_string(std::string_view start) {
    TokenType type = TokenType::STRING;
    std::string end;
    int base = 0;
    if (const std::string* quote_end = t_.quote_end(start)) {
      end = *quote_end;
    } else if (const Compiled::FormatString* format = t_.format_string(start)) {
      end = format->end;
      type = format->type;
      if (type == TokenType::HEX_STRING) base = 16;
      if (type == TokenType::BIT_STRING) base = 2;
      if (type == TokenType::HEREDOC_STRING) {
        advance(1);
        std::string tag;
        if (current_char() != end) {
          tag = extract_string(end, t_.string_escapes, true, !t_.heredoc_tag_is_identifier);
        }
        if (!tag.empty() && t_.heredoc_tag_is_identifier &&
            (end_ || is_ascii_digits(tag) || has_space(tag))) {
          if (!end_) advance(-1);
          advance(-static_cast<long>(code_point_count(tag)));
          add(t_.heredoc_string_alternative);
          return true;
        }
        end = std::string(start) + tag + end;
      }
    } else {
      return false;
    }

    advance(static_cast<long>(code_point_count(start)));
    scan_string_body(type, end, base);
    return true;
  }

  // From the first character of a string's body on, through its closing `end`.
  void scan_string_body(TokenType type, std::string_view end, int base) {
    const Compiled::CharSet& escapes =
        type == TokenType::BYTE_STRING ? t_.byte_string_escapes : t_.string_escapes;
    if (const std::optional<std::string_view> body = plain_body(end, escapes)) {
      if (base && !body->empty() && !python_int_valid(*body, base)) throw ScanFailure{cur_};
      return add(type, *body);
    }
    std::string body = extract_string(end, escapes, type == TokenType::RAW_STRING, true);
    if (base && !body.empty() && !python_int_valid(body, base)) throw ScanFailure{cur_};
    add(type, std::move(body));
  }

  static bool is_ascii_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return is_digit(c); });
  }

  static bool has_space(std::string_view s) {
    for (size_t i = 0; i < s.size(); i += code_point_length(s, i)) {
      if (is_space_at(s, i)) return true;
    }
    return false;
  }

  void scan_identifier(const Compiled::Identifier& identifier) {
    advance(1);
    add(TokenType::IDENTIFIER, extract_string(identifier.end, identifier.escapes, false, true));
  }

  [[gnu::always_inline]] void scan_var() {
    size_t p = cur_;
    size_t continuation_bytes = 0;
    bool ascii = byte(ch_) < 0x80;
    while (p < size_) {
      const uint8_t end_class = t_.word_end[byte(p)];
      if (end_class == 0) {
        ++p;
      } else if (end_class == 1 || is_space_at(sql_, p)) {
        break;
      } else {
        ascii = false;
        const size_t n = code_point_length(sql_, p);
        continuation_bytes += n - 1;
        p += n;
      }
    }
    if (p > cur_) {
      col_ += static_cast<int>(p - cur_ - continuation_bytes);
      if (ascii) {
        cur_ = p;
        ch_ = p - 1;
        end_ = p >= size_;
      } else {
        set_current(p);
      }
    }
    if (!tokens_.empty() && tokens_.back().token_type == TokenType::PARAMETER) {
      return add(TokenType::VAR);
    }
    const std::string_view word = text();
    const TokenType* type = ascii ? t_.keywords.find_upper_within(word, sql_.data() + size_)
                                  : t_.keywords.find_upper(tokens_detail::upper_for_lookup(word));
    add(type ? *type : TokenType::VAR);
  }

  // The body of a quoted text up to `delimiter`, escapes resolved; the current character is
  // its first character.
  // Where `text` next occurs from `from`, npos when nowhere.
  size_t find_text(std::string_view text, size_t from) const {
    if (text.size() != 1) return sql_.find(text, from);
    const void* found = std::memchr(sql_.data() + from, text[0], size_ - from);
    return found ? static_cast<const char*>(found) - sql_.data() : std::string_view::npos;
  }

  // The quick path of extract_string: a one-character closing delimiter with nothing to
  // unescape before it. Moves past the delimiter and gives the body; nullopt, not moving, when
  // the text is not that plain.
  std::optional<std::string_view> plain_body(std::string_view delimiter,
                                             const Compiled::CharSet& escapes) {
    if (code_point_count(delimiter) != 1) return std::nullopt;
    const size_t pos = ch_;
    const size_t close = find_text(delimiter, pos);
    if (close == std::string_view::npos) return std::nullopt;
    const size_t after = close + delimiter.size();
    const bool doubled = after < size_ && sql_.compare(after, delimiter.size(), delimiter) == 0 &&
                         escapes[static_cast<unsigned char>(delimiter[0])];
    const bool needs_unescape = !t_.unescaped_sequences.empty() || escapes['\\'];
    const bool has_backslash =
        needs_unescape && std::memchr(sql_.data() + pos, '\\', close - pos) != nullptr;
    if (doubled || has_backslash) return std::nullopt;
    const std::string_view body = sql_.substr(pos, close - pos);
    if (std::memchr(body.data(), '\n', body.size()) != nullptr) {
      const size_t last_newline = body.rfind('\n');
      line_ += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
      col_ = static_cast<int>(code_point_count(body.substr(last_newline + 1))) + 1;
    } else {
      col_ += static_cast<int>(code_point_count(body));
    }
    set_current(after);
    return body;
  }

  // How many characters from the current one need none of the steps of extract_string: ASCII
  // that is neither an escape, the delimiter's first character nor a line break. The run ends on
  // an ASCII character, which advance_over_ascii lands on; the text's last character is left to
  // the steps, which see the end there.
  size_t plain_run(char delimiter_start, const Compiled::CharSet& escapes) const {
    size_t p = ch_;
    while (p + 1 < size_) {
      const unsigned char b = byte(p);
      if (b >= 0x80 || escapes[b] || b == static_cast<unsigned char>(delimiter_start) ||
          b == '\n' || b == '\r') {
        break;
      }
      ++p;
    }
    if (p > ch_ && byte(p) >= 0x80) --p;
    return p - ch_;
  }

  std::string extract_string(std::string_view delimiter, const Compiled::CharSet& escapes,
                             bool raw_string, bool raise_unmatched) {
    if (const std::optional<std::string_view> body = plain_body(delimiter, escapes)) {
      return std::string(*body);
    }
    const bool single_char_delimiter = code_point_count(delimiter) == 1;
    const long delimiter_chars = static_cast<long>(code_point_count(delimiter));
    std::string out;
    while (true) {
      if (const size_t run = plain_run(delimiter[0], escapes); run > 0) {
        out.append(sql_.data() + ch_, run);
        advance_over_ascii(run);
      }
      const unsigned char c = byte(ch_);
      const bool c_escape = escapes[c] && c < 0x80;
      if (!raw_string && !t_.unescaped_sequences.empty() && !end_ && c_escape) {
        const size_t pair_end = cur_ + code_point_length(sql_, cur_);
        if (const std::string* value = t_.unescaped(sql_.substr(ch_, pair_end - ch_))) {
          advance(2);
          out += *value;
          continue;
        }
      }

      const std::string_view peek = peek_char();
      const bool peek_is_delimiter = single_char_delimiter && peek == delimiter;
      const bool peek_escape = peek.size() == 1 && escapes[static_cast<unsigned char>(peek[0])];
      const bool custom_escape =
          t_.has_escape_follow_chars && c == '\\' &&
          !(peek.size() == 1 && t_.escape_follow_chars[static_cast<unsigned char>(peek[0])]);

      if ((t_.string_escapes_allowed_in_raw_strings || !raw_string) && c_escape &&
          (peek_is_delimiter || peek_escape || custom_escape) &&
          (!t_.quote_start[c] || current_char() == peek)) {
        if (peek_is_delimiter) {
          out += peek;
        } else if (custom_escape && current_char() != peek) {
          out += peek;
        } else {
          out += current_char();
          out += peek;
        }
        if (cur_ + peek.size() < size_ && !end_) {
          advance(2);
        } else {
          throw ScanFailure{cur_};
        }
        continue;
      }

      if (chars_equal(delimiter)) {
        if (delimiter_chars > 1) advance(delimiter_chars - 1);
        break;
      }
      if (end_) {
        if (!raise_unmatched) return out.append(current_char());
        throw ScanFailure{cur_};
      }
      const size_t from = ch_;
      advance_alnum();
      out.append(sql_.substr(from, ch_ - from));
    }
    return out;
  }

  const Compiled& t_;
  std::string_view sql_;
  size_t size_;
  std::vector<Token>& tokens_;
  std::vector<std::string> comments_;
  size_t start_ = 0;
  size_t cur_ = 0;
  size_t ch_ = 0;
  int line_ = 1;
  int col_ = 0;
  int prev_token_line_ = -1;
  int command_depth_ = 0;
  bool end_ = false;
  bool stop_after_semicolon_ = false;
  size_t checked_ = 0;        // tokens looked at for the statement's semicolon
  size_t statement_end_ = 0;  // just past that semicolon, 0 before it is read
};

}  // namespace

struct TokenStream::State {
  State(const Compiled& tables, std::string_view sql) : scanner(tables, sql, buffer, false) {}
  std::vector<Token> buffer;
  Scanner scanner;
  bool done = false;
  std::optional<Token> last;
};

TokenStream::TokenStream(const Tokenizer& tokenizer, std::string_view sql)
    : state_(std::make_unique<State>(tokenizer.compiled(), sql)) {}

TokenStream::TokenStream(const Tokenizer& tokenizer, std::string_view sql,
                         const StatementBoundary& boundary)
    : TokenStream(tokenizer, sql) {
  state_->scanner.start_after(boundary);
  state_->done = state_->scanner.at_end();
}

TokenStream::~TokenStream() = default;

bool TokenStream::next(std::vector<Token>& statement) {
  statement.clear();
  if (state_->done) return false;
  std::vector<Token>& buffer = state_->buffer;
  const size_t end = state_->scanner.run_statement();
  // The buffer becomes the statement, and what follows the statement is moved back.
  statement.swap(buffer);
  buffer.clear();
  for (size_t i = end; i < statement.size(); ++i) buffer.push_back(std::move(statement[i]));
  statement.resize(end);
  state_->done = state_->scanner.at_end() && buffer.empty();
  // Kept once, for the caller that checks where the stream ended.
  if (state_->done && !statement.empty()) state_->last = statement.back();
  return true;
}

bool TokenStream::done() const { return state_->done; }

const std::optional<Token>& TokenStream::last_token() const { return state_->last; }

std::vector<Token> Tokenizer::tokenize(std::string_view sql) const {
  std::vector<Token> tokens;
  tokenize(sql, tokens);
  return tokens;
}

void Tokenizer::tokenize(std::string_view sql, std::vector<Token>& tokens) const {
  Scanner(compiled(), sql, tokens).run();
}

}  // namespace sqlkit
