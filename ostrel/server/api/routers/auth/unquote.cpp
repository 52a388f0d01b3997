/*
 * Decodes in two passes: escapes become raw bytes first, then the bytes are read as UTF-8. A
 * character may span several escapes, as in "%C3%A9", so it cannot be decoded one escape at a
 * time.
 */
#include "ostrel/server/api/routers/auth/unquote.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string unquote(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] == '%' && pos + 2 < text.size()) {
      const int high = hex_value(text[pos + 1]);
      const int low = hex_value(text[pos + 2]);
      if (high >= 0 && low >= 0) {
        // For "%2F" this is 2 * 16 + 15 = 47, which is "/".
        bytes += static_cast<char>(high * 16 + low);
        pos += 2;
        continue;
      }
    }
    bytes += text[pos];
  }
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) text::append_utf8(out, text::decode(bytes, pos));
  return out;
}

}  // namespace ostrel::server::api::routers::auth
