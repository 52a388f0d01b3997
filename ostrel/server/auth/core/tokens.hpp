#pragma once
// The signing secret, HS256 bearer tokens and the bearer scheme that reads them from a request.
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/server/auth/models/models.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::auth::core {

inline constexpr std::string_view ALGORITHM = "HS256";
inline constexpr int ACCESS_TOKEN_EXPIRE_MINUTES = 60 * 24;
inline constexpr const char* SECRET_KEY_SETTING = "OSTREL_SECRET_KEY";
inline constexpr std::string_view SECRET_KEY_FILE = ".secret_key";
// Announced as the password flow's token endpoint; relative on purpose.
inline constexpr std::string_view TOKEN_URL = "api/v1/auth/login";

// OSTREL_SECRET_KEY when set and not empty (blanks kept), else the trimmed content of
// ".secret_key" in the data directory, else a new random 64-hex-digit secret written there in a
// file only the owner can read (a WARNING names the path, never the secret). A file that another
// process created first is read rather than replaced.
std::string load_secret_key();

// The process's secret, resolved by the first call (the server makes it at start-up) and fixed
// afterwards.
const std::string& secret_key();

// The claim with the account's token epoch at issue (UserStore::token_epoch).
inline constexpr const char* TOKEN_EPOCH_CLAIM = "tep";

// Signs a copy of `data` with "exp" set to now plus `expires_delta` (ACCESS_TOKEN_EXPIRE_MINUTES
// when absent or zero), replacing any "exp" the data held.
std::string create_access_token(const Json& data,
                                std::optional<std::chrono::seconds> expires_delta = std::nullopt);
std::string create_access_token(const Json& data, std::optional<std::chrono::seconds> expires_delta,
                                std::string_view key);

// None for anything but a well-formed HS256 token signed with the key whose registered claims
// pass (exp present and not passed, nbf reached, iat a number, sub and jti texts, no aud or
// at_hash) and that carries a non-null "sub".
std::optional<models::TokenData> decode_access_token(std::string_view token);
std::optional<models::TokenData> decode_access_token(std::string_view token, std::string_view key);

// The bearer token of the "Authorization" header; HTTP 401 "Not authenticated" with
// "WWW-Authenticate: Bearer" when there is none or the scheme is another.
std::string oauth2_scheme(const httplib::Request& req);

}  // namespace ostrel::server::auth::core
