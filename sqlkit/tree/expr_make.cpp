// Arena::make: the reference's constructors, including the classes that rewrite their arguments.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/class_info.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// TimeUnit.UNABBREVIATED_UNIT_NAME
std::string_view unabbreviated_unit(std::string_view unit) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kUnits{{
      {"D", "DAY"},
      {"H", "HOUR"},
      {"M", "MINUTE"},
      {"MS", "MILLISECOND"},
      {"NS", "NANOSECOND"},
      {"Q", "QUARTER"},
      {"S", "SECOND"},
      {"US", "MICROSECOND"},
      {"W", "WEEK"},
      {"Y", "YEAR"},
  }};
  for (const auto& [abbreviation, full] : kUnits) {
    if (abbreviation == unit) return full;
  }
  return {};
}

size_t column_part_count(const Expr* column) {
  size_t n = 0;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) n += column->arg(k).truthy();
  return n;
}

// A unit the constructors normalise: a column of one part, a literal or a var.
bool is_unit_word(const Expr* unit, bool exact_class) {
  if (exact_class) {
    const NodeClass* c = unit->cls();
    if (c != exp::Column && c != exp::Literal && c != exp::Var) return false;
  } else if (!unit->is({exp::Column, exp::Literal, exp::Var})) {
    return false;
  }
  return !unit->is(exp::Column) || column_part_count(unit) == 1;
}

void time_unit_init(Arena& arena, Expr* node) {
  Expr* unit = node->arg(key::unit).node();
  if (unit == nullptr) return;
  if (is_unit_word(unit, /*exact_class=*/true)) {
    std::string_view full = unabbreviated_unit(unit->name());
    std::string text = ascii_upper(full.empty() ? unit->name() : full);
    node->set(key::unit, arena.make(exp::Var, {{key::this_, text}}));
  } else if (unit->cls()->name() == "Week") {
    Expr* inner = unit->this_();
    std::string text = ascii_upper(inner ? inner->name() : std::string_view());
    unit->set(key::this_, arena.make(exp::Var, {{key::this_, text}}));
  }
}

// DateTrunc turns a word unit into an upper-case string, unabbreviated unless asked not to.
std::vector<InitArg> date_trunc_args(Arena& arena, std::span<const InitArg> args) {
  static const ArgKey kUnabbreviate("unabbreviate");
  std::vector<InitArg> rewritten;
  bool unabbreviate = true;
  for (const InitArg& a : args) {
    if (a.key == kUnabbreviate) {
      unabbreviate = a.value.kind() != ArgKind::Bool || a.value.boolean();
    } else {
      rewritten.push_back(a);
    }
  }
  for (InitArg& a : rewritten) {
    Expr* unit = a.key == key::unit ? a.value.node() : nullptr;
    if (unit == nullptr || !is_unit_word(unit, /*exact_class=*/false)) continue;
    std::string name = ascii_upper(unit->name());
    std::string_view full = unabbreviate ? unabbreviated_unit(name) : std::string_view();
    a.value = arena.make(exp::Literal, {{key::this_, full.empty() ? std::string_view(name) : full},
                                        {key::is_string, true}});
  }
  return rewritten;
}

}  // namespace

// Kept out of line so that the common path of make() stays a check and a jump.
__attribute__((noinline)) Expr* Arena::make_hooked(const NodeClass* cls,
                                                   std::span<const InitArg> args) {
  if (cls->info().init == detail::InitHook::DateTrunc) {
    return Expr::create(*this, cls, date_trunc_args(*this, args));
  }
  Expr* node = Expr::create(*this, cls, args);
  time_unit_init(*this, node);
  return node;
}

Expr* Arena::make(const NodeClass* cls, std::span<const InitArg> args) {
  if (cls->has_init_hook()) return make_hooked(cls, args);
  return Expr::create(*this, cls, args);
}

}  // namespace sqlkit
