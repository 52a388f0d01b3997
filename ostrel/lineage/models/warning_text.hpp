#pragma once
// The text of a warning as a user may read it anywhere: in JSON, a console table or a log.
#include <string>
#include <string_view>

namespace ostrel::lineage {

// `text` without terminal escape codes (the parser underlines the failing token with them) and
// with every quoted secret (SECRET = '...', IDENTIFIED BY '...', PASSWORD '...', CREDENTIALS
// '...') replaced by '********', as the resolver masks passwords. A quote cut off by a fragment's
// end is masked up to that end.
std::string readable_warning_text(std::string_view text);

}  // namespace ostrel::lineage
