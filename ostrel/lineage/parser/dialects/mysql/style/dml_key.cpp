/*
 * Reduces SQL text or a rendered tree to a key that ignores letter case, spacing and closing
 * semicolons, so differently laid out statements compare equal.
 */
#include "ostrel/lineage/parser/dialects/mysql/style/dml_key.hpp"

#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {

std::string compact_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_space = false;
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t at = offset;
    // decode moves offset past the whole character, so multi-byte characters are copied intact.
    char32_t cp = text::decode(text, offset);
    if (text::is_space(cp)) {
      in_space = true;
      continue;
    }
    // The blank is written only once another character follows, so "  a \n b " becomes "a b" with
    // nothing at either end.
    if (in_space && !out.empty()) out.push_back(' ');
    in_space = false;
    out.append(text.substr(at, offset - at));
  }
  return out;
}

std::string normalised_dml_text(std::string_view text) {
  std::string compact = compact_text(text);
  while (!compact.empty() && compact.back() == ';') compact.pop_back();
  return text::lower(compact);
}

std::string statement_dml_key(const sqlkit::Expr* tree, std::string_view dialect) {
  try {
    return normalised_dml_text(sqlkit::generate(tree, dialect));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace ostrel::lineage::parser::styles
