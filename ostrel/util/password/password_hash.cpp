/*
 * Makes and checks bcrypt hashes through the crypt library. get_password_hash has the library
 * build a setting of scheme, cost and random salt, then hashes the password under it.
 * verify_password passes the stored hash itself as the setting, since it begins with those same
 * fields, and compares the result with the stored text. Each call works in its own CryptWork, so
 * calls share no state.
 */
#include "ostrel/util/password/password_hash.hpp"

#include <crypt.h>

#include <array>
#include <cstring>
#include <memory>

#include "ostrel/util/errors.hpp"

namespace ostrel::password {
namespace {

constexpr const char* SCHEME = "$2b$";
constexpr unsigned long COST = 12;
// Seven characters for "$2b$12$", 22 of salt and 31 of digest.
constexpr std::size_t HASH_LENGTH = 60;

// The prefixes a bcrypt hash may carry; the digits of the cost follow.
bool is_bcrypt_hash(std::string_view text) {
  // This test also keeps the index 6 below within the text.
  if (text.size() != HASH_LENGTH) return false;
  for (std::string_view prefix : {"$2a$", "$2b$", "$2y$"}) {
    if (text.substr(0, 4) == prefix) return text[6] == '$';
  }
  return false;
}

// Gathers the differences of all bytes before answering, so the time taken does not tell where the
// first mismatch lies.
bool constant_time_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

// crypt_data is large (~32 KiB), so each call takes its own from the heap, wiped afterwards.
struct CryptWork {
  std::unique_ptr<crypt_data> data = std::make_unique<crypt_data>();
  // A plain memset before the release could be optimized away; explicit_bzero is not. As a
  // destructor it also runs when hashing throws.
  ~CryptWork() { explicit_bzero(data.get(), sizeof(crypt_data)); }
};

}  // namespace

std::string get_password_hash(std::string_view password) {
  // crypt reads a C string and would stop at the NUL, hashing only the part before it.
  if (password.find('\0') != std::string_view::npos) {
    throw InvalidValue("bcrypt cannot hash a password that holds a NUL character");
  }
  std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
  // A null pointer with length 0 has the library fetch the random salt bytes itself.
  if (crypt_gensalt_rn(SCHEME, COST, nullptr, 0, setting.data(), setting.size()) == nullptr) {
    throw InvalidValue("bcrypt salt could not be made");
  }
  const std::string phrase(password);
  CryptWork work;
  const char* hashed = crypt_rn(phrase.c_str(), setting.data(), work.data.get(),
                                static_cast<int>(sizeof(crypt_data)));
  if (hashed == nullptr || hashed[0] == '*') throw InvalidValue("bcrypt hashing failed");
  // `hashed` points into the work area, so the text must be copied before that is wiped.
  return std::string(hashed);
}

bool verify_password(std::string_view plain_password, std::string_view hashed_password) {
  if (plain_password.find('\0') != std::string_view::npos) return false;
  if (!is_bcrypt_hash(hashed_password)) return false;
  // A string_view need not end in NUL, which crypt requires.
  const std::string phrase(plain_password);
  const std::string setting(hashed_password);
  CryptWork work;
  const char* hashed = crypt_rn(phrase.c_str(), setting.c_str(), work.data.get(),
                                static_cast<int>(sizeof(crypt_data)));
  if (hashed == nullptr || hashed[0] == '*') return false;
  return constant_time_equal(hashed, hashed_password);
}

}  // namespace ostrel::password
