/*
 * Issues and reads the signed tokens that stand for a login. The signing secret comes from the
 * environment, a file in the data directory or the random source, in that order, and is kept for
 * the life of the process. Issuing copies the claims, sets the expiry and signs; reading checks
 * the signature, then the algorithm, then the claims, and gives nothing at the first failure.
 * oauth2_scheme supplies the token text from a request and is the only function here that answers
 * with an HTTP error.
 */
#include "ostrel/server/auth/core/tokens.hpp"

#include <jwt.h>
#include <openssl/rand.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/runtime/private_file.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::server::auth::core {
namespace {

namespace fs = std::filesystem;
using api::routers::HttpError;

// Written as two hex digits per byte, so the stored secret has 64 characters.
constexpr std::size_t SECRET_BYTES = 32;

std::string random_hex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  // Any result but 1 means failure; going on would turn the zero-filled buffer into a predictable
  // secret.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw InternalError("the random source failed");
  }
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  // The unsigned type matters: a negative char would index outside the digit table. The byte 0xA7
  // becomes "a7".
  for (unsigned char c : raw) {
    out.push_back(DIGITS[c >> 4]);
    out.push_back(DIGITS[c & 0x0F]);
  }
  return out;
}

struct JwtFree {
  void operator()(jwt_t* jwt) const { jwt_free(jwt); }
};
using JwtHandle = std::unique_ptr<jwt_t, JwtFree>;

// libjwt returns C-allocated text, which must go back through free and not delete.
struct CharFree {
  void operator()(char* p) const { std::free(p); }
};

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A number as the claim checks take it: JSON numbers only, fractions dropped.
std::optional<std::int64_t> claim_number(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(d));
  }
  return std::nullopt;
}

// The registered claims as the tokens' readers check them, without leeway.
bool claims_pass(const Json& claims) {
  if (!claims.is_object()) return false;
  const std::int64_t now = now_seconds();
  // A token without an expiry would stay good for ever once it leaks.
  auto exp_claim = claims.find("exp");
  if (exp_claim == claims.end()) return false;
  // A token is still good in the very second it expires: exp 100 passes at 100 and fails at 101.
  if (auto exp = claim_number(*exp_claim); !exp || *exp < now) return false;
  if (auto it = claims.find("nbf"); it != claims.end()) {
    auto nbf = claim_number(*it);
    if (!nbf || *nbf > now) return false;
  }
  // Only the type matters here; an issue time in the future is accepted.
  if (auto it = claims.find("iat"); it != claims.end() && !claim_number(*it)) return false;
  for (const char* text_claim : {"sub", "jti"}) {
    // This also refuses a null subject and lets decode_access_token read "sub" as text without a
    // type error.
    if (auto it = claims.find(text_claim); it != claims.end() && !it->is_string()) return false;
  }
  // No audience and no access-token hash are expected, so either refuses the token.
  return !claims.contains("aud") && !claims.contains("at_hash");
}

}  // namespace

std::string load_secret_key() {
  if (const char* configured = std::getenv(SECRET_KEY_SETTING);
      configured != nullptr && *configured != '\0') {
    return configured;
  }
  const fs::path path = runtime::data_file(SECRET_KEY_FILE);
  // A file with nothing but blanks counts as absent and leads to a new secret.
  if (auto stored = private_file::read_trimmed(path); stored && !stored->empty()) return *stored;
  const private_file::Placement placed = private_file::place(path, random_hex(SECRET_BYTES));
  // Another process stored its secret first. Using that one keeps both processes accepting each
  // other's tokens.
  if (!placed.written) return placed.content;
  logging_config::logger("ostrel.server.auth")
      ->warn(
          "OSTREL_SECRET_KEY not set \u2014 generated a random key at {}. Set OSTREL_SECRET_KEY "
          "explicitly for reproducible sessions.",
          path.string());
  return placed.content;
}

const std::string& secret_key() {
  // Initialised once even when threads race for it, so later changes to the environment or the
  // file have no effect. If loading throws, the next call tries again.
  static const std::string key = load_secret_key();
  return key;
}

std::string create_access_token(const Json& data,
                                std::optional<std::chrono::seconds> expires_delta) {
  return create_access_token(data, expires_delta, secret_key());
}

std::string create_access_token(const Json& data, std::optional<std::chrono::seconds> expires_delta,
                                std::string_view key) {
  if (!data.is_object()) throw WrongType("token claims must be a JSON object");
  // Zero means the default, but a negative lifetime is kept and yields a token that has already
  // expired.
  const std::chrono::seconds lifetime = expires_delta && expires_delta->count() != 0
                                            ? *expires_delta
                                            : std::chrono::minutes(ACCESS_TOKEN_EXPIRE_MINUTES);
  // Works on a copy, so the caller's claims keep their own "exp".
  Json claims = data;
  claims["exp"] = now_seconds() + lifetime.count();
  jwt_t* raw = nullptr;
  if (jwt_new(&raw) != 0) throw InternalError("cannot create a token");
  // From here the handle frees the token on each path, including the throws below.
  JwtHandle jwt(raw);
  const std::string claims_text = claims.dump();
  if (jwt_add_grants_json(jwt.get(), claims_text.c_str()) != 0) {
    throw InvalidValue("token claims cannot be written");
  }
  if (jwt_set_alg(jwt.get(), JWT_ALG_HS256, reinterpret_cast<const unsigned char*>(key.data()),
                  static_cast<int>(key.size())) != 0) {
    throw InvalidValue("the signing secret cannot be used");
  }
  std::unique_ptr<char, CharFree> token(jwt_encode_str(jwt.get()));
  if (!token) throw InternalError("cannot sign a token");
  return token.get();
}

std::optional<models::TokenData> decode_access_token(std::string_view token) {
  return decode_access_token(token, secret_key());
}

std::optional<models::TokenData> decode_access_token(std::string_view token, std::string_view key) {
  const std::string text(token);
  // A zero byte would cut the C string short, so the library would check a different text from the
  // one passed in. An empty key could not prove a signature.
  if (text.find('\0') != std::string::npos || key.empty()) return std::nullopt;
  jwt_t* raw = nullptr;
  if (jwt_decode(&raw, text.c_str(), reinterpret_cast<const unsigned char*>(key.data()),
                 static_cast<int>(key.size())) != 0) {
    if (raw != nullptr) jwt_free(raw);
    return std::nullopt;
  }
  JwtHandle jwt(raw);
  // The token's own header names its algorithm, so one signed with this key under HS512 can verify
  // and still has to be refused.
  if (jwt_get_alg(jwt.get()) != JWT_ALG_HS256) return std::nullopt;
  std::unique_ptr<char, CharFree> grants(jwt_get_grants_json(jwt.get(), nullptr));
  if (!grants) return std::nullopt;
  // With exceptions off, bad JSON comes back as a discarded value, tested on the next line.
  const Json claims = Json::parse(grants.get(), nullptr, false);
  if (claims.is_discarded() || !claims_pass(claims)) return std::nullopt;
  const auto sub = claims.find("sub");
  if (sub == claims.end() || sub->is_null()) return std::nullopt;
  models::TokenData out{.user_id = sub->get<std::string>()};
  if (const auto epoch = claims.find(TOKEN_EPOCH_CLAIM); epoch != claims.end()) {
    // Without the claim the default epoch stays; a fraction such as 1.0 is refused, not rounded.
    if (!epoch->is_number_integer()) return std::nullopt;
    out.token_epoch = epoch->get<std::int64_t>();
  }
  return out;
}

std::string oauth2_scheme(const httplib::Request& req) {
  const std::string authorization = req.get_header_value("Authorization");
  const std::size_t blank = authorization.find(' ');
  const std::string scheme = authorization.substr(0, blank);
  if (authorization.empty() || text::lower(scheme) != "bearer") {
    throw HttpError(401, "Not authenticated", {{"WWW-Authenticate", "Bearer"}});
  }
  // A header of just "Bearer" gives an empty token, which then fails in decoding. Without the npos
  // test, adding 1 would wrap to 0 and return the scheme itself as the token.
  return blank == std::string::npos ? std::string() : text::strip(authorization.substr(blank + 1));
}

}  // namespace ostrel::server::auth::core
