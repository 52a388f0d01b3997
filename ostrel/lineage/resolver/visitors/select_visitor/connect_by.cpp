// Hierarchical queries (START WITH ... CONNECT BY ... PRIOR ...): a recursive self-join of the
// FROM table. START WITH and the non-PRIOR parts of CONNECT BY filter the result; each PRIOR
// equality joins the parent row's column to the child row's. The hierarchy itself is recorded
// for the FROM table and written onto its column nodes once the select list has made them.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

constexpr std::string_view kArrow = " \u2192 ";

// The alias or name of every table of the FROM clause, lower-cased, breadth first.
std::vector<std::string> source_table_names(const sqlkit::Expr& stmt) {
  std::vector<std::string> names;
  const sqlkit::Expr* from = stmt.arg(key::from_).node();
  if (from == nullptr) return names;
  for (const sqlkit::Expr* table : from->find_all(exp::Table)) {
    std::string name = text::lower(table->alias_or_name());
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// The table whose column nodes a source name stands for: the registered source's fqn, so that
// an alias finds its table.
std::string registered_table(const Scope& scope, const std::string& name) {
  if (name.empty()) return name;
  const TableSource* source = scope.get_table(name);
  return source != nullptr && !source->fqn.empty() ? source->fqn : name;
}

bool under_prior_directly(const sqlkit::Expr& column) {
  return column.parent() != nullptr && column.parent()->is(exp::Prior);
}

std::vector<const sqlkit::Expr*> columns_in(const sqlkit::Expr& root) {
  std::vector<const sqlkit::Expr*> columns;
  for (const sqlkit::Expr* column : root.find_all(exp::Column)) columns.push_back(column);
  return columns;
}

std::vector<const sqlkit::Expr*> prior_equalities(const sqlkit::Expr& condition) {
  std::vector<const sqlkit::Expr*> equalities;
  for (const sqlkit::Expr* eq : condition.find_all(exp::EQ)) {
    if (eq->find(exp::Prior) != nullptr) equalities.push_back(eq);
  }
  return equalities;
}

// The text of one side of a PRIOR equality for the link: the name of a column or of a PRIOR
// operand, else nothing.
std::string link_side(const sqlkit::Expr* side) {
  if (side == nullptr) return "";
  if (side->is(exp::Prior)) {
    const sqlkit::Expr* operand = side->this_();
    return operand != nullptr ? std::string(operand->name()) : "";
  }
  if (side->is(exp::Column)) return std::string(side->name());
  return "";
}

}  // namespace

bool SelectVisitor::is_under_prior(const sqlkit::Expr& col, const sqlkit::Expr& /*root*/) {
  // The walk runs to the top of the tree: a PRIOR above the condition counts too.
  for (const sqlkit::Expr* node = col.parent(); node != nullptr; node = node->parent()) {
    if (node->is(exp::Prior)) return true;
  }
  return false;
}

void SelectVisitor::resolve_connect_by(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* connect = stmt.arg(key::connect).node();
  if (connect == nullptr || !connect->is(exp::Connect)) return;
  const std::vector<std::string> source_tables = source_table_names(stmt);
  const std::string first_source = source_tables.empty() ? "" : source_tables.front();
  const std::string& result = scope.result_table();
  auto result_star = [&]() -> LineageNode& {
    return graph().get_or_create_star_node(result, result);
  };

  const sqlkit::Expr* start = connect->arg(key::start).node();
  if (start != nullptr) {
    const std::string condition = expr_sql_text(*start);
    for (const sqlkit::Expr* column : columns_in(*start)) {
      std::vector<ResolvedNode> sources = resolver().resolve(column, scope);
      if (sources.empty() || source_tables.empty()) continue;
      LineageNode& star = result_star();
      for (const ResolvedNode& source : sources) {
        bridge().add_edge({.source_id = source.node->id,
                           .target_id = star.id,
                           .type = EdgeType::FILTER,
                           .condition = condition,
                           .metadata = Json{{"filter_type", "START_WITH"}}});
      }
    }
  }

  const sqlkit::Expr* condition = connect->arg(key::connect).node();
  bool has_prior_column = false;
  if (condition != nullptr) {
    const std::vector<const sqlkit::Expr*> equalities = prior_equalities(*condition);
    std::set<std::string> prior_eq_columns;
    for (const sqlkit::Expr* eq : equalities) {
      for (const sqlkit::Expr* prior : eq->find_all(exp::Prior)) {
        if (prior->this_() != nullptr && prior->this_()->is(exp::Column)) has_prior_column = true;
      }
      for (const sqlkit::Expr* column : columns_in(*eq)) {
        if (!under_prior_directly(*column)) prior_eq_columns.insert(text::lower(column->name()));
      }
    }
    // Resolving every column first creates the nodes the filter step looks for.
    for (const sqlkit::Expr* column : columns_in(*condition)) resolver().resolve(column, scope);

    // A PRIOR column is the parent row's; it joins each other column of its equality.
    sqlkit::Arena& arena = stmt.arena();
    auto resolve_qualified = [&](const sqlkit::Expr& column) {
      std::string qualifier(column.text(key::table));
      if (qualifier.empty()) qualifier = first_source;
      sqlkit::Expr* reference = sqlkit::column(arena, column.name(), qualifier, {}, {}, false);
      return resolver().resolve(reference, scope);
    };
    for (const sqlkit::Expr* eq : equalities) {
      const std::string eq_text = expr_sql_text(*eq);
      std::vector<const sqlkit::Expr*> others;
      for (const sqlkit::Expr* column : columns_in(*eq)) {
        if (!under_prior_directly(*column)) others.push_back(column);
      }
      for (const sqlkit::Expr* prior : eq->find_all(exp::Prior)) {
        const sqlkit::Expr* prior_column = prior->this_();
        if (prior_column == nullptr || !prior_column->is(exp::Column)) continue;
        std::vector<ResolvedNode> parents = resolve_qualified(*prior_column);
        for (const sqlkit::Expr* other : others) {
          std::vector<ResolvedNode> children = resolve_qualified(*other);
          const std::string link =
              std::string(prior_column->name()) + std::string(kArrow) + std::string(other->name());
          for (const ResolvedNode& parent : parents) {
            for (const ResolvedNode& child : children) {
              bridge().add_edge(
                  {.source_id = parent.node->id,
                   .target_id = child.node->id,
                   .type = EdgeType::JOIN,
                   .condition = eq_text,
                   .metadata =
                       Json{{"hierarchical", true}, {"prior", true}, {"prior_link", link}}});
            }
          }
        }
      }
    }

    // The rest of the condition filters the result, read from the FROM table's column nodes.
    const std::string condition_text = expr_sql_text(*condition);
    for (const sqlkit::Expr* column : columns_in(*condition)) {
      if (prior_eq_columns.contains(text::lower(column->name())) ||
          is_under_prior(*column, *condition)) {
        continue;
      }
      std::string expected;
      if (!source_tables.empty()) {
        expected = std::string(column->text(key::table));
        if (expected.empty()) expected = first_source;
        expected = registered_table(scope, expected);
      }
      const std::string name(column->name());
      for (LineageNode* node : graph().nodes_of_table(expected)) {
        if (node->name != name) continue;
        bridge().add_edge({.source_id = node->id,
                           .target_id = result_star().id,
                           .type = EdgeType::FILTER,
                           .condition = condition_text,
                           .metadata = Json{{"filter_type", "CONNECT_BY"}}});
        break;
      }
    }
  }

  if (!has_prior_column && start == nullptr) return;
  HierarchicalRecord record;
  if (condition != nullptr) {
    std::vector<std::string> parts;
    for (const sqlkit::Expr* eq : prior_equalities(*condition)) {
      std::string left = link_side(eq->this_());
      std::string right = link_side(eq->expression());
      if (!left.empty() && !right.empty()) parts.push_back(left + std::string(kArrow) + right);
    }
    record.prior_link = text::join(parts, "; ");
  }
  if (start != nullptr) record.start_with = expr_sql_text(*start);
  record.nocycle = connect->arg(key::nocycle).truthy();
  for (const std::string& name : source_tables) {
    record.table = registered_table(scope, name);
    pending_hierarchical.insert_or_assign(text::lower(record.table), record);
  }
}

void SelectVisitor::inject_hierarchical_metadata() {
  if (pending_hierarchical.empty()) return;
  for (const auto& [lowered, record] : pending_hierarchical) {
    // The table's columns under the case it was registered in, and in lower and upper case.
    std::vector<LineageNode*> columns = graph().nodes_of_table(record.table);
    for (const std::string& spelling : {lowered, text::upper(lowered)}) {
      if (spelling == record.table) continue;
      std::vector<LineageNode*> more = graph().nodes_of_table(spelling);
      columns.insert(columns.end(), more.begin(), more.end());
    }
    for (LineageNode* node : columns) {
      if (node->name == "*" || node->type != NodeType::COLUMN) continue;
      if (!node->metadata.is_object()) node->metadata = Json::object();
      node->metadata["has_hierarchical"] = true;
      if (!record.prior_link.empty()) node->metadata["hierarchical_prior_link"] = record.prior_link;
      if (!record.start_with.empty()) node->metadata["hierarchical_start_with"] = record.start_with;
      if (record.nocycle) node->metadata["hierarchical_nocycle"] = true;
    }
  }
  pending_hierarchical = {};
}

}  // namespace ostrel::lineage::resolver
