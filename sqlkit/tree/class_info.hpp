#pragma once

// What the tree code derives from a class's ancestry: its MRO, its SQL names and which of the
// reference's property overrides (name, output_name, ...) it inherits.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "sqlkit/tree/node_class.hpp"

namespace sqlkit::detail {

enum class NameRule : uint8_t {
  Default,
  Star,
  Placeholder,
  Null,
  ExpressionName,
  Anonymous,
  ThisName,
  Table
};
enum class OutputNameRule : uint8_t {
  Default,
  Name,
  Alias,
  Bracket,
  ParenThisName,
  JSONExtract,
  ExpressionOutputName,
  JSONPath,
};
enum class AliasOrNameRule : uint8_t { Default, ThisAliasOrName };
enum class IsStarRule : uint8_t {
  Default,
  ExpressionIsStar,
  SetOperation,
  AnyExpression,
  ThisIsStar
};
enum class UnnestRule : uint8_t { Paren, Subquery };
enum class InitHook : uint8_t { None, TimeUnit, DateTrunc };

// Derived with the built-in class table at compile time: a built-in class's MRO, and the
// built-in ids in the order of their names.
std::span<const NodeClass* const> builtin_mro(uint32_t id);
extern const std::array<uint16_t, kBuiltinClassCount> kBuiltinIdsByName;
// The SQL names of a built-in class: those it declares or, for a function, its default one.
std::span<const std::string_view> builtin_sql_names(uint32_t id);

struct ClassInfo {
  // Views of storage the registry keeps for the process.
  std::span<const NodeClass* const> mro;
  std::span<const std::string_view> sql_names;
  NameRule name = NameRule::Default;
  OutputNameRule output_name = OutputNameRule::Default;
  AliasOrNameRule alias_or_name = AliasOrNameRule::Default;
  IsStarRule is_star = IsStarRule::Default;
  UnnestRule unnest = UnnestRule::Paren;
  InitHook init = InitHook::None;
  NodeRenderer renderer = nullptr;
};

// The property overrides of every built-in class, derived at compile time (the other members
// are left empty), and their derivation for a class registered at run time, from its MRO.
extern const std::array<ClassInfo, kBuiltinClassCount> kBuiltinRules;
void derive_rules(ClassInfo& info);

}  // namespace sqlkit::detail
