// VALUES used as a query: each column position becomes an output column of the result table, fed
// by the literal of that position in every row. No schema backs these columns: confidence 0.
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

void SelectVisitor::visit_values(const sqlkit::Expr& stmt, Scope& scope) {
  const std::string result = scope.result_table().empty() ? "__result__" : scope.result_table();
  std::string alias(stmt.alias());
  if (alias.empty()) alias = "__values__";
  if (std::string_view alias_or_name = stmt.alias_or_name(); !alias_or_name.empty()) {
    alias = std::string(alias_or_name);
  }
  const std::string alias_key = text::lower(alias);

  // Only the rows this VALUES lists count, not those of an earlier VALUES of the same name (the
  // other branch of a set operation); and they are forgotten once it is resolved.
  struct RestoreValues {
    std::optional<std::map<std::string, ValuesRows>>& rows;
    std::optional<std::map<std::string, ValuesRows>> kept;
    ~RestoreValues() { rows = std::move(kept); }
  } restore_values{values_multi_row, values_multi_row};
  if (values_multi_row) values_multi_row->erase(alias_key);

  register_values_source(stmt, scope);
  const TableSource* source = scope.get_table(alias);
  if (source == nullptr || source->columns.empty()) return;

  graph().add_node({.type = NodeType::SUBQUERY, .name = result, .fqn = result, .table = result});
  const ValuesRows* rows = nullptr;
  if (values_multi_row) {
    if (auto found = values_multi_row->find(alias_key); found != values_multi_row->end()) {
      rows = &found->second;
    }
  }
  for (const auto& [column_name, first_literal] : source->columns) {
    LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                            .name = column_name,
                                            .fqn = result + "." + column_name,
                                            .table = result,
                                            .confidence = 0.0,
                                            .parent_id = result});
    const std::vector<LineageNode*>* listed = rows ? rows->find(text::lower(column_name)) : nullptr;
    std::vector<LineageNode*> literals =
        listed ? *listed : std::vector<LineageNode*>{first_literal};
    std::unordered_set<std::string> seen;
    for (LineageNode* literal : literals) {
      if (!seen.insert(literal->id).second) continue;
      auto [start, end] = get_sql_position(*literal);
      bridge().add_edge(
          {.source_id = literal->id, .target_id = output.id, .sql_start = start, .sql_end = end});
    }
  }
}

}  // namespace ostrel::lineage::resolver
