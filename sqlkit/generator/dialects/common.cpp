// The renderers dialects' generators share.
#include "sqlkit/generator/dialects/common.hpp"

#include <limits>
#include <stdexcept>
#include <vector>

#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"

namespace sqlkit::dialect_common {

// Supplies building blocks for the dialects' renderers: calls written from a node's arguments,
// units turned into strings or words, an aggregate's ORDER BY and LIMIT taken apart, and integer
// arithmetic folded to a value. Some functions return finished SQL and others return nodes for the
// caller to render. unwrap_order_and_limit changes the tree it is given, while folded_integer only
// reads it.
void restore_base_transforms(GeneratorTables& t, std::initializer_list<const NodeClass*> classes) {
  const auto& base = Generator::class_tables().transforms;
  for (const NodeClass* cls : classes) t.transforms[cls] = base.find(cls);
}

std::string rename_func(Generator& g, std::string_view name, Expr* e) {
  SqlArgs args;
  for (const Arg& arg : e->args()) {
    // Nodes, list items and text become arguments in the node's own order. Values of other kinds,
    // such as flags, are skipped.
    if (arg.is_node()) {
      args.emplace_back(arg.node());
    } else if (arg.is_list()) {
      for (Expr* item : arg.list()) args.emplace_back(item);
    } else if (arg.is_text()) {
      args.emplace_back(arg.text());
    }
  }
  return g.func(g.normalize_func(name), args);
}

Expr* unit_to_str(Generator& g, Expr* e, std::string_view default_unit) {
  Expr* unit = e->arg(key::unit).node();
  // An empty default means the caller wants no unit at all, so the result is null.
  if (unit == nullptr) return default_unit.empty() ? nullptr : g.string_literal(default_unit);
  if (unit->cls() != exp::Var && unit->cls() != exp::Literal) return unit;
  // Both a word and a literal end up as a string: DAY becomes 'DAY'.
  return g.string_literal(unit->name());
}

OrderAndLimit unwrap_order_and_limit(Expr* this_) {
  OrderAndLimit out{this_, nullptr, nullptr};
  // The LIMIT is looked for first because it wraps the ORDER BY: for x ORDER BY y LIMIT 2 the
  // Limit node holds the Order node, which holds x.
  if (this_ != nullptr && this_->is(exp::Limit) && this_->this_() != nullptr) {
    out.limit = this_;
    // pop detaches the operand, so rendering the limit later does not write the aggregated
    // expression again.
    out.this_ = this_->this_()->pop();
  }
  out.order = out.this_ != nullptr ? out.this_->find(exp::Order) : nullptr;
  if (out.order != nullptr && out.order->this_() != nullptr) out.this_ = out.order->this_()->pop();
  return out;
}

Expr* unit_to_var(Generator& g, Expr* e, std::string_view default_unit) {
  Expr* unit = e->arg(key::unit).node();
  if (unit != nullptr && unit->is({exp::Var, exp::Placeholder, exp::WeekStart, exp::Column})) {
    return unit;
  }
  std::string_view value = unit != nullptr ? unit->name() : default_unit;
  // Null when neither the node nor the default gives a name.
  if (value.empty()) return nullptr;
  return g.make(exp::Var, {{key::this_, value}});
}

std::string trim_sql(Generator& g, Expr* e) {
  std::string remove_chars = g.sql(e, key::expression);
  if (remove_chars.empty()) return g.trim_sql(e);
  std::string trim_type = g.sql(e, key::position);
  std::string collation = g.sql(e, key::collation);
  return "TRIM(" + wrap_if("", trim_type, " ") + remove_chars + " FROM " + g.sql(e, key::this_) +
         wrap_if(" COLLATE ", collation) + ")";
}

std::optional<long long> folded_integer(const Expr* e) {
  // Evaluated bottom up with a stack of its own, as chains of terms are as long as the text.
  struct Step {
    const Expr* node;
    bool operands_done;
  };
  thread_local std::vector<Step> steps;
  thread_local std::vector<long long> values;
  // Both stacks keep their memory between calls on a thread, and an early return leaves entries
  // behind, so they are reset here.
  steps.assign(1, {e, false});
  values.clear();
  while (!steps.empty()) {
    // Copied out, since the entry is popped and later pushes may overwrite it.
    const auto [node, operands_done] = steps.back();
    steps.pop_back();
    if (node == nullptr) return std::nullopt;
    if (operands_done) {
      if (node->is(exp::Neg)) {
        // The smallest long long has no positive counterpart, so negating it would overflow.
        if (values.back() == std::numeric_limits<long long>::min()) return std::nullopt;
        values.back() = -values.back();
        continue;
      }
      // The right operand was evaluated last and is on top; the left one below it is overwritten
      // with the result.
      const long long right = values.back();
      values.pop_back();
      long long& left = values.back();
      // Past the range of the folded type the expression is left as written.
      bool overflow = node->is(exp::Add)   ? __builtin_add_overflow(left, right, &left)
                      : node->is(exp::Sub) ? __builtin_sub_overflow(left, right, &left)
                                           : __builtin_mul_overflow(left, right, &left);
      if (overflow) return std::nullopt;
      continue;
    }
    if (node->is(exp::Literal)) {
      if (node->is_string() || !node->is_int()) return std::nullopt;
      // An integer too large to convert raises an exception, which here means that there is no
      // folded value.
      try {
        values.push_back(int_from_text(node->name()));
      } catch (const std::exception&) {
        return std::nullopt;
      }
    } else if (node->is(exp::Paren)) {
      steps.push_back({node->this_(), false});
    } else if (node->is(exp::Neg)) {
      steps.push_back({node, true});
      steps.push_back({node->this_(), false});
    } else if (node->is({exp::Add, exp::Sub, exp::Mul})) {
      // An operator is pushed again below its operands, so it is met a second time once both
      // values are ready. For 2 * (3 + 4) the values go 2, then 2 3 4, then 2 7, then 14.
      steps.push_back({node, true});
      steps.push_back({node->expression(), false});
      steps.push_back({node->this_(), false});
    } else {
      return std::nullopt;
    }
  }
  return values.back();
}

std::string max_or_greatest(Generator& g, Expr* e) {
  // Arguments beyond the first are in expressions, so an empty list means the aggregate of one
  // argument.
  return rename_func(g, e->expressions().empty() ? "MAX" : "GREATEST", e);
}

std::string min_or_least(Generator& g, Expr* e) {
  return rename_func(g, e->expressions().empty() ? "MIN" : "LEAST", e);
}

}  // namespace sqlkit::dialect_common
