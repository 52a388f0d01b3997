#pragma once
// Hides a password a remote error text may echo. Only whole occurrences count (bounded by the
// text's ends, blanks, quotes or URL and list punctuation): masking every substring would show
// which parts of the text the password contains, a way to guess it.
#include <string>
#include <string_view>

namespace ostrel::server::quality {

std::string mask_secret(std::string_view message, std::string_view secret);

}  // namespace ostrel::server::quality
