#include "sqlkit/tree/json_string.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sqlkit {
namespace {

// The escape of each byte that needs one; 0 for bytes copied as they are, 'u' for \u00XX.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> escapes{};
  for (int c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  escapes['\n'] = 'n';
  escapes['\r'] = 'r';
  escapes['\t'] = 't';
  escapes['\b'] = 'b';
  escapes['\f'] = 'f';
  return escapes;
}();

// One escape; `nested` escapes it once more, for a JSON string inside another.
template <bool nested>
char* put_escape(char* p, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '\\';
  if (nested) *p++ = '\\';
  const char escape = kEscapes[c];
  if (escape != 'u') {
    if (nested && (escape == '"' || escape == '\\')) *p++ = '\\';
    *p++ = escape;
    return p;
  }
  std::memcpy(p, "u00", 3);
  p[3] = kHex[c >> 4];
  p[4] = kHex[c & 15];
  return p + 5;
}

template <bool nested>
char* write_chars(char* p, std::string_view text) {
  const char* s = text.data();
  const char* const end = s + text.size();
#ifdef __SSE2__
  // Sixteen bytes at a time, stored whole before looking at them: the room left for the rest of
  // the text (six bytes each) always holds the block, and a block without escapes is done.
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  while (end - s >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), block);
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, last_control), block);
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)), control);
    const int mask = _mm_movemask_epi8(hits);
    if (mask == 0) {
      s += 16;
      p += 16;
      continue;
    }
    const int clean = __builtin_ctz(static_cast<unsigned>(mask));
    s += clean;
    p = put_escape<nested>(p + clean, static_cast<unsigned char>(*s++));
  }
#endif
  // Short texts and the tail: most texts are names of a few bytes.
  for (; s < end; ++s) {
    const auto c = static_cast<unsigned char>(*s);
    if (kEscapes[c]) {
      p = put_escape<nested>(p, c);
    } else {
      *p++ = static_cast<char>(c);
    }
  }
  return p;
}

}  // namespace

char* write_json_chars(char* p, std::string_view text) { return write_chars<false>(p, text); }

char* write_json_string(char* p, std::string_view text) {
  *p++ = '"';
  p = write_chars<false>(p, text);
  *p++ = '"';
  return p;
}

char* write_nested_json_string(char* p, std::string_view text) {
  std::memcpy(p, "\\\"", 2);
  p = write_chars<true>(p + 2, text);
  std::memcpy(p, "\\\"", 2);
  return p + 2;
}

void append_json_string(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + json_string_capacity(text.size()));
  out.resize(static_cast<size_t>(write_json_string(out.data() + at, text) - out.data()));
}

}  // namespace sqlkit
