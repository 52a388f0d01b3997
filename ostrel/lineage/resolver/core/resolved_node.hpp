#pragma once
// One source that an expression reads, as the expression resolver reports it, and the part of
// that resolver the bridge builder relies on.
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

class Scope;

struct ResolvedNode {
  LineageNode* node = nullptr;
  std::optional<EdgeType> edge_type = EdgeType::DIRECT;
  std::string transform_expr{};
  std::string condition{};
  bool is_aggregate = false;
};

class ExpressionResolving {
 public:
  virtual ~ExpressionResolving() = default;
  // One entry per source the expression reads (possibly the same node twice); empty for null.
  virtual std::vector<ResolvedNode> resolve(const sqlkit::Expr* expr, Scope& scope) = 0;
  // The expression's SQL in the generic dialect; never throws.
  virtual std::string expr_sql_text(const sqlkit::Expr& expr) const = 0;
};

}  // namespace ostrel::lineage::resolver
