#pragma once
// bcrypt password hashes ("$2b$", cost 12). Only the first 72 bytes of a password count.
#include <string>
#include <string_view>

namespace ostrel::password {

// A new hash with a fresh random salt. Throws InvalidValue for a password holding NUL, which
// bcrypt cannot take; the message never carries the password.
std::string get_password_hash(std::string_view password);

// Whether `plain_password` matches `hashed_password`. False, never an exception, for a password
// holding NUL or a stored text that is no bcrypt hash, so a login attempt cannot fail the server.
bool verify_password(std::string_view plain_password, std::string_view hashed_password);

}  // namespace ostrel::password
