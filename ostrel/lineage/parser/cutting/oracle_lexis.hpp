#pragma once
// Where the code of an Oracle script is: outside '...' literals, "..." identifiers, -- and /* */
// comments, read as sqlkit's Oracle tokenizer reads them (doubled quotes stay inside, comments do
// not nest). A literal, identifier or block comment that is never closed opens nothing: its
// opening character counts as code, so one stray quote spoils one statement and not the rest of
// the script.
#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_set>

namespace ostrel::lineage::parser::cutting {

enum class LexState { Code, Literal, Identifier, BlockComment, LineComment };

// The code bytes a scan stops at: those it looks for, and always the bytes that may open a
// literal, an identifier or a comment.
class CodeStops {
 public:
  constexpr explicit CodeStops(std::string_view looked_for) {
    for (std::string_view bytes : {looked_for, std::string_view("-'\"/")}) {
      for (char c : bytes) stops_[static_cast<unsigned char>(c)] = true;
    }
  }
  // Every byte: for a scan that looks at each code byte.
  static constexpr CodeStops every_byte() {
    CodeStops all("");
    all.stops_.fill(true);
    return all;
  }
  constexpr bool contains(char c) const { return stops_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> stops_{};
};

class OracleLexer {
 public:
  // `stray`: offsets of openers known to be left open, which count as code.
  OracleLexer(std::string_view text, const std::unordered_set<std::size_t>& stray)
      : text_(text), stray_(stray) {}

  // Reads the construct at `at` and returns the offset after it; `is_code` tells whether those
  // bytes are code (opening and closing marks are not).
  std::size_t advance(std::size_t at, bool& is_code);
  // The first offset from `at` on where advance() can change the state or reads a code byte in
  // `stops`; the bytes passed over are other code, or the inside of what is open.
  std::size_t skip_to_event(std::size_t at, const CodeStops& stops) const;
  // A line comment ends with its line, also where the line breaks in a way the tokenizer skips.
  void end_line() {
    if (state_ == LexState::LineComment) state_ = LexState::Code;
  }
  LexState state() const { return state_; }
  // Where the literal, identifier or block comment being read was opened.
  std::size_t opened_at() const { return opened_at_; }
  // Whether the text ends inside something a tokenizer would reject as unterminated.
  bool left_open() const { return state_ != LexState::Code && state_ != LexState::LineComment; }

 private:
  std::string_view text_;
  const std::unordered_set<std::size_t>& stray_;
  LexState state_ = LexState::Code;
  std::size_t opened_at_ = 0;
};

// Runs `pass(stray)` until it reads the text to its end with nothing left open; `pass` returns
// whether something was left open and at which opener, which then joins `stray`.
template <class Pass>
void lex_with_recovery(Pass&& pass) {
  std::unordered_set<std::size_t> stray;
  for (;;) {
    std::size_t opener = 0;
    if (!pass(stray, opener)) return;
    stray.insert(opener);
  }
}

}  // namespace ostrel::lineage::parser::cutting
