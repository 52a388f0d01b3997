// The select aliases that later clauses may name instead of a source column.
#include <set>
#include <string>

#include "ostrel/lineage/resolver/core/tree_overlay.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

// Gives lower-cased names, for lookups that ignore case. Stars, empty names and names starting
// with "_col" are left out.
std::set<std::string> SelectVisitor::select_aliases(const sqlkit::Expr& stmt,
                                                    const Scope& scope) const {
  std::set<std::string> aliases;
  std::size_t index = 0;
  for (const sqlkit::Expr* item : select_items(context(), stmt)) {
    if (item != nullptr) {
      std::string name = get_output_name(*item, index, scope);
      if (!name.empty() && name != "*" && !name.starts_with("_col")) {
        aliases.insert(text::lower(name));
      }
    }
    // Null items count too, so the index remains the item's place in the list, as in
    // resolve_select_list.
    ++index;
  }
  return aliases;
}

}  // namespace ostrel::lineage::resolver
