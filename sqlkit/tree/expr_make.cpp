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

// Changes the letters a to z and nothing else, so the result does not depend on the locale and
// multi-byte characters pass through unchanged.
std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// TimeUnit.UNABBREVIATED_UNIT_NAME
std::string_view unabbreviated_unit(std::string_view unit) {
  // The match is exact and the keys are upper case: "D" gives "DAY", while "d" gives the empty
  // view that callers take as "no entry". The views point at static text, so they may outlive the
  // call.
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

// Counts the parts that are set: `a` gives 1, `t.a` gives 2. A key that holds null adds nothing.
size_t column_part_count(const Expr* column) {
  size_t n = 0;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) n += column->arg(k).truthy();
  return n;
}

// A unit the constructors normalise: a column of one part, a literal or a var.
bool is_unit_word(const Expr* unit, bool exact_class) {
  // The exact test compares class pointers, so a class derived from one of the three is refused
  // here, while is() below lets it through.
  if (exact_class) {
    const NodeClass* c = unit->cls();
    if (c != exp::Column && c != exp::Literal && c != exp::Var) return false;
  } else if (!unit->is({exp::Column, exp::Literal, exp::Var})) {
    return false;
  }
  // A qualified column such as t.d is a real reference, not a unit word, so it stays as it is.
  return !unit->is(exp::Column) || column_part_count(unit) == 1;
}

void time_unit_init(Arena& arena, Expr* node) {
  Expr* unit = node->arg(key::unit).node();
  if (unit == nullptr) return;
  if (is_unit_word(unit, /*exact_class=*/true)) {
    // The lookup sees the text before upper-casing, so column D becomes Var DAY but column d
    // becomes Var D.
    std::string_view full = unabbreviated_unit(unit->name());
    std::string text = ascii_upper(full.empty() ? unit->name() : full);
    node->set(key::unit, arena.make(exp::Var, {{key::this_, text}}));
  } else if (unit->cls()->name() == "Week") {
    // The Week node stays in place and just its operand becomes an upper-case Var, with no
    // abbreviation lookup. A Week without an operand gets a Var with empty text.
    Expr* inner = unit->this_();
    std::string text = ascii_upper(inner ? inner->name() : std::string_view());
    unit->set(key::this_, arena.make(exp::Var, {{key::this_, text}}));
  }
}

// DateTrunc turns a word unit into an upper-case string, unabbreviated unless asked not to.
template <class Init>
std::vector<detail::KeyedData> date_trunc_args(Arena& arena, std::span<const Init> args) {
  static const ArgKey kUnabbreviate = ArgKey::intern("unabbreviate");
  std::vector<detail::KeyedData> rewritten;
  bool unabbreviate = true;
  for (const Init& a : args) {
    if (a.key == kUnabbreviate) {
      // Only a boolean false turns the flag off. The kind is tested first because boolean() is
      // also false for values that are not booleans.
      unabbreviate = a.value.kind() != ArgKind::Bool || a.value.boolean();
    } else {
      rewritten.push_back({a.key, a.value});
    }
  }
  // This needs a second pass, since the flag may follow the unit in the argument list.
  for (detail::KeyedData& a : rewritten) {
    Expr* unit = a.key == key::unit ? a.value.node() : nullptr;
    if (unit == nullptr || !is_unit_word(unit, /*exact_class=*/false)) continue;
    // Upper-casing comes before the lookup here, unlike in time_unit_init, so 'd' becomes 'DAY'.
    // With the flag off, 'q' becomes plain 'Q'.
    std::string name = ascii_upper(unit->name());
    std::string_view full = unabbreviate ? unabbreviated_unit(name) : std::string_view();
    a.value =
        Value(arena.make(exp::Literal, {{key::this_, full.empty() ? std::string_view(name) : full},
                                        {key::is_string, true}}));
  }
  return rewritten;
}

}  // namespace

// Kept out of line so that the common path of make() stays a check and a jump.
template <class Init>
__attribute__((noinline)) Expr* Arena::make_hooked(const NodeClass* cls,
                                                   std::span<const Init> args) {
  // DateTrunc edits its arguments before the node exists; any other hook value falls through to
  // time_unit_init, which edits the finished node. A new hook kind therefore needs its own branch
  // here.
  if (cls->info().init == detail::InitHook::DateTrunc) {
    std::vector<detail::KeyedData> rewritten = date_trunc_args(*this, args);
    return Expr::create(*this, cls, std::span<const detail::KeyedData>(rewritten));
  }
  Expr* node = Expr::create(*this, cls, args);
  time_unit_init(*this, node);
  return node;
}

Expr* Arena::make(const NodeClass* cls, std::initializer_list<InitArg> list) {
  std::span<const InitArg> args(list.begin(), list.size());
  if (cls->has_init_hook()) return make_hooked(cls, args);
  return Expr::create(*this, cls, args);
}

Expr* Arena::make(const NodeClass* cls, std::span<const KeyedValue> args) {
  if (cls->has_init_hook()) return make_hooked(cls, args);
  return Expr::create(*this, cls, args);
}

Value Value::text_in(Arena& arena, std::string_view text) {
  return Value(of_text(arena.store(text)));
}

// The second argument marks the text as an enumeration member, which Expr::text reports as empty.
Value Value::member_in(Arena& arena, std::string_view name) {
  return Value(of_text(arena.store(name), true));
}

Value Value::list_in(Arena& arena, std::span<Expr* const> nodes) {
  // Asks for room for at least one pointer, so an empty list never makes a zero-byte request. The
  // span below still has size 0.
  auto* items = static_cast<Expr**>(
      arena.allocate(std::max<size_t>(nodes.size(), 1) * sizeof(Expr*), alignof(Expr*)));
  std::copy(nodes.begin(), nodes.end(), items);
  return Value(of_nodes(std::span<Expr* const>(items, nodes.size())));
}

Value Value::texts_in(Arena& arena, std::span<const std::string_view> items) {
  auto* stored = static_cast<std::string_view*>(arena.allocate(
      std::max<size_t>(items.size(), 1) * sizeof(std::string_view), alignof(std::string_view)));
  // Copying the views alone would leave them pointing at the caller's characters, so each text is
  // stored as well as the array.
  for (size_t i = 0; i < items.size(); ++i) stored[i] = arena.store(items[i]);
  return Value(of_texts(std::span<const std::string_view>(stored, items.size())));
}

Value Value::lists_in(Arena& arena, std::span<const std::vector<Expr*>> items) {
  // of_lists gets a reference to the vector, so the copy is created in the arena rather than as a
  // local that would die on return.
  auto* stored = arena.create<std::vector<std::vector<Expr*>>>(items.begin(), items.end());
  return Value(of_lists(*stored));
}

Value Value::records_in(Arena& arena, std::span<const Record> items) {
  auto* stored = arena.create<std::vector<Record>>(items.begin(), items.end());
  return Value(of_records(*stored));
}

}  // namespace sqlkit
