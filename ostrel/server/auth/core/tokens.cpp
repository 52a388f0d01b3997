#include "ostrel/server/auth/core/tokens.hpp"

#include <fcntl.h>
#include <jwt.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/logging_config.hpp"
#include "ostrel/server/runtime.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::server::auth::core {
namespace {

namespace fs = std::filesystem;
using api::routers::HttpError;

constexpr std::size_t SECRET_BYTES = 32;

std::string random_hex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw RuntimeError("the random source failed");
  }
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char c : raw) {
    out.push_back(DIGITS[c >> 4]);
    out.push_back(DIGITS[c & 0x0F]);
  }
  return out;
}

bool is_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
      extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    if (s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    }
    i += extra + 1;
  }
  return true;
}

// The trimmed content, or none when the file does not exist.
std::optional<std::string> read_secret_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (!fs::exists(path)) return std::nullopt;
    throw IOError("cannot read the signing-secret file " + path.string());
  }
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  if (!is_utf8(text)) throw ValueError("the signing-secret file " + path.string() + " is no UTF-8");
  return text::strip(text);
}

void write_all(int fd, std::string_view data, const fs::path& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "writing " + path.string());
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) {
    throw std::system_error(errno, std::generic_category(), "writing " + path.string());
  }
}

// A 0600 file beside `target` holding `secret`, complete before anyone can see it.
fs::path write_private_temporary(const fs::path& target, const std::string& secret) {
  std::string pattern = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());  // created 0600
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "creating " + pattern);
  try {
    write_all(fd, secret, pattern);
  } catch (...) {
    ::close(fd);
    ::unlink(pattern.c_str());
    throw;
  }
  ::close(fd);
  return pattern;
}

enum class Placed { CREATED, REPLACED_BLANK, FOUND };

// Puts the new secret in place unless another process's secret is already there; the file is
// never visible half-written or with wider permissions.
Placed place_secret(const fs::path& path, const std::string& secret, std::string& found) {
  const fs::path temporary = write_private_temporary(path, secret);
  if (::link(temporary.c_str(), path.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return Placed::CREATED;
  }
  const int link_error = errno;
  if (link_error != EEXIST) {
    ::unlink(temporary.c_str());
    throw std::system_error(link_error, std::generic_category(), "creating " + path.string());
  }
  if (auto existing = read_secret_file(path); existing && !existing->empty()) {
    ::unlink(temporary.c_str());
    found = *existing;
    return Placed::FOUND;
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    ::unlink(temporary.c_str());
    throw std::system_error(error, "replacing " + path.string());
  }
  return Placed::REPLACED_BLANK;
}

struct JwtFree {
  void operator()(jwt_t* jwt) const { jwt_free(jwt); }
};
using JwtHandle = std::unique_ptr<jwt_t, JwtFree>;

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
  if (auto it = claims.find("exp"); it != claims.end()) {
    auto exp = claim_number(*it);
    if (!exp || *exp < now) return false;
  }
  if (auto it = claims.find("nbf"); it != claims.end()) {
    auto nbf = claim_number(*it);
    if (!nbf || *nbf > now) return false;
  }
  if (auto it = claims.find("iat"); it != claims.end() && !claim_number(*it)) return false;
  for (const char* text_claim : {"sub", "jti"}) {
    if (auto it = claims.find(text_claim); it != claims.end() && !it->is_string()) return false;
  }
  // No audience and no access-token hash are expected, so either refuses the token.
  return !claims.contains("aud") && !claims.contains("at_hash");
}

}  // namespace

std::string _load_secret_key() {
  if (const char* configured = std::getenv(SECRET_KEY_SETTING);
      configured != nullptr && *configured != '\0') {
    return configured;
  }
  const fs::path path = runtime::data_file(SECRET_KEY_FILE);
  if (auto stored = read_secret_file(path); stored && !stored->empty()) return *stored;
  std::string secret = random_hex(SECRET_BYTES);
  std::string found;
  if (place_secret(path, secret, found) == Placed::FOUND) return found;
  logging_config::logger("ostrel.server.auth")
      ->warn(
          "OSTREL_SECRET_KEY not set \u2014 generated a random key at {}. Set OSTREL_SECRET_KEY "
          "explicitly for reproducible sessions.",
          path.string());
  return secret;
}

const std::string& secret_key() {
  static const std::string key = _load_secret_key();
  return key;
}

std::string create_access_token(const Json& data,
                                std::optional<std::chrono::seconds> expires_delta) {
  return create_access_token(data, expires_delta, secret_key());
}

std::string create_access_token(const Json& data, std::optional<std::chrono::seconds> expires_delta,
                                std::string_view key) {
  if (!data.is_object()) throw TypeError("token claims must be a JSON object");
  const std::chrono::seconds lifetime = expires_delta && expires_delta->count() != 0
                                            ? *expires_delta
                                            : std::chrono::minutes(ACCESS_TOKEN_EXPIRE_MINUTES);
  Json claims = data;
  claims["exp"] = now_seconds() + lifetime.count();
  jwt_t* raw = nullptr;
  if (jwt_new(&raw) != 0) throw RuntimeError("cannot create a token");
  JwtHandle jwt(raw);
  const std::string claims_text = claims.dump();
  if (jwt_add_grants_json(jwt.get(), claims_text.c_str()) != 0) {
    throw ValueError("token claims cannot be written");
  }
  if (jwt_set_alg(jwt.get(), JWT_ALG_HS256, reinterpret_cast<const unsigned char*>(key.data()),
                  static_cast<int>(key.size())) != 0) {
    throw ValueError("the signing secret cannot be used");
  }
  std::unique_ptr<char, CharFree> token(jwt_encode_str(jwt.get()));
  if (!token) throw RuntimeError("cannot sign a token");
  return token.get();
}

std::optional<models::TokenData> decode_access_token(std::string_view token) {
  return decode_access_token(token, secret_key());
}

std::optional<models::TokenData> decode_access_token(std::string_view token, std::string_view key) {
  const std::string text(token);
  if (text.find('\0') != std::string::npos || key.empty()) return std::nullopt;
  jwt_t* raw = nullptr;
  if (jwt_decode(&raw, text.c_str(), reinterpret_cast<const unsigned char*>(key.data()),
                 static_cast<int>(key.size())) != 0) {
    if (raw != nullptr) jwt_free(raw);
    return std::nullopt;
  }
  JwtHandle jwt(raw);
  if (jwt_get_alg(jwt.get()) != JWT_ALG_HS256) return std::nullopt;
  std::unique_ptr<char, CharFree> grants(jwt_get_grants_json(jwt.get(), nullptr));
  if (!grants) return std::nullopt;
  const Json claims = Json::parse(grants.get(), nullptr, false);
  if (claims.is_discarded() || !claims_pass(claims)) return std::nullopt;
  const auto sub = claims.find("sub");
  if (sub == claims.end() || sub->is_null()) return std::nullopt;
  return models::TokenData{.user_id = sub->get<std::string>()};
}

std::string oauth2_scheme(const httplib::Request& req) {
  const std::string authorization = req.get_header_value("Authorization");
  const std::size_t blank = authorization.find(' ');
  const std::string scheme = authorization.substr(0, blank);
  if (authorization.empty() || text::lower(scheme) != "bearer") {
    throw HttpError(401, "Not authenticated", {{"WWW-Authenticate", "Bearer"}});
  }
  return blank == std::string::npos ? std::string() : text::strip(authorization.substr(blank + 1));
}

}  // namespace ostrel::server::auth::core
