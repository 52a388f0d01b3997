// Case mapping: ASCII-only text directly, everything else through ICU's full (multi-character)
// mappings.
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <algorithm>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::text {
namespace {

// The root locale: Python's str methods apply no language-specific rules.
constexpr const char* ROOT_LOCALE = "";

enum class CaseMapping { UPPER, LOWER, FOLD };

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string map_ascii(std::string_view s, CaseMapping mapping) {
  std::string out(s);
  for (char& c : out) {
    if (mapping == CaseMapping::UPPER) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::string map_case(std::string_view s, CaseMapping mapping) {
  if (is_ascii(s)) return map_ascii(s, mapping);
  std::string out;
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
    throw RuntimeError(std::string("case mapping failed: ") + u_errorName(status));
  return out;
}

}  // namespace

std::string upper(std::string_view s) { return map_case(s, CaseMapping::UPPER); }
std::string lower(std::string_view s) { return map_case(s, CaseMapping::LOWER); }
bool is_lower_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z');
  });
}
std::string casefold(std::string_view s) { return map_case(s, CaseMapping::FOLD); }

}  // namespace ostrel::text
