// GROUP BY records what the block is grouped by, for the aggregates resolved after it to carry;
// HAVING feeds the result's star node.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/tree_overlay.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

std::string grouping_set_item_text(const sqlkit::Expr& item) {
  if (item.is(exp::Tuple)) {
    std::vector<std::string> texts;
    for (const sqlkit::Expr* member : item.expressions()) {
      if (member != nullptr) texts.push_back(expr_sql_text(*member));
    }
    return "(" + text::join(texts, ", ") + ")";
  }
  if (item.is(exp::Paren) && item.this_() != nullptr)
    return "(" + expr_sql_text(*item.this_()) + ")";
  return expr_sql_text(item);
}

}  // namespace

void SelectVisitor::resolve_group_by(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* group = stmt.find_arg(key::group).node();
  if (group == nullptr) return;
  std::vector<std::string> parts;
  const std::set<std::string> aliases = select_aliases(stmt, scope);
  // A bare select alias that no source has as a column groups by that item: no source column.
  auto names_select_item = [&](const sqlkit::Expr& expr) {
    if (!expr.is(exp::Column) || !expr.text(key::table).empty() ||
        !aliases.contains(text::lower(expr.name()))) {
      return false;
    }
    for (const auto& [name, source] : scope.tables()) {
      if (source->get_column(expr.name()) != nullptr) return false;
    }
    return true;
  };
  for (const sqlkit::Expr* expr : group->expressions()) {
    if (expr == nullptr) continue;
    if (names_select_item(*expr)) {
      parts.push_back(expr_sql_text(*expr));
      continue;
    }
    if (expr->is(exp::Tuple)) {
      for (const sqlkit::Expr* item : expr->expressions()) resolver().resolve(item, scope);
    } else if (!expr->is(exp::Paren)) {
      resolver().resolve(expr, scope);
    }
    parts.push_back(expr_sql_text(*expr));
  }
  for (const sqlkit::Expr* grouping_set : group->find_arg(key::grouping_sets).list()) {
    if (grouping_set == nullptr) continue;
    std::vector<std::string> set_texts;
    for (const sqlkit::Expr* item : grouping_set->expressions()) {
      if (item != nullptr) set_texts.push_back(grouping_set_item_text(*item));
    }
    if (!set_texts.empty()) parts.push_back("GROUPING SETS (" + text::join(set_texts, ", ") + ")");
  }
  // ROLLUP (b, c) and CUBE (b, c) name what they group; MySQL's WITH ROLLUP reads as written.
  for (sqlkit::ArgKey element_key : {key::rollup, key::cube}) {
    for (const sqlkit::Expr* element : group->find_arg(element_key).list()) {
      if (element != nullptr) parts.push_back(expr_sql_text(*element));
    }
  }
  if (group->find_arg(key::all).truthy()) parts.push_back("ALL");
  std::string group_text = "GROUP BY " + text::join(parts, ", ");
  group_text = text::replace(group_text, ", WITH ROLLUP", " WITH ROLLUP");
  group_text = text::replace(group_text, ", WITH CUBE", " WITH CUBE");
  scope.set_group_by(group_text);
}

void SelectVisitor::resolve_having(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* having = stmt.find_arg(key::having).node();
  if (having == nullptr) return;
  const std::string& result_table = scope.result_table();
  LineageNode& star = graph().get_or_create_star_node(result_table, result_table);
  // A bare name of a select alias (HAVING c > 1 over count(*) AS c) reads what that item reads,
  // unless a source is known to have such a column.
  std::set<std::string> named;
  for (const sqlkit::Expr* column : having->find_all(exp::Column)) {
    if (column->text(key::table).empty()) named.insert(text::lower(column->name()));
  }
  ExpressionResolver::SelectItemSources items;
  for (const sqlkit::Expr* item : select_items(context(), stmt)) {
    if (item == nullptr || !item->is(exp::Alias) || item->this_() == nullptr) continue;
    std::string alias = text::lower(item->alias());
    if (named.contains(alias) && !items.contains(alias)) {
      items.emplace(alias, resolver().resolve(item->this_(), scope));
    }
  }
  struct RestoreEarlierItems {
    ExpressionResolver& resolver;
    ExpressionResolver::EarlierSelectItems kept;
    ~RestoreEarlierItems() { resolver.set_earlier_select_items(kept); }
  } restore{resolver(), resolver().set_earlier_select_items({.sources = &items, .scope = &scope})};
  bridge().connect_filter_condition(*having, star, scope);
}

}  // namespace ostrel::lineage::resolver
