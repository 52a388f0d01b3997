// Column references that name a variable, a parameter or a cursor parameter of the procedural
// code, or a column of the CTEs and subqueries when no physical table is in scope. A reference
// qualified by a table source in scope is a column and skips the variables of its name.
#include "ostrel/lineage/resolver/core/expression_resolver/column_ref.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

namespace {

bool is_cursor_parameter(const LineageNode& node) {
  auto found = node.metadata.find("cursor_param");
  return found != node.metadata.end() && found->is_boolean() && found->get<bool>();
}

// The variable a non-identifier name part stands for: "@" + its text.
std::string embedded_variable_name(const sqlkit::Expr& col) {
  sqlkit::Arg part = col.arg(sqlkit::key::this_);
  std::string inner;
  if (part.is_text()) {
    inner = std::string(part.text());
  } else if (const sqlkit::Expr* node = part.node()) {
    inner = detail::name_or_text(node->arg(sqlkit::key::this_));
  }
  return inner.starts_with('@') ? inner : "@" + inner;
}

}  // namespace

ExpressionResolver::StepResult ExpressionResolver::column_variable_steps(const ColumnRef& ref,
                                                                         Scope& scope) {
  const std::string& col_name = ref.col_name;
  bool unqualified = ref.table_name.empty();
  // The steps below only read the scope, so the variable of the name is looked up once.
  LineageNode* named = ref.qualified_by_source ? nullptr : scope.lookup(col_name);
  if (named != nullptr && is_cursor_parameter(*named)) return detail::one(named);
  if (unqualified) {
    if (named != nullptr && named->type != NodeType::TABLE && named->type != NodeType::COLUMN) {
      return detail::one(named);
    }
    if (!scope.has_physical_table()) {
      for (TableSource* table : scope.derived_tables()) {
        if (!table->is_cte && !table->is_subquery) continue;
        if (LineageNode* column = table->get_column(col_name)) return detail::one(column);
      }
    }
    if (LineageNode* dotted = scope.lookup_dotted(col_name)) return detail::one(dotted);
  }
  const sqlkit::Expr* name_part = ref.col.this_();
  if (name_part == nullptr || !name_part->is(sqlkit::exp::Identifier)) {
    if (LineageNode* found = scope.lookup(embedded_variable_name(ref.col))) {
      return detail::one(found);
    }
  }
  if (named != nullptr) return detail::one(named);
  return std::nullopt;
}

}  // namespace ostrel::lineage::resolver
