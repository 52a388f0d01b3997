#pragma once
// T-SQL's @@ROWCOUNT, @@ERROR, @@FETCH_STATUS ...: values of the server, which the grammar reads
// as a parameter whose name is another parameter.
#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

inline bool is_server_value(const sqlkit::Expr& node) {
  return node.is(sqlkit::exp::Parameter) && node.this_() != nullptr &&
         node.this_()->is(sqlkit::exp::Parameter);
}

}  // namespace ostrel::lineage::resolver
