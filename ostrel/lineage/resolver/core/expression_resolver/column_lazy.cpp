// The last steps of column resolution: a field of a record variable, or else a source column
// created on the spot under the table the reference most likely reads, with a confidence that
// says how sure that choice is.
#include <algorithm>

#include "ostrel/lineage/resolver/core/expression_resolver/column_ref.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

namespace {

// The table whose whole row filled a record (SELECT * INTO rec FROM t): the star columns that
// copied into it, followed back to the table's own star. Null when no such row reached it.
const LineageNode* row_filling_table(const GraphBuilder& graph, const LineageNode& record) {
  constexpr int kStarHops = 4;
  const LineageNode* at = &record;
  for (int hop = 0; hop < kStarHops; ++hop) {
    const LineageNode* star = nullptr;
    for (const LineageEdge* edge : graph.edges_to(at->id)) {
      if (edge->type != EdgeType::DIRECT) continue;
      const LineageNode* source = graph.get_node_by_fqn(edge->source_id);
      if (source != nullptr && source->name == "*") star = source;
    }
    if (star == nullptr) break;
    at = star;
  }
  if (at == &record) return nullptr;
  const LineageNode* table = graph.get_node_by_fqn(at->table);
  return table != nullptr && table->type == NodeType::TABLE ? table : nullptr;
}

}  // namespace

ExpressionResolver::StepResult ExpressionResolver::record_field(const ColumnRef& ref,
                                                                Scope& scope) {
  if (ref.qualified_by_source || ref.tbl_alias.empty()) return std::nullopt;
  LineageNode* record = scope.lookup(ref.tbl_alias);
  if (record == nullptr) {
    std::string alias_lower = text::lower(ref.tbl_alias);
    for (LineageNode* node : catalog_.variables_named(graph_, variable_key(ref.tbl_alias))) {
      if (node->type == NodeType::VARIABLE && text::lower(node->name) == alias_lower &&
          node->parent_id && !node->parent_id->empty()) {
        record = node;
        break;
      }
    }
  }
  if (record == nullptr ||
      (record->type != NodeType::VARIABLE && record->type != NodeType::RECORD)) {
    return std::nullopt;
  }
  record->type = NodeType::RECORD;
  std::string record_fqn = record->fqn.empty() ? record->id : record->fqn;
  LineageNode& field = find_or_add({.type = NodeType::COLUMN,
                                    .name = ref.col_name,
                                    .fqn = record_fqn + "." + ref.col_name,
                                    .table = record_fqn,
                                    .confidence = 0.9,
                                    .parent_id = record_fqn});
  // A field of a record a table's row filled is that table's column.
  if (const LineageNode* table = row_filling_table(graph_, *record);
      table != nullptr && graph_.edges_to(field.id).empty()) {
    LineageNode& column = find_or_add({.type = NodeType::COLUMN,
                                       .name = ref.col_name,
                                       .fqn = table->fqn + "." + ref.col_name,
                                       .table = table->fqn,
                                       .parent_id = table->fqn});
    graph_.add_edge({.source_id = column.id, .target_id = field.id, .type = EdgeType::DIRECT});
  }
  return detail::one(&field);
}

std::string ExpressionResolver::guessed_table(const ColumnRef& ref, const Scope& scope,
                                              const std::vector<TableSource*>& tables,
                                              const std::string& first) {
  // The query names the column with a qualifier elsewhere (GROUP BY s.region): that table.
  if (const sqlkit::Expr* query = ref.col.find_ancestor(sqlkit::exp::Select)) {
    const std::string wanted = text::lower(ref.col_name);
    for (const sqlkit::Expr* column : query->find_all(sqlkit::exp::Column)) {
      std::string_view qualifier = column->text(sqlkit::key::table);
      if (qualifier.empty() || text::lower(column->name()) != wanted) continue;
      if (TableSource* source = scope.get_table(qualifier);
          source != nullptr && source->is_physical) {
        return source->fqn;
      }
    }
  }
  // A table whose declared columns lack the name is no candidate, nor one whose CTAS or view
  // query named all its columns without it.
  std::vector<std::string> candidates;
  const std::string wanted = text::lower(ref.col_name);
  for (const TableSource* table : tables) {
    if (table->fqn.empty() ||
        std::find(candidates.begin(), candidates.end(), table->fqn) != candidates.end()) {
      continue;
    }
    if (context_.tables_of_known_columns.contains(table->fqn) &&
        graph_.column_of_table_in_any_case(table->fqn, wanted) == nullptr) {
      continue;
    }
    if (scope.metadata() != nullptr) {
      auto [database, schema, name] = parse_fqn_parts(table->fqn);
      if (auto columns = scope.metadata()->get_columns(name, schema, database);
          columns && !columns->empty() &&
          std::none_of(columns->begin(), columns->end(), [&](const ColumnMeta& column) {
            return text::lower(column.name) == wanted;
          })) {
        continue;
      }
    }
    candidates.push_back(table->fqn);
  }
  if (candidates.empty()) return first;
  // A column the script's own statements wrote (a CTAS, an INSERT's list, a view) is declared
  // for its table as surely as one a CREATE TABLE lists.
  if (candidates.size() > 1) {
    std::vector<std::string> writers;
    for (const std::string& fqn : candidates) {
      const LineageNode* column = graph_.get_node_by_fqn(fqn + "." + ref.col_name);
      if (column != nullptr && !graph_.edges_to(column->id).empty()) writers.push_back(fqn);
    }
    if (writers.size() == 1) return writers.front();
  }
  if (candidates.size() > 1 && !is_inheritance_chain({candidates.begin(), candidates.end()})) {
    graph_.add_warning("Column '" + ref.col_name + "' may come from any of the tables " +
                           detail::sorted_name_list(candidates) + ". Resolved to '" +
                           candidates.front() + "'.",
                       WarningSeverity::WARNING, "AMBIGUOUS_COLUMN");
  }
  return candidates.front();
}

std::vector<ResolvedNode> ExpressionResolver::lazy_source_column(const ColumnRef& ref,
                                                                 Scope& scope) {
  const std::string& col_name = ref.col_name;
  spdlog::logger& log = detail::logger();
  std::string table_key;
  if (!ref.table_name.empty()) {
    // A schema-qualified reference (sales.orders.id) keeps its schema.
    table_key = ref.qualifier_source != nullptr ? ref.qualifier_source->fqn
                : ref.has_db                    ? ref.tbl_alias
                                                : ref.table_name;
  } else if (!ref.tbl_alias.empty()) {
    TableSource* source = scope.get_table(ref.tbl_alias);
    table_key = source != nullptr ? source->fqn : ref.tbl_alias;
  } else {
    table_key = scope.infer_table();
    if (table_key.empty()) {
      // A temporary table the script made is read like a physical one.
      TableSource* first_physical = scope.find_table([](const TableSource& table) {
        return table.is_physical || table.node_type == "TEMP_TABLE";
      });
      if (first_physical != nullptr) {
        table_key = first_physical->fqn;
        std::string statement_type;
        if (auto found = graph_.statement_meta.find("statement_type");
            found != graph_.statement_meta.end() && found->is_string()) {
          statement_type = found->get<std::string>();
        }
        if ((statement_type == "UPDATE" || statement_type == "MERGE") &&
            scope.physical_count() > 1) {
          // The first column of the name in a physical table in play, one other than the first
          // table preferred.
          std::string found_fqn;
          for (const LineageNode* node : graph_.columns_named(text::lower(col_name))) {
            if (node->table.empty() || !scope.has_physical_fqn(node->table)) continue;
            if (node->table != first_physical->fqn) {
              found_fqn = node->table;
              break;
            }
            if (found_fqn.empty()) found_fqn = node->table;
          }
          if (!found_fqn.empty()) {
            table_key = found_fqn;
            log.debug("  lazy-create: picked table {} for column {} (UPDATE FROM)", found_fqn,
                      col_name);
          }
        }
        std::vector<TableSource*> direct_phys = scope.direct_physical_tables();
        std::vector<std::string> matches;
        if (scope.has_metadata() && direct_phys.size() > 1) {
          std::set<std::string> seen;
          std::string col_lower = text::lower(col_name);
          for (TableSource* table : direct_phys) {
            if (!seen.insert(table->fqn).second) continue;
            auto [database, schema, name] = parse_fqn_parts(table->fqn);
            auto columns = scope.metadata()->get_columns(name, schema, database);
            if (!columns) continue;
            for (const ColumnMeta& column : *columns) {
              if (text::lower(column.name) == col_lower) {
                matches.push_back(table->fqn);
                break;
              }
            }
          }
          if (matches.size() > 1) {
            if (!is_inheritance_chain({matches.begin(), matches.end()})) {
              graph_.add_warning("Column '" + col_name + "' exists in multiple tables: " +
                                     detail::sorted_name_list(matches) + ". Resolved to '" +
                                     matches.front() + "'.",
                                 WarningSeverity::WARNING, "AMBIGUOUS_COLUMN");
            }
            table_key = matches.front();
          } else if (matches.size() == 1) {
            table_key = matches.front();
          }
        }
        if (matches.empty() && statement_type != "UPDATE" && statement_type != "MERGE" &&
            direct_phys.size() > 1) {
          table_key = guessed_table(ref, scope, direct_phys, table_key);
        }
      } else {
        // The query's own FROM first: the CTEs it does not read (WITH a AS (...), b AS (SELECT
        // * FROM a) SELECT k FROM b) are no candidates.
        auto only_derived = [](const auto& tables) -> TableSource* {
          TableSource* only = nullptr;
          int count = 0;
          for (TableSource* table : tables) {
            if ((table->is_cte || table->is_subquery) && table->is_direct_reference) {
              only = table;
              ++count;
            }
          }
          return count == 1 ? only : nullptr;
        };
        std::vector<TableSource*> own;
        for (const auto& [registered_key, table] : scope.tables()) own.push_back(table);
        TableSource* only = only_derived(own);
        if (only == nullptr) only = only_derived(scope.derived_tables());
        if (only != nullptr) table_key = only->fqn;
      }
    }
  }
  if (table_key.empty() && !ref.tbl_alias.empty()) table_key = ref.tbl_alias;

  double confidence = 1.0;
  bool has_metadata = scope.has_metadata();
  if (ref.table_name.empty() && ref.tbl_alias.empty()) {
    std::size_t physical = scope.physical_count();
    if (has_metadata) {
      confidence = 0.8;
    } else if (physical > 1) {
      confidence = 1.0 / static_cast<double>(physical);
    } else if (physical == 0 && table_key.empty()) {
      confidence = 0.5;
    }
  } else if (!ref.table_name.empty() && has_metadata) {
    confidence = 0.9;
  }

  if (!table_key.empty() && graph_.get_node_by_fqn(table_key) == nullptr) {
    std::size_t dot = table_key.rfind('.');
    graph_.add_node(
        {.type = scope.is_temp_table(table_key) ? NodeType::TEMP_TABLE : NodeType::TABLE,
         .name = dot == std::string::npos ? table_key : table_key.substr(dot + 1),
         .fqn = table_key,
         .table = table_key});
  }
  std::string column_fqn;
  if (table_key.empty()) {
    column_fqn = col_name;
  } else {
    column_fqn.reserve(table_key.size() + 1 + col_name.size());
    column_fqn += table_key;
    column_fqn += '.';
    column_fqn += col_name;
  }
  LineageNode* known = graph_.get_node_by_fqn(column_fqn);
  // One column, one node: an unquoted name is the column the script spelled otherwise.
  if (known == nullptr && !table_key.empty() && names_columns_without_case(ref)) {
    known = column_in_other_case(table_key, col_name);
  }
  if (known != nullptr) {
    // A qualified reference is sure of its table, whatever an unqualified one guessed first.
    const bool qualified = !ref.table_name.empty() || !ref.tbl_alias.empty();
    if (qualified && known->confidence < confidence) known->confidence = confidence;
    return detail::one(known);
  }
  return detail::one(&graph_.add_node(
      {.type = NodeType::COLUMN,
       .name = col_name,
       .fqn = std::move(column_fqn),
       .table = table_key,
       .confidence = confidence,
       .parent_id =
           table_key.empty() ? std::nullopt : std::optional<std::string>(std::move(table_key))}));
}

}  // namespace ostrel::lineage::resolver
