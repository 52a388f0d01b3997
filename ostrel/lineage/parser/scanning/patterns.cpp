/*
 * Holds the shared patterns behind accessor functions, whose local statics are compiled on first
 * use and then returned by reference.
 */
#include "ostrel/lineage/parser/scanning/patterns.hpp"

namespace ostrel::lineage::parser::scanning {

const Regex& CF_OPEN_RE() {
  // The lookahead keeps "DROP TABLE IF EXISTS t" from counting as an opener.
  static const Regex re(R"(\b(?:IF(?!\s+(?:NOT\s+)?EXISTS\b)|WHILE|FOR|LOOP|CASE)\b)",
                        RE_IGNORECASE);
  return re;
}

const Regex& CF_CLOSE_RE() {
  static const Regex re(R"(\bEND\s+(?:IF|WHILE|FOR|LOOP|CASE)\b|\bEND(?:IF|WHILE|FOR|LOOP|CASE)\b)",
                        RE_IGNORECASE);
  return re;
}

const Regex& CF_START_RE() {
  static const Regex re(R"(^\s*(?:IF|ELSIF|ELSEIF|ELSE|WHILE|FOR|LOOP|CASE|EXCEPTION)\b)",
                        RE_IGNORECASE);
  return re;
}

const Regex& LITERAL_RE() {
  // No sign is accepted, and a decimal point needs digits on both sides.
  static const Regex re(
      R"(^(?:'(?:[^']|'')*'|"(?:[^"]|"")*"|\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|TRUE|FALSE|NULL)$)",
      RE_IGNORECASE);
  return re;
}

const Regex& DML_INNER_RE() {
  static const Regex re(R"(\b(?:SELECT|INSERT|UPDATE|DELETE|MERGE|TRUNCATE)\b)", RE_IGNORECASE);
  return re;
}

}  // namespace ostrel::lineage::parser::scanning
