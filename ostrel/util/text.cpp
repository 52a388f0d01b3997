/*
 * Gives UTF-8 text the behaviour of Python's str methods, with positions counted in code points.
 * Stripping, counting, slicing and splitting at white space walk the bytes with decode(), which
 * moves an offset past one code point and moves one byte on malformed input, so a walk always
 * ends. Pieces are cut from the original bytes, so malformed bytes in them come through unchanged.
 * slice() turns code point indices into byte offsets with byte_offset() before it cuts.
 */
#include "ostrel/util/text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ostrel/util/errors.hpp"

namespace ostrel::text {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Python's line boundaries for str.splitlines.
bool is_line_break(char32_t cp) {
  switch (cp) {
    case '\n':
    case '\r':
    case 0x0B:
    case 0x0C:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

// What is left after dropping leading and/or trailing code points that match.
template <typename Pred>
std::string_view strip_by(std::string_view s, bool left, bool right, Pred matches) {
  std::size_t begin = 0;
  if (left) {
    while (begin < s.size()) {
      std::size_t next = begin;
      // decode() moves `next`, not `begin`, so the first code point that does not match stays in
      // the result.
      if (!matches(decode(s, next))) break;
      begin = next;
    }
  }
  std::size_t end = s.size();
  if (right) {
    // An ASCII tail is read backwards; a multi-byte code point before it is found by reading
    // forwards, as code points can only be told apart from their start.
    while (end > begin && static_cast<unsigned char>(s[end - 1]) < 0x80 &&
           matches(static_cast<char32_t>(s[end - 1]))) {
      --end;
    }
    if (end > begin && static_cast<unsigned char>(s[end - 1]) >= 0x80) {
      const std::size_t tail = end;
      // `end` moves behind each code point that must stay, and so finishes after the last of them.
      // For "a" and two U+3000 (7 bytes) it becomes 1 and stays there. If all match, it stays at
      // `begin` and the result is empty.
      end = begin;
      for (std::size_t pos = begin; pos < tail;) {
        if (!matches(decode(s, pos))) end = pos;
      }
    }
  }
  return s.substr(begin, end - begin);
}

// Matches any code point of `chars`, as Python's strip(chars) does.
class CodePointSet {
 public:
  // Duplicates in `chars` do no harm, as the list is only searched for membership.
  explicit CodePointSet(std::string_view chars) {
    for (std::size_t pos = 0; pos < chars.size();) members_.push_back(decode(chars, pos));
  }
  bool operator()(char32_t cp) const {
    return std::find(members_.begin(), members_.end(), cp) != members_.end();
  }

 private:
  std::vector<char32_t> members_;
};

// Python's normalisation of one slice bound against a length of n.
std::size_t clamp_index(std::ptrdiff_t index, std::size_t n) {
  const auto len = static_cast<std::ptrdiff_t>(n);
  // With n = 5, -2 becomes 3; -9 becomes -4, which the clamp raises to 0, and 9 is lowered to 5.
  if (index < 0) index += len;
  return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, len));
}

}  // namespace

// Returns the code point at `offset` and moves `offset` past it. `offset` must be below s.size(),
// as the first byte is read without a test. Malformed input yields U+FFFD and moves one byte only,
// so the bytes after a bad lead are read afresh: E2 41 gives U+FFFD, then "A".
char32_t decode(std::string_view s, std::size_t& offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(offset);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  std::size_t trail = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // C0 and C1 could only start overlong forms, so they fall through to the replacement.
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    trail = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++offset;
    return REPLACEMENT;
  }
  if (s.size() - offset <= trail) {
    ++offset;
    return REPLACEMENT;
  }
  for (std::size_t i = 1; i <= trail; ++i) {
    const unsigned char next = byte(offset + i);
    if (!is_continuation(next)) {
      ++offset;
      return REPLACEMENT;
    }
    // Six more bits per continuation byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  // `min` refuses overlong forms: E0 80 80 would give 0, below 0x800. The upper bound is needed
  // even with a lead of F4, since F4 90 80 80 would give 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++offset;
    return REPLACEMENT;
  }
  offset += trail + 1;
  return cp;
}

std::size_t ascii_prefix_length(std::string_view s) {
  std::size_t at = 0;
  // Eight bytes a step while none has its high bit set.
  for (; at + 8 <= s.size(); at += 8) {
    std::uint64_t word;
    // memcpy reads the eight bytes at any alignment, and byte order does not matter because the
    // mask tests all eight high bits. The loop below finds the exact byte within the block.
    std::memcpy(&word, s.data() + at, 8);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (at < s.size() && static_cast<unsigned char>(s[at]) < 0x80) ++at;
  return at;
}

// Returns the offset at which the first malformed sequence starts, not the byte within it that
// broke the rule; npos means all is valid, as for empty input.
std::size_t first_invalid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    at += ascii_prefix_length(bytes.substr(at));
    if (at == bytes.size()) break;
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, minimum = 0x10000;
    } else {
      return at;
    }
    if (at + length > bytes.size()) return at;
    // Masks off the length marker: for length 2, 0xFF >> 3 leaves 0x1F, and for length 4, 0xFF >>
    // 5 leaves 0x07.
    char32_t cp = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(bytes[at + i]);
      if ((next & 0xC0) != 0x80) return at;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return at;
    at += length;
  }
  return std::string_view::npos;
}

void append_utf8(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form, so U+FFFD is written in their place.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For U+00E9, 0xE9 >> 6 is 3 and gives C3; the low six bits, 0x29, give A9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A malformed byte counts as one code point, in step with decode().
std::size_t length(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < s.size(); ++count) {
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
    } else {
      decode(s, pos);
    }
  }
  return count;
}

// Returns the byte at which code point `index` starts, or s.size() when the text is shorter.
std::size_t byte_offset(std::string_view s, std::size_t index) {
  // An ASCII head counts a code point a byte, without decoding: texts cut at a limit are cut
  // once per edge they label.
  const std::string_view head = s.substr(0, index);
  std::size_t pos = static_cast<std::size_t>(
      std::find_if(head.begin(), head.end(),
                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
      head.begin());
  // The ASCII head of `pos` bytes is also `pos` code points, so counting starts there. For "aéb"
  // and index 2, pos starts at 1 and one decode moves it to 3.
  for (std::size_t i = pos; i < index && pos < s.size(); ++i) decode(s, pos);
  return pos;
}

std::size_t code_point_index(std::string_view s, std::size_t offset) {
  // A byte inside a code point belongs to that code point's index.
  std::size_t index = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    decode(s, pos);
    if (pos > offset) break;
    ++index;
  }
  // For "éa", offsets 0 and 1 give 0 and offset 2 gives 1; an offset at or past the end gives the
  // text's length.
  return index;
}

// Cuts like Python's s[start:stop]: negative indices count from the end, bounds outside the text
// are clamped, and no stop means the end.
std::string slice(std::string_view s, std::ptrdiff_t start, std::optional<std::ptrdiff_t> stop) {
  // Indices from the front need no count of the whole text: a long script's head is cut by
  // walking only that far.
  if (start >= 0 && stop && *stop >= 0) {
    if (*stop <= start) return {};
    const std::size_t begin = byte_offset(s, static_cast<std::size_t>(start));
    // Counted from `begin`, so the head is not walked twice: for 2 to 5 it walks three more code
    // points.
    const std::size_t end =
        begin + byte_offset(s.substr(begin), static_cast<std::size_t>(*stop - start));
    return std::string(s.substr(begin, end - begin));
  }
  const std::size_t n = length(s);
  const std::size_t first = clamp_index(start, n);
  const std::size_t last = stop ? clamp_index(*stop, n) : n;
  if (last <= first) return {};
  // Equal counts mean one byte per code point, so the indices are already byte offsets.
  if (n == s.size()) return std::string(s.substr(first, last - first));
  const std::size_t begin = byte_offset(s, first);
  const std::size_t end = begin + byte_offset(s.substr(begin), last - first);
  return std::string(s.substr(begin, end - begin));
}

// Python's white space, which unlike C's isspace includes 0x1C to 0x1F. The second test dismisses
// 0x21 to 0x84 early, where no white space lies.
bool is_space(char32_t cp) {
  if (cp <= 0x20) return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x1F);
  if (cp < 0x85) return false;
  if (cp >= 0x2000 && cp <= 0x200A) return true;
  switch (cp) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

std::string strip(std::string_view s) { return std::string(strip_view(s)); }
// The view points into the caller's bytes and must not outlive them; the strip functions returning
// a string make a copy.
std::string_view strip_view(std::string_view s) { return strip_by(s, true, true, is_space); }
std::string lstrip(std::string_view s) { return std::string(strip_by(s, true, false, is_space)); }
std::string rstrip(std::string_view s) { return std::string(strip_by(s, false, true, is_space)); }

// `chars` is a set, not a prefix or suffix: stripping "xy" from "xyax" leaves "a".
std::string strip(std::string_view s, std::string_view chars) {
  return std::string(strip_by(s, true, true, CodePointSet(chars)));
}
std::string lstrip(std::string_view s, std::string_view chars) {
  return std::string(strip_by(s, true, false, CodePointSet(chars)));
}
std::string rstrip(std::string_view s, std::string_view chars) {
  return std::string(strip_by(s, false, true, CodePointSet(chars)));
}

// Splits at runs of white space, so no part is empty and blank text gives no parts. A negative
// `maxsplit` sets no limit.
std::vector<std::string> split(std::string_view s, int maxsplit) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos < s.size()) {
    // Skip the run of white space before the next word.
    for (std::size_t next = pos; pos < s.size(); pos = next) {
      // The break skips pos = next, which leaves `pos` on the first byte of the word.
      if (!is_space(decode(s, next))) break;
    }
    if (pos == s.size()) break;
    if (maxsplit >= 0 && parts.size() == static_cast<std::size_t>(maxsplit)) {
      // The rest is kept whole with its trailing white space: "a b c " with maxsplit 1 gives "a"
      // and "b c ".
      parts.emplace_back(s.substr(pos));
      break;
    }
    std::size_t end = pos;
    for (std::size_t next = end; end < s.size(); end = next) {
      if (is_space(decode(s, next))) break;
    }
    parts.emplace_back(s.substr(pos, end - pos));
    pos = end;
  }
  return parts;
}

std::vector<std::string> split(std::string_view s, std::string_view sep, int maxsplit) {
  // An empty separator would match at `begin` again and again without moving forward.
  if (sep.empty()) throw InvalidValue("empty separator");
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (maxsplit < 0 || parts.size() < static_cast<std::size_t>(maxsplit)) {
    const std::size_t found = s.find(sep, begin);
    if (found == std::string_view::npos) break;
    parts.emplace_back(s.substr(begin, found - begin));
    begin = found + sep.size();
  }
  // The rest is added even when empty: "a,," gives "a" and two empty parts, and empty text gives
  // one empty part.
  parts.emplace_back(s.substr(begin));
  return parts;
}

std::vector<std::string> splitlines(std::string_view s, bool keepends) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t eol = pos;
    const char32_t cp = decode(s, pos);
    if (!is_line_break(cp)) continue;
    // "\r\n" is one boundary. In "a\r\nb", eol is 1 and pos becomes 3, so the line is "a", or
    // "a\r\n" with `keepends`.
    if (cp == '\r' && pos < s.size() && s[pos] == '\n') ++pos;
    lines.emplace_back(s.substr(begin, (keepends ? pos : eol) - begin));
    begin = pos;
  }
  // Text that ends in a line break gets no empty last line.
  if (begin < s.size()) lines.emplace_back(s.substr(begin));
  return lines;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool ends_with(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

std::string replace(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  // For "ab" and "-" this gives "-a-b-"; empty text gives one "-".
  if (from.empty()) {
    // Python inserts the replacement around every code point.
    out += to;
    for (std::size_t pos = 0; pos < s.size();) {
      const std::size_t begin = pos;
      decode(s, pos);
      out += s.substr(begin, pos - begin);
      out += to;
    }
    return out;
  }
  std::size_t begin = 0;
  for (std::size_t found; (found = s.find(from, begin)) != std::string_view::npos;) {
    out += s.substr(begin, found - begin);
    out += to;
    // The search goes on behind the match in `s`, so inserted text is not searched again and
    // matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
    begin = found + from.size();
  }
  out += s.substr(begin);
  return out;
}

}  // namespace ostrel::text
