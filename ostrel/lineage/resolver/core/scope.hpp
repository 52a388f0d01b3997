#pragma once
// Nested name scopes of one run, and the table sources a statement can name.
//
// Names are filed lower-cased (plain lower-casing, whatever the dialect's folding), a variable's
// name in double quotes as written (routine_scope.hpp); lookups walk from the innermost scope
// outward. A scope holds nodes of the run's graph by pointer and owns its table sources in
// stable storage; a child refers to its parent and never outlives it.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

using ColumnMap = OrderedMap<LineageNode*>;

// A physical table or view, CTE, inline subquery or table-function result. The kind flags are
// independent of each other; once filed they change only through `Scope::register_table`.
struct TableSource {
  std::string name{};   // alias or fqn; the scope files it under this, lower-cased
  ColumnMap columns{};  // lower-case column name -> node
  std::string fqn{};    // `name` when empty
  bool is_physical = true;
  bool is_cte = false;
  bool is_subquery = false;
  bool is_tvf = false;
  bool is_direct_reference = true;
  // A CTE as its WITH clause defines it: a name the queries may read, holding no column of
  // theirs until a FROM names it.
  bool is_definition = false;
  std::string node_type = "TABLE";  // NodeType value text of the source's container node
  std::string external_location{};

  // The record with an empty fqn replaced by the name, case kept.
  static TableSource create(TableSource fields);

  LineageNode* get_column(std::string_view col_name) const;
  bool has_column(std::string_view col_name) const;

  friend bool operator==(const TableSource&, const TableSource&) = default;
};

// What a routine exchanges with its callers: inputs in definition order, the return value, and
// outputs by lower-cased name without "@".
struct RoutineBridge {
  std::vector<LineageNode*> inputs{};
  LineageNode* return_value = nullptr;
  std::map<std::string, LineageNode*> outputs{};
};

class Scope {
 public:
  using VariablePairs = std::vector<std::pair<std::string, LineageNode*>>;
  using MergeKey = std::pair<std::string, std::string>;

  explicit Scope(Scope* parent = nullptr, const metadata::MetadataProvider* metadata = nullptr,
                 std::string result_table = "__result__");
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  // ---- this scope's own fields
  Scope* parent() const { return parent_; }
  // The run's metadata provider, or null in a scope constructed without one.
  const metadata::MetadataProvider* metadata() const { return metadata_; }
  const std::optional<std::string>& group_by() const { return group_by_; }
  void set_group_by(std::optional<std::string> group_by) { group_by_ = std::move(group_by); }
  const std::string& result_table() const { return result_table_; }
  void set_result_table(std::string result_table) { result_table_ = std::move(result_table); }
  // Shared with every child made by `push`: a change through one scope shows in all of them.
  const std::shared_ptr<std::vector<std::string>>& cte_column_aliases() const {
    return cte_column_aliases_;
  }
  void set_cte_column_aliases(std::shared_ptr<std::vector<std::string>> aliases) {
    cte_column_aliases_ = std::move(aliases);
  }
  const OrderedMap<LineageNode*>& variables() const { return variables_; }
  const OrderedMap<TableSource*>& tables() const { return tables_; }
  // Callers add merge entries directly, keyed by lower-cased (left, right) names.
  std::map<MergeKey, std::set<std::string>>& join_merge() { return join_merge_; }
  // Every side's column of a USING or NATURAL join column, by lower-cased name.
  void add_join_side(std::string_view column, LineageNode* side);
  // What an unqualified reference to a join column reads, every side of it, from the nearest
  // level that names sources; null when that level joins no such column.
  const std::vector<LineageNode*>* join_sides(std::string_view column) const;

  // Windows are nodes of the statement's arena, keyed by lower-case name.
  void set_named_windows(std::unordered_map<std::string, sqlkit::Expr*> windows);
  sqlkit::Expr* get_named_window(std::string_view name) const;

  // ---- variables
  void define_variable(std::string_view name, LineageNode* node);
  // Exact name, then the first variable filed as "<prefix>.<name>", per level outward.
  LineageNode* lookup(std::string_view name) const;
  LineageNode* lookup_local(std::string_view name) const;
  // The first variable filed as "<prefix>.<name>", per level outward; exact names not counted.
  LineageNode* lookup_dotted(std::string_view name) const;

  // ---- table sources
  // Files the source under its lower-cased name. A source without columns re-registered over
  // one that has them updates that one in place and keeps its columns.
  void register_table(TableSource source);
  // Files the source, then a copy of it under `indirect_name` that is no direct reference: a
  // table the statement names by alias is found under its fqn too.
  void register_table_also_as(TableSource source, std::string indirect_name);
  TableSource* get_table(std::string_view name) const;
  TableSource* get_table_local(std::string_view name) const;
  // A qualified column: that source's column or nothing. A bare one: every match of the nearest
  // level that has any, in registration order (two or more: ambiguous); a CTE counts once a
  // query names it.
  std::vector<LineageNode*> lookup_column(std::optional<std::string_view> table,
                                          std::string_view column) const;
  // Nearest scope first; an inner source hides an outer one of the same name.
  std::vector<TableSource*> all_tables() const;
  std::vector<TableSource*> physical_tables() const;
  // The first source of all_tables() that `wanted` holds for, looking no further.
  template <class Predicate>
  TableSource* find_table(Predicate wanted) const {
    for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
      for (const auto& [key, source] : scope->tables_) {
        if (wanted(*source) && !hides(scope, key)) return source;
      }
    }
    return nullptr;
  }
  // The CTE, subquery and table-function sources of all_tables(), in its order.
  std::vector<TableSource*> derived_tables() const;
  bool has_physical_table() const;
  // How many sources physical_tables() lists, and whether one of them has this fqn.
  std::size_t physical_count() const;
  bool has_physical_fqn(std::string_view fqn) const;
  // The physical sources of all_tables() that the statement names itself (is_direct_reference).
  std::vector<TableSource*> direct_physical_tables() const;
  // The physical sources of all_tables() that the metadata knows as views or materialized views.
  // Each source is asked about once: the metadata stays the same for a run.
  std::vector<TableSource*> physical_views() const;
  // The fqn of the single physical table in play, or "".
  std::string infer_table() const;
  // Name as registered -> a copy of the columns, for every visible CTE, subquery or table
  // function.
  OrderedMap<ColumnMap> cte_sources() const;
  // The merged columns of a join pair, in either order, from the nearest scope that has them.
  const std::set<std::string>& get_merge_columns(std::string_view left_tbl,
                                                 std::string_view right_tbl) const;

  // ---- temporary tables: this scope only, compared exactly
  bool is_temp_table(std::string_view fqn) const { return temp_tables_.contains(std::string(fqn)); }
  void mark_temp_table(std::string_view fqn) { temp_tables_.emplace(fqn); }

  // ---- routine bridges, kept by the root scope apart from its variables: lower-cased routine
  // name -> bridge
  std::map<std::string, RoutineBridge>& routine_bridges() { return routine_bridges_; }

  // ---- the chain
  bool has_metadata() const { return metadata_ != nullptr; }
  // A child with this scope's metadata, result table and CTE column aliases.
  std::unique_ptr<Scope> push(const VariablePairs& extra_vars = {});
  bool is_global() const { return parent_ == nullptr; }
  const Scope& root() const;
  Scope& root();
  int depth() const;

  std::string dump_tree(int indent = 0) const;
  // "Scope(vars=1, tables=2, depth=0)"
  std::string to_string() const;

 private:
  Scope* parent_;
  const metadata::MetadataProvider* metadata_;
  OrderedMap<LineageNode*> variables_;
  // Each text after a "." of a filed variable name -> the first name filed with it, so that a
  // lookup by the last part needs no scan of every variable.
  std::unordered_map<std::string, std::string> variable_suffixes_;
  OrderedMap<TableSource*> tables_;
  std::deque<TableSource> table_storage_;
  // Places in `tables_` of the sources of each kind, so that a walk over one kind passes over no
  // other: the root scope files every table a script creates. Rebuilt after a source is
  // replaced, whose kind may change.
  struct KindIndex {
    std::vector<std::size_t> physical;
    std::vector<std::size_t> direct_physical;
    std::vector<std::size_t> derived;
    std::vector<std::size_t> views;
    // Filed on the first question about an fqn: most scopes are never asked.
    std::unordered_map<std::string, std::vector<std::size_t>, TextHash, std::equal_to<>>
        physical_by_fqn;
    std::size_t physical_by_fqn_filed = 0;  // leading entries of `physical` filed by fqn
    std::size_t physical_asked = 0;  // leading entries of `physical` the metadata was asked about
    bool stale = false;
  };
  mutable KindIndex kinds_;
  const KindIndex& kind_index() const;
  void file_table(TableSource&& source);
  void file_kind(std::size_t position) const;
  const KindIndex& kind_index_by_fqn() const;
  const std::vector<std::size_t>& view_positions(const metadata::MetadataProvider& metadata) const;
  // Whether a scope from this one out to `owner` (not included) files `key`, hiding owner's.
  bool hides(const Scope* owner, std::string_view key) const;
  // Hands `visit` the visible sources at `positions` of each scope's index, nearest scope first,
  // until it returns false.
  template <class Positions, class Visit>
  void visit_visible(Positions positions_of, Visit visit) const;
  // The visible sources at `positions` of each scope's index, nearest scope first.
  template <class Positions>
  std::vector<TableSource*> visible_at(Positions positions_of, std::size_t limit = -1) const;
  std::optional<std::string> group_by_;
  std::string result_table_;
  std::unordered_set<std::string> temp_tables_;
  std::map<MergeKey, std::set<std::string>> join_merge_;
  std::map<std::string, std::vector<LineageNode*>, std::less<>> join_sides_;
  std::shared_ptr<std::vector<std::string>> cte_column_aliases_;
  std::unordered_map<std::string, sqlkit::Expr*> named_windows_;
  std::map<std::string, RoutineBridge> routine_bridges_;
};

}  // namespace ostrel::lineage::resolver
