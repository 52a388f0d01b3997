#pragma once
// E-mail addresses as account records accept them: the syntax rules of an address that can be
// delivered world-wide, checked without any DNS lookup. A subset of the full grammar: quoted
// local parts, IP-address literals and comments are refused.
#include <string>
#include <string_view>

namespace ostrel::server::auth::models {

inline constexpr std::size_t MAX_EMAIL_LENGTH = 2048;

// The normalised address: "Name <addr>" unwrapped, blanks around it dropped, the domain in
// lower case and its international labels checked by IDNA 2008 (kept in Unicode). Throws
// InvalidValue whose message says what is wrong; the message never repeats the input.
std::string validate_email(std::string_view value);

}  // namespace ostrel::server::auth::models
