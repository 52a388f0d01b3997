/*
 * Removes escape codes before it looks for secrets, so a code standing between a keyword and its
 * quoted value cannot keep the secret pattern from matching.
 */
#include "ostrel/lineage/models/warning_text.hpp"

#include "ostrel/util/regex.hpp"

namespace ostrel::lineage {

std::string readable_warning_text(std::string_view text) {
  static const Regex terminal_code(R"(\x1b(?:\[[0-9;?]*[ -/]*[@-~]|[@-Z\\-_]))");
  static const Regex secret(
      R"((\b(?:IDENTIFIED\s+(?:WITH\s+\S+\s+)?(?:BY|AS)(?:\s+PASSWORD)?|CREDENTIALS|IAM_ROLE|)"
      R"([A-Z_]*(?:SECRET|PASSWORD|PASSWD)[A-Z_]*|[A-Z_]+_TOKEN|ACCESS_KEY_ID)\b))"
      R"((\s*=\s*|\s+)N?(?:'(?:[^']|'')*'?|"(?:[^"]|"")*"?))",
      RE_IGNORECASE);
  const bool has_escape = text.find('\x1b') != std::string_view::npos;
  std::string plain = has_escape ? terminal_code.sub("", text) : std::string(text);
  if (!secret.search(plain)) return plain;
  // Groups 1 and 2 put the keyword and separator back as written; an N prefix goes with the value.
  return secret.sub("\\1\\2'********'", plain);
}

}  // namespace ostrel::lineage
