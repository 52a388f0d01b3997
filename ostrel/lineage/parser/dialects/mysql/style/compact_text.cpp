/*
 * Rebuilds a text in one pass over its decoded characters: white space is only remembered, and a
 * single blank is written before the next visible character, so "  a \n b " becomes "a b".
 */
#include "ostrel/lineage/parser/dialects/mysql/style/compact_text.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

std::string compact_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_space = false;
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t at = offset;
    char32_t cp = text::decode(text, offset);
    if (text::is_space(cp)) {
      in_space = true;
      continue;
    }
    if (in_space && !out.empty()) out.push_back(' ');
    in_space = false;
    out.append(text.substr(at, offset - at));
  }
  return out;
}

}  // namespace ostrel::lineage::parser::styles
