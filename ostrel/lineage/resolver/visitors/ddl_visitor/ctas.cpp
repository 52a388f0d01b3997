// CREATE ... AS query: the query is resolved into an intermediate "__<fqn>_src__", and each of
// its output columns feeds the created object's column of its name as the dialect reads it. A
// star reaches the object only while some FROM table behind it is unknown.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

bool selects_star(const sqlkit::Expr& query) {
  if (!query.is(exp::Select)) return false;
  for (const sqlkit::Expr* item : query.expressions()) {
    if (item == nullptr) continue;
    if (item->is(exp::Star) || (item->is(exp::Column) && item->name() == "*")) return true;
  }
  return false;
}

bool meta_truthy(const Json& metadata, const char* name) {
  auto found = metadata.find(name);
  if (found == metadata.end() || found->is_null()) return false;
  if (found->is_boolean()) return found->get<bool>();
  if (found->is_string()) return !found->get_ref<const std::string&>().empty();
  if (found->is_number()) return found->get<double>() != 0;
  return !found->empty();
}

// The output names the query writes quoted: its select items' quoted aliases and quoted column
// names (a set operation's names are its first query's).
std::set<std::string_view> quoted_output_names(const sqlkit::Expr* query) {
  while (query != nullptr && query->is({exp::Union, exp::Except, exp::Intersect})) {
    query = query->this_();
  }
  std::set<std::string_view> names;
  if (query == nullptr || !query->is(exp::Select)) return names;
  for (const sqlkit::Expr* item : query->expressions()) {
    if (item == nullptr) continue;
    if (item->is(exp::Alias)) {
      if (is_quoted_name(item->arg(key::alias).node())) names.insert(item->alias());
    } else if (item->is(exp::Column) && is_quoted_name(item->this_())) {
      names.insert(item->name());
    }
  }
  return names;
}

}  // namespace

void DdlVisitor::resolve_ctas(const std::string& tbl_fqn, const sqlkit::Expr* select_expr,
                              Scope& scope, const sqlkit::Expr* stmt) {
  resolve_query_columns(tbl_fqn, select_expr, scope, stmt, positional_column_names(stmt));
}

std::vector<std::string> DdlVisitor::positional_column_names(const sqlkit::Expr* stmt) {
  std::vector<std::string> names;
  if (stmt == nullptr) return names;
  std::string kind = text::upper(stmt->text(key::kind));
  if (kind != "TABLE" && !kind.empty()) return names;
  const sqlkit::Expr* target = stmt->this_();
  if (target == nullptr || !target->is(exp::Schema)) return names;
  for (const sqlkit::Expr* entry : target->expressions()) {
    // A list with types (or constraints) declares columns; only bare names rename outputs.
    if (entry == nullptr || !entry->is(exp::Identifier)) return {};
    names.emplace_back(entry->name());
  }
  return names;
}

std::vector<LineageNode*> DdlVisitor::resolve_query_columns(
    const std::string& tbl_fqn, const sqlkit::Expr* select_expr, Scope& scope,
    const sqlkit::Expr* stmt, const std::vector<std::string>& position_names) {
  std::string intermediate = "__" + tbl_fqn + "_src__";
  // A fresh intermediate holds only nodes its query creates, met in the node list in the order
  // written; one shared with an earlier definition needs the query's entries recorded.
  const bool fresh_intermediate = graph().nodes_of_table(intermediate).empty();
  graph().add_node({.type = NodeType::SUBQUERY,
                    .name = intermediate,
                    .fqn = intermediate,
                    .table = intermediate});
  std::unique_ptr<Scope> child = scope.push();
  child->set_result_table(intermediate);
  // This query's own outputs, in the order it wrote them: an intermediate shared with an
  // earlier definition of the target also holds that one's columns.
  std::vector<const LineageNode*> query_outputs;
  if (select_expr != nullptr) {
    std::optional<GraphBuilder::EntryRecorder> written;
    if (!fresh_intermediate) written.emplace(graph());
    const auto& nodes = graph().graph().nodes;
    const std::size_t first_new = nodes.size();
    std::unique_ptr<SelectVisitor> select = make_select_visitor();
    if (select_expr->is(exp::Select)) {
      select->visit_select(*select_expr, *child);
    } else if (select_expr->is({exp::Union, exp::Except, exp::Intersect})) {
      select->visit_union(*select_expr, *child);
    }
    auto take_output = [&](const LineageNode& node) {
      if (node.type != NodeType::COLUMN || node.table != intermediate) return;
      if (std::find(query_outputs.begin(), query_outputs.end(), &node) == query_outputs.end()) {
        query_outputs.push_back(&node);
      }
    };
    if (written) {
      for (const LineageNode* node : written->nodes()) take_output(*node);
    } else {
      for (std::size_t i = first_new; i < nodes.size(); ++i) take_output(nodes[i]);
    }
  }

  bool has_star = select_expr != nullptr && selects_star(*select_expr);
  bool has_from = false;
  bool all_from_known = true;
  if (has_star) {
    const sqlkit::Expr* from = select_expr->arg(key::from_).node();
    if (from != nullptr) {
      for (const sqlkit::Expr* table : from->find_all(exp::Table)) {
        has_from = true;
        const LineageNode* known = graph().get_node_by_fqn(table_node_fqn(*table));
        if (known != nullptr && meta_truthy(known->metadata, "_from_ddl")) continue;
        if (scope.metadata() != nullptr) {
          metadata::ColumnList columns = scope.metadata()->get_columns(table->name());
          if (columns && !columns->empty()) continue;
        }
        all_from_known = false;
        break;
      }
    }
  }
  if (has_from && all_from_known) {
    if (LineageNode* target = graph().get_node_by_fqn(tbl_fqn)) {
      target->metadata["_star_expanded"] = true;
    }
  }

  // Each output column is named as the dialect reads its name, the form its readers compare.
  const std::set<std::string_view> quoted = quoted_output_names(select_expr);
  OrderedMap<LineageNode*> sources;
  for (LineageNode* node : table_column_nodes(intermediate)) {
    bool star = node->name == "*";
    if (star && !has_star) continue;
    if ((star || text::ends_with(node->name, ".*")) && all_from_known) continue;
    sources.insert_or_assign(name_as_read(node->name, quoted.contains(node->name), context()),
                             node);
  }
  std::map<const LineageNode*, std::size_t> output_position;
  for (std::size_t i = 0; i < query_outputs.size(); ++i)
    output_position.emplace(query_outputs[i], i);
  std::vector<LineageNode*> targets;
  std::vector<LineageNode*> outputs(query_outputs.size(), nullptr);
  for (const auto& [read_name, source] : sources) {
    auto at = output_position.find(source);
    bool listed = at != output_position.end() && at->second < position_names.size();
    // The star of one joined table ("a.*") is part of the new table's whole row.
    const std::string name = listed                    ? position_names[at->second]
                             : is_star_name(read_name) ? std::string("*")
                                                       : read_name;
    // An unaliased expression names a column of its own, no stand-in for a column by place.
    const bool named_by_place = source->confidence == 0.0 && read_name.starts_with("_col");
    LineageNode& target = graph().add_node({.type = NodeType::COLUMN,
                                            .name = name,
                                            .fqn = tbl_fqn + "." + name,
                                            .table = tbl_fqn,
                                            .confidence = named_by_place ? 1.0 : source->confidence,
                                            .parent_id = tbl_fqn});
    targets.push_back(&target);
    if (at != output_position.end()) outputs[at->second] = &target;
  }
  std::size_t index = 0;
  for (const auto& [read_name, source] : sources) {
    const LineageEdge* positioned = graph().first_positioned_edge_into(source->id);
    bridge().add_edge({.source_id = source->id,
                       .target_id = targets[index++]->id,
                       .type = EdgeType::DIRECT,
                       .sql_start = positioned ? positioned->sql_start : std::nullopt,
                       .sql_end = positioned ? positioned->sql_end : std::nullopt});
  }
  // A query that named every column (no star left) gives the object all it has.
  if (std::none_of(targets.begin(), targets.end(),
                   [](const LineageNode* target) { return target->name == "*"; })) {
    context().tables_of_known_columns.insert(tbl_fqn);
  } else {
    context().tables_of_known_columns.erase(tbl_fqn);
  }
  if (stmt != nullptr) mark_key_columns(tbl_fqn, *stmt);
  // Outputs that did not reach the target (a star left behind) have no column to return.
  std::erase(outputs, nullptr);
  return outputs;
}

}  // namespace ostrel::lineage::resolver
