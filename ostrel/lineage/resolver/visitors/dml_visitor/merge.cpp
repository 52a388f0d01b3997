// MERGE into lineage: the target's columns fed by the UPDATE assignments and INSERT values of
// every WHEN branch, each edge marked with its branch; an edge that two branches write alike
// stays once, without branch marks, since the value flows whichever branch runs.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/core/own_table_name.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Uses the logger registered under this name if there is one, otherwise a clone of the default
// logger that is kept here. This happens once, on first use, so a logger registered later under
// the name is not picked up.
spdlog::logger& logger() {
  static const std::shared_ptr<spdlog::logger> instance = [] {
    constexpr const char* kName = "ostrel.lineage.resolver.visitors.dml_visitor";
    if (auto existing = spdlog::get(kName)) return existing;
    auto made = spdlog::default_logger()->clone(kName);
    made->set_level(spdlog::default_logger()->level());
    return made;
  }();
  return *instance;
}

// Stands in as the target's name when the statement has no target node, so that columns still have
// a table to belong to.
constexpr std::string_view kNoTarget = "__merge_target__";
// MERGE texts read the same whatever the script's dialect.
constexpr std::string_view kTextDialect = "postgres";

// The text ends up in edge metadata and in transform expressions, which are compared when alike
// edges are merged, so the branches must all write it in the same way.
std::string merge_text(const sqlkit::Expr& expr) { return expr.sql(kTextDialect); }

bool is_temporary_target(const sqlkit::Expr* target) {
  if (target == nullptr || !target->is(exp::Table)) return false;
  std::string_view alias = target->alias();
  std::string_view name = alias.empty() ? target->name() : alias;
  if (name.empty()) return false;
  if (name.front() == '#' || name.front() == '@') return true;
  // The grammars keep T-SQL's "#" as a mark on the identifier rather than in its text.
  return alias.empty() && is_temp_identifier(target);
}

// True for INSERT VALUES (...) without a list and also for INSERT *, since a star is no tuple. In
// both cases the target's known columns decide where values go.
bool inserts_without_columns(const sqlkit::Expr* when) {
  const sqlkit::Expr* then = when != nullptr ? when->find_arg(key::then).node() : nullptr;
  return then != nullptr && then->is(exp::Insert) &&
         (then->this_() == nullptr || !then->this_()->is(exp::Tuple));
}

// Delta's INSERT * and UPDATE SET *: every column of the source to the target's of its name.
bool writes_every_column(const sqlkit::Expr& then) {
  // INSERT keeps its star in the place of the column list, whereas UPDATE holds it as its one and
  // only assignment.
  if (then.is(exp::Insert)) return then.this_() != nullptr && then.this_()->is(exp::Star);
  std::span<sqlkit::Expr* const> assignments = then.expressions();
  return then.is(exp::Update) && assignments.size() == 1 && assignments[0] != nullptr &&
         assignments[0]->is(exp::Star);
}

// The matched flag is tested first, so the source flag matters only for branches that are not
// matched.
std::string merge_action(const sqlkit::Expr& when) {
  if (when.find_arg(key::matched).boolean()) return "MATCHED";
  if (when.find_arg(key::source).boolean()) return "NOT_MATCHED_BY_SOURCE";
  return "NOT_MATCHED";
}

// Resolves the columns of a condition so that their nodes exist; the condition draws no edge.
void touch_columns(ExpressionResolver& resolver, const sqlkit::Expr& condition, Scope& scope) {
  // The try block is inside the loop, so one column that cannot be placed does not keep the others
  // from getting their nodes.
  for (const sqlkit::Expr* column : condition.find_all(exp::Column)) {
    try {
      resolver.resolve(column, scope);
    } catch (const std::exception&) {
      // A column the resolver cannot place only lacks its node.
    }
  }
}

}  // namespace

// What the WHEN branches of one MERGE share: the target, the ON text, the target's known columns
// and the edges written so far. The node and edge pointers refer to the graph and are not owned
// here.
struct DmlVisitor::MergeBranchContext {
  std::string target_fqn{};
  std::string on_text{};
  // The target's known columns: lower-cased names in first-seen order, each to its latest node.
  std::vector<std::string> known_names{};
  std::unordered_map<std::string, LineageNode*> known_nodes{};
  // The same edge may be listed more than once; merge_alike_branch_edges skips the repeats.
  std::vector<LineageEdge*> branch_edges{};
  std::string source_name{};  // the name the USING source is read by

  // Fills the names and the map together, so each entry in known_names has a node. With nodes Id
  // and ID the name id stays at its first position but leads to the later node.
  void read_known_columns(const GraphBuilder& graph) {
    for (LineageNode* node : graph.nodes_of_table(target_fqn)) {
      if (node->type != NodeType::COLUMN || node->name == "*") continue;
      std::string lowered = text::lower(node->name);
      if (!known_nodes.contains(lowered)) known_names.push_back(lowered);
      known_nodes[lowered] = node;
    }
  }
};

// The order matters: target and WITH are registered before USING, because the source may be a CTE.
// ON comes before the branches, as its text goes into their marks. Alike edges are merged once all
// the branches have written.
void DmlVisitor::visit_merge(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* target = stmt.this_();
  MergeBranchContext merge{.target_fqn = target != nullptr ? table_node_fqn(*target)
                                                           : std::string(kNoTarget)};
  std::string target_short = last_name(merge.target_fqn);
  graph().add_node({.type = is_temporary_target(target) ? NodeType::TEMP_TABLE : NodeType::TABLE,
                    .name = target_short,
                    .fqn = merge.target_fqn,
                    .table = merge.target_fqn});
  // Lets conditions and values refer to the target by its short name. An alias that differs is
  // registered below as a second name for the same table.
  scope.register_table(dml_detail::physical_source(target_short, merge.target_fqn));
  if (target != nullptr && target->is(exp::Table) && !target->alias().empty() &&
      target->alias() != target_short) {
    scope.register_table(
        dml_detail::physical_source(std::string(target->alias()), merge.target_fqn));
  }

  // Puts the CTEs of the WITH clause into the scope, where register_merge_source looks for them.
  resolve_dml_with(stmt, scope);
  const sqlkit::Expr* source = stmt.find_arg(key::using_).node();
  register_merge_source(source, scope);
  if (source != nullptr) merge.source_name = source->alias_or_name();

  if (const sqlkit::Expr* on = stmt.find_arg(key::on).node()) {
    touch_columns(resolver(), *on, scope);
    merge.on_text = merge_text(*on);
  }

  std::vector<const sqlkit::Expr*> branches;
  // The branches may sit beneath one node or come as a plain list, and both forms are accepted.
  sqlkit::Arg whens = stmt.find_arg(key::whens);
  if (const sqlkit::Expr* node = whens.node()) {
    branches.assign(node->expressions().begin(), node->expressions().end());
  } else {
    branches.assign(whens.list().begin(), whens.list().end());
  }
  // Only an INSERT without a column list (or a branch of every column) reads the known
  // columns, as they stand before any branch wrote.
  auto reads_known_columns = [](const sqlkit::Expr* when) {
    const sqlkit::Expr* then = when != nullptr ? when->find_arg(key::then).node() : nullptr;
    return inserts_without_columns(when) || (then != nullptr && writes_every_column(*then));
  };
  // Read once for the whole statement. A column that an UPDATE branch adds therefore cannot shift
  // the positions onto which a later INSERT VALUES (...) is mapped.
  if (std::any_of(branches.begin(), branches.end(), reads_known_columns)) {
    merge.read_known_columns(graph());
  }
  for (const sqlkit::Expr* when : branches) {
    if (when != nullptr && when->is(exp::When)) resolve_merge_branch(*when, merge, scope);
  }
  // Needs the edges of all the branches, since it looks for the same value flow written by
  // different ones.
  merge_alike_branch_edges(merge.branch_edges);

  const sqlkit::Expr* returning = stmt.find_arg(key::returning).node();
  if (returning != nullptr && !returning->expressions().empty()) {
    resolve_merge_returning(*returning, merge.target_fqn, scope, merge.on_text);
  }
}

// Makes the USING source readable by its name, whether it is a table, a CTE or a subquery. A
// source of any other kind registers nothing.
void DmlVisitor::register_merge_source(const sqlkit::Expr* source, Scope& scope) {
  if (source == nullptr) return;
  if (source->is(exp::Table)) {
    std::string reference(source->alias_or_name());
    // A CTE of the statement's WITH hides the physical table of its name.
    const TableSource* cte =
        source->arg(key::db).node() == nullptr ? scope.get_table(source->name()) : nullptr;
    // Registered again under the name used in USING, with the CTE's own columns and fqn, so USING
    // c AS s lets s.x lead to the column x of c. A name with a database part is not looked up as a
    // CTE.
    if (cte != nullptr && cte->is_cte) {
      scope.register_table(TableSource::create({.name = reference,
                                                .columns = cte->columns,
                                                .fqn = cte->fqn,
                                                .is_physical = false,
                                                .is_cte = true,
                                                .node_type = "CTE"}));
      return;
    }
    scope.register_table(dml_detail::physical_source(reference, table_node_fqn(*source)));
    return;
  }
  if (!source->is(exp::Subquery)) return;
  std::string name(source->alias());
  const sqlkit::Expr* body = source->this_();
  std::string table = body == nullptr ? name : own_table_name(*body, name, "__subq_");
  std::unique_ptr<Scope> child = scope.push();
  // The subquery's output goes to this table, and the loop below finds its columns by the same
  // name.
  child->set_result_table(table);
  GraphBuilder::EntryRecorder written(graph());
  if (body != nullptr && body->is(exp::Select)) {
    make_select_visitor()->visit_select(*body, *child);
  } else if (body != nullptr && body->is({exp::Union, exp::Except, exp::Intersect})) {
    make_select_visitor()->visit_union(*body, *child);
  }
  ColumnMap columns;
  // Nodes of the tables read inside the subquery are recorded too, so the table name is checked.
  // If two outputs differ only in letter case, the later one takes the entry.
  for (LineageNode* node : written.nodes()) {
    if (node->type == NodeType::COLUMN && node->table == table && !graph().is_removed(*node)) {
      columns.insert_or_assign(text::lower(node->name), node);
    }
  }
  scope.register_table(TableSource::create({.name = name,
                                            .columns = std::move(columns),
                                            .fqn = table,
                                            .is_physical = false,
                                            .is_subquery = true}));
}

// Resolves one WHEN clause. The columns of its condition only get nodes; the edges come from the
// action, carry the branch marks and are collected in the shared list for the later merge.
void DmlVisitor::resolve_merge_branch(const sqlkit::Expr& when, MergeBranchContext& merge,
                                      Scope& scope) {
  std::string condition_text;
  if (const sqlkit::Expr* condition = when.find_arg(key::condition).node()) {
    touch_columns(resolver(), *condition, scope);
    condition_text = merge_text(*condition);
  }
  std::string action = merge_action(when);
  Json edge_meta = Json::object();
  edge_meta["control_flow"] = "branch";
  // With ON t.id = s.id and a branch condition s.x > 1 the text becomes "t.id = s.id AND s.x > 1".
  // Without a condition it is the ON text alone.
  edge_meta["branch_condition"] =
      condition_text.empty() ? merge.on_text : merge.on_text + " AND " + condition_text;
  // Both kinds of NOT MATCHED give FALSE, as this says how the ON comparison came out and not
  // which branch ran.
  edge_meta["branch_result"] = action == "MATCHED" ? "TRUE" : "FALSE";

  auto target_column = [&](std::string_view name) -> LineageNode& {
    return graph().add_node({.type = NodeType::COLUMN,
                             .name = std::string(name),
                             .fqn = merge.target_fqn + "." + std::string(name),
                             .table = merge.target_fqn,
                             .parent_id = merge.target_fqn});
  };
  // A column or literal is copied; anything else is computed from what it reads.
  auto connect_value = [&](const sqlkit::Expr& value, LineageNode& column) {
    std::vector<ResolvedNode> sources = resolver().resolve(&value, scope);
    // A value without sources draws no edge, although the caller has already obtained the target
    // column's node.
    if (sources.empty()) return;
    EdgeType default_type = EdgeType::DIRECT;
    // SET a = s.x gives a DIRECT edge, SET a = s.x + 1 a TRANSFORM edge with the expression's
    // text.
    if (!value.is({exp::Column, exp::Literal})) {
      default_type = EdgeType::TRANSFORM;
      std::string transform = merge_text(value);
      for (ResolvedNode& source : sources) source.transform_expr = transform;
    }
    // Opened after the value was resolved, so the edges collected are those into the target column
    // and not ones written while resolving, for example inside a subquery.
    GraphBuilder::EntryRecorder written(graph());
    bridge().connect_expr_to_target(sources, {&column},
                                    {.default_type = default_type, .metadata = edge_meta});
    for (LineageEdge* edge : written.edges()) merge.branch_edges.push_back(edge);
  };

  const sqlkit::Expr* then = when.find_arg(key::then).node();
  if (then == nullptr) return;
  // Tested before the plain UPDATE and INSERT cases, because the star forms have the same node
  // types and would otherwise be taken for ordinary assignments or values.
  if (writes_every_column(*then)) {
    const TableSource* source = scope.get_table(merge.source_name);
    if (source == nullptr) return;
    std::vector<LineageNode*> columns;
    for (const auto& [name, column] : source->columns) columns.push_back(column);
    // A source registered without columns of its own falls back to the columns that the graph
    // already knows for its table.
    if (columns.empty()) {
      for (LineageNode* node : graph().nodes_of_table(source->fqn)) {
        if (node->type == NodeType::COLUMN && node->name != "*") columns.push_back(node);
      }
    }
    for (LineageNode* column : columns) {
      std::string lowered = text::lower(column->name);
      auto known = merge.known_nodes.find(lowered);
      // When the target's columns are known, a source column without a counterpart is skipped: a
      // source (id, name, ts) into a target (id, name) leaves ts out. When none are known, the
      // source's names become the target's columns.
      if (!merge.known_nodes.empty() && known == merge.known_nodes.end()) continue;
      LineageNode& written =
          known != merge.known_nodes.end() ? *known->second : target_column(column->name);
      GraphBuilder::EntryRecorder recorded(graph());
      bridge().connect_expr_to_target(ResolvedNode{.node = column}, written,
                                      {.default_type = EdgeType::DIRECT, .metadata = edge_meta});
      for (LineageEdge* edge : recorded.edges()) merge.branch_edges.push_back(edge);
    }
    return;
  }
  if (then->is(exp::Update)) {
    for (const sqlkit::Expr* assignment : then->expressions()) {
      if (assignment == nullptr || !assignment->is(exp::EQ)) continue;
      const sqlkit::Expr* column_ref = assignment->this_();
      if (column_ref == nullptr || column_ref->name().empty()) continue;
      // Only the last part of the name is used, so t.a and a both mean the target's column a. The
      // node is created even if the assignment has no value.
      LineageNode& column = target_column(column_ref->name());
      if (const sqlkit::Expr* value = assignment->expression()) connect_value(*value, column);
    }
    return;
  }
  if (then->is(exp::Insert)) {
    const sqlkit::Expr* columns = then->this_();
    const sqlkit::Expr* values_node = then->expression();
    std::vector<const sqlkit::Expr*> values;
    // A single value may come without a tuple around it and is then treated as a list of one.
    if (values_node != nullptr && values_node->is(exp::Tuple)) {
      values.assign(values_node->expressions().begin(), values_node->expressions().end());
    } else if (values_node != nullptr) {
      values.push_back(values_node);
    }
    if (columns != nullptr && columns->is(exp::Tuple)) {
      std::span<sqlkit::Expr* const> listed = columns->expressions();
      // Pairs up to the shorter of the two lists; surplus columns or values are passed over
      // without a warning.
      for (std::size_t i = 0; i < listed.size() && i < values.size(); ++i) {
        if (listed[i] == nullptr || listed[i]->name().empty() || values[i] == nullptr) continue;
        connect_value(*values[i], target_column(listed[i]->name()));
      }
      return;
    }
    // With no column list the values go to the known columns in their first-seen order. The lookup
    // with at cannot fail, as both containers were filled together.
    if (!merge.known_names.empty()) {
      for (std::size_t i = 0; i < values.size() && i < merge.known_names.size(); ++i) {
        if (values[i] != nullptr) {
          connect_value(*values[i], *merge.known_nodes.at(merge.known_names[i]));
        }
      }
      return;
    }
    for (const sqlkit::Expr* value : values) {
      if (value == nullptr) continue;
      // With nothing known about the target, a value can only name its own column: s.a goes to a,
      // and an expression with an alias goes to that alias. A bare literal has neither and is
      // dropped.
      std::string_view name = value->is(exp::Column) ? value->name() : value->alias();
      if (name.empty()) continue;
      connect_value(*value, target_column(name));
    }
    return;
  }
  // Deleting rows moves no value into a column, so the branch leaves just a debug message.
  if (then->is(exp::Var) || text::upper(then->name()) == "DELETE") {
    logger().debug("MERGE DELETE ({}) on {}: no lineage produced.", action, merge.target_fqn);
  }
}

// Joins edges that different branches wrote alike. If the matched branch sets a = s.a and the
// other inserts s.a into a, one edge s.a -> t.a remains, without marks. An edge that has no twin
// keeps its marks.
void DmlVisitor::merge_alike_branch_edges(const std::vector<LineageEdge*>& branch_edges) {
  std::unordered_map<std::string, LineageEdge*> kept_by_key;
  std::vector<LineageEdge*> kept_order;
  std::vector<LineageEdge*> merged;
  std::unordered_set<const LineageEdge*> visited;
  for (LineageEdge* edge : branch_edges) {
    // Without the check for repeats, an edge listed twice would meet its own key, count as its own
    // twin and be removed.
    if (!visited.insert(edge).second || graph().is_removed(*edge)) continue;
    if (!edge->metadata.is_object() || edge->metadata.value("control_flow", "") != "branch") {
      continue;
    }
    // The zero bytes keep the parts apart, so "ab" followed by "c" cannot give the same key as "a"
    // followed by "bc". The branch marks are not part of the key, since they are what may differ.
    std::string merge_key = edge->source_id + '\0' + std::string(to_string(edge->type)) + '\0' +
                            edge->target_id + '\0' + edge->transform_expr + '\0' +
                            edge->condition.value_or("");
    auto [slot, first] = kept_by_key.try_emplace(merge_key, edge);
    if (first) {
      kept_order.push_back(edge);
      continue;
    }
    LineageEdge& kept = *slot->second;
    // With three alike edges this runs twice on the kept one, and erasing a mark that is already
    // gone changes nothing.
    for (const char* branch_key : {"control_flow", "branch_condition", "branch_result"}) {
      kept.metadata.erase(branch_key);
    }
    merged.push_back(edge);
  }
  // Removal waits until all edges have been compared, so the loop above never reads an edge that
  // it has itself removed.
  for (LineageEdge* edge : merged) {
    if (!graph().is_removed(*edge)) graph().remove_edge(*edge);
  }
  // A kept edge that lost its branch marks is filed under the key it now has.
  for (LineageEdge* edge : kept_order) {
    // A missing control_flow mark shows which edges were merged. The others still have their
    // original metadata and need no new filing. Source and target are passed unchanged.
    if (!graph().is_removed(*edge) && !edge->metadata.contains("control_flow")) {
      graph().repoint_edge(*edge, edge->source_id, edge->target_id, EdgeIdRule::KEEP);
    }
  }
}

}  // namespace ostrel::lineage::resolver
