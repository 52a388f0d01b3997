// SELECT ... INTO analysis: the INTO targets, the FROM table and the selected columns of a
// parsed query, and the INTO list that sqlkit's MySQL grammar cannot read (several targets).
#include "ostrel/lineage/parser/dialects/mysql/style/select_into.hpp"

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using TT = sqlkit::TokenType;

// An empty list covers a null node, a node that is not a SELECT, and a SELECT without a readable
// INTO, so callers cannot tell these apart. A Tuple gives one target per element in written order;
// anything else gives exactly one.
std::vector<std::string> detect_select_into_targets(const sqlkit::Expr* node) {
  if (node == nullptr || !node->is(exp::Select)) return {};
  const sqlkit::Expr* into = node->arg(key::into).node();
  if (into == nullptr) return {};
  const sqlkit::Expr* target = into->this_();
  if (target == nullptr) return {};
  std::vector<std::string> targets;
  if (target->is(exp::Tuple)) {
    for (const sqlkit::Expr* element : target->expressions()) {
      // An element with an inner node is rendered from that node alone, so what the element holds
      // in its other arguments does not reach the target's text. An element without one is
      // rendered whole.
      const sqlkit::Expr* shown = element->this_() != nullptr ? element->this_() : element;
      targets.push_back(sqlkit::generate(shown));
    }
    return targets;
  }
  targets.emplace_back(target->name());
  return targets;
}

// Gives only the lower-cased name of the FROM source, without its qualifier and without looking at
// joins. The empty string means there is no FROM to name.
std::string detect_from_clause(const sqlkit::Expr* node) {
  if (node == nullptr || !node->is(exp::Select)) return {};
  const sqlkit::Expr* from = node->arg(key::from_).node();
  if (from == nullptr || from->this_() == nullptr) return {};
  return text::lower(from->this_()->name());
}

namespace {

// A column's own table wins over the default: Amount with default orders gives "orders.amount",
// O.Amount gives "o.amount", and with neither table it is just "amount". An empty result means the
// column has no name, and the callers drop it.
std::string column_ref(const sqlkit::Expr* column, std::string_view default_table) {
  std::string name(column->name());
  if (name.empty()) return {};
  std::string table(column->text(key::table));
  if (table.empty()) table = default_table;
  if (table.empty()) return text::lower(name);
  return text::lower(table) + "." + text::lower(name);
}

}  // namespace

// Reads only bare columns and stars; aliased items and expressions are passed over, so the result
// can be shorter than the select list and must not be matched to it by position.
// select_item_sources keeps the positions.
std::vector<std::string> extract_select_column_refs(const sqlkit::Expr* node,
                                                    std::string_view default_table) {
  std::vector<std::string> refs;
  if (node == nullptr) return refs;
  for (const sqlkit::Expr* item : node->expressions()) {
    if (item->is(exp::Star)) {
      if (!default_table.empty()) refs.push_back(std::string(default_table) + ".*");
    } else if (item->is(exp::Column)) {
      std::string ref = column_ref(item, default_table);
      if (!ref.empty()) refs.push_back(std::move(ref));
    }
  }
  return refs;
}

namespace mysql {

// Adds one entry for each select item, even when it has no sources, so that entry n still belongs
// to item n. The node must not be null: unlike extract_select_column_refs, this does not check.
std::vector<ItemSources> select_item_sources(const sqlkit::Expr* node,
                                             std::string_view default_table) {
  std::vector<ItemSources> items;
  for (const sqlkit::Expr* item : node->expressions()) {
    ItemSources sources;
    // The alias is taken off first, so `a AS x` counts as the plain column a and the alias stays
    // out of transform_expr.
    const sqlkit::Expr* value = item->is(exp::Alias) ? item->this_() : item;
    if (value->is(exp::Star)) {
      if (!default_table.empty()) sources.refs.push_back(std::string(default_table) + ".*");
    } else if (value->is(exp::Column)) {
      std::string ref = column_ref(value, default_table);
      if (!ref.empty()) sources.refs.push_back(std::move(ref));
    } else {
      // An expression lists every named column found inside it, so a + a gives the same reference
      // twice and a literal gives none. Only this branch fills transform_expr, which is how a
      // computed item differs from a copied one.
      for (const sqlkit::Expr* column : value->find_all(exp::Column, false)) {
        std::string ref = column_ref(column, default_table);
        if (!ref.empty()) sources.refs.push_back(std::move(ref));
      }
      sources.transform_expr = sqlkit::generate(value, "mysql");
      // An aggregate anywhere in the expression counts, so SUM(a) + 1 is marked as well as SUM(a).
      sources.aggregation = value->is(exp::AggFunc) || value->find(exp::AggFunc) != nullptr;
    }
    items.push_back(std::move(sources));
  }
  return items;
}

// For `SELECT a, b INTO x, y FROM t` the targets are x and y and the query becomes `SELECT a, b
// FROM t`. Text that does not begin with SELECT is refused.
std::optional<IntoSplit> split_into_list(std::string_view part) {
  std::vector<sqlkit::Token> tokens = tokenize(part);
  if (tokens.empty() || !is_word(tokens[0], "SELECT")) return std::nullopt;
  int depth = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].token_type == TT::L_PAREN) ++depth;
    if (tokens[i].token_type == TT::R_PAREN) --depth;
    // Only an INTO outside parentheses is taken, so one inside a subquery or call does not end the
    // search.
    if (depth != 0 || !is_word(tokens[i], "INTO")) continue;
    std::vector<std::string> targets;
    std::size_t k = i + 1;
    while (k < tokens.size()) {
      std::size_t name_end = dotted_name_end(tokens, k);
      // An end equal to k means no name starts here, which closes the list. Otherwise k moves past
      // the name, and only a comma leads on to another.
      if (name_end == k) break;
      targets.push_back(dotted_name(tokens, k));
      k = name_end;
      if (k < tokens.size() && tokens[k].token_type == TT::COMMA) {
        ++k;
        continue;
      }
      break;
    }
    // Fewer than two targets gives nothing, even if another INTO follows.
    if (targets.size() < 2) return std::nullopt;
    // k now stands on the first token after the list, and its offset ends the cut; a list at the
    // very end cuts to the end of the text. The blank before INTO stays, so the words on either
    // side do not run together.
    std::size_t cut_end =
        k < tokens.size() ? static_cast<std::size_t>(tokens[k].start) : part.size();
    std::string text(part.substr(0, static_cast<std::size_t>(tokens[i].start)));
    text += part.substr(cut_end);
    return IntoSplit{std::move(text), std::move(targets)};
  }
  return std::nullopt;
}

}  // namespace mysql
}  // namespace ostrel::lineage::parser::styles
