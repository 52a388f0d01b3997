/*
 * Turns text into encrypted, authenticated tokens and back, with OpenSSL doing the cryptography.
 * Under its base64 a token is a version byte, eight bytes of time, a 16-byte initialisation
 * vector, the ciphertext and a 32-byte MAC over everything before it. encrypt picks the time and
 * the vector and leaves the assembly to encrypt_at; decrypt cuts the same layout apart and lets
 * the MAC decide before the cipher runs. The constructor splits the key into two halves, which the
 * other methods only read.
 */
#include "ostrel/storage/datasource_store/fernet.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

namespace ostrel::storage {
namespace {

constexpr unsigned char VERSION = 0x80;
constexpr std::size_t KEY_BYTES = 32;
constexpr std::size_t HALF_KEY = 16;
constexpr std::size_t IV_BYTES = 16;
constexpr std::size_t TIME_BYTES = 8;
constexpr std::size_t MAC_BYTES = 32;
// 1 + 8 + 16 = 25 bytes come before the ciphertext; encrypt_at and decrypt must agree on this
// layout.
constexpr std::size_t HEADER_BYTES = 1 + TIME_BYTES + IV_BYTES;

constexpr std::string_view ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string urlsafe_b64encode(std::string_view data) {
  std::string out;
  // Every started group of three bytes gives four characters: 32 bytes give (32 + 2) / 3 * 4 = 44.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // char may be signed, so each byte goes through unsigned char; otherwise a byte such as 0x80
    // would spread ones over the higher bits.
    const std::uint32_t n = (static_cast<unsigned char>(data[i]) << 16) |
                            (static_cast<unsigned char>(data[i + 1]) << 8) |
                            static_cast<unsigned char>(data[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(ALPHABET[(n >> shift) & 0x3F]);
  }
  const std::size_t rest = data.size() - i;
  // One or two bytes remain and are padded to a full group of four: the single byte 0x80 becomes
  // "gA==".
  if (rest > 0) {
    std::uint32_t n = static_cast<unsigned char>(data[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(data[i + 1]) << 8;
    out.push_back(ALPHABET[(n >> 18) & 0x3F]);
    out.push_back(ALPHABET[(n >> 12) & 0x3F]);
    out.push_back(rest == 2 ? ALPHABET[(n >> 6) & 0x3F] : '=');
    out.push_back('=');
  }
  return out;
}

// Padded URL-safe base64; none for anything else.
std::optional<std::string> urlsafe_b64decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // At most two padding signs are taken off. A third one stays in the text and is refused below,
  // because '=' is not in the alphabet.
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t n = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const std::size_t value = ALPHABET.find(text[i]);
    if (value == std::string_view::npos) return std::nullopt;
    n = (n << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    // Each character brings six bits, and a byte leaves as soon as eight are waiting. The count
    // runs 6, 12 to 4, 10 to 2, 8 to 0, so four characters give three bytes; older bits shifted
    // out of the top of n are already written.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((n >> bits) & 0xFF));
    }
  }
  return out;
}

std::string hmac_sha256(std::string_view key, std::string_view data) {
  std::array<unsigned char, MAC_BYTES> mac{};
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac.data(),
           &length) == nullptr) {
    throw InternalError("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(mac.data()), length);
}

// Lets unique_ptr free the context on every way out of aes_cbc, the throwing ones included.
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// AES-128-CBC with PKCS7 padding; none when decrypting finds a bad padding.
std::optional<std::string> aes_cbc(bool encrypt, std::string_view key, std::string_view iv,
                                   std::string_view input) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw InternalError("cannot create a cipher context");
  // Only pointers go to OpenSSL, which reads 16 bytes from each. The callers guarantee those
  // lengths: the constructor for the key, encrypt_at and decrypt for the vector.
  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key.data());
  const auto* iv_bytes = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key_bytes, iv_bytes,
                        encrypt ? 1 : 0) != 1) {
    throw InternalError("cannot start AES-128-CBC");
  }
  // Padding adds 1 to 16 bytes, so one extra block is enough: 15 bytes encrypt to 16, and 16 bytes
  // to 32.
  std::string out(input.size() + IV_BYTES, '\0');
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                       reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                         &last) != 1) {
    // A failure while encrypting is an internal error; while decrypting it is put down to the
    // input, and decrypt turns the empty result into InvalidToken.
    if (encrypt) throw InternalError("AES-128-CBC failed");
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

Fernet::Fernet(std::string_view key) {
  const std::optional<std::string> raw = urlsafe_b64decode(key);
  if (!raw || raw->size() != KEY_BYTES) {
    throw InvalidValue("Fernet key must be 32 url-safe base64-encoded bytes.");
  }
  // Both halves have the same size, so swapping them would still run but would give tokens that no
  // other Fernet implementation accepts.
  signing_key_ = raw->substr(0, HALF_KEY);
  encryption_key_ = raw->substr(HALF_KEY);
}

std::string Fernet::generate_key() {
  std::string raw(KEY_BYTES, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), KEY_BYTES) != 1) {
    throw InternalError("the random source failed");
  }
  return urlsafe_b64encode(raw);
}

std::string Fernet::encrypt(std::string_view plain) const {
  // A fresh random vector for each call makes equal texts encrypt to different tokens.
  std::string iv(IV_BYTES, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), IV_BYTES) != 1) {
    throw InternalError("the random source failed");
  }
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return encrypt_at(plain, static_cast<std::uint64_t>(now), iv);
}

std::string Fernet::encrypt_at(std::string_view plain, std::uint64_t timestamp,
                               std::string_view iv) const {
  if (iv.size() != IV_BYTES) throw InvalidValue("the initialisation vector must be 16 bytes");
  std::string token;
  token.push_back(static_cast<char>(VERSION));
  // The time is written with its highest byte first: 499162800 becomes 00 00 00 00 1D C0 9E B0.
  for (int shift = 56; shift >= 0; shift -= 8) {
    token.push_back(static_cast<char>((timestamp >> shift) & 0xFF));
  }
  token.append(iv);
  // When encrypting, aes_cbc throws rather than returning none, so its result can be dereferenced
  // at once.
  token.append(*aes_cbc(true, encryption_key_, iv, plain));
  // The MAC is computed before it is appended, so it covers the version, time, vector and
  // ciphertext but not itself.
  token.append(hmac_sha256(signing_key_, token));
  return urlsafe_b64encode(token);
}

std::string Fernet::decrypt(std::string_view token) const {
  const std::optional<std::string> data = urlsafe_b64decode(token);
  // The size test comes first because the version byte and the cuts below rely on it: fewer than
  // 25 + 32 = 57 bytes cannot hold a header and a MAC.
  if (!data || data->size() < HEADER_BYTES + MAC_BYTES ||
      static_cast<unsigned char>((*data)[0]) != VERSION) {
    throw InvalidToken();
  }
  const std::string_view bytes(*data);
  const std::string_view signed_part = bytes.substr(0, bytes.size() - MAC_BYTES);
  const std::string expected = hmac_sha256(signing_key_, signed_part);
  // The MAC is checked, in constant time, before a byte is decrypted.
  if (CRYPTO_memcmp(expected.data(), bytes.data() + signed_part.size(), MAC_BYTES) != 0) {
    throw InvalidToken();
  }
  const std::string_view iv = bytes.substr(1 + TIME_BYTES, IV_BYTES);
  const std::string_view ciphertext = signed_part.substr(HEADER_BYTES);
  // Exactly 57 bytes pass the size test yet leave no ciphertext. Padding always fills whole
  // blocks, so a genuine token has at least one: 73 bytes leave 73 - 32 - 25 = 16.
  if (ciphertext.empty() || ciphertext.size() % IV_BYTES != 0) throw InvalidToken();
  std::optional<std::string> plain = aes_cbc(false, encryption_key_, iv, ciphertext);
  if (!plain) throw InvalidToken();
  return std::move(*plain);
}

}  // namespace ostrel::storage
