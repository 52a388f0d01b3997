#pragma once
// Reading a parsed tree as the run sees it: through what the run's visitors laid over its nodes
// (ResolutionContext::tree_overlay), for the arguments they lay over.
#include <span>
#include <string_view>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

// The alias of a source: the name a visitor gave it, or its own.
inline std::string_view source_alias(const ResolutionContext& context, const sqlkit::Expr& source) {
  const sqlkit::Value* given = context.tree_overlay.find(source, sqlkit::key::alias);
  return given != nullptr ? given->text() : source.alias();
}

// The alias of a source, else its name, as Expr::alias_or_name reads them.
inline std::string_view source_alias_or_name(const ResolutionContext& context,
                                             const sqlkit::Expr& source) {
  std::string_view alias = source_alias(context, source);
  return alias.empty() ? source.alias_or_name() : alias;
}

// The select list of a query: the one a visitor laid over it, or its own.
inline std::span<sqlkit::Expr* const> select_items(const ResolutionContext& context,
                                                   const sqlkit::Expr& query) {
  const sqlkit::Value* laid = context.tree_overlay.find(query, sqlkit::key::expressions);
  return laid != nullptr ? laid->nodes() : query.expressions();
}

// A node, or the one a visitor laid over it.
inline const sqlkit::Expr* as_laid(const ResolutionContext& context, const sqlkit::Expr* node) {
  if (node == nullptr) return nullptr;
  const sqlkit::Expr* with = context.tree_overlay.replacement(*node);
  return with != nullptr ? with : node;
}

}  // namespace ostrel::lineage::resolver
