// The chain of column resolution: the first step that claims a reference decides what it reads.
// Steps 1 and 2 (variables written with the dialect's marker) and the built-in pseudo-columns are
// here; the other steps have files of their own.
#include "ostrel/lineage/resolver/core/builtins.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/column_ref.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

namespace {

// Builds the table list for the debug line: sources a and b give ['a', 'b'], and no sources give
// [].
std::string python_list(const std::vector<TableSource*>& tables) {
  std::string out = "[";
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i > 0) out += ", ";
    out += "'" + tables[i]->name + "'";
  }
  return out + "]";
}

// A bare, unquoted CURRENT_DATE or SYSDATE is the function, unless a source of the query is known
// to have a column of that name.
bool is_session_value(const sqlkit::Expr& col, const std::string& col_name, const Scope& scope) {
  if (!is_niladic_function(col_name)) return false;
  const sqlkit::Expr* identifier = col.this_();
  // Quotes turn the word into an ordinary identifier, so a quoted name goes on through the chain
  // as a column.
  if (identifier != nullptr && identifier->arg(sqlkit::key::quoted).truthy()) return false;
  return scope.lookup_column(std::nullopt, col_name).empty();
}

}  // namespace

// Fills one ColumnRef and then asks the steps in a fixed order, in which variables come before
// table columns and guesses come last. An empty StepResult passes the reference on. A step that
// returns an empty vector has still claimed it: the reference then has no source, and no later
// step runs.
std::vector<ResolvedNode> ExpressionResolver::resolve_column(const sqlkit::Expr& col,
                                                             Scope& scope) {
  ColumnRef ref{.col = col,
                .col_name = std::string(col.name()),
                .table_name = std::string(col.text(sqlkit::key::table))};
  sqlkit::Arg db = col.arg(sqlkit::key::db);
  ref.has_db = !db.is_null();
  ref.db_name = detail::name_or_text(db);
  bool has_qualifier = false;
  // The flag, not an empty tbl_alias, decides about the dot, so a first part with empty text still
  // gets its separator. Catalog c, db d and table t give "c.d.t".
  auto add_qualifier = [&](std::string_view part) {
    if (has_qualifier) ref.tbl_alias += '.';
    ref.tbl_alias += part;
    has_qualifier = true;
  };
  if (sqlkit::Arg catalog = col.arg(sqlkit::key::catalog); !catalog.is_null()) {
    add_qualifier(detail::name_or_text(catalog));
  }
  if (ref.has_db) add_qualifier(ref.db_name);
  if (!ref.table_name.empty()) {
    add_qualifier(ref.table_name);
    // A column written with its table's full name reads that table, whatever alias it has.
    if (ref.tbl_alias.size() > ref.table_name.size()) {
      ref.qualifier_source = scope.get_table(ref.tbl_alias);
    }
    // For s.t.c the source registered as "s.t" is tried first, and "t" only when that finds
    // nothing.
    if (ref.qualifier_source == nullptr) ref.qualifier_source = scope.get_table(ref.table_name);
  }
  ref.qualified_by_source = ref.qualifier_source != nullptr;

  spdlog::logger& log = detail::logger();
  // The guard keeps the table list from being built when debug logging is off.
  if (log.should_log(spdlog::level::debug)) {
    log.debug("_resolve_column: {}.{}, scope_tables={}",
              ref.table_name.empty() ? "(unqualified)" : ref.table_name, ref.col_name,
              python_list(scope.all_tables()));
  }

  const std::string& col_name = ref.col_name;
  if (col_name.starts_with('@')) {
    if (LineageNode* found = scope.lookup(col_name)) return detail::one(found);
    // Drops a single marker, so @@ROWCOUNT is looked up here as "@ROWCOUNT"; the bare name below
    // loses all leading markers.
    if (LineageNode* found = scope.lookup(std::string_view(col_name).substr(1))) {
      return detail::one(found);
    }
    // A name made only of markers has no other character to find, and the size as start position
    // then yields an empty string instead of an exception.
    std::string bare = col_name.substr(col_name.find_first_not_of('@') == std::string::npos
                                           ? col_name.size()
                                           : col_name.find_first_not_of('@'));
    // Asked before the routine is considered: inside a routine too, a variable already made under
    // __variables__ is reused rather than made again under the routine.
    if (LineageNode* found = graph_.get_node_by_fqn("__variables__." + bare)) {
      return detail::one(found);
    }
    const std::string& routine = context_.current_subprogram;
    std::string parent = routine.empty() ? "__variables__" : routine;
    // The name keeps its marker and the fqn loses it: @v in routine p becomes "p.v" with parent
    // "p".
    LineageNode& variable = graph_.add_node({.type = NodeType::VARIABLE,
                                             .name = col_name,
                                             .fqn = parent + "." + bare,
                                             .parent_id = parent});
    // Defined with the marker, the spelling looked up first, so the next reference in this scope
    // gets the same node.
    scope.define_variable(col_name, &variable);
    return detail::one(&variable);
  }
  // A marked variable that the scope does not know is not made here; it goes on to the steps
  // below.
  if (strategy_.is_variable_reference(col)) {
    if (LineageNode* found = scope.lookup(col_name)) return detail::one(found);
  }
  if (StepResult claimed = trigger_pseudo_record(ref)) return std::move(*claimed);
  if (StepResult claimed = sequence_pseudo_column(ref)) return std::move(*claimed);
  if (StepResult claimed = object_attribute(ref, scope)) return std::move(*claimed);
  // An empty result claims the name without a source. With a qualifier, as in t.ROWNUM, the word
  // goes on as a possible column.
  if (ref.table_name.empty() && strategy_.is_builtin(col_name)) return {};
  if (ref.table_name.empty() && is_session_value(col, col_name, scope)) return {};
  if (StepResult claimed = column_variable_steps(ref, scope)) return std::move(*claimed);
  if (StepResult claimed = loop_row_field(ref, scope)) return std::move(*claimed);
  if (!ref.table_name.empty() && !ref.has_db && ref.qualifier_source == nullptr &&
      earlier_select_items_.scope == &scope && earlier_select_items_.sources != nullptr) {
    // x.1 of an earlier item's tuple x: an element of that expression.
    const SelectItemSources& earlier = *earlier_select_items_.sources;
    if (auto item = earlier.find(text::lower(ref.table_name)); item != earlier.end()) {
      return item->second;
    }
  }
  // The items belong to one scope, compared by address, so a nested query with a scope of its own
  // does not read the aliases of the query around it.
  if (ref.table_name.empty() && earlier_select_items_.scope == &scope &&
      earlier_select_items_.sources != nullptr) {
    const SelectItemSources& earlier = *earlier_select_items_.sources;
    if (auto item = earlier.find(text::lower(col_name)); item != earlier.end()) {
      // A source known to have the column wins over the select item.
      bool known = false;
      for (const auto& [key, source] : scope.tables()) {
        if (source->get_column(col_name) != nullptr) known = true;
      }
      if (!known) return item->second;
    }
  }
  if (ref.table_name.empty()) {
    // Has to come before column_table_steps, which would treat the same name on two physical
    // tables as ambiguous and keep only the first.
    if (const std::vector<LineageNode*>* sides = scope.join_sides(col_name)) {
      return detail::nodes_of(*sides);
    }
  }
  if (StepResult claimed = struct_field_path(ref, scope)) return std::move(*claimed);
  if (StepResult claimed = column_table_steps(ref, scope)) return std::move(*claimed);
  if (StepResult claimed = record_field(ref, scope)) return std::move(*claimed);
  // Returns a plain list, not a StepResult, so the chain ends here for every reference that is
  // left.
  return lazy_source_column(ref, scope);
}

}  // namespace ostrel::lineage::resolver
