// The text of plain expressions, written as the neutral generator writes them.
#include "ostrel/lineage/resolver/core/plain_expression_text.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_plain_name(std::string_view name) {
  return !name.empty() && is_letter(name.front()) &&
         std::all_of(name.begin(), name.end(), [](char c) { return is_letter(c) || is_digit(c); });
}

// An unquoted identifier of a plain name without comments: the neutral generator writes its name
// as it stands.
std::optional<std::string_view> plain_identifier(const sqlkit::Expr* node) {
  if (node == nullptr || node->cls() != sqlkit::exp::Identifier || node->has_comments()) {
    return std::nullopt;
  }
  std::string_view name;
  for (const sqlkit::Arg& arg : node->args()) {
    if (arg.key() == sqlkit::key::this_) {
      if (!arg.is_text() || arg.is_member()) return std::nullopt;
      name = arg.text();
    } else if (arg.key() == sqlkit::key::quoted && arg.truthy()) {
      return std::nullopt;
    }
  }
  if (!is_plain_name(name)) return std::nullopt;
  return name;
}

// The nodes under `keys` of an expression that holds nothing but those nodes, one per key at
// most (absent ones null); none when it holds anything else.
template <std::size_t N>
std::optional<std::array<const sqlkit::Expr*, N>> only_nodes(
    const sqlkit::Expr& expr, const std::array<sqlkit::ArgKey, N>& keys) {
  std::array<const sqlkit::Expr*, N> nodes{};
  for (const sqlkit::Arg& arg : expr.args()) {
    if (!arg.is_node()) return std::nullopt;
    auto key = std::find(keys.begin(), keys.end(), arg.key());
    if (key == keys.end()) return std::nullopt;
    nodes[static_cast<std::size_t>(key - keys.begin())] = arg.node();
  }
  return nodes;
}

// An argument the generator writes nothing for: unset, an empty list or a flag (the generic
// function writer skips flags).
bool writes_nothing(const sqlkit::Arg& arg) {
  return arg.is_null() || (arg.is_node() && arg.node() == nullptr) ||
         (arg.is_list() && arg.list().empty()) || arg.is_bool();
}

// An expression whose arguments are all unset or empty lists.
bool holds_nothing(const sqlkit::Expr& expr) {
  for (const sqlkit::Arg& arg : expr.args()) {
    if (arg.is_bool() || !writes_nothing(arg)) return false;
  }
  return true;
}

// The one node argument of a function whose other arguments write nothing, under `key`.
const sqlkit::Expr* only_function_operand(const sqlkit::Expr& expr, sqlkit::ArgKey key) {
  const sqlkit::Expr* node = nullptr;
  for (const sqlkit::Arg& arg : expr.args()) {
    if (writes_nothing(arg)) continue;
    if (!arg.is_node() || arg.key() != key) return nullptr;
    node = arg.node();
  }
  return node;
}

// A column of plain identifiers: `name` or `table.name`.
std::optional<std::string> plain_column_text(const sqlkit::Expr& expr) {
  auto nodes = only_nodes<2>(expr, {sqlkit::key::this_, sqlkit::key::table});
  if (!nodes) return std::nullopt;
  const auto [column, table] = *nodes;
  std::optional<std::string_view> column_name = plain_identifier(column);
  if (!column_name) return std::nullopt;
  if (table == nullptr) return std::string(*column_name);
  std::optional<std::string_view> table_name = plain_identifier(table);
  if (!table_name) return std::nullopt;
  std::string text;
  text.reserve(table_name->size() + 1 + column_name->size());
  text += *table_name;
  text += '.';
  text += *column_name;
  return text;
}

// A number of digits and points, or a string of letters, digits, '_' and spaces: nothing to
// escape.
std::optional<std::string> plain_literal_text(const sqlkit::Expr& expr) {
  std::string_view value;
  bool is_string = false;
  for (const sqlkit::Arg& arg : expr.args()) {
    if (arg.key() == sqlkit::key::this_ && arg.is_text() && !arg.is_member()) {
      value = arg.text();
    } else if (arg.key() == sqlkit::key::is_string && arg.is_bool()) {
      is_string = arg.boolean();
    } else {
      return std::nullopt;
    }
  }
  if (!is_string) {
    if (value.empty() || !is_digit(value.front()) || !is_digit(value.back()) ||
        !std::all_of(value.begin(), value.end(), [](char c) { return is_digit(c) || c == '.'; })) {
      return std::nullopt;
    }
    return std::string(value);
  }
  if (!std::all_of(value.begin(), value.end(),
                   [](char c) { return is_letter(c) || is_digit(c) || c == ' '; })) {
    return std::nullopt;
  }
  std::string text;
  text.reserve(value.size() + 2);
  text += '\'';
  text += value;
  text += '\'';
  return text;
}

// The operator a comparison, an arithmetic operator (division aside) or IS is written with.
std::optional<std::string_view> plain_operator(const sqlkit::NodeClass* cls) {
  namespace exp = sqlkit::exp;
  if (cls == exp::EQ) return "=";
  if (cls == exp::NEQ) return "<>";
  if (cls == exp::GT) return ">";
  if (cls == exp::GTE) return ">=";
  if (cls == exp::LT) return "<";
  if (cls == exp::LTE) return "<=";
  if (cls == exp::Add) return "+";
  if (cls == exp::Sub) return "-";
  if (cls == exp::Mul) return "*";
  if (cls == exp::Is) return "IS";
  return std::nullopt;
}

std::optional<std::string> plain_text(const sqlkit::Expr& expr, int depth);

// `left op right` of two plain operands, neither of the operator's own kind (a chain of one
// operator is written by another path).
std::optional<std::string> plain_binary_text(const sqlkit::Expr& expr, std::string_view op,
                                             int depth) {
  auto nodes = only_nodes<2>(expr, {sqlkit::key::this_, sqlkit::key::expression});
  if (!nodes) return std::nullopt;
  const auto [left, right] = *nodes;
  if (left == nullptr || right == nullptr || left->cls() == expr.cls() ||
      right->cls() == expr.cls()) {
    return std::nullopt;
  }
  std::optional<std::string> text = plain_text(*left, depth + 1);
  if (!text) return std::nullopt;
  std::optional<std::string> right_text = plain_text(*right, depth + 1);
  if (!right_text) return std::nullopt;
  text->reserve(text->size() + op.size() + 2 + right_text->size());
  *text += ' ';
  *text += op;
  *text += ' ';
  *text += *right_text;
  return text;
}

// `WHERE condition` or `HAVING condition` of a plain condition.
std::optional<std::string> plain_clause_text(const sqlkit::Expr& expr, std::string_view keyword) {
  auto nodes = only_nodes<1>(expr, {sqlkit::key::this_});
  if (!nodes || (*nodes)[0] == nullptr) return std::nullopt;
  const sqlkit::Expr* condition = (*nodes)[0];
  std::optional<std::string> text = plain_text(*condition, 1);
  if (text) text->insert(0, keyword);
  return text;
}

// The name an aggregate of one operand is written with.
std::optional<std::string_view> plain_aggregate_name(const sqlkit::NodeClass* cls) {
  namespace exp = sqlkit::exp;
  if (cls == exp::Sum) return "SUM";
  if (cls == exp::Max) return "MAX";
  if (cls == exp::Min) return "MIN";
  if (cls == exp::Avg) return "AVG";
  return std::nullopt;
}

// `NAME(operand)` of a plain operand.
std::optional<std::string> plain_aggregate_text(const sqlkit::Expr& expr, std::string_view name,
                                                int depth) {
  const sqlkit::Expr* operand = only_function_operand(expr, sqlkit::key::this_);
  if (operand == nullptr) return std::nullopt;
  std::optional<std::string> inner = plain_text(*operand, depth + 1);
  if (!inner) return std::nullopt;
  std::string text;
  text.reserve(name.size() + inner->size() + 2);
  text += name;
  text += '(';
  text += *inner;
  text += ')';
  return text;
}

// `DISTINCT operand` of one plain operand.
std::optional<std::string> plain_distinct_text(const sqlkit::Expr& expr, int depth) {
  std::span<sqlkit::Expr* const> operands = expr.expressions();
  if (operands.size() != 1 || operands.front() == nullptr) return std::nullopt;
  for (const sqlkit::Arg& arg : expr.args()) {
    if (arg.key() != sqlkit::key::expressions && (arg.is_bool() || !writes_nothing(arg))) {
      return std::nullopt;
    }
  }
  std::optional<std::string> operand = plain_text(*operands.front(), depth + 1);
  if (operand) operand->insert(0, "DISTINCT ");
  return operand;
}

// `COUNT(operand)` of one plain operand (DISTINCT included), or `COUNT(*)`.
std::optional<std::string> plain_count_text(const sqlkit::Expr& expr, int depth) {
  const sqlkit::Expr* operand = only_function_operand(expr, sqlkit::key::this_);
  if (operand == nullptr) return std::nullopt;
  std::optional<std::string> inner;
  if (operand->cls() == sqlkit::exp::Star) {
    if (operand->has_comments() || !holds_nothing(*operand)) return std::nullopt;
    inner = "*";
  } else {
    inner = plain_text(*operand, depth + 1);
    if (!inner) return std::nullopt;
  }
  inner->insert(0, "COUNT(");
  *inner += ')';
  return inner;
}

// `CASE WHEN condition THEN value ... [ELSE value] END` of plain conditions and values, without
// an operand after CASE.
std::optional<std::string> plain_case_text(const sqlkit::Expr& expr, int depth) {
  std::span<sqlkit::Expr* const> branches;
  const sqlkit::Expr* otherwise = nullptr;
  for (const sqlkit::Arg& arg : expr.args()) {
    if (arg.key() == sqlkit::key::ifs && arg.is_list()) {
      branches = arg.list();
    } else if (arg.key() == sqlkit::key::default_ && arg.is_node()) {
      otherwise = arg.node();
    } else if (arg.is_bool() || !writes_nothing(arg)) {
      return std::nullopt;
    }
  }
  if (branches.empty()) return std::nullopt;
  std::string text = "CASE";
  for (const sqlkit::Expr* branch : branches) {
    if (branch == nullptr || branch->cls() != sqlkit::exp::If || branch->has_comments()) {
      return std::nullopt;
    }
    auto nodes = only_nodes<2>(*branch, {sqlkit::key::this_, sqlkit::key::true_});
    if (!nodes || (*nodes)[0] == nullptr || (*nodes)[1] == nullptr) return std::nullopt;
    std::optional<std::string> condition = plain_text(*(*nodes)[0], depth + 2);
    if (!condition) return std::nullopt;
    std::optional<std::string> value = plain_text(*(*nodes)[1], depth + 2);
    if (!value) return std::nullopt;
    text += " WHEN ";
    text += *condition;
    text += " THEN ";
    text += *value;
  }
  if (otherwise != nullptr) {
    std::optional<std::string> value = plain_text(*otherwise, depth + 1);
    if (!value) return std::nullopt;
    text += " ELSE ";
    text += *value;
  }
  text += " END";
  return text;
}

// The arguments of `expr` under `keys` when every other argument is unset or an empty list;
// none when it holds anything else, a flag included.
template <std::size_t N>
std::optional<std::array<const sqlkit::Arg*, N>> only_args(
    const sqlkit::Expr& expr, const std::array<sqlkit::ArgKey, N>& keys) {
  if (expr.has_comments()) return std::nullopt;
  std::array<const sqlkit::Arg*, N> found{};
  for (const sqlkit::Arg& arg : expr.args()) {
    auto key = std::find(keys.begin(), keys.end(), arg.key());
    if (key != keys.end()) {
      found[static_cast<std::size_t>(key - keys.begin())] = &arg;
    } else if (arg.is_bool() || !writes_nothing(arg)) {
      return std::nullopt;
    }
  }
  return found;
}

// The node an argument holds, or null.
const sqlkit::Expr* node_of(const sqlkit::Arg* arg) {
  return arg != nullptr && arg->is_node() ? arg->node() : nullptr;
}

// The plain texts of a list of nodes joined by ", "; none for an empty list.
std::optional<std::string> plain_list_text(std::span<sqlkit::Expr* const> items, int depth) {
  if (items.empty()) return std::nullopt;
  std::string text;
  for (const sqlkit::Expr* item : items) {
    if (item == nullptr) return std::nullopt;
    std::optional<std::string> item_text = plain_text(*item, depth);
    if (!item_text) return std::nullopt;
    if (!text.empty()) text += ", ";
    text += *item_text;
  }
  return text;
}

// `[catalog.][db.]name` of plain identifiers, without an alias.
std::optional<std::string> plain_table_text(const sqlkit::Expr& table) {
  if (table.cls() != sqlkit::exp::Table) return std::nullopt;
  auto parts = only_args<3>(table, {sqlkit::key::catalog, sqlkit::key::db, sqlkit::key::this_});
  if (!parts) return std::nullopt;
  std::string text;
  for (const sqlkit::Arg* part : *parts) {
    if (part == nullptr || part->is_null()) continue;
    std::optional<std::string_view> name = plain_identifier(node_of(part));
    if (!name) return std::nullopt;
    if (!text.empty()) text += '.';
    text += *name;
  }
  if (node_of((*parts)[2]) == nullptr) return std::nullopt;
  return text;
}

// `SELECT items FROM table [WHERE condition]` of plain parts.
std::optional<std::string> plain_select_text(const sqlkit::Expr& select, int depth) {
  if (select.cls() != sqlkit::exp::Select) return std::nullopt;
  auto parts =
      only_args<3>(select, {sqlkit::key::expressions, sqlkit::key::from_, sqlkit::key::where});
  if (!parts || (*parts)[0] == nullptr || !(*parts)[0]->is_list()) return std::nullopt;
  std::optional<std::string> items = plain_list_text((*parts)[0]->list(), depth);
  if (!items) return std::nullopt;
  const sqlkit::Expr* from = node_of((*parts)[1]);
  if (from == nullptr || from->cls() != sqlkit::exp::From) return std::nullopt;
  auto from_parts = only_args<1>(*from, {sqlkit::key::this_});
  const sqlkit::Expr* table = from_parts ? node_of((*from_parts)[0]) : nullptr;
  std::optional<std::string> table_text = table ? plain_table_text(*table) : std::nullopt;
  if (!table_text) return std::nullopt;
  std::string text = "SELECT ";
  text += *items;
  text += " FROM ";
  text += *table_text;
  if ((*parts)[2] != nullptr && !(*parts)[2]->is_null()) {
    const sqlkit::Expr* where = node_of((*parts)[2]);
    if (where == nullptr || where->cls() != sqlkit::exp::Where) return std::nullopt;
    auto condition = only_args<1>(*where, {sqlkit::key::this_});
    const sqlkit::Expr* condition_node = condition ? node_of((*condition)[0]) : nullptr;
    if (condition_node == nullptr) return std::nullopt;
    std::optional<std::string> condition_text = plain_text(*condition_node, depth);
    if (!condition_text) return std::nullopt;
    text += " WHERE ";
    text += *condition_text;
  }
  return text;
}

// `operand IN (values)` or `operand IN (SELECT ...)` of plain parts.
std::optional<std::string> plain_in_text(const sqlkit::Expr& expr, int depth) {
  auto parts =
      only_args<3>(expr, {sqlkit::key::this_, sqlkit::key::query, sqlkit::key::expressions});
  if (!parts) return std::nullopt;
  const sqlkit::Expr* operand = node_of((*parts)[0]);
  if (operand == nullptr) return std::nullopt;
  std::optional<std::string> text = plain_text(*operand, depth + 1);
  if (!text) return std::nullopt;
  const sqlkit::Arg* values = (*parts)[2];
  bool has_values = values != nullptr && values->is_list() && !values->list().empty();
  std::optional<std::string> in;
  if (const sqlkit::Expr* query = node_of((*parts)[1])) {
    if (has_values || query->cls() != sqlkit::exp::Subquery) return std::nullopt;
    auto body = only_args<1>(*query, {sqlkit::key::this_});
    const sqlkit::Expr* select = body ? node_of((*body)[0]) : nullptr;
    if (select == nullptr || select->has_comments()) return std::nullopt;
    in = plain_select_text(*select, depth + 1);
  } else if (has_values) {
    in = plain_list_text(values->list(), depth + 1);
  }
  if (!in) return std::nullopt;
  *text += " IN (";
  *text += *in;
  *text += ')';
  return text;
}

// `expression AS name` of a plain expression and a plain name.
std::optional<std::string> plain_alias_text(const sqlkit::Expr& expr) {
  auto nodes = only_nodes<2>(expr, {sqlkit::key::this_, sqlkit::key::alias});
  if (!nodes) return std::nullopt;
  const auto [aliased, alias] = *nodes;
  std::optional<std::string_view> name = plain_identifier(alias);
  if (aliased == nullptr || !name) return std::nullopt;
  std::optional<std::string> text = plain_text(*aliased, 1);
  if (!text) return std::nullopt;
  *text += " AS ";
  *text += *name;
  return text;
}

std::optional<std::string> plain_text(const sqlkit::Expr& expr, int depth) {
  constexpr int kMaxDepth = 4;
  const sqlkit::NodeClass* cls = expr.cls();
  if (depth > kMaxDepth || expr.has_comments()) return std::nullopt;
  // Written here as the generator's own renderer writes it.
  if (cls == sqlkit::exp::Case) return plain_case_text(expr, depth);
  if (cls == sqlkit::exp::Distinct) return plain_distinct_text(expr, depth);
  if (cls == sqlkit::exp::In) return plain_in_text(expr, depth);
  if (cls->renderer() != nullptr) return std::nullopt;
  if (cls == sqlkit::exp::Column) return plain_column_text(expr);
  if (cls == sqlkit::exp::Literal) return plain_literal_text(expr);
  if (std::optional<std::string_view> op = plain_operator(cls)) {
    return plain_binary_text(expr, *op, depth);
  }
  if (cls == sqlkit::exp::Null) return std::string("NULL");
  if (std::optional<std::string_view> name = plain_aggregate_name(cls)) {
    return plain_aggregate_text(expr, *name, depth);
  }
  if (cls == sqlkit::exp::Count) return plain_count_text(expr, depth);
  if (cls == sqlkit::exp::Where && depth == 0) return plain_clause_text(expr, "WHERE ");
  if (cls == sqlkit::exp::Having && depth == 0) return plain_clause_text(expr, "HAVING ");
  if (cls == sqlkit::exp::Alias && depth == 0) return plain_alias_text(expr);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> plain_expression_text(const sqlkit::Expr& expr) {
  return plain_text(expr, 0);
}

}  // namespace ostrel::lineage::resolver
