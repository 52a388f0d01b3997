#pragma once
// Fernet tokens: AES-128-CBC under the key's second half, HMAC-SHA256 under its first half,
// checked before anything is decrypted. No time-to-live: a token of any age is accepted.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/util/errors.hpp"

namespace ostrel::storage {

// A token that is damaged, made under another key or no token at all; says nothing more.
class InvalidToken : public Error {
 public:
  InvalidToken() : Error("InvalidToken") {}
};

class Fernet {
 public:
  // The URL-safe base64 text of 32 bytes; InvalidValue otherwise (the message never shows it).
  explicit Fernet(std::string_view key);

  static std::string generate_key();
  std::string encrypt(std::string_view plain) const;
  // For known vectors: a fixed time and initialisation vector.
  std::string encrypt_at(std::string_view plain, std::uint64_t timestamp,
                         std::string_view iv) const;
  std::string decrypt(std::string_view token) const;

 private:
  std::string signing_key_;
  std::string encryption_key_;
};

}  // namespace ostrel::storage
