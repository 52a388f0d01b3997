#pragma once
// Percent-decoding as Python's urllib.parse.unquote does it: "%XX" becomes the byte, a "%" not
// followed by two hexadecimal digits and "+" stay, and bytes that are no UTF-8 become U+FFFD.
#include <string>
#include <string_view>

namespace ostrel::server::api::routers::auth {

std::string unquote(std::string_view text);

}  // namespace ostrel::server::api::routers::auth
