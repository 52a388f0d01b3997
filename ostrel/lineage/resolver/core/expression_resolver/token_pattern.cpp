/*
 * Finds an expression text in raw SQL by comparing bytes, with no regex involved. `of` splits the
 * text into lower-cased tokens and decides whether its ends need word boundaries; `search` then
 * walks the subject, uses the first byte as a cheap filter and lets `match_at` settle each
 * candidate. All offsets are bytes, and since candidates are tried from left to right, the first
 * success is the leftmost match.
 */
#include "ostrel/lineage/resolver/core/expression_resolver/token_pattern.hpp"

#include <unicode/uchar.h>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {
namespace {

char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A word character as the regex engine's \b sees it: a letter, a digit or an underscore.
bool is_word(char32_t cp) {
  if (cp == U'_') return true;
  // Letters and numbers outside ASCII count too, so an é before `a` blocks a match just as a b
  // would.
  return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The code point that ends before `offset`.
char32_t code_point_before(std::string_view s, std::size_t offset) {
  // `offset` must be above 0, or the subtraction wraps around; `match_at` checks this first.
  // Continuation bytes are then skipped backwards to the lead byte.
  std::size_t start = offset - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  return text::decode(s, start);
}

// The bytes of one lower-cased ASCII character at `at`, or 0 when it does not match there.
std::size_t match_char(std::string_view s, std::size_t at, char lowered) {
  // Also keeps the `substr` calls below in range, as they throw for a position past the end.
  if (at >= s.size()) return 0;
  if (fold_ascii(s[at]) == lowered) return 1;
  // Caseless matching folds these two signs onto k and s.
  if (lowered == 'k' && s.substr(at, 3) == "\xE2\x84\xAA") return 3;
  if (lowered == 's' && s.substr(at, 2) == "\xC5\xBF") return 2;
  return 0;
}

}  // namespace

std::optional<TokenPattern> TokenPattern::of(std::string_view expr_text) {
  TokenPattern pattern;
  for (std::string& token : text::split(expr_text)) {
    for (char& c : token) {
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
      c = fold_ascii(c);
    }
    pattern.tokens_.push_back(std::move(token));
  }
  // A blank text yields no pattern, which is why `search` may read the first token's first
  // character unchecked.
  if (pattern.tokens_.empty()) return std::nullopt;
  // An underscore is not counted here, so `_ab` is bounded only at its end.
  if (pattern.tokens_.size() == 1) {
    pattern.bounded_start_ = is_ascii_alnum(pattern.tokens_.front().front());
    pattern.bounded_end_ = is_ascii_alnum(pattern.tokens_.front().back());
  }
  return pattern;
}

std::optional<std::size_t> TokenPattern::match_at(std::string_view subject,
                                                  std::size_t start) const {
  if (bounded_start_ && start > 0 && is_word(code_point_before(subject, start))) {
    return std::nullopt;
  }
  std::size_t at = start;
  for (std::size_t t = 0; t < tokens_.size(); ++t) {
    if (t > 0) {
      // The white space is optional: tokens `a`, `+`, `b` match `A+B` as well as `a + b`.
      while (at < subject.size()) {
        std::size_t next = at;
        if (!text::is_space(text::decode(subject, next))) break;
        at = next;
      }
    }
    for (char c : tokens_[t]) {
      std::size_t width = match_char(subject, at, c);
      if (width == 0) return std::nullopt;
      // The width may exceed one: a Kelvin sign standing for k moves on by three bytes.
      at += width;
    }
  }
  if (bounded_end_ && at < subject.size()) {
    std::size_t next = at;
    if (is_word(text::decode(subject, next))) return std::nullopt;
  }
  return at;
}

std::optional<std::pair<std::size_t, std::size_t>> TokenPattern::search(
    std::string_view subject) const {
  const char first = tokens_.front().front();
  const bool folds_to_sign = first == 'k' || first == 's';
  const char upper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 'a' + 'A') : first;
  for (std::size_t at = 0; at < subject.size(); ++at) {
    const char c = subject[at];
    // For k and s any non-ASCII byte passes this filter, since it may begin one of the two signs;
    // `match_at` rejects the rest.
    if (c != first && c != upper && !(folds_to_sign && static_cast<unsigned char>(c) >= 0x80)) {
      continue;
    }
    if (std::optional<std::size_t> end = match_at(subject, at)) {
      return std::pair<std::size_t, std::size_t>(at, *end);
    }
  }
  return std::nullopt;
}

}  // namespace ostrel::lineage::resolver
