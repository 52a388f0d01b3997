// Window functions: the arguments feed the function, PARTITION BY and ORDER BY the window; one
// edge type from the dialect for all, and texts that tell the two sides apart.
#include <unordered_set>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

namespace {

bool is_literal_fqn(const std::string& fqn) {
  return fqn.starts_with("__constants__.") || fqn.starts_with("__builtin__.");
}

// Accepts an ORDER BY either as an Order node or as a plain list. Each Ordered wrapper is replaced
// by its inner expression, so `a DESC` gives `a`; a single node of another class gives no items.
std::vector<const sqlkit::Expr*> order_items(const sqlkit::Arg& order) {
  std::vector<const sqlkit::Expr*> items;
  auto add = [&](const sqlkit::Expr* item) {
    if (item == nullptr) return;
    if (item->is(exp::Ordered)) {
      if (const sqlkit::Expr* inner = item->this_()) items.push_back(inner);
      return;
    }
    items.push_back(item);
  };
  if (const sqlkit::Expr* node = order.node()) {
    if (node->is(exp::Order)) {
      for (const sqlkit::Expr* item : node->expressions()) add(item);
    }
  } else {
    for (const sqlkit::Expr* item : order.list()) add(item);
  }
  return items;
}

}  // namespace

// Resolves the function's arguments and the window's items into one list, remembering by fqn which
// side each came from. The texts are made afterwards, and a last pass stamps every entry with the
// edge type and the text of its side.
std::vector<ResolvedNode> ExpressionResolver::resolve_window(const sqlkit::Expr& win,
                                                             Scope& scope) {
  const sqlkit::Expr* func = win.this_();
  const sqlkit::Expr* keep_window = nullptr;
  // A KEEP clause is a window inside the window. The loop walks down to the function itself and
  // remembers the innermost such layer.
  while (func != nullptr && func->is(exp::Window)) {
    keep_window = func;
    func = func->this_();
  }
  std::string name = func != nullptr ? get_func_name(*func) : "";
  // A function the dialect does not classify counts as TRANSFORM.
  EdgeType edge_type = strategy_.classify_window_function(name).value_or(EdgeType::TRANSFORM);
  std::string func_text = func != nullptr ? dialect_sql(*func) : "";

  std::vector<ResolvedNode> result;
  std::unordered_set<std::string> func_fqns;
  std::unordered_set<std::string> window_fqns;
  if (func != nullptr) {
    for (const sqlkit::Expr* arg : get_func_args(*func)) {
      std::vector<ResolvedNode> inputs = resolve(arg, scope);
      for (const ResolvedNode& input : inputs) func_fqns.insert(input.node->fqn);
      detail::append(result, std::move(inputs));
    }
  }

  std::span<sqlkit::Expr* const> partition_by = win.arg(sqlkit::key::partition_by).list();
  std::vector<const sqlkit::Expr*> order = order_items(win.arg(sqlkit::key::order));
  // A window that refers to a named one takes from it what it does not say itself.
  const sqlkit::Expr* alias = win.arg(sqlkit::key::alias).node();
  // The parts are filled in separately: `OVER (w ORDER BY b)` keeps its own order and takes only
  // the PARTITION BY of `w`. Names are looked up in lower case.
  if (alias != nullptr && alias->is(exp::Identifier) && (partition_by.empty() || order.empty())) {
    if (const sqlkit::Expr* named = scope.get_named_window(text::lower(alias->name()))) {
      if (partition_by.empty()) partition_by = named->arg(sqlkit::key::partition_by).list();
      if (order.empty()) order = order_items(named->arg(sqlkit::key::order));
    }
  }
  auto add_window_side = [&](const sqlkit::Expr* item) {
    std::vector<ResolvedNode> inputs = resolve(item, scope);
    for (const ResolvedNode& input : inputs) {
      // Constants and builtins stay in the result but are not marked as window side, so they do
      // not get the combined text.
      if (!is_literal_fqn(input.node->fqn)) window_fqns.insert(input.node->fqn);
    }
    detail::append(result, std::move(inputs));
  };
  for (const sqlkit::Expr* item : partition_by) add_window_side(item);
  for (const sqlkit::Expr* item : order) add_window_side(item);

  if (keep_window != nullptr) {
    for (const sqlkit::Expr* item : keep_window->arg(sqlkit::key::partition_by).list()) {
      std::vector<ResolvedNode> inputs = resolve(item, scope);
      // The partition items of KEEP count as function side. Its order items below go into neither
      // set and take the whole window's text, unless the same fqn was also met on one of the
      // sides.
      for (const ResolvedNode& input : inputs) func_fqns.insert(input.node->fqn);
      detail::append(result, std::move(inputs));
    }
    for (const sqlkit::Expr* item : order_items(keep_window->arg(sqlkit::key::order))) {
      detail::append(result, resolve(item, scope));
    }
  }

  std::string over_text;
  std::string window_text;
  // The texts are only an addition to the edges. If generating them throws, the sources are still
  // returned, and the window side falls back to the function's text.
  try {
    std::string full = grammar_.empty() ? win.sql() : win.sql(grammar_);
    window_text = expr_sql_text(win);
    const sqlkit::Expr* head = win.this_();
    std::string prefix = head == nullptr    ? ""
                         : grammar_.empty() ? head->sql()
                                            : head->sql(grammar_);
    // Cutting the head off `SUM(x) OVER (PARTITION BY a)` leaves `OVER (PARTITION BY a)`. The head
    // is `win.this_()`, so a KEEP layer is cut off with it. If the text does not begin with the
    // head, `over_text` stays empty.
    if (full.starts_with(prefix)) over_text = text::strip(full.substr(prefix.size()));
  } catch (...) {
  }

  for (ResolvedNode& input : result) {
    input.edge_type = edge_type;
    bool function_side = func_fqns.contains(input.node->fqn);
    bool window_side = window_fqns.contains(input.node->fqn);
    // For `SUM(x) OVER (PARTITION BY a)`, x reads `SUM(x)` and a reads `SUM(x) + OVER (PARTITION
    // BY a)`. The window side is tested first, so a column used on both sides gets the longer text
    // on all its entries.
    if (window_side) {
      input.transform_expr = over_text.empty() ? func_text : func_text + " + " + over_text;
    } else if (function_side) {
      input.transform_expr = func_text;
    } else if (!window_text.empty()) {
      input.transform_expr = window_text;
    }
  }
  return result;
}

}  // namespace ostrel::lineage::resolver
