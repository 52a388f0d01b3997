// The naming properties (name, alias, output_name, ...) with the reference's class overrides.

#include <cctype>
#include <string>
#include <string_view>

#include "sqlkit/tree/class_info.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

using detail::AliasOrNameRule;
using detail::IsStarRule;
using detail::NameRule;
using detail::OutputNameRule;
using detail::UnnestRule;

std::string_view name_of(const Expr* node) { return node ? node->name() : std::string_view(); }

// Python's int() on a text: optional sign, decimal digits with single underscores between them,
// surrounding whitespace allowed.
bool is_python_int_text(std::string_view s) {
  // The cast matters: std::isspace has undefined behaviour for a negative char, which bytes above
  // 127 can be.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  // Removes one sign at most. A second sign, or a space after the first, then fails in the loop,
  // so "--5" and "- 5" are refused.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  if (s.empty()) return false;
  // Starting at false refuses a leading underscore, and returning the flag refuses a trailing one.
  // "1_000" passes; "_1", "1__0" and "1_" do not.
  bool previous_digit = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      previous_digit = true;
    } else if (c == '_' && previous_digit) {
      previous_digit = false;
    } else {
      return false;
    }
  }
  return previous_digit;
}

}  // namespace

// Reads a slot as plain text, looking through at most one node. A missing key, an enumeration
// member or a node of another class, such as a Column, gives an empty view, so callers can't tell
// these cases apart.
std::string_view Expr::text(ArgKey key) const {
  const Arg* field = find_slot(key);
  if (field == nullptr) return {};
  if (field->is_text()) return field->is_member() ? std::string_view() : field->text();
  Expr* node = field->node();
  if (node == nullptr) return {};
  if (node->is({exp::Identifier, exp::Literal, exp::Var})) {
    Arg inner = node->arg(key::this_);
    return inner.is_member() ? std::string_view() : inner.text();
  }
  if (node->is({exp::Star, exp::Null})) return node->name();
  return {};
}

// The class's NameRule picks the source of the name. Several rules ask a child for its own name(),
// so the lookup can go down several levels.
std::string_view Expr::name() const {
  switch (cls_->info().name) {
    case NameRule::Default:
      return text(key::this_);
    case NameRule::Star:
      return "*";
    case NameRule::Placeholder: {
      std::string_view t = text(key::this_);
      return t.empty() ? "?" : t;
    }
    case NameRule::Null:
      return "NULL";
    case NameRule::ExpressionName:
      return name_of(expression());
    case NameRule::Anonymous: {
      // Unlike text(), this accepts a child node of any class and does not filter out enumeration
      // members.
      Arg t = arg(key::this_);
      return t.is_text() ? t.text() : name_of(t.node());
    }
    case NameRule::ThisName:
      return name_of(this_());
    case NameRule::Table: {
      Expr* t = this_();
      // A table built from a function call has no name of its own, even if the function has one.
      if (t == nullptr || t->is(exp::Func)) return {};
      return t->name();
    }
  }
  return {};
}

std::string_view Expr::alias() const {
  // An alias can be a node that text() does not look through, so its own name() is asked first.
  // find_arg is used because not each class declares the alias key.
  Arg a = find_arg(key::alias);
  if (a.is_node()) return a.node()->name();
  return text(key::alias);
}

std::string_view Expr::alias_or_name() const {
  // Such a class passes the question to its child: a From over `db.tbl AS x` answers "x".
  if (cls_->info().alias_or_name == AliasOrNameRule::ThisAliasOrName) {
    Expr* t = this_();
    return t ? t->alias_or_name() : std::string_view();
  }
  std::string_view a = alias();
  return a.empty() ? name() : a;
}

std::string_view Expr::output_name() const {
  switch (cls_->info().output_name) {
    case OutputNameRule::Default:
      return {};
    case OutputNameRule::Name:
      return name();
    case OutputNameRule::Alias:
      return alias();
    case OutputNameRule::Bracket: {
      auto items = expressions();
      // A subscript names the output just when it has one item: arr['k'] gives "k", while two
      // items give an empty name.
      return items.size() == 1 && items[0] ? items[0]->output_name() : std::string_view();
    }
    case OutputNameRule::ParenThisName:
      return name_of(this_());
    case OutputNameRule::JSONExtract: {
      // Any extra expressions leave the result without a name; otherwise the path operand supplies
      // it.
      if (!expressions().empty()) return {};
      Expr* e = expression();
      return e ? e->output_name() : std::string_view();
    }
    case OutputNameRule::ExpressionOutputName: {
      Expr* e = expression();
      return e ? e->output_name() : std::string_view();
    }
    case OutputNameRule::JSONPath: {
      auto items = expressions();
      // The last path segment gives the name, provided that its value is plain text. A segment
      // holding a node or an enumeration member gives none.
      if (items.empty() || items.back() == nullptr) return {};
      Arg last = items.back()->arg(key::this_);
      return last.is_text() && !last.is_member() ? last.text() : std::string_view();
    }
  }
  return {};
}

std::vector<std::string> Expr::error_messages(size_t provided_args) const {
  std::vector<std::string> errors;
  for (const ArgType& type : cls_->arg_types()) {
    if (!type.required) continue;
    Arg v = arg(type.key);
    // Null and an empty list both count as missing. A false flag or an empty text counts as given,
    // because truthiness is tested for sequences alone.
    if (v.is_null() || (v.is_sequence() && !v.truthy())) {
      errors.push_back("Required keyword: '" + std::string(type.key.name()) + "' missing for " +
                       cls_->python_repr());
    }
  }
  size_t max_args = cls_->arg_types().size();
  // The number of declared argument types is the limit. Classes that are not functions, and
  // functions with a variable argument list, skip this check, as does a count of 0.
  if (provided_args > max_args && is(exp::Func) && !cls_->is_var_len_args()) {
    errors.push_back("The number of provided arguments (" + std::to_string(provided_args) +
                     ") is greater than the maximum number of supported arguments (" +
                     std::to_string(max_args) + ")");
  }
  return errors;
}

std::vector<std::string_view> Expr::alias_column_names() const {
  std::vector<std::string_view> out;
  Expr* table_alias = arg(key::alias).node();
  if (table_alias == nullptr) return out;
  // A null column still adds an empty name, so positions in the result match positions in the
  // column list.
  for (Expr* c : table_alias->arg(key::columns).list()) out.push_back(name_of(c));
  return out;
}

bool Expr::is_string() const { return is(exp::Literal) && arg(key::is_string).truthy(); }

bool Expr::is_number() const {
  // A Literal without the is_string flag is a number, as a missing argument is not truthy.
  if (is(exp::Literal)) return !arg(key::is_string).truthy();
  if (is(exp::Neg)) {
    Expr* t = this_();
    return t != nullptr && t->is_number();
  }
  return false;
}

bool Expr::is_int() const {
  const Expr* node = this;
  // Neg.to_py negates its operand's value, which keeps an int an int.
  while (node != nullptr && !node->is(exp::Literal) && node->is(exp::Neg)) node = node->this_();
  // The loop has stripped the signs, so for Neg(Literal 3) the text tested is "3". is_number()
  // keeps out quoted digits, and the null test covers a Neg without an operand.
  return is_number() && node != nullptr && is_python_int_text(node->text(key::this_));
}

bool Expr::is_star() const {
  switch (cls_->info().is_star) {
    case IsStarRule::Default: {
      if (is(exp::Star)) return true;
      Expr* t = this_();
      // Under the default rule a Star child counts for a Column alone, so t.* is a star but
      // another node wrapping a Star is not.
      return is(exp::Column) && t != nullptr && t->is(exp::Star);
    }
    case IsStarRule::ExpressionIsStar: {
      Expr* e = expression();
      return e != nullptr && e->is_star();
    }
    case IsStarRule::SetOperation: {
      Expr* t = this_();
      Expr* e = expression();
      // One starred side is enough, and either side may be missing.
      return (t != nullptr && t->is_star()) || (e != nullptr && e->is_star());
    }
    case IsStarRule::AnyExpression:
      for (Expr* e : expressions()) {
        if (e != nullptr && e->is_star()) return true;
      }
      return false;
    case IsStarRule::ThisIsStar: {
      Expr* t = this_();
      return t != nullptr && t->is_star();
    }
  }
  return false;
}

namespace {

template <class Node>
Node* below_parens(Node* node) {
  // The starting node picks the rule once for the whole walk. A Subquery start strips Subquery
  // layers and any other start strips Paren layers, so Paren(Subquery(s)) stops at the Subquery.
  // The result is null if the innermost wrapper is empty.
  if (node->cls()->info().unnest == UnnestRule::Subquery) {
    while (node != nullptr && node->is(exp::Subquery)) node = node->this_();
  } else {
    while (node != nullptr && node->cls() == exp::Paren) node = node->this_();
  }
  return node;
}

}  // namespace

Expr* Expr::unnest() { return below_parens(this); }

const Expr* Expr::unnest() const { return below_parens(this); }

// Removes one Alias layer, and gives null for an Alias that holds nothing.
Expr* Expr::unalias() { return is(exp::Alias) ? this_() : this; }

const Expr* Expr::unalias() const { return is(exp::Alias) ? this_() : this; }

std::vector<Expr*> Expr::unnest_operands() {
  std::vector<Expr*> out = iter_expressions();
  // Overwrites the pointers in the local vector, so the tree keeps its parentheses.
  for (Expr*& e : out) e = e->unnest();
  return out;
}

std::vector<const Expr*> Expr::unnest_operands() const {
  std::vector<const Expr*> out;
  for_each_child([&out](const Expr* child) { out.push_back(child->unnest()); });
  return out;
}

}  // namespace sqlkit
