// Pivots of a joined source are resolved with the other pivot work, which replaces this; until
// then a pivoted source stays as it was registered.
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"

namespace ostrel::lineage::resolver {

void SelectVisitor::_resolve_table_pivots(std::span<sqlkit::Expr* const>, const std::string&,
                                          Scope&) {}

}  // namespace ostrel::lineage::resolver
