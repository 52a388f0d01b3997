/*
 * A single regex substitution, compiled once on first use, replaces each quoted value and passes
 * the other text through unchanged.
 */
#include "ostrel/lineage/resolver/run/password_mask.hpp"

#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::resolver {

std::string mask_passwords(std::string_view text) {
  // The closing quote is optional, so a value cut off mid-string is masked to the end of the text.
  // A doubled quote counts as part of the value.
  static const Regex quoted_password(R"((\bPASSWORD\s*=?\s*)(?:'(?:[^']|'')*'?|"(?:[^"]|"")*"?))",
                                     RE_IGNORECASE);
  return quoted_password.sub(R"(\1'********')", text);
}

}  // namespace ostrel::lineage::resolver
