#pragma once
// The table a CTE or derived table resolves into. A body that reads or names, at any depth, a
// table, alias or derived table spelled like the CTE or derived table would have its outputs
// stand for that other table's columns, and a star over it feed itself: such a body resolves
// into a generated table of its own.
#include <string>
#include <string_view>

#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

// `name` when nothing in `body` is spelled like it (case-insensitive), else `<prefix><name>__`,
// with `_<n>` before the closing "__" when n such names lie inside: one level of nesting reads
// more of them than every level within it, so nested bodies of one name stay apart.
std::string own_table_name(const sqlkit::Expr& body, std::string_view name,
                           std::string_view prefix);

}  // namespace ostrel::lineage::resolver
