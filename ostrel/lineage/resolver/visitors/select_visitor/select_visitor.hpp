#pragma once
// One query into lineage: its clauses in a fixed order, its output into the scope's result
// table, and every FROM source registered in the query's scope. The projection, join, filter,
// grouping and set-operation steps are declared here and filled in with their own work.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/visitors/delegating_visitor.hpp"

namespace ostrel::lineage::resolver {

class SelectVisitor : public DelegatingVisitor, public NestedQueryVisitor {
 public:
  using DelegatingVisitor::DelegatingVisitor;

  void visit_select(const sqlkit::Expr& stmt, Scope& scope) override;
  // Forgets the nodes of `arenas` it remembered, for a run done with those arenas' trees.
  void forget_trees_in(const std::unordered_set<const sqlkit::Arena*>& arenas);
  // How many nodes it remembers: what a pass of `forget_trees_in` reads.
  std::size_t remembered_nodes() const {
    return registered_subqueries_.size() + lateral_numbers_.size();
  }

  // ---- WITH and FROM; the returned scopes belong to this visitor
  Scope& resolve_cte(const sqlkit::Expr& stmt, Scope& scope) override;
  Scope& resolve_from(const sqlkit::Expr& stmt, Scope& scope) override;
  void register_source(const sqlkit::Expr& source, Scope& scope);
  void register_table_source(const sqlkit::Expr& tbl, Scope& scope);
  void register_subquery_source(const sqlkit::Expr& subquery, Scope& scope);
  // The tables named inside a derived table, as sources of the outer scope holding the derived
  // table's output columns that belong to each.
  void do_register_internal_aliases(const sqlkit::Expr& inner, const std::string& alias_name,
                                    const ColumnMap& columns, Scope& scope);
  void register_lateral_source(const sqlkit::Expr& lateral, Scope& scope);
  void register_values_source(const sqlkit::Expr& vals, Scope& scope);
  void register_unnest_source(const sqlkit::Expr& unnest, Scope& scope,
                              const sqlkit::Expr* lateral = nullptr);
  // Redshift's navigation of a SUPER column joined with ON (LEFT JOIN c.arr o ON true), where
  // c is an earlier source: an UNNEST of that column. False when the name is a table's.
  bool register_navigation_source(const sqlkit::Expr& tbl, Scope& scope);
  // ROWS FROM (f(...), g(...)) AS t(a, b): the functions' columns side by side, named by the
  // alias list by position.
  void register_rows_from(const sqlkit::Expr& tbl, Scope& scope);
  // A function call in FROM: one column per result column, its arguments as literals, wired
  // through the function's definition when the script created it.
  void register_tvf_source(const sqlkit::Expr& tbl, Scope& scope);
  // JSON_TABLE(doc, path COLUMNS (...)): the columns it declares, nested ones too, each read
  // from the document.
  void register_json_table_source(const sqlkit::Expr& tbl, Scope& scope);
  // Oracle TABLE(collection): the element type's fields as columns; false when the call is no
  // TABLE(...).
  bool register_oracle_table_unnest(const sqlkit::Expr& tbl, Scope& scope);
  std::vector<std::string> collection_element_fields(std::string_view collection_type) const;
  // The tables created INHERITS of the referenced one, as further sources whose columns the
  // parent's entry gains.
  void register_inherited_children(const sqlkit::Expr& tbl, Scope& scope);
  // (name, fqn) of the direct children of a parent table, in the graph's node order.
  std::vector<std::pair<std::string, std::string>> get_child_table_names(
      std::string_view parent_fqn) const;

  // Lower-cased VALUES source name -> lower-cased column -> the column's literal per row; only
  // lists of more than one row, and only while the query that registered them runs.
  using ValuesRows = OrderedMap<std::vector<LineageNode*>>;
  std::optional<std::map<std::string, ValuesRows>> values_multi_row{};

  // ---- views of the catalogue, resolved from their definitions
  void expand_view_references(Scope& scope);
  std::vector<LineageNode*> resolve_view_ddl(const std::string& view_fqn,
                                             const std::string& view_ddl, Scope& scope);

  // ---- projection: output columns, star expansion, star column linking and the join chain
  // Lower-cased output name -> how many select items asked for it.
  using NameCounts = std::unordered_map<std::string, int>;
  std::vector<LineageNode*> resolve_select_list(const sqlkit::Expr& stmt, Scope& scope) override;
  // The output name of the select item at 0-based `index`: a CTE column list being resolved
  // names the items by position, before the items' own names (`resolver::get_output_name`).
  std::string get_output_name(const sqlkit::Expr& sel_expr, std::size_t index,
                              const Scope& scope) const;
  // One star item (`*`, `t.*`, `expr.*`) into output columns of the result table.
  std::vector<LineageNode*> resolve_star_output(const sqlkit::Expr& star_expr,
                                                const std::string& default_name, Scope& scope,
                                                const NameCounts* used_names);
  // The columns that filter into the given star nodes, or into the output table's own star
  // nodes, become output columns of `output_table`.
  void inject_where_columns(const std::vector<LineageNode*>& star_nodes,
                            const std::string& output_table);
  // Columns first met after the select list join the star outputs they belong to; then the
  // query's join chain is built.
  void connect_star_columns(Scope& scope);
  // Columns read through a derived table or CTE of `scope` are traced to the table beneath its
  // star.
  void trace_derived_star_columns(Scope& scope);
  // Feeds the result of a multi-table FROM through "__join_<n>__" tables, one per source after
  // the first.
  void insert_join_chain(Scope& scope);
  // The run's next join chain number.
  unsigned long long next_join_id();

  // ---- joins, filters, grouping and ordering
  // JOIN clauses in written order: each registers its source, then its condition's JOIN edges.
  void resolve_joins(const sqlkit::Expr& stmt, Scope& scope) override;
  void resolve_single_join(const sqlkit::Expr& join, Scope& scope);
  // Registers the source `join` brings in by its kind.
  void register_joined_source(const sqlkit::Expr& join, const sqlkit::Expr& joined, Scope& scope);
  void resolve_join_on(const sqlkit::Expr& on_expr, Scope& scope,
                       const std::string& join_kind = "");
  void register_array_join(const sqlkit::Expr& alias_expr, Scope& scope);
  void resolve_join_using(std::span<sqlkit::Expr* const> using_cols, Scope& scope,
                          const std::string& join_kind = "");
  void resolve_natural_join(Scope& scope, const std::string& join_kind = "");
  // WHERE: JOIN edges of column equalities, FILTER edges of what the clause reads.
  void resolve_where_filter(const sqlkit::Expr& stmt, Scope& scope);
  // The run's next synthetic-table number in lower-case hex, at least `n_digits` wide.
  std::string next_suffix(int n_digits = 6);
  void resolve_where_subqueries(const sqlkit::Expr& where, Scope& scope);
  void resolve_where_subquery_inner(const sqlkit::Expr& inner, const std::string& sub_alias,
                                    Scope& scope);
  void add_where_filter_cols(const sqlkit::Expr& stmt, const std::string& sub_alias, Scope& scope);
  // A select-list subquery resolved into a "__subq_" table; its output columns as DIRECT sources.
  std::vector<ResolvedNode> resolve_scalar_subquery(const sqlkit::Expr& inner,
                                                    const std::string& alias, Scope& scope,
                                                    const std::string& result_tbl);
  static EdgeType default_direct() { return EdgeType::DIRECT; }
  void resolve_group_by(const sqlkit::Expr& stmt, Scope& scope);
  void resolve_having(const sqlkit::Expr& stmt, Scope& scope);
  void resolve_qualify(const sqlkit::Expr& stmt, Scope& scope);
  void resolve_order_by(const sqlkit::Expr& stmt, Scope& scope);
  // Output column i of the query just resolved into `src_table` feeds target variable i.
  void map_bulk_collect_into(const std::vector<std::string>& target_names,
                             const std::string& src_table);

  // ---- set operations, stand-alone VALUES, INTO variables, hierarchical queries, pivots and
  // lateral views
  // Each branch into a branch table of its own, then output i fed from branch column i of each.
  void visit_union(const sqlkit::Expr& stmt, Scope& scope) override;
  // The start and end of the first positioned edge into the node: where its value was written.
  std::pair<std::optional<int>, std::optional<int>> get_sql_position(const LineageNode& node) const;
  // One output column per VALUES position, fed by that position's literal in every row.
  void visit_values(const sqlkit::Expr& stmt, Scope& scope) override;
  // `(query) INTO @x, @y`: user variable j fed by output column j of the query just resolved.
  void resolve_into_variables(const sqlkit::Expr& into, Scope& scope);
  // START WITH and CONNECT BY: filter edges into the result's star, PRIOR join edges, and the
  // hierarchy facts that `inject_hierarchical_metadata` writes onto the FROM table's columns.
  void resolve_connect_by(const sqlkit::Expr& stmt, Scope& scope);
  void inject_hierarchical_metadata();
  static bool is_under_prior(const sqlkit::Expr& col, const sqlkit::Expr& root);
  struct HierarchicalRecord {
    std::string prior_link{};  // "a → b" per PRIOR equality, joined by "; "
    std::string start_with{};  // the START WITH condition's text
    bool nocycle = false;
    std::string table{};  // as registered in the query's scope
  };
  // Lower-cased table -> the facts of the latest hierarchical query over it, until injected.
  OrderedMap<HierarchicalRecord> pending_hierarchical{};
  // PIVOT and UNPIVOT chains of the FROM source, of a joined source and of one source.
  void resolve_pivots(const sqlkit::Expr& stmt, Scope& scope);
  // match_recognize.cpp
  void resolve_match_recognize(const sqlkit::Expr& stmt, Scope& scope);
  void resolve_table_pivots(std::span<sqlkit::Expr* const> pivots, const std::string& pivot_alias,
                            Scope& scope, const sqlkit::Expr* stmt = nullptr,
                            const std::vector<std::string>* user_pre_columns = nullptr);
  // One step of a chain: output name -> its column in the step's table `step_table` (the
  // statement's own), in the clause's order; none when the clause gives no column (nothing is
  // written then).
  using PivotStepResult = std::optional<OrderedMap<LineageNode*>>;
  PivotStepResult resolve_single_pivot(const sqlkit::Expr& pivot, const std::string& step_table,
                                       const std::string& base_fqn,
                                       const std::vector<std::string>& pre_columns, Scope& scope);
  PivotStepResult resolve_single_unpivot(const sqlkit::Expr& pivot, const std::string& step_table,
                                         const std::string& base_fqn,
                                         const std::vector<std::string>& pre_columns, Scope& scope);
  // LATERAL VIEW generators: a virtual table per view whose columns the generator's first
  // column feeds.
  void resolve_lateral_view(const sqlkit::Expr& stmt, Scope& scope);
  // COLUMNS(...) selectors of the select list, each item standing for the columns it picks.
  void expand_columns_selectors(const sqlkit::Expr& stmt, const Scope& scope);
  // Every column the scope's sources are known to hold, each name once, in source order.
  std::vector<std::string> known_source_columns(const Scope& scope) const;

 private:
  friend class DelegatingVisitor;

  // A child of `parent` that lives as long as this visitor.
  Scope& child_scope(Scope& parent);
  // A parenthesised table list `(a JOIN b ON ...)` resolved as SELECT * over it into
  // `result_table`; its output columns.
  ColumnMap resolve_table_list(const sqlkit::Expr& tbl, Scope& scope,
                               const std::string& result_table);
  // What a table function the script created declares for one use of it in FROM.
  struct DeclaredFunction {
    std::string base;                   // the lower-cased function name
    std::vector<LineageNode*> inputs;   // input parameters, in ordinal order
    std::vector<LineageNode*> returns;  // return parameters, in the graph's order
    bool returns_composite = false;     // a composite type, expanded into its fields
    bool returns_columns = false;       // declared result columns, reused as the outputs
  };
  void wire_function_definition(const DeclaredFunction& function,
                                const std::vector<LineageNode*>& outputs);
  // The qualified name a table reference stands for, the script's tables consulted.
  std::string reference_fqn(const sqlkit::Expr& tbl) const;
  // Runs a nested query into `result_table` in a child of `scope`; returns its output columns
  // keyed by lower-cased name. `output_names`, a CTE's column list, names the body's outputs by
  // position; no other nested query inherits it.
  ColumnMap resolve_nested_query(const sqlkit::Expr& body, Scope& scope,
                                 const std::string& result_table,
                                 std::shared_ptr<std::vector<std::string>> output_names = {});

  // Every row after the first of a multi-row VALUES column that feeds `output` through
  // `sources` feeds it too.
  void connect_further_value_rows(const std::vector<ResolvedNode>& sources,
                                  const LineageNode& output);
  // The pieces of one star expansion.
  struct StarExpansion;
  void expand_registered_columns(StarExpansion& star, Scope& scope);
  void expand_metadata_columns(StarExpansion& star, Scope& scope);
  void add_star_fallback_outputs(StarExpansion& star, Scope& scope);

  // Output targets of a query with INTO, each run after the shared first steps.
  void into_file(const sqlkit::Expr& stmt, const sqlkit::Expr& path_literal, Scope& scope);
  // T-SQL's SELECT @v = expr: every select item assigns a variable.
  bool assigns_variables(const sqlkit::Expr& stmt) const;
  void visit_variable_assignments(const sqlkit::Expr& stmt, Scope& scope);
  void into_variables(const sqlkit::Expr& stmt, std::vector<LineageNode*> variables,
                      bool placeholders, Scope& scope);
  void into_new_table(const sqlkit::Expr& stmt, const sqlkit::Expr& into,
                      const std::string& first_key, Scope& scope);
  // WITH, FROM, joins, GROUP BY and the select list; the scope the later steps run in.
  Scope& leading_steps(const sqlkit::Expr& stmt, Scope& scope, bool lateral_view = false);
  void trailing_steps(const sqlkit::Expr& stmt, Scope& from_scope, bool star_columns = true);
  // The output columns of the body just run into `result_table`: those its select list made
  // or touched, else the table's columns made since `first_new_node`.
  ColumnMap collect_outputs(const std::string& result_table, std::size_t first_new_node) const;
  // Removes the table's columns made since `first_new_node` that `columns` does not hold; their
  // edges move to the kept column of the same name, or go with them.
  void drop_orphan_columns(const std::string& table, const ColumnMap& columns,
                           std::size_t first_new_node);

  // ---- joins, filters, grouping and ordering
  // One query block being resolved on this visitor: its query, where its edges begin, and the
  // "__subq_" tables its WHERE and QUALIFY subqueries were resolved into.
  struct QueryBlock {
    const sqlkit::Expr* query = nullptr;
    std::size_t first_edge = 0;
    std::vector<std::string> subquery_tables{};
  };
  class QueryBlockGuard {
   public:
    QueryBlockGuard(SelectVisitor& visitor, const sqlkit::Expr& query);
    ~QueryBlockGuard() { visitor_.blocks_.pop_back(); }
    QueryBlockGuard(const QueryBlockGuard&) = delete;
    QueryBlockGuard& operator=(const QueryBlockGuard&) = delete;

   private:
    SelectVisitor& visitor_;
  };
  // The output columns of the "__subq_" tables of the current block's own select list, WHERE
  // and QUALIFY, in the order met.
  std::vector<LineageNode*> own_subquery_outputs(const Scope& scope) const;
  // The lower-cased output names of the select list, without stars and "_col" names.
  std::set<std::string> select_aliases(const sqlkit::Expr& stmt, const Scope& scope) const;

  std::vector<QueryBlock> blocks_;
  // The lower-cased name the join being resolved registered its source under, "" outside one:
  // a USING or NATURAL join pairs sources up to its own, whatever the FROM sweep registered.
  std::string join_source_key_;
  // The entries the BULK COLLECT query being resolved wrote.
  const GraphBuilder::EntryRecorder* bulk_written_ = nullptr;

  std::deque<std::unique_ptr<Scope>> scopes_;
  std::vector<LineageNode*> last_outputs_;
  // The select-list outputs of the latest query into each result table.
  std::map<std::string, std::vector<LineageNode*>> outputs_by_result_;
  std::unordered_set<const sqlkit::Expr*> registered_subqueries_;
  // The run-wide number of each unaliased LATERAL node, which the FROM sweeps offer twice.
  std::unordered_map<const sqlkit::Expr*, unsigned long long> lateral_numbers_;

  // ---- set operations, VALUES, hierarchical queries, pivots and lateral views
  // The live COLUMN nodes whose table is `table`, in creation order.
  std::vector<LineageNode*> column_nodes_of(std::string_view table) const;
  // The steps of one source's clauses, each reading the previous step's table; none when a step
  // gives nothing.
  struct PivotChain {
    OrderedMap<LineageNode*> result{};
    std::string last_table{};
  };
  std::optional<PivotChain> run_pivot_chain(std::span<sqlkit::Expr* const> pivots,
                                            const std::string& first_alias,
                                            const std::string& first_table,
                                            std::vector<std::string> pre_columns, Scope& scope);
  // Drops the source's columns taken as pre-pivot columns that no clause passes on, reads or
  // connects.
  void drop_unused_pivot_sources(std::span<sqlkit::Expr* const> pivots, const std::string& table,
                                 const std::vector<std::string>& pre_columns,
                                 const OrderedMap<LineageNode*>& result);
  // The chain's output under the source's alias and under the alias each clause carries.
  void register_pivot_output(Scope& scope, std::span<sqlkit::Expr* const> pivots,
                             const std::string& source_alias, const std::string& fqn,
                             const OrderedMap<LineageNode*>& result);
};

// Nodes of the target classes below `root`, not entering nested queries; depth first, later
// arguments first.
std::vector<const sqlkit::Expr*> collect_top_level(const sqlkit::Expr* root,
                                                   sqlkit::ClassList target_types);
// False for a column reference or a star, the answer for the aliased expression of an alias,
// true for anything else.
bool is_transform(const sqlkit::Expr& expr);

// Whether `ancestor` (by identity) is above `node`.
bool is_descendant_of(const sqlkit::Expr& node, const sqlkit::Expr& ancestor);

// The names the query holding `source` reads through `alias` (alias.name), in the order met,
// each once whatever its case: the fields of a row source whose columns nothing declares.
std::vector<std::string> fields_read_through(const sqlkit::Expr& source, std::string_view alias);

// (bare name, link) of a table reference: "orders@remote" is ("orders", "remote") unless quoted.
std::pair<std::string, std::string> split_dblink_name(const sqlkit::Expr& tbl);

// The query that parentheses without an alias enclose, however deep: `((SELECT ...))` is that
// SELECT. Anything else, an aliased derived table included, is itself.
const sqlkit::Expr* query_in_parens(const sqlkit::Expr* expr);

// Parentheses without an alias around a table or derived table with joins hung on it, however
// deep: `((a x JOIN b y ON ...) JOIN c z ON ...)`.
bool is_join_nest(const sqlkit::Expr& item);
// The source a join nest starts from and its joins, innermost first.
struct JoinNest {
  const sqlkit::Expr* head = nullptr;
  std::vector<const sqlkit::Expr*> joins;
};
JoinNest flatten_join_nest(const sqlkit::Expr& item);

}  // namespace ostrel::lineage::resolver
