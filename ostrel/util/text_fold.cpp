// Folding for names that must compare equal however they were typed: Unicode's NFKC case fold
// (compatibility forms such as fullwidth letters and ligatures, and case, in one step).
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/text_fold.hpp"

namespace ostrel::text {

std::string compatibility_fold(std::string_view s) {
  if (ascii_prefix_length(s) == s.size()) return lower(s);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  std::string out;
  out.reserve(s.size());
  icu::StringByteSink<std::string> sink(&out);
  if (U_SUCCESS(status)) {
    fold->normalizeUTF8(0, icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())), sink,
                        nullptr, status);
  }
  if (U_FAILURE(status)) {
    throw InternalError(std::string("compatibility folding failed: ") + u_errorName(status));
  }
  return out;
}

bool continues_identifier(char32_t cp) {
  if (cp < 0x80) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
           cp == '_' || cp == '$';
  }
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ID_CONTINUE) != 0;
}

}  // namespace ostrel::text
