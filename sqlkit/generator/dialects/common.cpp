// The renderers dialects' generators share.
#include "sqlkit/generator/dialects/common.hpp"

#include <stdexcept>

#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"

namespace sqlkit::dialect_common {

void restore_base_transforms(GeneratorTables& t, std::initializer_list<const NodeClass*> classes) {
  const auto& base = Generator::class_tables().transforms;
  for (const NodeClass* cls : classes) t.transforms[cls] = base.find(cls);
}

std::string rename_func(Generator& g, std::string_view name, Expr* e) {
  SqlArgs args;
  for (const Arg& arg : e->args()) {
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
  if (unit == nullptr) return default_unit.empty() ? nullptr : g.string_literal(default_unit);
  if (unit->cls() != exp::Var && unit->cls() != exp::Literal) return unit;
  return g.string_literal(unit->name());
}

OrderAndLimit unwrap_order_and_limit(Expr* this_) {
  OrderAndLimit out{this_, nullptr, nullptr};
  if (this_ != nullptr && this_->is(exp::Limit) && this_->this_() != nullptr) {
    out.limit = this_;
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
  if (e == nullptr) return std::nullopt;
  if (e->is(exp::Literal)) {
    if (e->is_string() || !e->is_int()) return std::nullopt;
    try {
      return int_from_text(e->name());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (e->is(exp::Paren)) return folded_integer(e->this_());
  if (e->is(exp::Neg)) {
    std::optional<long long> v = folded_integer(e->this_());
    return v ? std::optional<long long>(-*v) : std::nullopt;
  }
  if (e->is({exp::Add, exp::Sub, exp::Mul})) {
    std::optional<long long> a = folded_integer(e->this_());
    std::optional<long long> b = folded_integer(e->expression());
    if (!a || !b) return std::nullopt;
    if (e->is(exp::Add)) return *a + *b;
    if (e->is(exp::Sub)) return *a - *b;
    return *a * *b;
  }
  return std::nullopt;
}

std::string max_or_greatest(Generator& g, Expr* e) {
  return rename_func(g, e->expressions().empty() ? "MAX" : "GREATEST", e);
}

std::string min_or_least(Generator& g, Expr* e) {
  return rename_func(g, e->expressions().empty() ? "MIN" : "LEAST", e);
}

}  // namespace sqlkit::dialect_common
