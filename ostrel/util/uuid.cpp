/*
 * Draws 16 random bytes, fixes the version and variant bits, and writes them as hex.
 */
#include "ostrel/util/uuid.hpp"

#include <openssl/rand.h>

#include "ostrel/util/errors.hpp"

namespace ostrel {

std::string uuid4() {
  unsigned char bytes[16];
  // Any result but 1 throws, so an unfilled buffer never becomes an id.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw InternalError("OpenSSL RAND_bytes failed");
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Dashes before these bytes give the 8-4-4-4-12 grouping.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += DIGITS[bytes[i] >> 4];
    out += DIGITS[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace ostrel
