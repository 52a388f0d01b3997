// MATCH_RECOGNIZE over the FROM source: its rows become an intermediate table of the partition
// columns (all input columns with ALL ROWS PER MATCH) and one column per measure, each fed by the
// columns its expression reads. A measure qualifies columns by pattern variables (FIRST(c.x)),
// which stand for rows of the input; the intermediate is registered under the clause's alias and
// under the source's name, so the query reads it as it reads a pivot's output.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/pivot/pivot_inputs.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/pivot/step_table.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// A measure's output name and the expression it computes.
std::pair<std::string, const sqlkit::Expr*> named_measure(const sqlkit::Expr& measure) {
  const sqlkit::Expr* expression =
      measure.is(exp::MatchRecognizeMeasure) ? measure.this_() : &measure;
  if (expression == nullptr) return {"", nullptr};
  if (expression->is(exp::Alias)) return {std::string(expression->alias()), expression->this_()};
  return {std::string(expression->output_name()), expression};
}

}  // namespace

void SelectVisitor::resolve_match_recognize(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* match = stmt.arg(key::match).node();
  const sqlkit::Expr* from = stmt.arg(key::from_).node();
  if (match == nullptr || from == nullptr || from->this_() == nullptr) return;
  const sqlkit::Expr& source = *from->this_();
  std::string input(source.alias());
  if (input.empty()) input = std::string(source.name());
  const TableSource* registered = input.empty() ? nullptr : scope.get_table(input);
  if (registered == nullptr) return;
  const TableSource input_source = *registered;

  // Pattern variables (and SUBSET unions of them) read the input's rows.
  std::unique_ptr<Scope> reading = scope.push();
  std::span<sqlkit::Expr* const> measures = match->arg(key::measures).list();
  for (const sqlkit::Expr* measure : measures) {
    if (measure == nullptr) continue;
    for (const sqlkit::Expr* column : measure->find_all(exp::Column)) {
      const std::string qualifier(column->text(key::table));
      if (qualifier.empty() || scope.get_table(qualifier) != nullptr) continue;
      TableSource variable = input_source;
      variable.name = qualifier;
      reading->register_table(TableSource::create(std::move(variable)));
    }
  }

  std::vector<std::pair<std::string, std::string>> outputs;
  for (const sqlkit::Expr* column : match->arg(key::partition_by).list()) {
    if (column != nullptr && column->is(exp::Column))
      outputs.emplace_back(column->name(), column->name());
  }
  const sqlkit::Expr* rows = match->arg(key::rows).node();
  if (rows != nullptr && text::upper(rows->name()).starts_with("ALL ROWS")) {
    for (const auto& [lowered, node] : input_source.columns) {
      if (node != nullptr && node->name != "*") outputs.emplace_back(node->name, node->name);
    }
  }
  std::vector<std::pair<std::string, const sqlkit::Expr*>> computed;
  for (const sqlkit::Expr* measure : measures) {
    if (measure == nullptr) continue;
    auto [name, expression] = named_measure(*measure);
    if (name.empty() || expression == nullptr) continue;
    outputs.emplace_back(name, name);
    computed.emplace_back(std::move(name), expression);
  }
  if (outputs.empty()) return;

  const std::string step_table = context().statement_tables.claim("__match_recognize__" + input);
  auto feed = [&](LineageNode& column, const std::string& output, const std::string& source_name) {
    for (const auto& [name, expression] : computed) {
      if (name != output) continue;
      for (const ResolvedNode& read : resolver().resolve(expression, *reading)) {
        bridge().add_edge({.source_id = read.node->id,
                           .target_id = column.id,
                           .type = read.edge_type,
                           .transform_expr = read.transform_expr});
      }
      return;
    }
    LineageNode& passed = pivots::input_column(graph(), input_source.fqn, source_name);
    bridge().add_edge({.source_id = passed.id, .target_id = column.id});
  };
  OrderedMap<LineageNode*> result = pivots::build_step_table(graph(), step_table, outputs, feed);
  ColumnMap columns;
  for (const auto& [name, node] : result) columns.insert_or_assign(text::lower(name), node);
  std::vector<std::string> names = {input};
  if (std::string_view alias = match->alias(); !alias.empty()) names.emplace_back(alias);
  for (const std::string& name : names) {
    scope.register_table(TableSource::create({.name = name,
                                              .columns = columns,
                                              .fqn = step_table,
                                              .is_physical = false,
                                              .is_subquery = true,
                                              .node_type = "SUBQUERY"}));
  }
}

}  // namespace ostrel::lineage::resolver
