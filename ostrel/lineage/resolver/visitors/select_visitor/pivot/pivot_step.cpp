// One PIVOT clause: its pivoted columns aggregate the columns its aggregates read; the columns it
// does not read pass through from the input table.
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/pivot/pivot_inputs.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/pivot/step_table.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/pivot.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

using pivots::first_field_name;
using pivots::input_column;

namespace {

// The columns a GROUP BY inside the clause keeps, each passing through under its own name.
std::vector<std::pair<std::string, std::string>> grouped_columns(const sqlkit::Expr& group) {
  std::vector<std::pair<std::string, std::string>> kept;
  for (const sqlkit::Expr* column : group.expressions()) {
    if (column == nullptr || !column->is(exp::Column) || column->name().empty()) continue;
    kept.emplace_back(column->name(), column->name());
  }
  return kept;
}

// With several aggregates, each named, the parser names the pivoted columns IN value by IN
// value, one per aggregate in turn (x_a, x_b, y_a, y_b): each column takes its own aggregate.
std::unordered_map<std::string, const sqlkit::Expr*> aggregate_of_each_column(
    std::span<sqlkit::Expr* const> columns, const std::vector<const sqlkit::Expr*>& aggregates) {
  std::unordered_map<std::string, const sqlkit::Expr*> owners;
  if (aggregates.size() < 2 || columns.size() % aggregates.size() != 0) return owners;
  for (const sqlkit::Expr* aggregate : aggregates) {
    if (aggregate->alias().empty()) return owners;
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] != nullptr)
      owners.emplace(columns[i]->name(), aggregates[i % aggregates.size()]);
  }
  return owners;
}

// Oracle names a pivoted column of an unaliased aggregate by its IN value alone: with
// max(n) AS p, max(q) FOR y IN (1, 2) the columns are 1_p, 1, 2_p, 2, where the parser names
// only the aliased ones (1_p, 2_p). Empty unless the aggregates mix both kinds.
std::vector<std::string> oracle_pivot_columns(std::span<sqlkit::Expr* const> parsed,
                                              const std::vector<const sqlkit::Expr*>& aggregates) {
  std::vector<std::string_view> aliases;
  for (const sqlkit::Expr* aggregate : aggregates) {
    if (!aggregate->alias().empty()) aliases.push_back(aggregate->alias());
  }
  if (aliases.empty() || aliases.size() == aggregates.size() || parsed.empty() ||
      parsed.size() % aliases.size() != 0) {
    return {};
  }
  std::vector<std::string> names;
  const std::string suffix = "_" + std::string(aliases.front());
  for (std::size_t i = 0; i < parsed.size(); i += aliases.size()) {
    std::string_view first = parsed[i] != nullptr ? parsed[i]->name() : std::string_view();
    if (!first.ends_with(suffix)) return {};
    const std::string value(first.substr(0, first.size() - suffix.size()));
    for (const sqlkit::Expr* aggregate : aggregates) {
      names.push_back(aggregate->alias().empty() ? value
                                                 : value + "_" + std::string(aggregate->alias()));
    }
  }
  return names;
}

}  // namespace

SelectVisitor::PivotStepResult SelectVisitor::resolve_single_pivot(
    const sqlkit::Expr& pivot, const std::string& step_table, const std::string& base_fqn,
    const std::vector<std::string>& pre_columns, Scope& scope) {
  const sqlkit::Expr* group = pivot.arg(key::group).node();
  // A GROUP BY inside the clause names the only columns that pass through.
  std::vector<std::pair<std::string, std::string>> outputs = sqlkit::pivot_output_columns(
      pivot, group != nullptr ? std::vector<std::string>{} : pre_columns);
  if (outputs.empty()) return std::nullopt;

  std::unordered_set<std::string> pivoted;
  std::span<sqlkit::Expr* const> pivot_columns = pivot.arg(key::columns).list();
  for (const sqlkit::Expr* column : pivot_columns) {
    if (column != nullptr) pivoted.emplace(column->name());
  }
  if (pivoted.empty()) {
    for (const auto& [output, source] : outputs) pivoted.insert(output);
  }
  if (group != nullptr) {
    std::vector<std::pair<std::string, std::string>> kept = grouped_columns(*group);
    outputs.insert(outputs.begin(), kept.begin(), kept.end());
  }
  const std::string for_column = first_field_name(pivot);
  std::vector<const sqlkit::Expr*> aggregates;
  // Each column an aggregate reads, with that aggregate.
  std::vector<std::pair<const sqlkit::Expr*, const sqlkit::Expr*>> aggregated;
  for (const sqlkit::Expr* aggregate : pivot.expressions()) {
    if (aggregate == nullptr) continue;
    aggregates.push_back(aggregate);
    for (const sqlkit::Expr* column : aggregate->find_all(exp::Column)) {
      if (!column->name().empty() && column->name() != for_column) {
        aggregated.emplace_back(column, aggregate);
      }
    }
  }
  std::unordered_map<std::string, const sqlkit::Expr*> own_aggregates =
      aggregate_of_each_column(pivot_columns, aggregates);
  const sqlkit::Expr* alias = pivot.arg(key::alias).node();
  const bool renamed = alias != nullptr && !alias->find_arg(key::columns).list().empty();
  if (std::vector<std::string> named = oracle_pivot_columns(pivot_columns, aggregates);
      !named.empty() && !renamed &&
      text::lower(strategy().grammar()).find("oracle") != std::string::npos) {
    std::erase_if(outputs, [&](const auto& output) { return pivoted.contains(output.first); });
    pivoted.clear();
    for (std::size_t i = 0; i < named.size(); ++i) {
      outputs.emplace_back(named[i], named[i]);
      pivoted.insert(named[i]);
      own_aggregates.insert_or_assign(named[i], aggregates[i % aggregates.size()]);
    }
  }
  // The text of the last aggregate that reads a column of that name.
  auto aggregate_text = [&aggregates](std::string_view column_name) {
    std::string found;
    for (const sqlkit::Expr* aggregate : aggregates) {
      for (const sqlkit::Expr* column : aggregate->find_all(exp::Column)) {
        if (column->name() == column_name) found = expr_sql_text(*aggregate);
      }
    }
    return found;
  };

  auto feed = [&](LineageNode& column, const std::string& output, const std::string& source_name) {
    if (pivoted.contains(output) && !for_column.empty()) {
      auto own = own_aggregates.find(output);
      for (const auto& [read, aggregate] : aggregated) {
        if (own != own_aggregates.end() && own->second != aggregate) continue;
        for (const ResolvedNode& source : resolver().resolve(read, scope)) {
          std::string text = own != own_aggregates.end() ? expr_sql_text(*aggregate)
                                                         : aggregate_text(read->name());
          bridge().add_edge({.source_id = source.node->id,
                             .target_id = column.id,
                             .type = EdgeType::AGGREGATION,
                             .transform_expr = text,
                             .metadata = Json{{"transform_expr", text},
                                              {"pivot_for", for_column},
                                              {"pivot_in_value", output}}});
        }
      }
    } else {
      LineageNode& passed = input_column(graph(), base_fqn, source_name);
      bridge().add_edge({.source_id = passed.id, .target_id = column.id});
    }
  };
  OrderedMap<LineageNode*> result = pivots::build_step_table(graph(), step_table, outputs, feed);
  // The FOR column is read, even though no edge shows it.
  if (!for_column.empty()) input_column(graph(), base_fqn, for_column);
  return result;
}

}  // namespace ostrel::lineage::resolver
