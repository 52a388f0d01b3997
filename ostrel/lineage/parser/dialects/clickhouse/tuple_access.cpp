// t.1, the element of a tuple column by position: tupleElement(t, 1), so that the column read
// is t, not a column "1" of a table t.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;

Expr* CustomClickHouseParser::parse_column() {
  Expr* column = ClickHouseParser::parse_column();
  if (column == nullptr || !column->is(exp::Column) || column->this_() == nullptr ||
      !column->this_()->is_number() || column->arg(key::table).node() == nullptr) {
    return column;
  }
  Expr* tuple = make(exp::Column, {{key::this_, column->arg(key::table).node()},
                                   {key::table, column->arg(key::db).node()},
                                   {key::db, column->arg(key::catalog).node()}});
  return make(exp::Anonymous, {{key::this_, "tupleElement"},
                               {key::expressions, sqlkit::Exprs{tuple, column->this_()}}});
}

}  // namespace ostrel::lineage::parser::dialects
