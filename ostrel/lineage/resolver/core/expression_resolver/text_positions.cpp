// Expression texts as the resolver writes them, and the places of expressions in the raw SQL,
// counted in code points (the parser's offsets are bytes).
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

std::string ExpressionResolver::expr_sql_text(const sqlkit::Expr& expr) const {
  return resolver::expr_sql_text(expr);
}

std::string ExpressionResolver::dialect_sql(const sqlkit::Expr& expr) const {
  try {
    return grammar_.empty() ? expr.sql() : expr.sql(grammar_);
  } catch (...) {
    return expr_sql_text(expr);
  }
}

bool position_trustworthy(std::string_view sliced, std::string_view) {
  return !sliced.empty() && text::length(sliced) > 10;
}

SqlPosition ExpressionResolver::extract_sql_position(const sqlkit::Expr& expr) const {
  const std::string& raw_sql = *raw_sql_;
  if (raw_sql.empty()) return {};
  if (!text_index_) {
    // The resolvers of a run share one index of the run's raw SQL, normally the same text object.
    const auto& shared = context_.sql_text_index;
    if (shared && (shared->shared_raw_sql() == raw_sql_ || shared->raw_sql() == raw_sql)) {
      text_index_ = shared;
    } else {
      text_index_ = std::make_shared<const SqlTextIndex>(raw_sql_);
      context_.sql_text_index = text_index_;
    }
  }
  const SqlTextIndex& index = *text_index_;
  const std::string& text = index.raw_sql();
  if (expr.has_position()) {
    sqlkit::Position recorded = expr.position();
    // The parser's end is the offset of the last byte.
    std::size_t start = static_cast<std::size_t>(std::max(recorded.start, 0));
    std::size_t end = static_cast<std::size_t>(std::max(recorded.end, -1) + 1);
    if (recorded.start >= 0 && end > start && end <= text.size()) {
      std::size_t start_cp = index.code_points_before(start);
      std::size_t end_cp = index.code_points_before(end);
      std::string_view sliced = std::string_view(text).substr(start, end - start);
      // The verdict rests on the recorded range alone: the expression's text is written only
      // for the search.
      if (end_cp > start_cp && position_trustworthy(sliced, {})) {
        return {static_cast<int>(start_cp), static_cast<int>(end_cp)};
      }
    }
  }
  std::string expr_text = expr_sql_text(expr);
  if (expr_text.empty()) return {};
  auto found = index.find_code_points(expr_text);
  if (!found) return {};
  return {static_cast<int>(found->first), static_cast<int>(found->second)};
}

void ExpressionResolver::backfill_sql_positions(std::optional<int> sql_start,
                                                std::optional<int> sql_end,
                                                std::size_t edges_before) {
  if (!sql_start) return;
  auto& edges = graph_.graph().edges;
  for (std::size_t i = edges_before; i < edges.size(); ++i) {
    LineageEdge& edge = edges[i];
    if (edge.sql_start) continue;
    edge.sql_start = sql_start;
    edge.sql_end = sql_end;
  }
}

}  // namespace ostrel::lineage::resolver
