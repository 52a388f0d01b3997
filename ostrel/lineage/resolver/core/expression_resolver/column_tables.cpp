// Column references found among the columns of the tables, CTEs and subqueries in scope, with the
// ambiguity warning for a bare name that several unrelated physical tables have.
#include <map>

#include "ostrel/lineage/resolver/core/expression_resolver/column_ref.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

namespace {

bool is_cte_or_subquery(const TableSource& table) { return table.is_cte || table.is_subquery; }

// Below every score a resolved or guessed column gets.
constexpr double kUndeclaredColumnConfidence = 0.1;

// Only a boolean true under _from_ddl on a TABLE node counts; a missing key or a value of another
// type means not declared.
bool declared_by_script(const LineageNode& table) {
  if (table.type != NodeType::TABLE || !table.metadata.is_object()) return false;
  auto from_ddl = table.metadata.find("_from_ddl");
  return from_ddl != table.metadata.end() && from_ddl->is_boolean() && from_ddl->get<bool>();
}

std::string fqn_list(const std::vector<LineageNode*>& nodes) {
  std::string out = "[";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0) out += ", ";
    out += "'" + nodes[i]->fqn + "'";
  }
  return out + "]";
}

// Reads inherits_from as a single string or as an array and lowers the names, so "S.A" and ["S.A"]
// both give {s.a}. A missing key, null or an empty string gives no parents. An array entry that is
// not a string goes in as its JSON text.
std::set<std::string> parents_of(const LineageNode& table) {
  std::set<std::string> parents;
  auto found = table.metadata.find("inherits_from");
  if (found == table.metadata.end() || found->is_null()) return parents;
  if (found->is_string()) {
    if (!found->get<std::string>().empty()) parents.insert(text::lower(found->get<std::string>()));
  } else if (found->is_array()) {
    for (const Json& parent : *found) {
      parents.insert(text::lower(parent.is_string() ? parent.get<std::string>() : parent.dump()));
    }
  }
  return parents;
}

}  // namespace

// Decides whether a column may be matched to an existing node spelled in another case; whether the
// name is quoted is part of that decision.
bool ExpressionResolver::names_columns_without_case(const ColumnRef& ref) const {
  return !reads_letter_case(context_, is_quoted_name(ref.col.this_()));
}

LineageNode* ExpressionResolver::column_in_other_case(const std::string& table,
                                                      const std::string& col_name) {
  std::string lowered = text::lower(col_name);
  if (lowered != col_name) {
    if (LineageNode* column = graph_.get_node_by_fqn(table + "." + lowered)) return column;
  }
  return graph_.column_of_table_in_any_case(table, lowered);
}

// A bare name is tried as a whole row, then against the inferred physical table, then against a
// lone derived table, and only then against all sources together. A qualified name looks only in
// its own source. When no column fits, a variable of the name may still claim the reference,
// unless its qualifier is a known source.
ExpressionResolver::StepResult ExpressionResolver::column_table_steps(const ColumnRef& ref,
                                                                      Scope& scope) {
  const std::string& col_name = ref.col_name;
  spdlog::logger& log = detail::logger();
  if (ref.table_name.empty()) {
    // A derived table named like the column stands for its whole row.
    TableSource* named = scope.get_table(col_name);
    // Without known columns the row would be an empty list, which would claim the name and lose
    // it, so such a source is passed over.
    if (named != nullptr && is_cte_or_subquery(*named) && !named->columns.empty()) {
      std::vector<ResolvedNode> row;
      for (const auto& [key, column] : named->columns) row.push_back(ResolvedNode{.node = column});
      return row;
    }
    // A table's alias alone (count(p) over people p) reads the table's whole row, unless a
    // source is known to have a column of that name.
    if (named != nullptr && named->is_physical &&
        text::lower(named->name) != text::lower(last_name(named->fqn)) &&
        scope.lookup_column(std::nullopt, col_name).empty()) {
      // For people p the source is named p and the last part of its fqn is people. The two differ,
      // so p is an alias and reads the star node of people.
      return detail::one(&graph_.get_or_create_star_node(named->fqn, last_name(named->fqn)));
    }
    std::string inferred_fqn = scope.infer_table();
    if (log.should_log(spdlog::level::debug)) {
      log.debug("  inferred_fqn (physical) = {}", inferred_fqn.empty() ? "(none)" : inferred_fqn);
    }
    if (!inferred_fqn.empty()) {
      TableSource* inferred =
          scope.find_table([&](const TableSource& table) { return table.fqn == inferred_fqn; });
      if (inferred != nullptr) {
        // A column known for the inferred table wins over a derived table's column of the same
        // name, which is looked for only after this.
        std::vector<LineageNode*> found = scope.lookup_column(inferred->name, col_name);
        if (!found.empty()) {
          if (log.should_log(spdlog::level::debug)) {
            log.debug("  found in inferred physical table {}: {}", inferred->name, fqn_list(found));
          }
          return detail::nodes_of(found);
        }
        // Out to the level of the inferred table: a lateral query without a FROM of its own
        // reads the derived tables joined before it (l1.x), not a guess at the physical table.
        for (const Scope* level = &scope; level != nullptr; level = level->parent()) {
          bool holds_inferred = false;
          for (const auto& [key, table] : level->tables()) {
            // Set before the checks that skip a table, and read only after the loop, so derived
            // tables listed after the inferred one at the same level are still tried.
            holds_inferred = holds_inferred || table == inferred;
            // A source that is only a definition has not been named in a FROM, so its columns
            // cannot be read through a bare name.
            if (!is_cte_or_subquery(*table) || table->is_definition) continue;
            if (LineageNode* column = table->get_column(col_name)) {
              if (log.should_log(spdlog::level::debug)) {
                log.debug("  found in CTE/subquery {}: {} (preferring over lazy physical column)",
                          table->name, fqn_list({column}));
              }
              return detail::one(column);
            }
          }
          if (holds_inferred) break;
        }
        // Read before the table node may be made and not updated afterwards: a table made just
        // below leaves this null, so its columns are not reported as undeclared.
        const LineageNode* container = graph_.get_node_by_fqn(inferred_fqn);
        if (container == nullptr) {
          // The last part becomes the name: hr.emp gives emp, and a name without a dot is used
          // whole.
          std::size_t dot = inferred_fqn.rfind('.');
          graph_.add_node(
              {.type = NodeType::TABLE,
               .name = dot == std::string::npos ? inferred_fqn : inferred_fqn.substr(dot + 1),
               .fqn = inferred_fqn,
               .table = inferred_fqn});
        }
        std::string column_fqn = inferred_fqn + "." + col_name;
        LineageNode* column = graph_.get_node_by_fqn(column_fqn);
        // Another spelling is accepted only if the exact one is missing and the name is read
        // without regard to case. Otherwise the reference would get a second node next to the
        // existing column.
        if (column == nullptr && names_columns_without_case(ref)) {
          column = column_in_other_case(inferred_fqn, col_name);
        }
        if (column == nullptr) {
          // The script declared the table without it: a name the table may not have.
          const bool undeclared = container != nullptr && declared_by_script(*container);
          column = &graph_.add_node({.type = NodeType::COLUMN,
                                     .name = col_name,
                                     .fqn = std::move(column_fqn),
                                     .table = inferred_fqn,
                                     .confidence = undeclared ? kUndeclaredColumnConfidence : 1.0,
                                     .parent_id = inferred_fqn});
          // Reached only when the node is new. A later reference finds the node by its fqn, so the
          // warning is given once per column spelling and table.
          if (undeclared) {
            graph_.add_warning(
                "Column '" + col_name + "' is not declared for table '" + inferred_fqn + "'.",
                WarningSeverity::WARNING, "UNKNOWN_COLUMN");
          }
        }
        log.debug("  created source column for {} (inferred table, no metadata)", column->fqn);
        return detail::one(column);
      }
    } else {
      // No physical table could be inferred. A single directly referenced derived table is taken
      // first, and if there is none, the only derived table in sight. With one direct and two
      // others the direct one is used; with two direct ones neither is, and the general lookup
      // below decides.
      std::vector<TableSource*> direct;
      std::vector<TableSource*> all;
      for (TableSource* table : scope.derived_tables()) {
        if (!is_cte_or_subquery(*table)) continue;
        all.push_back(table);
        if (table->is_direct_reference) direct.push_back(table);
      }
      TableSource* only = nullptr;
      if (direct.size() == 1) {
        only = direct.front();
      } else if (all.size() == 1) {
        only = all.front();
      }
      if (only != nullptr) {
        // A lone table that lacks the column does not end the search; the name goes on to the
        // lookup over all sources.
        if (LineageNode* column = only->get_column(col_name)) return detail::one(column);
      }
    }
  }

  if (!ref.table_name.empty()) {
    // Other sources are not searched for a qualified name, even when one of them has the column.
    if (ref.qualifier_source != nullptr) {
      if (LineageNode* column = ref.qualifier_source->get_column(col_name)) {
        return detail::one(column);
      }
    }
  } else if (std::vector<LineageNode*> matches = scope.lookup_column(std::nullopt, col_name);
             !matches.empty()) {
    if (matches.size() > 1) {
      std::set<std::string> physical;
      for (LineageNode* match : matches) {
        // Only certain columns count as rivals, so a guessed one with a lower confidence cannot
        // cause a warning. The set holds table names, and two matches from one table count once.
        if (!match->table.empty() && match->confidence == 1.0) physical.insert(match->table);
      }
      if (physical.size() > 1 && !is_inheritance_chain(physical)) {
        graph_.add_warning("Column '" + col_name + "' found in multiple tables: " +
                               detail::sorted_name_list({physical.begin(), physical.end()}) +
                               ". Using first match.",
                           WarningSeverity::WARNING, "AMBIGUOUS_COLUMN");
        // An ambiguous name is cut to its first match; related tables or uncertain matches keep
        // all of theirs through the return below.
        return detail::one(matches.front());
      }
    }
    return detail::nodes_of(matches);
  }

  // The source is known but the column is not. Stopping here keeps a variable of the same name
  // from claiming it and leaves the reference to the record and lazy steps.
  if (ref.qualified_by_source) return std::nullopt;
  const std::string& routine = context_.current_subprogram;
  // A variable is out of sight if it is a parameter that belongs to another routine or, for a bare
  // name only, if a column takes precedence over it in this language.
  auto hidden = [&](const LineageNode& variable) {
    return detail::parameter_of_another_routine(variable, routine, strategy_.routine_language(),
                                                context_.closed_routines) ||
           (ref.table_name.empty() &&
            detail::column_hides_variable(strategy_.routine_language(),
                                          detail::in_plpgsql_body(context_), col_name, scope,
                                          graph_));
  };
  if (LineageNode* found = scope.lookup(col_name); found != nullptr && !hidden(*found)) {
    return detail::one(found);
  }
  std::string col_lower = text::lower(col_name);
  // The catalog is asked by key, so each candidate's type and name are checked again, the name
  // without case. The first one in sight wins.
  for (LineageNode* node : catalog_.variables_named(graph_, variable_key(col_name))) {
    if ((node->type == NodeType::PARAMETER || node->type == NodeType::VARIABLE) &&
        text::lower(node->name) == col_lower && !hidden(*node)) {
      return detail::one(node);
    }
  }
  return std::nullopt;
}

// True as soon as one of the named tables is a parent of another; one such pair is enough for the
// whole set. The caller uses it to tell a column shared through inheritance from an ambiguous one.
bool ExpressionResolver::is_inheritance_chain(const std::set<std::string>& table_names) const {
  if (table_names.size() < 2) return true;
  std::set<std::string> names_lower;
  for (const std::string& name : table_names) names_lower.insert(text::lower(name));
  // Of several tables of one name the last one made speaks for it.
  std::map<std::string, std::set<std::string>> table_info;
  for (const std::string& key : names_lower) {
    std::vector<LineageNode*> tables = graph_.tables_named_in_any_case(key);
    if (!tables.empty()) table_info[key] = parents_of(*tables.back());
  }
  // Fewer than two of the names have a node in the graph, so no relation between them can be
  // shown.
  if (table_info.size() < 2) return false;
  std::map<std::string, std::set<std::string>> children;
  // Turns the links round, from parent to children. Only the named tables are read for parents, so
  // if c inherits from b and b from a, asking about a and c alone finds no link from a.
  for (const auto& [key, parents] : table_info) {
    for (const std::string& parent : parents) children[parent].insert(key);
  }
  for (const std::string& start : names_lower) {
    std::vector<std::string> stack{start};
    std::set<std::string> visited;
    while (!stack.empty()) {
      std::string current = std::move(stack.back());
      stack.pop_back();
      // Each name is expanded once per start, so a table listed as its own parent cannot keep the
      // walk going forever.
      if (!visited.insert(current).second) continue;
      auto found = children.find(current);
      if (found == children.end()) continue;
      for (const std::string& child : found->second) {
        // The start itself does not count as its own relative.
        if (names_lower.contains(child) && child != start) return true;
        stack.push_back(child);
      }
    }
  }
  return false;
}

}  // namespace ostrel::lineage::resolver
