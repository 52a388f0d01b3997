#pragma once
// Turns one expression in its scope into the sources it reads, each with the edge type and texts
// the caller puts on the edge it draws from that source. Creates the source nodes that are not in
// the graph yet (lazy columns, variables, literals, functions, star nodes, subquery containers).
//
// Handlers return their records by value and change what inner calls returned before handing it
// on. Nothing here catches a failure: one ends the statement.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/node_catalog.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/sql_text_index.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/core/resolved_node.hpp"
#include "ostrel/lineage/resolver/core/scope.hpp"
#include "ostrel/lineage/resolver/core/strategy/base.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

class StatementVisitor;

// The SELECT visitor steps a nested query is resolved with. One object serves one nested query;
// it owns the scopes it returns.
class NestedQueryVisitor {
 public:
  virtual ~NestedQueryVisitor() = default;
  virtual Scope& resolve_cte(const sqlkit::Expr& query, Scope& scope) = 0;
  virtual Scope& resolve_from(const sqlkit::Expr& query, Scope& scope) = 0;
  virtual void resolve_joins(const sqlkit::Expr& query, Scope& scope) = 0;
  virtual std::vector<LineageNode*> resolve_select_list(const sqlkit::Expr& query,
                                                        Scope& scope) = 0;
  virtual void visit_union(const sqlkit::Expr& set_operation, Scope& scope) = 0;
};

// Builds a fresh visitor, with a resolver of its own, for one nested query.
using NestedQueryVisitorFactory = std::function<std::unique_ptr<NestedQueryVisitor>()>;

// Connects a SELECT output column (by id) to the variable of a `@v := expr`.
using PendingVarConnect = std::function<void(const std::string& output_id)>;

// A (start, end) pair of code-point offsets into the raw SQL, half-open; both set or both absent.
struct SqlPosition {
  std::optional<int> start{};
  std::optional<int> end{};
  friend bool operator==(const SqlPosition&, const SqlPosition&) = default;
};

// Past this many nested `resolve` calls a statement is given up as an ordinary error.
inline constexpr int kMaxResolveDepth = 1000;

class ExpressionResolver : public ExpressionResolving {
 public:
  // None is owned; all live as long as the run.
  ExpressionResolver(const StrategyInterface& strategy, GraphBuilder& graph_builder,
                     ResolutionContext& context, std::string grammar = "");

  const StrategyInterface& strategy() const { return strategy_; }
  GraphBuilder& graph() const { return graph_; }
  ResolutionContext& context() const { return context_; }
  const std::string& raw_sql() const { return *raw_sql_; }
  const std::shared_ptr<const std::string>& shared_raw_sql() const { return raw_sql_; }
  void set_raw_sql(std::string raw_sql);
  // The resolvers of a run share one copy of its text (megabytes); null is the empty text.
  void set_raw_sql(std::shared_ptr<const std::string> raw_sql);
  // What a resolver searches, put aside while it resolves another text (a view's definition).
  struct RawSqlState {
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const SqlTextIndex> index;
    std::shared_ptr<const SqlTextIndex> run_index;
  };
  RawSqlState swap_raw_sql(std::shared_ptr<const std::string> raw_sql);
  void restore_raw_sql(RawSqlState kept);
  // The statement visitor that owns this resolver; resolution never consults it.
  StatementVisitor* visitor() const { return visitor_; }
  void set_visitor(StatementVisitor* visitor) { visitor_ = visitor; }
  void set_nested_query_visitor_factory(NestedQueryVisitorFactory factory) {
    nested_visitor_factory_ = std::move(factory);
  }

  // ---- entry
  std::vector<ResolvedNode> resolve(const sqlkit::Expr* expr, Scope& scope) override;
  std::vector<ResolvedNode> dispatch(const sqlkit::Expr& expr, Scope& scope);
  // The run's next number in lower-case hex, at least `n_digits` wide.
  std::string next_suffix(int n_digits = 6);
  static EdgeType default_direct() { return EdgeType::DIRECT; }
  static EdgeType default_transform() { return EdgeType::TRANSFORM; }

  // ---- deferred `:=` connections
  std::deque<PendingVarConnect>& pending_var_connects() { return pending_var_connects_; }
  // Runs and removes every queued connection, front first, with the item's output column.
  void run_pending_var_connects(const std::string& output_id);
  // Drops what an expression outside the current select item queued.
  void clear_pending_var_connects() { pending_var_connects_.clear(); }

  // ---- columns
  std::vector<ResolvedNode> resolve_column(const sqlkit::Expr& col, Scope& scope);
  // Lower-cased alias of an earlier select item -> what that item read. Where an engine lets a
  // select item name an earlier one, a bare name of the map, which no source of `scope` has as
  // a column, reads what that item read.
  using SelectItemSources = std::unordered_map<std::string, std::vector<ResolvedNode>>;
  struct EarlierSelectItems {
    const SelectItemSources* sources = nullptr;
    const Scope* scope = nullptr;
  };
  // The earlier items in force before the call, for the caller to put back.
  EarlierSelectItems set_earlier_select_items(EarlierSelectItems items) {
    return std::exchange(earlier_select_items_, items);
  }
  bool is_inheritance_chain(const std::set<std::string>& table_names) const;

  // ---- leaves
  std::vector<ResolvedNode> resolve_var(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_literal(const sqlkit::Expr& lit);
  static std::string lit_fqn(std::string_view lit_name);
  std::vector<ResolvedNode> resolve_parameter(const sqlkit::Expr& param, Scope& scope);
  std::vector<ResolvedNode> resolve_session_parameter(const sqlkit::Expr& sp, Scope& scope);

  // ---- stars
  std::vector<ResolvedNode> resolve_star(const sqlkit::Expr& star, Scope& scope);
  std::vector<LineageNode*> get_or_create_star_nodes(const Scope& scope);

  // ---- calls and operators
  std::vector<ResolvedNode> resolve_function_call(const sqlkit::Expr& func, Scope& scope);
  std::vector<ResolvedNode> resolve_aggregate(const sqlkit::Expr& func, Scope& scope,
                                              EdgeType edge_type);
  std::vector<ResolvedNode> resolve_binary(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_unary(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_case(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_subquery(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_window(const sqlkit::Expr& win, Scope& scope);

  // ---- wrappers
  std::vector<ResolvedNode> resolve_filter(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_where(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_order(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_ordered(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_within_group(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_distinct(const sqlkit::Expr& expr, Scope& scope);

  // ---- assignments, casts, predicates
  std::vector<ResolvedNode> resolve_property_eq(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_cast(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_in(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_between(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_bracket(const sqlkit::Expr& expr, Scope& scope);

  // ---- dot paths, lambdas and the rest
  std::vector<ResolvedNode> resolve_dot(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_qualified_function_call(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_lambda(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_aliases(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_query_transform(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_at_time_zone(const sqlkit::Expr& expr, Scope& scope);
  std::vector<ResolvedNode> resolve_generic_subtree(const sqlkit::Expr& expr, Scope& scope);

  // ---- user-defined functions and names
  // The RETURN parameter of a routine whose parameters are known, after wiring the arguments
  // into them; none for any other call. `resolved_args`, when given, receives the sources of
  // each argument it resolved (by position), so that a caller going on as for an ordinary call
  // does not resolve an argument twice. `arg_names` holds the parameter name an argument is
  // passed by (low => 1), "" for one passed by position; none when all go by position.
  using ResolvedArgs = std::vector<std::optional<std::vector<ResolvedNode>>>;
  std::optional<std::vector<ResolvedNode>> bridge_udf_call(
      std::string_view func_name, const std::vector<const sqlkit::Expr*>& args, Scope& scope,
      ResolvedArgs* resolved_args = nullptr, const std::vector<std::string>& arg_names = {});
  std::string get_func_name(const sqlkit::Expr& func) const;
  // The parameter name each argument of get_func_args is passed by, "" for a positional one.
  static std::vector<std::string> get_func_arg_names(const sqlkit::Expr& func);
  // The run's variables, parameters and functions by name, kept as the graph grows.
  NodeCatalog& node_catalog() const { return catalog_; }
  std::optional<std::string> resolve_func_fqn(std::string_view func_name) const;
  std::vector<const sqlkit::Expr*> get_func_args(const sqlkit::Expr& func) const;

  // ---- texts and positions
  std::string expr_sql_text(const sqlkit::Expr& expr) const override;
  std::string dialect_sql(const sqlkit::Expr& expr) const;
  SqlPosition extract_sql_position(const sqlkit::Expr& expr) const;
  void backfill_sql_positions(std::optional<int> sql_start, std::optional<int> sql_end,
                              std::size_t edges_before);

 private:
  // Column resolution steps; each gives a result, or none to go on with the next.
  using StepResult = std::optional<std::vector<ResolvedNode>>;
  struct ColumnRef;
  StepResult column_variable_steps(const ColumnRef& ref, Scope& scope);
  StepResult trigger_pseudo_record(const ColumnRef& ref);
  StepResult sequence_pseudo_column(const ColumnRef& ref);
  StepResult object_attribute(const ColumnRef& ref, Scope& scope);
  StepResult loop_row_field(const ColumnRef& ref, Scope& scope);
  StepResult struct_field_path(const ColumnRef& ref, Scope& scope);
  // Whether `ref` names its column whatever the case it is written in, and the column of
  // `table` so named in another case.
  bool names_columns_without_case(const ColumnRef& ref) const;
  LineageNode* column_in_other_case(const std::string& table, const std::string& col_name);
  StepResult column_table_steps(const ColumnRef& ref, Scope& scope);
  StepResult record_field(const ColumnRef& ref, Scope& scope);
  std::vector<ResolvedNode> lazy_source_column(const ColumnRef& ref, Scope& scope);

  LineageNode& find_or_add(NodeSpec spec);

  const StrategyInterface& strategy_;
  GraphBuilder& graph_;
  ResolutionContext& context_;
  std::string grammar_;
  std::shared_ptr<const std::string> raw_sql_;
  StatementVisitor* visitor_ = nullptr;
  NestedQueryVisitorFactory nested_visitor_factory_;
  EarlierSelectItems earlier_select_items_{};
  std::deque<PendingVarConnect> pending_var_connects_;
  mutable NodeCatalog catalog_;
  mutable std::shared_ptr<const SqlTextIndex> text_index_;
};

// Whether `name` could be an unquoted identifier: a letter or "_", then letters, digits or "_".
bool is_valid_identifier(std::string_view name);
// Whether a recorded range may be trusted as the expression's place (more than 10 characters).
bool position_trustworthy(std::string_view sliced, std::string_view expr_text);

}  // namespace ostrel::lineage::resolver
