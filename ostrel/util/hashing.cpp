/*
 * Turns bytes into lower-case hex digests. The SHA functions share a one-shot OpenSSL helper, the
 * HMAC uses OpenSSL's own call, and MD5 runs through the in-process class. An OpenSSL failure
 * surfaces as InternalError rather than as an empty string.
 */
#include "ostrel/util/hashing.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/hashing_md5.hpp"

namespace ostrel::hashing {
namespace {

std::string to_hex(const unsigned char* bytes, unsigned int size) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    // The high half of each byte goes first, so 0xAF becomes "af".
    out += DIGITS[bytes[i] >> 4];
    out += DIGITS[bytes[i] & 0x0F];
  }
  return out;
}

std::string digest_hex(const EVP_MD* md, std::string_view data) {
  // Large enough for whichever digest `md` names; `size` receives the real length, so SHA-1 fills
  // 20 bytes and yields 40 digits.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, md, nullptr) != 1) {
    throw InternalError("OpenSSL digest failed");
  }
  return to_hex(digest, size);
}

// Fetched once for the process: a digest given the built-in constant fetches its
// implementation again on every call, under the provider store's lock.
const EVP_MD* fetched(const char* name) {
  const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  if (md == nullptr) throw InternalError("OpenSSL digest unavailable");
  return md;
}

}  // namespace

std::string md5_hex(std::string_view data) {
  Md5 md5;
  md5.update(data);
  return hex_prefix(md5.finish(), 32);
}
std::string sha1_hex(std::string_view data) {
  // Initialised once even with concurrent first callers; if the fetch throws, the static stays
  // unset and the next call tries again.
  static const EVP_MD* md = fetched("SHA1");
  return digest_hex(md, data);
}
std::string sha256_hex(std::string_view data) {
  static const EVP_MD* md = fetched("SHA256");
  return digest_hex(md, data);
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes, data.size(), mac,
           &size) == nullptr) {
    throw InternalError("OpenSSL HMAC failed");
  }
  return to_hex(mac, size);
}

}  // namespace ostrel::hashing
