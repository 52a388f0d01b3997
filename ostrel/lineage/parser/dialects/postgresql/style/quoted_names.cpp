// Local names declared quoted: a quoted plain word the body declares (a variable, a cursor, a
// loop record) or the routine takes as a parameter is written bare wherever the body names it,
// so that the body's readers, which fold bare words, see one name.
#include <set>

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

std::string unquote_local_names(std::string_view body, const std::vector<std::string>& params) {
  if (body.find('"') == std::string_view::npos) return std::string(body);
  // A declaration opens the body's DECLARE section or follows a ";"; a loop names its record.
  static const Regex declared(
      R"re((?:\bDECLARE\b|;|\bFOR\b)\s*"([A-Za-z_][A-Za-z0-9_$]*)"\s+(?!:=|\.))re", RE_IGNORECASE);
  std::set<std::string> names;
  for (const std::string& param : params) names.insert(text::lower(param));
  bool any = false;
  for (const Match& m : declared.finditer(body)) {
    names.insert(text::lower(m.group(1)));
    any = true;
  }
  if (!any) return std::string(body);
  // Literals are passed over whole; a quoted name of those declared loses its quotes.
  static const Regex quoted(R"re('(?:[^']|'')*'|"([A-Za-z_][A-Za-z0-9_$]*)")re");
  return quoted.sub(
      [&](const Match& m) {
        const std::optional<std::string> name = m.group_opt(1);
        if (!name || !names.contains(text::lower(*name))) return m.group(0);
        return *name;
      },
      body);
}

}  // namespace ostrel::lineage::parser::styles::pgpl
