/*
 * Answers two membership questions about a bare name, ignoring ASCII case: one against the set in
 * a dialect's profile, the other against a fixed list that applies whatever the dialect.
 */
#include "ostrel/lineage/resolver/core/builtins.hpp"

#include "ostrel/lineage/parser/dialects/dialect_profile.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

bool is_builtin_identifier(std::string_view name, std::string_view dialect) {
  // The dialect is folded to lower case and the name to upper case, so profile keys and identifier
  // sets must be stored that way. An unknown dialect yields false.
  const parser::DialectProfile* profile = parser::find_dialect_profile(text::lower(dialect));
  if (profile == nullptr || profile->builtin_identifiers.empty()) return false;
  return profile->builtin_identifiers.contains(text::upper(name));
}

bool is_niladic_function(std::string_view name) {
  static constexpr std::string_view names[] = {
      "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "LOCALTIMESTAMP",
      "SESSION_USER", "SYSDATE",      "SYSTIMESTAMP",      "USER"};
  // Asked for every bare column name: compared in place, without a copy.
  auto same = [name](std::string_view upper) {
    if (name.size() != upper.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = name[i];
      // Only the argument is folded, so entries in the list must be upper case.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != upper[i]) return false;
    }
    return true;
  };
  for (std::string_view upper : names) {
    if (same(upper)) return true;
  }
  return false;
}

}  // namespace ostrel::lineage::resolver
