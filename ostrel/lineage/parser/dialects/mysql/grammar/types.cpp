// Typed literals: YEAR(2020) '...' is one, YEAR(a) 'y' is a call named by its alias.
#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
using sqlkit::Expr;

// DataTypeParam wrappers are opened first, so the 2020 in `YEAR(2020)` counts as a Literal and
// `YEAR(a)` gives true. Null entries are skipped.
bool has_named_argument(const Expr& type) {
  for (const Expr* param : type.expressions()) {
    const Expr* value = param != nullptr && param->is(exp::DataTypeParam) ? param->this_() : param;
    if (value != nullptr && !value->is(exp::Literal)) return true;
  }
  return false;
}

}  // namespace

Expr* CustomMySQLParser::parse_types(bool check_func, bool schema, bool allow_identifiers,
                                     bool with_collation) {
  const int64_t start = token_index;
  Expr* type = MySQLParser::parse_types(check_func, schema, allow_identifiers, with_collation);
  // Applies only when check_func is set; other callers get the type as read. The retreat leaves
  // the same tokens to be read again as a call.
  if (check_func && type != nullptr && type->is(exp::DataType) && has_named_argument(*type)) {
    retreat_to(start);
    return nullptr;
  }
  return type;
}

}  // namespace ostrel::lineage::parser::dialects
