/*
 * Holds the entry point of expression resolution and the state its handlers share. A call to
 * resolve counts one nesting level in the run's context, strips aliases and passes the node to
 * dispatch, whose handlers call resolve again for their operands. The raw SQL and its search index
 * are kept as a pair: changing the text drops the index, and a swap must be followed by a restore
 * to bring both back. Small helpers for names, numbering, queued connections and node reuse
 * complete it.
 */
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"

#include <algorithm>
#include <cstdio>

#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/errors.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace ostrel::lineage::resolver {

namespace expression_resolver_detail {

// Built on the first call and kept. The level is copied from the default logger at that moment, so
// a later change there does not reach a clone made here.
spdlog::logger& logger() {
  static const std::shared_ptr<spdlog::logger> instance = [] {
    constexpr const char* kName = "ostrel.lineage.resolver.core.expression_resolver";
    if (auto existing = spdlog::get(kName)) return existing;
    auto made = spdlog::default_logger()->clone(kName);
    made->set_level(spdlog::default_logger()->level());
    return made;
  }();
  return *instance;
}

// Prefers plain text, then the node's name, then its SQL; an argument with neither text nor node
// gives "".
std::string name_or_text(const sqlkit::Arg& arg) {
  if (arg.is_text()) return std::string(arg.text());
  if (const sqlkit::Expr* node = arg.node()) {
    std::string_view name = node->name();
    return name.empty() ? node->sql() : std::string(name);
  }
  return "";
}

// Sorts a copy, so the caller's order stays. The names b and a give ['a', 'b'], and no names give
// [].
std::string sorted_name_list(const std::vector<std::string>& names) {
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());  // UTF-8 byte order is code-point order
  std::string out = "[";
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0) out += ", ";
    out += "'" + sorted[i] + "'";
  }
  return out + "]";
}

}  // namespace expression_resolver_detail

namespace {

// Levels this shallow fit any stack: only deeper ones look at it.
constexpr int kUncheckedDepth = 64;

// Counts nesting in the run's context, so that resolvers of nested queries share one limit.
class DepthGuard {
 public:
  // Both checks come before the increment: a throwing constructor gets no destructor call, so the
  // count would otherwise stay one too high.
  explicit DepthGuard(ResolutionContext& context) : context_(context) {
    // Depths 0 to 999 pass, so 1000 levels may be open and the next one throws.
    if (context_.resolve_depth >= kMaxResolveDepth) {
      throw InternalError("expression nested more than " + std::to_string(kMaxResolveDepth) +
                          " levels deep");
    }
    if (context_.resolve_depth > kUncheckedDepth && sqlkit::stack_nearly_full()) {
      throw InternalError("expression nested too deep for the stack");
    }
    ++context_.resolve_depth;
  }
  // Also runs while an exception unwinds, which brings the shared count back to its earlier value.
  ~DepthGuard() { --context_.resolve_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  ResolutionContext& context_;
};

// Stands in for a null text, so raw_sql() can dereference its pointer without a check.
const std::shared_ptr<const std::string>& empty_text() {
  static const auto empty = std::make_shared<const std::string>();
  return empty;
}

}  // namespace

ExpressionResolver::ExpressionResolver(const StrategyInterface& strategy,
                                       GraphBuilder& graph_builder, ResolutionContext& context,
                                       std::string grammar)
    : strategy_(strategy),
      graph_(graph_builder),
      context_(context),
      grammar_(std::move(grammar)),
      raw_sql_(empty_text()) {}

void ExpressionResolver::set_raw_sql(std::string raw_sql) {
  set_raw_sql(std::make_shared<const std::string>(std::move(raw_sql)));
}

void ExpressionResolver::set_raw_sql(std::shared_ptr<const std::string> raw_sql) {
  if (!raw_sql) raw_sql = empty_text();
  // Compares pointers, not contents: the same shared text keeps its index, while an equal copy
  // loses it.
  if (raw_sql == raw_sql_) return;
  raw_sql_ = std::move(raw_sql);
  text_index_.reset();
}

ExpressionResolver::RawSqlState ExpressionResolver::swap_raw_sql(
    std::shared_ptr<const std::string> raw_sql) {
  // Must be taken before set_raw_sql, which resets text_index_.
  RawSqlState kept{.text = raw_sql_, .index = text_index_, .run_index = context_.sql_text_index};
  set_raw_sql(std::move(raw_sql));
  return kept;
}

void ExpressionResolver::restore_raw_sql(RawSqlState kept) {
  // Assigned directly, because set_raw_sql would drop the index being put back.
  raw_sql_ = std::move(kept.text);
  text_index_ = std::move(kept.index);
  // The other text's index must not displace the one the run's resolvers share.
  context_.sql_text_index = std::move(kept.run_index);
}

std::vector<ResolvedNode> ExpressionResolver::resolve(const sqlkit::Expr* expr, Scope& scope) {
  if (expr == nullptr) return {};
  DepthGuard guard(context_);
  if (expr->is(sqlkit::exp::Alias)) return resolve(expr->this_(), scope);
  return dispatch(*expr, scope);
}

// Counts up before printing: a counter at 254 gives 0000ff with the default width. Larger numbers
// grow wider instead of being cut to n_digits.
std::string ExpressionResolver::next_suffix(int n_digits) {
  ++context_.subquery_counter;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*llx", std::max(n_digits, 0), context_.subquery_counter);
  return digits;
}

void ExpressionResolver::run_pending_var_connects(const std::string& output_id) {
  while (!pending_var_connects_.empty()) {
    // Taken off the queue before it runs, so a connection that throws is not run again and one
    // that queues another has it run in this same loop.
    PendingVarConnect connect = std::move(pending_var_connects_.front());
    pending_var_connects_.pop_front();
    connect(output_id);
  }
}

// When the name is already in the graph, that node is returned as it stands and the rest of spec
// is ignored.
LineageNode& ExpressionResolver::find_or_add(NodeSpec spec) {
  if (LineageNode* known = graph_.get_node_by_fqn(spec.fqn)) return *known;
  return graph_.add_node(std::move(spec));
}

}  // namespace ostrel::lineage::resolver
