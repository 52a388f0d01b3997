#pragma once
// The text of JSON as it is written: a buffer that takes many short pieces cheaply, and quoted
// strings spelled as the JSON library dumps them or as Python's json.dumps writes them.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrel::json_text {

// Fixed text is kept with this many readable bytes after it, so that a short piece is copied in
// one move of this size instead of a call.
constexpr std::size_t SHORT_PIECE = 48;

class FixedText {
 public:
  explicit FixedText(std::string text) : size_(text.size()), storage_(std::move(text)) {
    storage_.append(SHORT_PIECE, '\0');
  }
  const char* data() const { return storage_.data(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {storage_.data(), size_}; }

 private:
  std::size_t size_;
  std::string storage_;
};

// Text written at the end of storage sized ahead, so that the many short pieces of a record are
// copied without a string's checks and calls for each. The storage is left unfilled: a piece
// buffer is mostly written only in part, and its untouched pages cost nothing.
class TextBuffer {
 public:
  explicit TextBuffer(std::size_t capacity)
      : storage_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(capacity, 64))),
        cursor_(storage_.get()),
        limit_(cursor_ + std::max<std::size_t>(capacity, 64)) {}

  // Room for `count` more bytes at the end, taken with `advance`.
  [[gnu::always_inline]] char* room(std::size_t count) {
    if (static_cast<std::size_t>(limit_ - cursor_) < count) [[unlikely]] {
      grow(count);
    }
    return cursor_;
  }
  void advance(std::size_t count) { cursor_ += count; }
  [[gnu::always_inline]] void append(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    cursor_ += text.size();
  }
  [[gnu::always_inline]] void append(char c) {
    *room(1) = c;
    ++cursor_;
  }
  [[gnu::always_inline]] void append(const FixedText& piece) {
    char* const at = room(piece.size() + SHORT_PIECE);
    if (piece.size() <= SHORT_PIECE) {
      std::memcpy(at, piece.data(), SHORT_PIECE);  // what lies past the piece is written over later
    } else {
      std::memcpy(at, piece.data(), piece.size());
    }
    cursor_ += piece.size();
  }

  std::size_t size() const { return cursor_ - storage_.get(); }
  std::string_view text() const { return {storage_.get(), size()}; }
  void clear() { cursor_ = storage_.get(); }

 private:
  [[gnu::cold, gnu::noinline]] void grow(std::size_t count);

  std::unique_ptr<char[]> storage_;
  char* cursor_;
  char* limit_;
};

#if defined(__SSE2__)
// The bytes of `chunk` that JSON does not write as they stand: control bytes and those of 0x80 and
// up (both below the blank as signed bytes), quotes and backslashes.
[[gnu::always_inline]] inline int escape_mask(__m128i chunk) {
  const __m128i quote_or_backslash = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\')));
  return _mm_movemask_epi8(
      _mm_or_si128(_mm_cmplt_epi8(chunk, _mm_set1_epi8(' ')), quote_or_backslash));
}
#endif

// Whether JSON writes `c` as it stands: printable ASCII but a quote or backslash.
constexpr bool is_plain_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// Copies `size` bytes and tells whether they are printable ASCII without a quote or backslash.
// Inline moves that overlap at the end instead of a call: most texts are a few bytes long.
[[gnu::always_inline]] inline bool copy_plain(char* to, const char* from, std::size_t size) {
#if defined(__SSE2__)
  const auto load = [](const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const auto store = [](char* at, __m128i chunk) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), chunk);
  };
  if (size >= 16) {
    int found = 0;
    for (std::size_t at = 0; at < size - 16; at += 16) {
      const __m128i chunk = load(from + at);
      store(to + at, chunk);
      found |= escape_mask(chunk);
    }
    const __m128i last = load(from + size - 16);
    store(to + size - 16, last);
    return (found | escape_mask(last)) == 0;
  }
  if (size >= 8) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + size - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + size - 8, &tail, 8);
    return escape_mask(
               _mm_set_epi64x(static_cast<long long>(tail), static_cast<long long>(head))) == 0;
  }
  // Shorter: one word of the first and last four bytes, or of the first, middle and last byte.
  std::uint64_t word = 0;
  int used_bytes = 0;
  if (size >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + size - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + size - 4, &tail, 4);
    word = head | std::uint64_t(tail) << 32;
    used_bytes = 0xff;
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
    word = static_cast<unsigned char>(from[0]) | static_cast<unsigned char>(from[size / 2]) << 8 |
           static_cast<unsigned char>(from[size - 1]) << 16;
    used_bytes = 0x7;
  }
  return (escape_mask(_mm_set_epi64x(0, static_cast<long long>(word))) & used_bytes) == 0;
#else
  std::memcpy(to, from, size);
  return std::all_of(from, from + size, is_plain_byte);
#endif
}

// `value` quoted with the escapes of the JSON library's dump, which keeps UTF-8 as it stands and
// writes each invalid sequence as U+FFFD.
[[gnu::cold, gnu::noinline]] void append_library_escaped(TextBuffer& out, std::string_view value);

// `value` quoted as the library dumps it; plain ASCII copied as it stands.
[[gnu::always_inline]] inline void append_library_string(TextBuffer& out, std::string_view value) {
  const std::size_t size = value.size();
  char* const start = out.room(size + 2);
  start[0] = '"';
  if (!copy_plain(start + 1, value.data(), size)) [[unlikely]] {
    return append_library_escaped(out, value);
  }
  start[size + 1] = '"';
  out.advance(size + 2);
}

// `value` quoted as json.dumps writes it: with `ensure_ascii` every code point from 0x7F up as
// \uXXXX (surrogate pairs above the first plane); invalid bytes as U+FFFD either way.
void append_python_string(TextBuffer& out, std::string_view value, bool ensure_ascii);

template <class Integer>
[[gnu::always_inline]] inline void append_integer(TextBuffer& out, Integer value) {
  constexpr std::size_t MAX_DIGITS = 20;  // with the sign
  char* const start = out.room(MAX_DIGITS);
  out.advance(std::to_chars(start, start + MAX_DIGITS, value).ptr - start);
}

// A float as the library dumps it: shortest digits, null for NaN and the infinities.
void append_library_float(TextBuffer& out, double value);
// A float as json.dumps writes it: repr, NaN, Infinity and -Infinity.
void append_python_float(TextBuffer& out, double value);

}  // namespace ostrel::json_text
