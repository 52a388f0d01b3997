// Case mapping: ASCII-only text directly, everything else through ICU's full (multi-character)
// mappings.
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::text {
namespace {

// The root locale: Python's str methods apply no language-specific rules.
constexpr const char* ROOT_LOCALE = "";

enum class CaseMapping { UPPER, LOWER, FOLD };

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x80 * kEveryByte;

// The high bit of each byte of an all-ASCII word that lies in [first, last].
std::uint64_t bytes_in_range(std::uint64_t word, unsigned char first, unsigned char last) {
  // Below 0x80 a byte plus at most 0x7F cannot carry into its neighbour.
  std::uint64_t at_least_first = word + (0x80 - first) * kEveryByte;
  std::uint64_t above_last = word + (0x7F - last) * kEveryByte;
  return at_least_first & ~above_last & kHighBits;
}

// Maps ASCII text in place, eight bytes at a time; false, with `text` half-mapped, on the first
// byte that is not ASCII, since the mappings of the rest depend on the whole text (final sigma).
template <unsigned char kFirst, unsigned char kLast>
bool map_ascii_in_place(std::string& text) {
  char* data = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    if (word & kHighBits) return false;
    // The case bit 0x20 is clear in capitals and set in small letters.
    word ^= bytes_in_range(word, kFirst, kLast) >> 2;
    std::memcpy(data + i, &word, 8);
  }
  for (; i < size; ++i) {
    auto c = static_cast<unsigned char>(data[i]);
    if (c >= 0x80) return false;
    if (static_cast<unsigned char>(c - kFirst) <= kLast - kFirst)
      data[i] = static_cast<char>(c ^ 0x20);
  }
  return true;
}

bool map_ascii(std::string_view s, CaseMapping mapping, std::string& out) {
  out.assign(s.data(), s.size());
  return mapping == CaseMapping::UPPER ? map_ascii_in_place<'a', 'z'>(out)
                                       : map_ascii_in_place<'A', 'Z'>(out);
}

std::string map_case(std::string_view s, CaseMapping mapping) {
  std::string out;
  if (map_ascii(s, mapping, out)) return out;
  out.clear();
  out.reserve(s.size());
  icu::StringByteSink<std::string> sink(&out);
  const icu::StringPiece source(s.data(), static_cast<std::int32_t>(s.size()));
  UErrorCode status = U_ZERO_ERROR;
  switch (mapping) {
    case CaseMapping::UPPER:
      icu::CaseMap::utf8ToUpper(ROOT_LOCALE, 0, source, sink, nullptr, status);
      break;
    case CaseMapping::LOWER:
      icu::CaseMap::utf8ToLower(ROOT_LOCALE, 0, source, sink, nullptr, status);
      break;
    case CaseMapping::FOLD:
      icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, source, sink, nullptr, status);
      break;
  }
  if (U_FAILURE(status))
    throw InternalError(std::string("case mapping failed: ") + u_errorName(status));
  return out;
}

}  // namespace

std::string upper(std::string_view s) { return map_case(s, CaseMapping::UPPER); }
std::string lower(std::string_view s) { return map_case(s, CaseMapping::LOWER); }
bool is_lower_ascii(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if ((word & kHighBits) != 0 || bytes_in_range(word, 'A', 'Z') != 0) return false;
  }
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z');
  });
}
std::string_view lower_into(std::string_view s, std::string& scratch) {
  if (is_lower_ascii(s)) return s;
  scratch = lower(s);
  return scratch;
}
std::string casefold(std::string_view s) { return map_case(s, CaseMapping::FOLD); }

}  // namespace ostrel::text
