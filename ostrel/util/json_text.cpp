#include "ostrel/util/json_text.hpp"

#include <bit>
#include <cmath>

#include "ostrel/util/json.hpp"
#include "ostrel/util/pyfloat.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::json_text {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view HEX_DIGITS = "0123456789abcdef";

// How many bytes at the start of `text` JSON writes as they stand.
std::size_t plain_prefix(std::string_view text) {
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    const int mask =
        escape_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)));
    if (mask != 0) return at + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  while (at < text.size() && is_plain_byte(text[at])) ++at;
  return at;
}

void append_unit_escape(TextBuffer& out, unsigned unit) {
  const char escape[] = {'\\',
                         'u',
                         HEX_DIGITS[(unit >> 12) & 0xf],
                         HEX_DIGITS[(unit >> 8) & 0xf],
                         HEX_DIGITS[(unit >> 4) & 0xf],
                         HEX_DIGITS[unit & 0xf]};
  out.append(std::string_view(escape, sizeof escape));
}

// The short escape of a quote, backslash or control character both spellings share, if it has
// one.
std::string_view short_escape(char32_t c) {
  switch (c) {
    case '\b':
      return "\\b"sv;
    case '\t':
      return "\\t"sv;
    case '\n':
      return "\\n"sv;
    case '\f':
      return "\\f"sv;
    case '\r':
      return "\\r"sv;
    case '"':
      return "\\\""sv;
    case '\\':
      return "\\\\"sv;
    default:
      return {};
  }
}

void append_ascii_escape(TextBuffer& out, unsigned char byte) {
  const std::string_view escape = short_escape(byte);
  if (escape.empty()) return append_unit_escape(out, byte);
  out.append(escape);
}

}  // namespace

void TextBuffer::grow(std::size_t count) {
  const std::size_t used = size();
  const std::size_t capacity =
      std::max(2 * static_cast<std::size_t>(limit_ - storage_.get()), used + count);
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  std::memcpy(grown.get(), storage_.get(), used);
  storage_ = std::move(grown);
  cursor_ = storage_.get() + used;
  limit_ = storage_.get() + capacity;
}

// ASCII escapes here, and each run of bytes of 0x80 and up through the library, whose reading of
// UTF-8, valid or not, is the one to match. An ASCII byte ends any UTF-8 sequence, so a run reads
// the same alone as within the text.
void append_library_escaped(TextBuffer& out, std::string_view value) {
  out.append('"');
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t plain = plain_prefix(value.substr(at));
    out.append(value.substr(at, plain));
    at += plain;
    if (at == value.size()) break;
    if (static_cast<unsigned char>(value[at]) < 0x80) {
      append_ascii_escape(out, static_cast<unsigned char>(value[at++]));
      continue;
    }
    std::size_t end = at;
    while (end < value.size() && static_cast<unsigned char>(value[end]) >= 0x80) ++end;
    const std::string run = Json(std::string(value.substr(at, end - at)))
                                .dump(-1, ' ', false, Json::error_handler_t::replace);
    out.append(std::string_view(run).substr(1, run.size() - 2));
    at = end;
  }
  out.append('"');
}

void append_python_string(TextBuffer& out, std::string_view value, bool ensure_ascii) {
  out.append('"');
  for (std::size_t at = 0; at < value.size();) {
    std::size_t plain = plain_prefix(value.substr(at));
    // DEL is plain to the library but escaped when ASCII is ensured.
    if (ensure_ascii) plain = std::min(plain, value.substr(at, plain).find('\x7f'));
    out.append(value.substr(at, plain));
    at += plain;
    if (at == value.size()) break;
    const std::size_t begin = at;
    const char32_t c = text::decode(value, at);
    if (const std::string_view escape = short_escape(c); !escape.empty()) {
      out.append(escape);
    } else if (c < 0x20 || (ensure_ascii && c >= 0x7f)) {
      if (c >= 0x10000) {
        append_unit_escape(out, 0xd800 | ((c - 0x10000) >> 10));
        append_unit_escape(out, 0xdc00 | ((c - 0x10000) & 0x3ff));
      } else {
        append_unit_escape(out, c);
      }
    } else if (c == 0xfffd) {
      out.append("\xef\xbf\xbd"sv);  // invalid input bytes come out as U+FFFD
    } else {
      out.append(value.substr(begin, at - begin));
    }
  }
  out.append('"');
}

void append_library_float(TextBuffer& out, double value) {
  if (value == 1.0) return out.append("1.0"sv);  // the usual confidence
  out.append(Json(value).dump());
}

void append_python_float(TextBuffer& out, double value) {
  if (std::isnan(value)) return out.append("NaN"sv);
  if (std::isinf(value)) return out.append(value < 0 ? "-Infinity"sv : "Infinity"sv);
  out.append(float_repr(value));
}

}  // namespace ostrel::json_text
