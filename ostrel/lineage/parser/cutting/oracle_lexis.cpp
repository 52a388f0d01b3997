/*
 * Splits Oracle text into code and non-code with a small state machine that carries its state
 * between calls. A caller alternates skip_to_event(), which moves over bytes that cannot matter,
 * with advance(), which reads one construct and may switch state. Both work from the offset passed
 * in, so offsets must go forward without skipping an event.
 */
#include "ostrel/lineage/parser/cutting/oracle_lexis.hpp"

namespace ostrel::lineage::parser::cutting {

// Needs `at` below the text's size, while skip_to_event() may return that size.
std::size_t OracleLexer::advance(std::size_t at, bool& is_code) {
  const char c = text_[at];
  const bool has_next = at + 1 < text_.size();
  const char next = has_next ? text_[at + 1] : '\0';
  is_code = false;
  switch (state_) {
    case LexState::Code:
      if (c == '-' && next == '-') {
        state_ = LexState::LineComment;
        return at + 2;
      }
      if ((c == '\'' || c == '"' || (c == '/' && next == '*')) && !stray_.contains(at)) {
        opened_at_ = at;
        if (c == '\'') state_ = LexState::Literal;
        if (c == '"') state_ = LexState::Identifier;
        if (c == '/') {
          state_ = LexState::BlockComment;
          return at + 2;
        }
        return at + 1;
      }
      is_code = true;
      return at + 1;
    case LexState::Literal:
    case LexState::Identifier:
      // A doubled quote closes and reopens: in 'a''b the quote at 2 closes, and the one at 3
      // becomes opened_at_.
      if (c == (state_ == LexState::Literal ? '\'' : '"')) state_ = LexState::Code;
      return at + 1;
    case LexState::BlockComment:
      if (c == '*' && next == '/') {
        state_ = LexState::Code;
        return at + 2;
      }
      return at + 1;
    case LexState::LineComment:
      if (c == '\n' || c == '\r') state_ = LexState::Code;
      return at + 1;
  }
  return at + 1;
}

std::size_t OracleLexer::skip_to_event(std::size_t at, const CodeStops& stops) const {
  auto until = [&](auto&& stops) {
    while (at < text_.size() && !stops(text_[at])) ++at;
    return at;
  };
  switch (state_) {
    case LexState::Code:
      return until([&](char c) { return stops.contains(c); });
    case LexState::Literal:
      return until([](char c) { return c == '\''; });
    case LexState::Identifier:
      return until([](char c) { return c == '"'; });
    case LexState::BlockComment:
      return until([](char c) { return c == '*'; });
    case LexState::LineComment:
      return until([](char c) { return c == '\n' || c == '\r'; });
  }
  return at;
}

}  // namespace ostrel::lineage::parser::cutting
