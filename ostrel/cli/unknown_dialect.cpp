/*
 * Builds the message for a dialect name that is not known: the name as typed, up to three close
 * suggestions and a pointer to the list of dialects.
 */
#include <set>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/usage_errors.hpp"
#include "ostrel/util/pyrepr.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::cli {

std::string unknown_dialect_message(const lineage::parser::DialectRegistry& registry,
                                    std::string_view dialect) {
  std::vector<std::string> names = registry.available();
  names.emplace_back("auto");
  // One suggestion per dialect, its alias closest to what was typed; the names are lower case.
  std::vector<std::string> suggested;
  std::set<std::string> dialects_named;
  for (const std::string& match : close_matches(text::lower(dialect), names)) {
    // "auto" was added above by hand and stands for itself, so the registry is not asked for it.
    const std::string canonical = match == "auto" ? match : registry.get(match)->name();
    if (dialects_named.insert(canonical).second) suggested.push_back("'" + match + "'");
  }
  std::string message = py_repr_string(dialect) + ".";
  if (!suggested.empty()) {
    message += " Did you mean " + suggested.front();
    for (std::size_t i = 1; i < suggested.size(); ++i) {
      // Three suggestions read "'a', 'b' or 'c'", two read "'a' or 'b'".
      message += (i + 1 == suggested.size() ? " or " : ", ") + suggested[i];
    }
    message += "?";
  }
  return message + " See 'ostrel-cli dialects list'.";
}

}  // namespace ostrel::cli
