#pragma once
// The OAuth 2.0 password-grant form (RFC 6749, 4.3.2), read from a urlencoded or multipart body.
#include <httplib.h>

#include <optional>
#include <string>

namespace ostrel::server::api::routers::auth {

struct OAuth2PasswordRequestForm {
  std::optional<std::string> grant_type{};  // "password" when sent
  std::string username{};
  std::string password{};
  std::string scope{};
  std::optional<std::string> client_id{};
  std::optional<std::string> client_secret{};

  // A missing or empty username or password, or another grant type, is a 422 request error.
  static OAuth2PasswordRequestForm from_request(const httplib::Request& req);
};

}  // namespace ostrel::server::api::routers::auth
